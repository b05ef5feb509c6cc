#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

// Every position and size is written in twips, 1/1440 inch, and turned into device-independent
// pixels here alone: at the logical 96 dots per inch one pixel is 15 twips. Qt scales those
// pixels to the screen, so the layout grows as a whole.
namespace toolkit {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

constexpr QPoint twipPoint(int left, int top) {
    return {px(left), px(top)};
}

constexpr QSize twipSize(int width, int height) {
    return {px(width), px(height)};
}

// A font size in points as pixels at 96 dots per inch, so text keeps its size relative to the
// twip layout whatever the screen reports.
constexpr int pointsToPixels(double points) {
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

} // namespace toolkit
