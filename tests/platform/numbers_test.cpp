/*
 * Tests the number conversions that must not depend on the locale. ParseLeadingReal and
 * ParseLeadingInt read a leading number as atof and atoi do in the C locale, and ParseLeadingReal
 * can also report how many characters it used. FormatReal formats by printf-style strings, and
 * FormatShortest gives short text that reads back exactly. Fixed tables pin the edge cases, and
 * seeded random runs compare against strtod, snprintf and a round trip.
 */
#include "platform/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace kavrion {
namespace {

// The used count includes leading whitespace, so "  -3.25mm" uses 7. An exponent without digits is
// not consumed, so "4e" uses 1, and "0x10" stops after the 0. A result out of range, such as 1e999
// or 1e-400, reads 0 but still counts all its characters.
TEST(ParseLeadingReal, ReadsLikeAtofInTheCLocale) {
    struct Case {
        const char* text;
        double value;
        size_t used;
    } cases[] = {
        {"12.5", 12.5, 4},
        {"  -3.25mm", -3.25, 7},
        {"+.5", 0.5, 3},
        {"7.", 7.0, 2},
        {"1e3", 1000.0, 3},
        {"2E-2x", 0.02, 4},
        {"4e", 4.0, 1},
        {"4e+", 4.0, 1},
        {"\t\n 9", 9.0, 4},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {".", 0.0, 0},
        {"- 5", 0.0, 0},
        {"1,5", 1.0, 1},
        {"0x10", 0.0, 1},
        {"1e999", 0.0, 5},
        {"-1e999", 0.0, 6},
        {"inf", 0.0, 0},
        {"nan", 0.0, 0},
        {"1e-400", 0.0, 6},
        {"00012", 12.0, 5},
        {"3.000000000000000000000001", 3.0, 26},
    };
    for (const Case& c : cases) {
        size_t used = 99;
        EXPECT_EQ(ParseLeadingReal(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

// %.17g prints enough digits to fix a double exactly, so any difference from strtod means a
// wrongly rounded conversion.
TEST(ParseLeadingReal, AgreesWithStrtodOnRandomFiniteNumbers) {
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", mantissa(random) * std::pow(10.0, exponent(random)));
        EXPECT_EQ(ParseLeadingReal(text), std::strtod(text, nullptr)) << text;
    }
}

// Runs of 100000 digits check that length alone does no harm: overflow and underflow read 0, and
// any number of zeros after "1." still gives 1.
TEST(ParseLeadingReal, HugeDigitRunIsRead) {
    std::string digits = "1" + std::string(100000, '0') + ".5";
    EXPECT_EQ(ParseLeadingReal(digits), 0.0); // 1e100000 overflows: non-finite reads 0
    std::string fraction = "0." + std::string(100000, '0') + "1";
    EXPECT_EQ(ParseLeadingReal(fraction), 0.0);
    std::string longOne = "1." + std::string(100000, '0');
    EXPECT_EQ(ParseLeadingReal(longOne), 1.0);
}

// Values out of range clamp to the limits of long rather than wrapping, and the exact extremes
// read unchanged.
TEST(ParseLeadingInt, ReadsLikeAtoiAndSaturates) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"3.9", 3},
        {"x1", 0},
        {"", 0},
        {"-", 0},
        {"99999999999999999999999", std::numeric_limits<long>::max()},
        {"-99999999999999999999999", std::numeric_limits<long>::min()},
        {"-9223372036854775808", std::numeric_limits<long>::min()},
        {"9223372036854775807", std::numeric_limits<long>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

// The cases cover uppercase exponent form, flags, width, literal text around the conversion and
// "%%". Infinity is spelled "INF" under %G.
TEST(FormatReal, KnownOutputs) {
    struct Case {
        double value;
        const char* style;
        const char* text;
    } cases[] = {
        {0.0, "%.7G", "0"},
        {1.75, "%.7G", "1.75"},
        {19.05, "%.7G", "19.05"},
        {1234567.0, "%.7G", "1234567"},
        {12345678.0, "%.7G", "1.234568E+07"},
        {12345678901.0, "%.7G", "1.234568E+10"},
        {0.0001, "%.7G", "0.0001"},
        {0.00001234, "%.7G", "1.234E-05"},
        {-2.5, "%.7G", "-2.5"},
        {1.0 / 3.0, "%.7G", "0.3333333"},
        {10.0, "%.3f", "10.000"},
        {-0.0005, "%.3f", "-0.001"},
        {2.5, "X%.7G ", "X2.5 "},
        {7.0, "%6.2f%%", "  7.00%"},
        {-7.0, "%08.2f", "-0007.00"},
        {7.0, "%-6g|", "7     |"},
        {7.0, "%+g", "+7"},
        {std::numeric_limits<double>::infinity(), "%.7G", "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.value, c.style), c.text) << c.style << " " << c.value;
}

// The test process runs in the "C" locale, so printf is a trustworthy reference here.
TEST(FormatReal, MatchesPrintfOnRandomValues) {
    const char* styles[] = {"%.7G", "%.3f", "%g", "%e", "%.10E", "%.1f", "%.0G", "%12.4g", "%-12.4e|"};
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 5000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        // On exact thousandths, the last kept digit of %.3f depends on how the tie is rounded.
        if (i % 10 == 0) v = std::round(v * 1000.0) / 1000.0; // values near the rounding boundaries of %.3f
        for (const char* style : styles) {
            char expected[512];
            std::snprintf(expected, sizeof expected, style, v);
            ASSERT_EQ(FormatReal(v, style), expected) << style << " " << v;
        }
    }
    // The extremes need the widest buffers.
    for (double v : {1e300, -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        // %.0f of 1e300 prints over 300 digits, and %.40e of the smallest subnormal prints 40
        // decimals.
        for (const char* style : {"%.0f", "%f", "%.40e", "%.17G"}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, style, v);
            EXPECT_EQ(FormatReal(v, style), expected) << style << " " << v;
        }
    }
}

// In a German locale the C library writes and reads a comma as the decimal mark. The locale is set
// back to "C" before the expectations run, so a failure cannot leave it changed for later tests.
TEST(FormatReal, IgnoresTheGermanLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    std::string text = FormatReal(10.5, "%.3f");
    double read = ParseLeadingReal("10.5");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "10.500");
    EXPECT_EQ(read, 10.5);
}

// NaN and both infinities are spelled "null", as JSON has no literal for them. Random bit patterns
// reach subnormals and extremes, and each finite one must read back unchanged through
// ParseLeadingReal.
TEST(FormatShortest, RoundTripsAndSpellsJson) {
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatShortest(1e20), "1e+20");
    EXPECT_EQ(FormatShortest(250.0), "250");
    EXPECT_EQ(FormatShortest(std::nan("")), "null");
    EXPECT_EQ(FormatShortest(-std::numeric_limits<double>::infinity()), "null");
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Non-finite values are skipped because they format as "null", which cannot read back as
        // the same value.
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(ParseLeadingReal(FormatShortest(v)), v) << FormatShortest(v);
    }
}

} // namespace
} // namespace kavrion
