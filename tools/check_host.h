#pragma once
// The host of kavrion-check: no window; messages go to standard error, questions take their default.

#include "platform/host.h"

namespace kavrion {

class CheckHost : public SilentHost {
  public:
    MsgAnswer MessageBox(int captionId, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace kavrion
