#pragma once

#include "form/colour.h"

#include <QColor>
#include <QWidget>
#include <cstdint>

namespace toolkit {

// Colours are written &H00BBGGRR&: red in the lowest byte.
constexpr std::uint32_t kDarkBlue = form::kDarkBlue.bgr;
constexpr std::uint32_t kYellow = form::kYellow.bgr;
constexpr std::uint32_t kLightYellow = form::kLightYellow.bgr;
constexpr std::uint32_t kLightGreen = form::kLightGreen.bgr;
constexpr std::uint32_t kWhite = form::kWhite.bgr;

inline QColor colour(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// form::contrastRatio and form::readableTextColour (form/colour.h) for Qt's colours.
double contrastRatio(const QColor& a, const QColor& b);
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
