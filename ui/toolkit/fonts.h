#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace toolkit {

// The named font at the given size, or, where that family is not installed, the nearest
// sans-serif with the same metrics class (Liberation Sans). Qt's own fallback on Linux is wider
// and cuts texts off in their fixed-size controls. Of a bitmap font (Windows' "MS Sans Serif")
// it asks for the size that Qt takes for the given one anyway: the same font, found faster.
QFont font(const QString& family, double points, bool bold = false);

// Which of a bitmap font's sizes (in pixels, as Qt lists them: the cell heights) Qt's font
// matching takes for a request of `pixels`: the nearest, where a smaller one counts one pixel
// further off than it is, the first of equals. `pixels` itself where there are none.
int nearestBitmapSize(const QList<int>& sizes, int pixels);

} // namespace toolkit
