#pragma once

#include <QWidget>

namespace desktop {

// Puts the top-left corner of the window's client area at the given position on its screen.
// aboveClient is what the window shows above its client area inside the frame (a menu bar).
void placeClientArea(QWidget* window, QPoint clientTopLeft, int aboveClient = 0);

// Centres the window's frame on the screen it is on.
void centreOnScreen(QWidget* window);

// Keeps the top-level window out of the task bar while it stays a window like the others: it may
// lie behind the program's other windows. Call it before the window is shown; it creates the
// native window.
void keepOffTaskBar(QWidget* window);

// Keeps the window of fixed size out of the maximized state, whatever its title bar offers. On
// Wayland Qt draws the title bar itself, with a maximize button on every window, and a compositor
// may maximize a window of fixed size on request and then end the program for not filling the
// screen. Call it before the window is shown; on Wayland it creates the native window.
void refuseMaximize(QWidget* window);

// Brings the shown window in front of the program's other windows, with the keyboard focus. A
// Wayland compositor allows that only for the user's latest input in the program, which the
// program knows from the moment followUserInput() ran.
void bringToFront(QWidget* window);

// On Wayland, starts following the user's input for bringToFront(); call it once before the
// first window shows. Elsewhere it does nothing.
void followUserInput();

} // namespace desktop
