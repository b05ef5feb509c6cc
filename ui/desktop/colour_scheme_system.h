#pragma once

// The system's side of colour_scheme.cpp: colour_scheme_windows.cpp on Windows, where the player
// can ask for High Contrast; elsewhere colour_scheme_other.cpp, where a dark or high-contrast
// scheme is simply the desktop's palette.
namespace desktop::system {

bool highContrast();

// Calls changed() when High Contrast is turned on or off.
void followHighContrast(void (*changed)());

} // namespace desktop::system
