/*
 * Turns numbers into caption text: numberText puts a blank where a minus sign would stand, and
 * secondsText rounds to two places, swaps the point for the locale's separator and appends " s".
 */
#include "game/format.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string numberText(int value) {
    const std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

std::string secondsText(double seconds, const NumberLocale& locale) {
    // NaN and infinities read as 0.00 s.
    if (!std::isfinite(seconds)) {
        seconds = 0.0;
    }
    // A value that rounds to zero reads "0.00", not "-0.00".
    if (std::fabs(seconds) < 0.005) {
        seconds = 0.0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
    std::string text(buffer);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        text.replace(point, 1, locale.decimalSeparator());
    }
    return text + " s";
}

} // namespace game
