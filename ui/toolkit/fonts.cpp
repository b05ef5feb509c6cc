#include "ui/toolkit/fonts.h"

#include "ui/toolkit/twips.h"

#include <QFontDatabase>
#include <QHash>

namespace toolkit {
namespace {

// Asking the font database whether a family is installed runs a fontconfig substitution each
// time, a noticeable part of the start-up when every control's font asks again. The answer does
// not change while the program runs, so each family is asked about once.
QString installedOrFallback(const QString& family) {
    static const QString fallback = QStringLiteral("Liberation Sans");
    static QHash<QString, QString> chosen;
    auto it = chosen.constFind(family);
    if (it == chosen.constEnd()) {
        it = chosen.insert(family, QFontDatabase::hasFamily(family) ? family : fallback);
    }
    return *it;
}

} // namespace

QFont font(const QString& family, double points, bool bold) {
    QFont f(installedOrFallback(family));
    f.setPixelSize(pointsToPixels(points));
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace toolkit
