#include "ui/toolkit/window.h"

#include "ui/toolkit/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace toolkit {
namespace {

QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

void placeClientArea(QWidget* window, int left, int top, int aboveClient) {
    const QPoint origin = screenArea(window).topLeft();
    // The geometry of a top-level widget excludes the frame drawn by the window manager.
    window->setGeometry(QRect(origin + QPoint(px(left), px(top) - aboveClient), window->size()));
}

void centreOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace toolkit
