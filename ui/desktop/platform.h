#pragma once

#include <functional>
#include <string>

namespace desktop {

// What the program starts on, decided from the environment before Qt starts.
struct PlatformChoice {
    // The Qt platform to ask for (QT_QPA_PLATFORM); empty leaves the choice to Qt.
    std::string platform;
    // Why no window can be shown, for the user; empty when one can.
    std::string problem;
};

// An environment variable's value, empty when it is unset.
using Environment = std::function<std::string(const char* name)>;

// The platform for the environment. A platform the user chose (QT_QPA_PLATFORM) stands. Where an
// X server is reachable (DISPLAY, which GNOME and Plasma sessions provide through Xwayland) the
// program runs on it: there the window manager honours the windows' fixed places, sizes and
// title-bar buttons, which a Wayland compositor leaves to itself. A Wayland session without an X
// server needs Qt's Wayland plugin, asked for only then. Without any display there is only the
// problem to tell.
PlatformChoice choosePlatform(const Environment& environment,
                              const std::function<bool()>& waylandPluginInstalled);

// Chooses the platform for this process and sets it for Qt; call it before the application
// object is built. Returns false after writing the problem to the standard error output. On Linux
// it also asks, briefly, after the screen reader's link (accessibility_bus.h).
bool preparePlatform();

// Call it once the application object is built, before the first window shows: on Linux it keeps
// the screen reader's link. Elsewhere it does nothing.
void applicationBuilt();

} // namespace desktop
