#include "ui/desktop/window.h"
#include "ui/dialogs/dialogs.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/twips.h"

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

// The title bar offers only the close button.
constexpr Qt::WindowFlags kInfoFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

InfoWindow::InfoWindow() : QWidget(nullptr, kInfoFlags) {
    setObjectName(QStringLiteral("frmInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Info"));
    // A screen reader reads a dialog's title and its labels when it opens.
    toolkit::setAccessibleRole(this, QAccessible::Dialog);
    toolkit::readOnOpening(this);
    setFixedSize(toolkit::twipSize(4065, 2415));

    auto* frame = new toolkit::ClickFrame(this);
    toolkit::place(frame, "Frame1", 120, 120, 3825, 2115);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setAccessibleName(QStringLiteral("Produktinfo"));
    connect(frame, &toolkit::ClickFrame::clicked, this, &QWidget::close);

    auto* copyright = new toolkit::Label(frame);
    toolkit::place(copyright, "lblCopyright", 240, 720, 3375, 255);
    copyright->setFont(toolkit::font(QStringLiteral("Arial"), 8.25));
    copyright->setText(QStringLiteral("Copyright © 2003 Lindenhain Lernmedien"));

    auto* productName = new toolkit::Label(frame);
    toolkit::place(productName, "lblProductName", 120, 240, 3615, 360);
    productName->setFont(toolkit::font(QStringLiteral("Arial"), 15.75, true));
    productName->setText(QStringLiteral("Lernspiel: 12 Kelvore (a.)"));
    // Auto-size: the caption decides the label's size.
    productName->adjustSize();
    // In Arial, as Windows draws it, the caption reaches a few pixels past the frame's right
    // edge; the window's client area still holds it. The frame's edge shows behind it: the label's
    // back colour is the window's anyway.
    frame->drawUnclipped(productName);
    productName->setAutoFillBackground(false);

    // Created after the frame, so it lies in front of it.
    auto* picture = new toolkit::PictureBox(QStringLiteral(":/assets/logo.gif"), this);
    toolkit::place(picture, "Picture1", 360, 1200, 3135, 735);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setLineWidth(2);
    toolkit::setAreaColour(picture, toolkit::kWhite);
    picture->setAccessibleName(QStringLiteral("Logo: 12 Kelvore"));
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
