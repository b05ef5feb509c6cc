#pragma once

// The window's menu bar, with the keys a menu bar has on the desktop: the arrow keys move along
// the bar and within a menu, Down, Enter or Space open a menu, Escape closes it.

#include "form/form.h"

#include <emscripten/val.h>
#include <functional>
#include <string_view>

namespace web {

// Builds window's menu bar at the start of parent, and returns it. A command entry's click calls
// command with its name.
emscripten::val buildMenuBar(const form::Window& window, const emscripten::val& parent,
                             std::function<void(std::string_view)> command);

} // namespace web
