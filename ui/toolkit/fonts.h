#pragma once

#include <QFont>
#include <QString>

namespace toolkit {

// The named font at the given size, or, where that family is not installed, the nearest
// sans-serif with the same metrics class (Liberation Sans). Qt's own fallback on Linux is wider
// and cuts texts off in their fixed-size controls.
QFont font(const QString& family, double points, bool bold = false);

inline QFont windowFont() {
    return font(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace toolkit
