/*
 * Picks a text colour that reads on a given back colour, by computing each colour's relative
 * luminance and the contrast ratio between two of them.
 */
#include "form/colour.h"

#include <algorithm>
#include <cmath>

namespace form {

double relativeLuminance(Colour colour) {
    const auto linear = [](int channel8) {
        const double channel = channel8 / 255.0;
        // Undoes the sRGB gamma per channel; dark values lie on the straight segment below
        // 0.03928.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

double contrastRatio(Colour a, Colour b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The added 0.05 keeps the ratio finite for black: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour readableTextColour(Colour systemText, Colour back) {
    if (contrastRatio(systemText, back) >= kReadableContrast) {
        return systemText;
    }
    return contrastRatio(kBlack, back) >= contrastRatio(kWhite, back) ? kBlack : kWhite;
}

} // namespace form
