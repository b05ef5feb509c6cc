#pragma once

#include <functional>

// The player's colour scheme as the windows need to know it beyond Qt's palette: whether the
// system asks every program for high contrast, and when the colours change while the game runs.
namespace desktop {

// Whether the player turned on Windows' High Contrast, which asks every program to draw in the
// theme's system colours. Always false elsewhere.
bool highContrast();

// Replaces the system's answer to highContrast(), for tests (wine always answers no); nullptr
// gives the system's answer back. Followers hear of the change.
void replaceHighContrastQuery(bool (*query)());

// Calls changed() whenever the system's colours change while the program runs: a new palette
// from the desktop, or High Contrast turned on or off. The call comes after Qt has taken the new
// palette.
void followColourScheme(std::function<void()> changed);

} // namespace desktop
