#pragma once

#include <string>

namespace game {

// The user's number conventions, as far as the game's texts need them.
class NumberLocale {
public:
    virtual ~NumberLocale() = default;
    [[nodiscard]] virtual std::string decimalSeparator() const = 0;
};

// A whole number as text with one leading blank when it is not negative: 3 gives " 3".
std::string numberText(int value);

// Seconds by the pattern "0.00 s": at least one digit before the separator, two after it
// (rounded), then " s". 12.3456 gives "12,35 s" with a comma separator.
std::string secondsText(double seconds, const NumberLocale& locale);

} // namespace game
