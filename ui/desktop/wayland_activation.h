#pragma once

class QWindow;

namespace desktop::wayland {

// A Wayland compositor lets a program bring one of its windows to the front only with an
// activation token tied to the user's latest input in the program: a press of a key or a mouse
// button, or the keyboard focus coming to one of its windows. Qt 6.4 ties its token to the latest
// input event of any kind, after a click that is the release, and GNOME's compositor turns that
// down. The input is followed here on the program's own listeners.

// Starts following the input; later calls do nothing. When the program is not on Wayland, it
// follows nothing.
void followUserInput();

// Asks the compositor to bring the window to the front for the latest input, or, where that went
// to a menu that has closed since, for the keyboard focus coming back. Returns false where that
// cannot be asked: no activation protocol, or the window not shown.
bool activate(QWindow* window);

} // namespace desktop::wayland
