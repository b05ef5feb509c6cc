/*
 * Picks the Qt platform from the environment before Qt starts, then on Linux sets it for Qt and
 * readies the screen reader's link in two steps: preparePlatform() before the application object
 * is built, and applicationBuilt() after it. choosePlatform() sees the environment and the plugin
 * check only through its arguments; preparePlatform() passes it the real ones.
 */
#include "ui/desktop/platform.h"

#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>
#include <cstdio>

#ifdef Q_OS_LINUX
#include "ui/desktop/accessibility_bus.h"
#endif

namespace desktop {
namespace {

#ifdef Q_OS_LINUX
// Any file in Qt's platforms plugin directory whose name holds "qwayland" counts as the plugin.
bool waylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty();
}
#endif

} // namespace

PlatformChoice choosePlatform(const Environment& environment,
                              const std::function<bool()>& waylandPluginInstalled) {
    if (!environment("QT_QPA_PLATFORM").empty()) {
        return {};
    }
    // An X server wins over Wayland: with DISPLAY and WAYLAND_DISPLAY both set, the answer is
    // "xcb" and the plugin check never runs.
    if (!environment("DISPLAY").empty()) {
        return {"xcb", {}};
    }
    if (!environment("WAYLAND_DISPLAY").empty()) {
        if (waylandPluginInstalled()) {
            return {"wayland", {}};
        }
        return {{},
                "This Wayland session offers no X server (DISPLAY is not set), and Qt's Wayland "
                "support is not installed.\n"
                "Install the package qt6-wayland, or Xwayland for the desktop, and start the game "
                "again.\n"};
    }
    return {{},
            "No display found: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
            "The game needs a graphical desktop session; start it there.\n"};
}

bool preparePlatform() {
#ifdef Q_OS_LINUX
    const PlatformChoice choice =
        choosePlatform([](const char* name) { return qEnvironmentVariable(name).toStdString(); },
                       waylandPluginInstalled);
    if (!choice.problem.empty()) {
        std::fputs(choice.problem.c_str(), stderr);
        // Returns before setting any variable or touching the screen reader's link.
        return false;
    }
    // Empty where the user's QT_QPA_PLATFORM stands, which is then left untouched.
    if (!choice.platform.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice.platform));
    }
    // Qt's GTK theme loads GTK, whose own accessibility bridge would list the program a second
    // time for assistive tools, as an application without windows. A player's own setting stands.
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) {
        qputenv("NO_AT_BRIDGE", "1");
    }
    prepareScreenReaderLink();
#endif
    return true;
}

void applicationBuilt() {
#ifdef Q_OS_LINUX
    watchScreenReaderLink();
#endif
}

} // namespace desktop
