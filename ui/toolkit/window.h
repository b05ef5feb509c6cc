#pragma once

#include <QWidget>

namespace toolkit {

// Puts the top-left corner of the window's client area at the given screen position in twips.
// aboveClient is what the window shows above its client area inside the frame (a menu bar).
void placeClientArea(QWidget* window, int left, int top, int aboveClient = 0);

// Centres the window's frame on the screen it is on.
void centreOnScreen(QWidget* window);

} // namespace toolkit
