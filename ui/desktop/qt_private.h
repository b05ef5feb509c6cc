#pragma once

// Linux: all that the program reaches of Qt beyond Qt's public API, and so all that depends on the
// one Qt build it was compiled with (Debian ties a program that does this to Qt's exact build).
//
// Qt's AT-SPI bridge: the program links it up again after its accessibility bus is gone, which
// Qt does not do by itself, through the bridge's private classes and data. That part is compiled
// in only for the Qt versions whose private data it was written for; on any other it is left out,
// and the bridge simply stays as Qt leaves it.
//
// Qt's Wayland platform: the display, a window's surface and its xdg-shell toplevel, asked of the
// platform's native interface by name. A Qt that does not know a name answers with none.

#include <QtGlobal>
#include <string>

class QWindow;
struct wl_display;
struct wl_surface;
struct xdg_toplevel;

// The Qt versions whose bridge the relinking was written for and checked on.
#define KELVORE_QT_BRIDGE_KNOWN(version)                                                           \
    ((version) == QT_VERSION_CHECK(6, 4, 2) || (version) == QT_VERSION_CHECK(6, 8, 2))

// KELVORE_QT_BRIDGE_UNKNOWN builds as for a Qt the relinking was not written for: the test of
// that build's behaviour sets it.
#ifdef KELVORE_QT_BRIDGE_UNKNOWN
#define KELVORE_QT_RELINK 0
#else
#define KELVORE_QT_RELINK KELVORE_QT_BRIDGE_KNOWN(QT_VERSION)
#endif

namespace desktop::qtprivate {

constexpr bool bridgeKnown(int qtVersion) {
    return KELVORE_QT_BRIDGE_KNOWN(qtVersion);
}

// Whether this build can link Qt's bridge up again at all.
inline constexpr bool kRelinkCompiledIn = KELVORE_QT_RELINK;

enum class BridgeState {
    Off,    // not linked: nobody wants it, or it cannot be read on this Qt
    Linked, // linked, and its bus is there
    Lost,   // it was linked, and its bus has gone
};

// Where Qt's bridge stands. Always Off where the relinking is not compiled in, or the Qt the
// program runs with is not the one it was built with.
BridgeState bridgeState();

// Links Qt's bridge to the accessibility bus at the address, whose registry has just answered,
// and has it show the program there. Returns false where it could not, and always where the
// relinking is not compiled in, or the Qt the program runs with is not the one it was built with.
bool linkBridge(const std::string& address);

// Qt's Wayland objects, or null where the program is not on Wayland or Qt has none of the kind.
wl_display* waylandDisplay();
wl_surface* waylandSurface(QWindow* window);
xdg_toplevel* waylandToplevel(QWindow* window);

} // namespace desktop::qtprivate
