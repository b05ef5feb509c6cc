#pragma once

// Twips and points become CSS pixels here and nowhere else: 15 twips to the pixel at the form's
// own size, as on a 96 dots-per-inch screen. The style sheet then multiplies these numbers by its
// scale (--ux across, --uy down), which is 1px wherever the form fits at its own size.

#include <string>

namespace web {

constexpr double kTwipsPerPixel = 15.0;

constexpr double cssPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// 20 twips to the point.
constexpr double cssPixelsOfPoints(double points) {
    return points * 20.0 / kTwipsPerPixel;
}

// A number as CSS writes it.
std::string cssNumber(double value);

} // namespace web
