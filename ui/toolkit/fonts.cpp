#include "ui/toolkit/fonts.h"

#include "ui/toolkit/twips.h"

#include <QFontDatabase>

namespace toolkit {

QFont font(const QString& family, double points, bool bold) {
    static const QString fallback = QStringLiteral("Liberation Sans");
    QFont f(QFontDatabase::hasFamily(family) ? family : fallback);
    f.setPixelSize(pointsToPixels(points));
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace toolkit
