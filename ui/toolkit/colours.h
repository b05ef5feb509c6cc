#pragma once

#include <QColor>
#include <QPalette>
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

// Fills the widget's background with the colour. Only the window role changes, so that buttons,
// lists and scroll bars inside keep the system colours.
void setBackColour(QWidget* widget, std::uint32_t bgr);

// The colour of an input field such as a drop-down list.
void setFieldColour(QWidget* widget, std::uint32_t bgr);

} // namespace toolkit
