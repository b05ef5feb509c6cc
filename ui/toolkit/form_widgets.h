#pragma once

#include "form/form.h"

#include <QFont>
#include <QString>
#include <QWidget>

// The windows' widgets as the form (form/form.h) describes them. Each window creates the widget of
// the class it needs and gives it the form's settings here.
namespace toolkit {

QFont font(const form::Font& font);

// Gives the widget what the form says of its control: its name, place and size, font, caption,
// border, back colour and accessible name, and hides it where it is hidden at start.
void apply(QWidget* widget, const form::Control& control);

// A picture control's picture, from the program's resources.
QString pictureResource(const form::Control& control);

// The title bar's buttons and the frame that the window's border kind gives.
Qt::WindowFlags windowFlags(const form::Window& window);

// The window's name and caption, and the font of its controls where it sets one.
void applyWindow(QWidget* window, const form::Window& form);

// The client area's size, fixed unless the window is sizable, and its back colour.
void applyClientArea(QWidget* area, const form::Window& form);

// Chains the window's controls in the form's Tab order, each found by its name below `window`.
void setTabOrder(QWidget* window, const form::Window& form);

} // namespace toolkit
