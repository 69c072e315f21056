#include "tools/check_host.h"

#include <cstdio>

namespace kavrion {

MsgAnswer CheckHost::MessageBox(int captionId, const std::string& text, MsgIcon icon, MsgButtons buttons) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return SilentHost::MessageBox(captionId, text, icon, buttons);
}

} // namespace kavrion
