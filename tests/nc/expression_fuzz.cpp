// libFuzzer target for the expression reader: any bytes as an expression in either syntax. It must
// answer without a crash or a hang, and a value it accepts is finite and in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "nc/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    using namespace kavrion;
    ParamTable params;
    params.Set(1, 2.5);
    params.Set(2, -4);
    params.Set(2001, 7); // QL1
    params.Set("SCALE", 0.5);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ExprReader r(text, 0, params, (data[0] & 1) ? 'Q' : '#');
    const double v = (data[0] & 2) ? r.Expression() : r.Value();
    if (r.pos > text.size()) std::abort();
    if (r.error == ExprError::None && !(std::isfinite(v) && std::fabs(v) < kMaxExprValue)) std::abort();
    if (ExprErrorText(r.error) == nullptr) std::abort();
    return 0;
}
