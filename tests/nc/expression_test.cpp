#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "nc/expression.h"
#include "platform/numbers.h"

namespace kavrion {
namespace {

struct ExprCase {
    const char* text;
    double value;
    ExprError error;
};

TEST(Expression, ValuesAndErrors) {
    ParamTable params;
    ASSERT_TRUE(params.Set(1, 5));
    ASSERT_TRUE(params.Set(2, -2));
    ASSERT_TRUE(params.Set("SCALE", 0.5));
    const ExprCase cases[] = {
        {"[1 + 2 * 3]", 7, ExprError::None},
        {"[[1 + 2] * 3]", 9, ExprError::None},
        {"[10 / 4 - 1]", 1.5, ExprError::None},
        {"-[#1]", -5, ExprError::None},
        {"[#1 * #2]", -10, ExprError::None},
        {"[-#2 - -3]", 5, ExprError::None},
        {"[#<SCALE> * 8]", 4, ExprError::None},
        {"[#<S C A L E>]", 0.5, ExprError::None}, // blanks inside names do not count
        {"##1", 0, ExprError::Undefined},         // #5 is not assigned
        {"#[#1 - 4]", 5, ExprError::None},        // #1
        {"[SQRT[16] + ABS[-1]]", 5, ExprError::None},
        {"[SIN[30] * 2]", 1, ExprError::None},
        {"[COS[60]]", 0.5, ExprError::None},
        {"[ATAN[1]/[1]]", 45, ExprError::None},
        {"[ATAN[1, -1]]", 135, ExprError::None},
        {"[ROUND[2.5] + FIX[-2.5] + FUP[2.1]]", 3, ExprError::None},
        {"[7 MOD 4]", 3, ExprError::None},
        {"[2 ** 10]", 1024, ExprError::None},
        {"[1 / 0]", 0, ExprError::DivByZero},
        {"[5 MOD 0]", 0, ExprError::DivByZero},
        {"[#7]", 0, ExprError::Undefined},
        {"[#<NOPE>]", 0, ExprError::Undefined},
        {"[#10000]", 0, ExprError::OutOfRange},
        {"[#0]", 0, ExprError::OutOfRange},
        {"[1 + 2", 0, ExprError::Unbalanced},
        {"]", 0, ExprError::Unbalanced},
        {"[SQRT[-1]]", 0, ExprError::Domain},
        {"[1e5]", 0, ExprError::Unbalanced}, // no exponents: "e5" is left inside the brackets
        {"[999999999 * 10]", 0, ExprError::OutOfRange},
        {"[FOO[1]]", 0, ExprError::Syntax},
        {"", 0, ExprError::Syntax},
    };
    for (const ExprCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExprReader r(c.text, 0, params, '#');
        const double v = r.Value();
        EXPECT_EQ(r.error, c.error);
        if (c.error == ExprError::None) {
            EXPECT_NEAR(v, c.value, 1e-9);
        }
    }
}

TEST(Expression, QParametersAndFunctions) {
    ParamTable params;
    ASSERT_TRUE(params.Set(4, 7.5));   // Q4
    ASSERT_TRUE(params.Set(2003, 2));  // QL3
    ASSERT_TRUE(params.Set(2501, -1)); // QR1
    const ExprCase cases[] = {
        {"(0 - Q4) / 2.5", -3, ExprError::None}, {"INT Q4", 7, ExprError::None},
        {"Q4 DIV QL3", 3.75, ExprError::None},   {"SQ QL3 + NEG QR1", 5, ExprError::None},
        {"Q2000", 0, ExprError::OutOfRange},     {"QL500", 0, ExprError::OutOfRange},
        {"Q5", 0, ExprError::Undefined},
    };
    for (const ExprCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExprReader r(c.text, 0, params, 'Q');
        const double v = r.Expression();
        EXPECT_EQ(r.error, c.error);
        if (c.error == ExprError::None) {
            EXPECT_NEAR(v, c.value, 1e-9);
        }
    }
}

TEST(Expression, NestingIsBoundedAndTableSizeToo) {
    ParamTable params;
    const std::string deep = std::string(10000, '[') + "1" + std::string(10000, ']');
    ExprReader r(deep, 0, params, '#');
    r.Value();
    EXPECT_EQ(r.error, ExprError::TooDeep);
    const std::string minus = std::string(10000, '-') + "1";
    ExprReader m(minus, 0, params, '#');
    m.Value();
    EXPECT_EQ(m.error, ExprError::TooDeep);

    EXPECT_FALSE(params.Set(ParamTable::kMaxNumber + 1, 1));
    EXPECT_FALSE(params.Set(-1, 1));
    for (std::size_t i = 0; i < ParamTable::kMaxNames; ++i)
        ASSERT_TRUE(params.Set("N" + std::to_string(i), 1));
    EXPECT_FALSE(params.Set("ONE_TOO_MANY", 1));
    EXPECT_TRUE(params.Set("N0", 2)); // an existing name can still change
    EXPECT_FALSE(params.Set(std::string(ParamTable::kMaxNameLength + 1, 'A'), 1));
}

TEST(Expression, NumberTextHasNoExponent) {
    EXPECT_EQ(ExprNumberText(12.5), "12.5");
    EXPECT_EQ(ExprNumberText(-0.000125), "-0.000125");
    EXPECT_EQ(ExprNumberText(1e-9), "0");
    EXPECT_EQ(ExprNumberText(-1e-9), "0");
    EXPECT_EQ(ExprNumberText(123456789), "123456789");
}

// The text is "%.6f" without trailing zeros for every value: ties of the seventh decimal, values
// near the integer limit of the short way, signs of zero and values beyond it.
TEST(Expression, NumberTextIsTheTrimmedSixDecimals) {
    auto printf6 = [](double v) {
        std::string s = FormatReal(v, "%.6f");
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::vector<double> values = {
        0.0, -0.0, 0.0000005, -0.0000005, 0.0000015,    2.5e-7,    0.1234565, 1.0000005,    999999999.9999995,
        1e9, -1e9, 1e15,      1e300,      -123.4567895, 0.1 + 0.2, 1e-300,    -4.9999999e-7};
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> any(-2e9, 2e9), small(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(any(gen));
        values.push_back(small(gen));
        values.push_back(std::round(small(gen) * 1e7) / 1e7); // on the seventh decimal
    }
    for (double v : values)
        ASSERT_EQ(ExprNumberText(v), printf6(v)) << std::hexfloat << v;
}

} // namespace
} // namespace kavrion
