#include "ui/toolkit/fonts.h"

#include "ui/toolkit/twips.h"

#include <QFontDatabase>
#include <QHash>

#ifdef Q_OS_WIN
#include <algorithm>
#include <windows.h>
#endif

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

#ifdef Q_OS_WIN
int CALLBACK addBitmapSize(const LOGFONTW* /*font*/, const TEXTMETRICW* metric, DWORD type,
                           LPARAM sizes) {
    if ((type & RASTER_FONTTYPE) && !metric->tmItalic) {
        reinterpret_cast<QList<int>*>(sizes)->append(static_cast<int>(metric->tmHeight));
    }
    return 1;
}

// The sizes of a bitmap family as Qt's Windows font database lists them, from the same
// enumeration; none for a scalable one.
QList<int> bitmapSizes(const QString& family) {
    static QHash<QString, QList<int>> known;
    auto it = known.constFind(family);
    if (it == known.constEnd()) {
        QList<int> sizes;
        LOGFONTW request{};
        request.lfCharSet = DEFAULT_CHARSET;
        const QString face = family.left(LF_FACESIZE - 1);
        std::copy_n(face.utf16(), face.size(), request.lfFaceName);
        HDC screen = GetDC(nullptr);
        EnumFontFamiliesExW(screen, &request, addBitmapSize, reinterpret_cast<LPARAM>(&sizes), 0);
        ReleaseDC(nullptr, screen);
        it = known.insert(family, sizes);
    }
    return *it;
}
#endif

// A request that matches none of a font's sizes exactly has Qt's Windows font database first
// enumerate every installed family, in search of other names for the one asked for: once per
// run, but 40 ms of the start-up under wine, and more on a Windows with many fonts. A bitmap
// font's own size is an exact match and resolves to the same font as the size Qt rounds from.
int requestedPixels(const QString& family, int pixels) {
#ifdef Q_OS_WIN
    return nearestBitmapSize(bitmapSizes(family), pixels);
#else
    Q_UNUSED(family);
    return pixels;
#endif
}

} // namespace

int nearestBitmapSize(const QList<int>& sizes, int pixels) {
    int nearest = pixels;
    int distance = -1;
    for (const int size : sizes) {
        const int d = size < pixels ? pixels - size + 1 : size - pixels;
        if (distance < 0 || d < distance) {
            distance = d;
            nearest = size;
        }
    }
    return nearest;
}

QFont font(const QString& family, double points, bool bold) {
    QFont f(installedOrFallback(family));
    f.setPixelSize(requestedPixels(f.family(), pointsToPixels(points)));
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace toolkit
