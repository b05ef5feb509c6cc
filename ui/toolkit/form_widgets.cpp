/*
 * Turns the form's descriptions of windows and controls into Qt settings. Each window creates its
 * own widgets, then hands each one with its form::Control to apply(), its top-level widget to
 * windowFlags() and applyWindow(), and its client area to applyClientArea(). Sizes go through
 * twips, texts through text() from UTF-8, and back colours through the toolkit's colour helpers.
 * setTabOrder() finds controls by the object names that apply() sets through place(), so it needs
 * apply() to have run on them first.
 */
#include "ui/toolkit/form_widgets.h"

#include "ui/toolkit/colours.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QAbstractButton>
#include <QLabel>

namespace toolkit {

QFont font(const form::Font& f) {
    return font(text(f.name), f.points, f.bold);
}

void apply(QWidget* widget, const form::Control& control) {
    place(widget, control.name, control.left, control.top, control.width, control.height);
    if (control.font) {
        widget->setFont(font(*control.font));
    }
    // Cast once, because both the caption and the auto-size step below depend on it; a widget that
    // is neither a label nor a button gets no caption.
    auto* label = qobject_cast<QLabel*>(widget);
    if (!control.caption.empty()) {
        if (label) {
            label->setText(text(control.caption));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(text(control.caption));
        }
    }
    // This runs after the caption is set, so the label takes the size of its new text rather than
    // the form's size.
    if (control.autoSize && label) {
        label->adjustSize();
    }
    // QLabel derives from QFrame, so FixedSingle gives labels and frames alike a sunken panel;
    // Standard draws a box only around Frame controls.
    if (auto* frame = qobject_cast<QFrame*>(widget)) {
        if (control.border == form::Border::FixedSingle) {
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame->setLineWidth(2);
        } else if (control.border == form::Border::Standard && control.kind == form::Kind::Frame) {
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        }
    }
    if (control.back) {
        // The kind decides how the text on the colour is kept readable: labels recolour their own
        // text, fields recolour their entries, and areas leave their children's colours alone.
        switch (control.kind) {
        case form::Kind::Label:
            setBackColour(widget, control.back->bgr);
            break;
        case form::Kind::DropDown:
        case form::Kind::ListBox:
            setFieldColour(widget, control.back->bgr);
            break;
        case form::Kind::Button:
        case form::Kind::Picture:
        case form::Kind::Frame:
            setAreaColour(widget, control.back->bgr);
            break;
        }
    }
    if (!control.accessibleName.empty()) {
        widget->setAccessibleName(text(control.accessibleName));
    }
    if (!control.visible) {
        widget->hide();
    }
}

QString pictureResource(const form::Control& control) {
    return QStringLiteral(":/assets/") + text(control.picture);
}

Qt::WindowFlags windowFlags(const form::Window& window) {
    if (window.border == form::WindowBorder::Sizable && window.minimizeButton &&
        window.maximizeButton) {
        // The platform's whole title bar.
        return Qt::Window;
    }
    // For example, a fixed single border with only a minimize button gives Window,
    // CustomizeWindowHint, title, close, system menu and minimize.
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // A dialog's frame offers no system menu.
    if (window.border != form::WindowBorder::FixedDialog) {
        flags |= Qt::WindowSystemMenuHint;
    }
    if (window.minimizeButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (window.maximizeButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

void applyWindow(QWidget* window, const form::Window& form) {
    window->setObjectName(text(form.name));
    window->setWindowTitle(text(form.caption));
    if (form.font) {
        window->setFont(font(*form.font));
    }
}

void applyClientArea(QWidget* area, const form::Window& form) {
    if (form.border == form::WindowBorder::Sizable) {
        area->resize(twipSize(form.clientWidth, form.clientHeight));
    } else {
        area->setFixedSize(twipSize(form.clientWidth, form.clientHeight));
    }
    if (form.back) {
        setAreaColour(area, form.back->bgr);
    }
}

void setTabOrder(QWidget* window, const form::Window& form) {
    QWidget* previous = nullptr;
    for (const form::Control* control : form::focusCycle(form)) {
        auto* widget = window->findChild<QWidget*>(text(control->name));
        // A name that is not found sets previous to null, so that control is skipped and the chain
        // starts again at the next control that is found.
        if (previous && widget) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

} // namespace toolkit
