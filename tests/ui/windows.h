#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Finding the program's top-level windows the way a user sees them: by name.
namespace windows {

// The live top-level windows with this name, shown or not.
inline QList<QWidget*> named(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name) {
            found.append(window);
        }
    }
    return found;
}

// The one shown window with this name, or null.
inline QWidget* shown(const QString& name) {
    for (QWidget* window : named(name)) {
        if (window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// The offscreen platform cannot raise a window and says so at every opening; only that message
// is dropped.
inline void ignoreRaiseWarnings() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message != QLatin1String("This plugin does not support raise()") && previous) {
                previous(type, context, message);
            }
        });
}

// Runs the opening operation and waits until the window with this name is the active one; null
// if it does not show or does not become active.
inline QWidget* openActive(void (*open)(), const QString& name) {
    open();
    QWidget* window = shown(name);
    return window && QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// Shows a plain window of its own and makes it the active one, so that another window is not.
inline bool activateOther(QWidget& other) {
    other.show();
    other.activateWindow();
    return QTest::qWaitForWindowActive(&other);
}

// Closes every top-level window and lets the deferred deletions run.
inline void closeAll() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace windows
