#pragma once

#include <QPalette>
#include <QString>

// Which style draws the controls under the player's colours. Windows' visual styles draw the
// faces of buttons, drop-downs and the menu bar in the theme's own light colours, whatever the
// palette says, while their text takes the palette's text colour: under dark system colours that
// text is light, and vanishes on the light faces.
namespace desktop {

// Whether the palette is a dark one: a text lighter than the face or field it stands on.
bool isDarkPalette(const QPalette& palette);

// The style for the controls under the palette, given the style Qt chose for the desktop: that
// style, unless it draws faces in a visual style's colours and the palette is dark; then Qt's
// "windows" style, which draws every face in the palette's colours, as Windows does without a
// visual style (under High Contrast, say) and as Qt does itself in Windows' dark mode.
QString controlStyle(const QString& desktopStyle, const QPalette& palette);

// Gives the application the style controlStyle() chooses for its palette, now and whenever the
// palette changes while the program runs. Call it once the application object is built, before
// the first window; later calls do nothing.
void followPaletteWithStyle();

} // namespace desktop
