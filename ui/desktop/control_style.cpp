#include "ui/desktop/control_style.h"

#include "ui/desktop/colour_scheme.h"

#include <QApplication>
#include <QStyle>
#include <utility>

namespace desktop {
namespace {

// The styles that draw faces with a visual style's parts, which take no colour from the palette.
bool drawsThemeFaces(const QString& style) {
    for (const char* name : {"windowsvista", "windows11", "windowsxp"}) {
        if (style.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The style Qt chose for the desktop, before the program chose any.
QString& desktopStyle() {
    static QString name;
    return name;
}

void matchStyleToPalette() {
    const QString wanted = controlStyle(desktopStyle(), QApplication::palette());
    // Setting a style may hand out the palette anew, and this runs again then: the style is
    // already the one wanted.
    if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(wanted);
    }
}

} // namespace

bool isDarkPalette(const QPalette& palette) {
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> textOnFace[] = {
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base}};
    for (const auto& [text, face] : textOnFace) {
        if (qGray(palette.color(text).rgb()) > qGray(palette.color(face).rgb())) {
            return true;
        }
    }
    return false;
}

QString controlStyle(const QString& desktopStyle, const QPalette& palette) {
    return drawsThemeFaces(desktopStyle) && isDarkPalette(palette) ? QStringLiteral("windows")
                                                                   : desktopStyle;
}

void followPaletteWithStyle() {
    static bool following = false;
    if (following) {
        return;
    }
    following = true;
    desktopStyle() = QApplication::style()->name();
    matchStyleToPalette();
    followColourScheme(&matchStyleToPalette);
}

} // namespace desktop
