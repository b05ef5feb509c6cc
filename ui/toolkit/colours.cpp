#include "ui/toolkit/colours.h"

namespace toolkit {

void setBackColour(QWidget* widget, std::uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setFieldColour(QWidget* widget, std::uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour(bgr));
    palette.setColor(QPalette::Button, colour(bgr));
    widget->setPalette(palette);
}

} // namespace toolkit
