/*
 * Answers for systems without High Contrast: never on, never changing.
 */
#include "ui/desktop/colour_scheme_system.h"

namespace desktop::system {

bool highContrast() {
    return false;
}

void followHighContrast(void (* /*changed*/)()) {}

} // namespace desktop::system
