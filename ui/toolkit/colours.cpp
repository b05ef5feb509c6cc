#include "ui/toolkit/colours.h"

#include "ui/desktop/colour_scheme.h"

#include <QApplication>
#include <QPalette>
#include <initializer_list>

namespace toolkit {
namespace {

// Which palette roles a widget's colour sets, and which text roles go with them.
enum class Kind { Label, Area, ListBox, DropDown };

constexpr char kColourProperty[] = "kelvoreBackColour";
constexpr char kKindProperty[] = "kelvoreColourKind";

form::Colour toColour(const QColor& colour) {
    return form::Colour::rgb(colour.red(), colour.green(), colour.blue());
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
    return form::contrastRatio(toColour(a), toColour(b));
}

QColor readableTextColour(const QColor& systemText, const QColor& back) {
    const form::Colour text = form::readableTextColour(toColour(systemText), toColour(back));
    // The system's own colour as it stands, where it reads.
    return text == toColour(systemText) ? systemText : colour(text.bgr);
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
