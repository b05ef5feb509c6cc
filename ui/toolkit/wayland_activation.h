#pragma once

class QWindow;

namespace toolkit::wayland {

// A Wayland compositor lets a program bring one of its windows to the front only with an
// activation token tied to the user's latest press of a key or a mouse button in the program. Qt
// 6.4 ties its token to the latest input event of any kind, after a click that is the release, and
// GNOME's compositor turns that down. The press is followed here on the program's own listeners.

// Starts following the presses; later calls do nothing. Without the activation protocol, or when
// the program is not on Wayland, it follows nothing.
void followPresses();

// Asks the compositor to bring the window to the front for the latest press. Returns false where
// that cannot be asked: no activation protocol, no press yet, or the window not shown.
bool activate(QWindow* window);

} // namespace toolkit::wayland
