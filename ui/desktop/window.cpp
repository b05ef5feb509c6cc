#include "ui/desktop/window.h"

#include <QGuiApplication>
#include <QScreen>

#ifdef KELVORE_WAYLAND
#include "ui/desktop/qt_private.h"
#include "ui/desktop/wayland_activation.h"
#include "xdg-shell-client-protocol.h"

#include <QWindow>
#endif

#if QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace desktop {
namespace {

QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

#if QT_CONFIG(xcb)
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

// X11 window managers keep a tool or dialog window above the other windows of its program, so
// the window stays a normal one and asks the window manager to leave it out of the task bar
// instead. Qt keeps a state set on the window before it is first mapped.
void skipTaskBarOnX11(QWidget* window) {
    // The offscreen platform offers the interface too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskBar);
}
#endif

#ifdef KELVORE_WAYLAND
// Qt's Wayland title bar asks the compositor at once, through the window's xdg-shell toplevel,
// and only later learns the answer, which it cannot obey at a fixed size. The request is taken
// back on the same toplevel right after it, before either leaves the program, so the compositor
// answers with the window's own state.
void takeBackMaximize(QWindow* window) {
    if (xdg_toplevel* toplevel = qtprivate::waylandToplevel(window)) {
        xdg_toplevel_unset_maximized(toplevel);
    }
    // Qt already took the request for done; it forgets it again without asking the compositor.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
    // The title bar drew its button for the maximized state; setting the title redraws it.
    window->setTitle(window->title());
}
#endif

} // namespace

void placeClientArea(QWidget* window, QPoint clientTopLeft, int aboveClient) {
    const QPoint origin = screenArea(window).topLeft();
    // The geometry of a top-level widget excludes the frame drawn by the window manager.
    window->setGeometry(QRect(origin + clientTopLeft - QPoint(0, aboveClient), window->size()));
}

void centreOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void keepOffTaskBar(QWidget* window) {
#ifdef Q_OS_WIN
    // Windows leaves a tool window out of the task bar; without an owner it lies in front of or
    // behind the other windows like any window. Qt leaves tool windows out of "quit when the
    // last window closes", so whether this one counts stays as it was.
    const bool countsForQuit = window->testAttribute(Qt::WA_QuitOnClose);
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    window->setAttribute(Qt::WA_QuitOnClose, countsForQuit);
#endif
    window->winId();
#if QT_CONFIG(xcb)
    skipTaskBarOnX11(window);
#endif
}

void refuseMaximize(QWidget* window) {
#ifdef KELVORE_WAYLAND
    // "wayland", or a variant such as "wayland-egl".
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    window->winId();
    QWindow* handle = window->windowHandle();
    QObject::connect(handle, &QWindow::windowStateChanged, window, [handle](Qt::WindowState state) {
        if (state == Qt::WindowMaximized) {
            takeBackMaximize(handle);
        }
    });
#else
    Q_UNUSED(window);
#endif
}

void bringToFront(QWidget* window) {
    window->raise();
#ifdef KELVORE_WAYLAND
    // Qt's own request on Wayland goes with a click's release, which GNOME's compositor refuses.
    if (wayland::activate(window->windowHandle())) {
        return;
    }
#endif
    window->activateWindow();
}

void followUserInput() {
#ifdef KELVORE_WAYLAND
    wayland::followUserInput();
#endif
}

} // namespace desktop
