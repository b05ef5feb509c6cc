#include "ui/toolkit/colours.h"

#include "ui/desktop/colour_scheme.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace toolkit {
namespace {

// Which palette roles a widget's colour sets, and which text roles go with them.
enum class Kind { Label, Area, ListBox, DropDown };

constexpr char kColourProperty[] = "kelvoreBackColour";
constexpr char kKindProperty[] = "kelvoreColourKind";

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

void setRoles(QPalette& palette, std::initializer_list<QPalette::ColorRole> roles,
              const QColor& colour) {
    for (const QPalette::ColorRole role : roles) {
        palette.setColor(role, colour);
    }
}

void paint(QWidget* widget, Kind kind, std::uint32_t bgr) {
    if (desktop::highContrast()) {
        // An empty palette resolves nothing: the widget takes the system's colours again.
        widget->setPalette(QPalette());
        return;
    }
    const QColor back = colour(bgr);
    QPalette palette = widget->palette();
    switch (kind) {
    case Kind::Area:
        palette.setColor(QPalette::Window, back);
        break;
    case Kind::Label:
        palette.setColor(QPalette::Window, back);
        palette.setColor(
            QPalette::WindowText,
            readableTextColour(QApplication::palette().color(QPalette::WindowText), back));
        break;
    case Kind::ListBox:
        // Its scroll bar keeps the system's colours.
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Text,
                         readableTextColour(QApplication::palette().color(QPalette::Text), back));
        break;
    case Kind::DropDown:
        // Drawn as a button with its text, its entries as a view of lines; the arrow in the text
        // colour of either, as the style has it.
        setRoles(palette, {QPalette::Base, QPalette::Button}, back);
        setRoles(palette, {QPalette::Text, QPalette::ButtonText, QPalette::WindowText},
                 readableTextColour(QApplication::palette().color(QPalette::Text), back));
        break;
    }
    widget->setPalette(palette);
}

void repaintAll() {
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant bgr = widget->property(kColourProperty);
        if (bgr.isValid()) {
            paint(widget, static_cast<Kind>(widget->property(kKindProperty).toInt()),
                  bgr.value<std::uint32_t>());
        }
    }
}

void setColour(QWidget* widget, Kind kind, std::uint32_t bgr) {
    static bool following = false;
    if (!following) {
        desktop::followColourScheme(&repaintAll);
        following = true;
    }
    widget->setProperty(kColourProperty, QVariant::fromValue(bgr));
    widget->setProperty(kKindProperty, static_cast<int>(kind));
    paint(widget, kind, bgr);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColour(const QColor& systemText, const QColor& back) {
    if (contrastRatio(systemText, back) >= 4.5) {
        return systemText;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, back) >= contrastRatio(white, back) ? black : white;
}

void setBackColour(QWidget* label, std::uint32_t bgr) {
    setColour(label, Kind::Label, bgr);
    label->setAutoFillBackground(true);
}

void setAreaColour(QWidget* widget, std::uint32_t bgr) {
    setColour(widget, Kind::Area, bgr);
    widget->setAutoFillBackground(true);
}

void setFieldColour(QWidget* widget, std::uint32_t bgr) {
    setColour(widget, widget->inherits("QComboBox") ? Kind::DropDown : Kind::ListBox, bgr);
}

} // namespace toolkit
