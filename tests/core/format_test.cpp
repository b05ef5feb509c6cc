/*
 * Checks the game's number and time texts: numberText puts one blank before a non-negative number,
 * and secondsText writes seconds rounded to two decimals followed by " s", with the decimal
 * separator taken from the NumberLocale it is given. Each seconds case runs once with a comma
 * locale and once with the invariant full stop.
 */
#include "case_name.h"
#include "fakes.h"
#include "game/format.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace game;

namespace {

// Stands for user settings that write a comma between the whole and decimal parts.
class CommaLocale final : public NumberLocale {
public:
    [[nodiscard]] std::string decimalSeparator() const override { return ","; }
};

TEST(NumberText, NonNegativeNumbersGetOneLeadingBlank) {
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(3), " 3");
    EXPECT_EQ(numberText(12), " 12");
    // A negative number has its minus sign where the blank would be, so one-digit values keep the
    // same width.
    EXPECT_EQ(numberText(-1), "-1");
}

// One case: the seconds value and the text expected with a comma and with a full stop.
struct SecondsCase {
    const char* name;
    double seconds;
    const char* comma;
    const char* point;
};

void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << c.seconds << " s as \"" << c.comma << "\" and \"" << c.point << '"';
}

class SecondsText : public testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsText, TwoRoundedDecimalsInTheLocale) {
    EXPECT_EQ(secondsText(GetParam().seconds, CommaLocale()), GetParam().comma);
    EXPECT_EQ(secondsText(GetParam().seconds, fakes::InvariantLocale()), GetParam().point);
}

// −0.001 rounds to zero and shows no minus sign, 999.994 rounds down, and 1234.5 has no grouping
// mark between its digits.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SecondsText,
    testing::Values(SecondsCase{"RoundsUp", 12.3456, "12,35 s", "12.35 s"},
                    SecondsCase{"KeepsATrailingZero", 0.5, "0,50 s", "0.50 s"},
                    SecondsCase{"RoundsDownToZero", 0.004, "0,00 s", "0.00 s"},
                    SecondsCase{"NegativeRoundingToZeroHasNoSign", -0.001, "0,00 s", "0.00 s"},
                    SecondsCase{"NegativeKeepsItsSign", -0.25, "-0,25 s", "-0.25 s"},
                    SecondsCase{"RoundsDownBelowAThousand", 999.994, "999,99 s", "999.99 s"},
                    SecondsCase{"FourDigitsBeforeTheSeparator", 1234.5, "1234,50 s", "1234.50 s"}),
    fakes::CaseName());

} // namespace
