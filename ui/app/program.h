#pragma once

#include "game/format.h"
#include "game/random.h"
#include "timing/counter.h"

class Kelvor;

namespace program {

// What the main window takes from outside; the defaults are the real ones.
struct Services {
    game::RandomSource* random = nullptr;
    const game::NumberLocale* locale = nullptr;
    timing::PerformanceCounter* counter = nullptr;
};

// Creates the main window with the rules and info windows attached, at its place on the screen,
// and shows it. The window deletes itself when closed. The services must outlive it.
Kelvor* openMainWindow(const Services& services = {});

} // namespace program
