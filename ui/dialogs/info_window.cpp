#include "form/form.h"
#include "ui/desktop/window.h"
#include "ui/dialogs/dialogs.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/form_widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace dialogs {
namespace {

// A small box with the product name, the publisher and the logo. It goes away at the first
// character key pressed in it, or at a click on its frame.
class InfoWindow final : public QWidget {
public:
    InfoWindow();

protected:
    // Key preview: sees every key press meant for this window before the control with the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

InfoWindow::InfoWindow() : QWidget(nullptr, toolkit::windowFlags(form::kInfo)) {
    toolkit::applyWindow(this, form::kInfo);
    setAttribute(Qt::WA_DeleteOnClose);
    // A screen reader reads a dialog's title and its labels when it opens.
    toolkit::setAccessibleRole(this, QAccessible::Dialog);
    toolkit::readOnOpening(this);
    toolkit::applyClientArea(this, form::kInfo);

    auto* frame = new toolkit::ClickFrame(this);
    toolkit::apply(frame, form::control(form::kInfo, "Frame1"));
    connect(frame, &toolkit::ClickFrame::clicked, this, &QWidget::close);

    toolkit::apply(new toolkit::Label(frame), form::control(form::kInfo, "lblCopyright"));

    auto* productName = new toolkit::Label(frame);
    toolkit::apply(productName, form::control(form::kInfo, "lblProductName"));
    // In Arial, as Windows draws it, the caption reaches a few pixels past the frame's right
    // edge; the window's client area still holds it. The frame's edge shows behind it: the label's
    // back colour is the window's anyway.
    frame->drawUnclipped(productName);
    productName->setAutoFillBackground(false);

    // Created after the frame, so it lies in front of it.
    const form::Control& logo = form::control(form::kInfo, "Picture1");
    auto* picture = new toolkit::PictureBox(toolkit::pictureResource(logo), this);
    toolkit::apply(picture, logo);
    picture->setFocus();

    qApp->installEventFilter(this);
    // Creates the window: where the platform knows the frame's size at all, it knows it then.
    desktop::keepOffTaskBar(this);
    desktop::refuseMaximize(this);
    desktop::centreOnScreen(this);
}

bool yieldsCharacter(const QKeyEvent& key) {
    // Tab moves the focus and Delete yields no character on Windows, although Qt gives both a
    // text.
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !key.text().isEmpty();
    }
}

bool InfoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        yieldsCharacter(*static_cast<QKeyEvent*>(event))) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace

void openInfo() {
    static QPointer<QWidget> info;
    // A closed window is hidden at once and deleted later; a hidden one is on its way out.
    if (!info || !info->isVisible()) {
        info = new InfoWindow;
    }
    // A window manager may offer to minimize it even so; it comes back without a task bar.
    info->setWindowState(info->windowState() & ~Qt::WindowMinimized);
    info->show();
    desktop::bringToFront(info);
}

} // namespace dialogs
