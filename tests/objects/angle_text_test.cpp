// SPDX-License-Identifier: GPL-2.0-or-later
// The rotation angle is typed as text; these cases pin down how it is read.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "commands/objects.h"

namespace {

struct AngleCase {
    const char* text;
    double expected;
};

class AngleText : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleText, ReadsLikeADecimalConversion) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(ParseDecimalNumber(c.text), c.expected) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AngleText,
    ::testing::Values(
        // Plain numbers.
        AngleCase{"90", 90.0}, AngleCase{"0", 0.0}, AngleCase{"0.0", 0.0}, AngleCase{"-45", -45.0},
        AngleCase{"+30", 30.0}, AngleCase{"12.75", 12.75},
        // A point with digits on one side only.
        AngleCase{".5", 0.5}, AngleCase{"5.", 5.0}, AngleCase{"-.25", -0.25},
        // Leading blanks of every kind are skipped.
        AngleCase{"   90", 90.0}, AngleCase{"\t\n 7", 7.0},
        // Exponents, and exponent markers with no digits after them.
        AngleCase{"1.5e2", 150.0}, AngleCase{"15E-1", 1.5}, AngleCase{"2e+1", 20.0},
        AngleCase{"3e", 3.0}, AngleCase{"3e+", 3.0}, AngleCase{"3e-x", 3.0},
        // The number stops at the first character that does not fit.
        AngleCase{"45abc", 45.0}, AngleCase{"1.2.3", 1.2}, AngleCase{"90 degrees", 90.0},
        AngleCase{"0x10", 0.0}, AngleCase{"1,5", 1.0}, AngleCase{"- 5", 0.0},
        // No number at all gives 0.
        AngleCase{"", 0.0}, AngleCase{"abc", 0.0}, AngleCase{"   ", 0.0}, AngleCase{".", 0.0},
        AngleCase{"-", 0.0}, AngleCase{"+.e5", 0.0}, AngleCase{"e5", 0.0}, AngleCase{"inf", 0.0},
        AngleCase{"nan", 0.0},
        // Leading zeros and very long digit strings.
        AngleCase{"000090", 90.0}, AngleCase{"0.000000000000000000001e21", 1.0},
        // Beyond what a double holds: overflow is infinite, underflow zero.
        AngleCase{"1e999", HUGE_VAL}, AngleCase{"-1e999", -HUGE_VAL}, AngleCase{"1e-999", 0.0},
        AngleCase{"0.0001e-400", 0.0}, AngleCase{"10000e-325", 1e-321}));

TEST(AngleTextLocale, DecimalPointIsAlwaysAFullStop) {
    // A locale with a decimal comma must not change how the angle is read.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_EQ(ParseDecimalNumber("2.5"), 2.5);
    EXPECT_EQ(ParseDecimalNumber("2,5"), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(AngleTextNull, NullTextGivesZero) {
    EXPECT_EQ(ParseDecimalNumber(nullptr), 0.0);
}

}  // namespace
