/*
 * Formats a CSS number with up to six significant digits: 100 twips gives 6.66667.
 */
#include "web/units.h"

#include <cstdio>

namespace web {

std::string cssNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace web
