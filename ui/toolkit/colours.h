#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

namespace toolkit {

// Colours are written &H00BBGGRR&: red in the lowest byte.
constexpr std::uint32_t kDarkBlue = 0x00400000;
constexpr std::uint32_t kYellow = 0x0000FFFF;
constexpr std::uint32_t kLightYellow = 0x0080FFFF;
constexpr std::uint32_t kLightGreen = 0x0080FF80;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

inline QColor colour(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The contrast ratio of two colours as WCAG 2 defines it: from 1 (the same) to 21 (black and
// white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour for text on a back colour that the windows fix: the system's own text colour where it
// reads there (a contrast of at least 4.5 : 1), otherwise black or white, whichever reads better.
// A dark colour scheme gives light text, which would vanish on the windows' yellows and greens.
QColor readableTextColour(const QColor& systemText, const QColor& back);

// The colours below follow the player's colour scheme while the program runs: the text colours
// are worked out again when the desktop's palette changes. Where the player asked for High
// Contrast, every widget keeps the system's colours instead, backgrounds included.

// A label's back colour, with its text in a colour that reads on it.
void setBackColour(QWidget* label, std::uint32_t bgr);

// The background of a window, or of a picture's margin: it shows no text of its own, and buttons,
// lists and scroll bars inside keep the system colours.
void setAreaColour(QWidget* widget, std::uint32_t bgr);

// The colour of an input field such as a list box or a drop-down list, with its text, its entries
// and its arrow in a colour that reads on it.
void setFieldColour(QWidget* widget, std::uint32_t bgr);

} // namespace toolkit
