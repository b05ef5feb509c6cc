#include "ui/desktop/wayland_activation.h"

#include "ui/desktop/qt_private.h"
#include "xdg-activation-v1-client-protocol.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <wayland-client.h>

namespace desktop::wayland {
namespace {

wl_surface* surfaceOf(QWindow* window) {
    return qtprivate::waylandSurface(window);
}

// The surface, if one of the program's windows still has it; Qt destroys a window's surface
// when it hides the window, a menu's after a click into it.
wl_surface* liveSurface(wl_surface* surface) {
    if (!surface) {
        return nullptr;
    }
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        if (surfaceOf(window) == surface) {
            return surface;
        }
    }
    return nullptr;
}

// The seat's pointer and keyboard, a second time beside Qt's. Their proxies stay on the
// display's default queue, which Qt dispatches on the main thread, so these listeners run in
// order with Qt's own and nothing piles up between two activations.
class UserInput {
public:
    explicit UserInput(wl_display* display) : display_(display) {
        wl_registry_add_listener(wl_display_get_registry(display), &registryListener, this);
        wl_display_flush(display);
    }

    // Shown is enough: a window that others cover wholly is one to bring to the front, and Qt 6.8
    // counts it as not exposed where the compositor says it is out of sight (mutter 48 does).
    bool activate(QWindow* window) {
        if (!activation_ || !seat_ || !surfaceOf(window) || !window->isVisible()) {
            return false;
        }
        if (liveSurface(inputSurface_)) {
            requestToken(window);
        } else {
            // Chosen in a menu, which has closed: the keyboard focus comes back to a window of
            // the program at once, and its serial serves as well.
            waiting_ = window;
        }
        return true;
    }

private:
    struct Request {
        UserInput* owner;
        QPointer<QWindow> window;
    };

    // GNOME's compositor wants the serial of a press or of a keyboard focus, together with the
    // surface that got it while the pointer or the focus is still there.
    void requestToken(QWindow* window) {
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
        xdg_activation_token_v1_add_listener(token, &tokenListener,
                                             new Request{this, QPointer<QWindow>(window)});
        xdg_activation_token_v1_set_serial(token, serial_, seat_);
        xdg_activation_token_v1_set_surface(token, inputSurface_);
        xdg_activation_token_v1_commit(token);
        wl_display_flush(display_);
    }

    // A press of a key or a button, or the keyboard focus coming to a surface.
    void took(std::uint32_t serial, wl_surface* surface, bool focus) {
        serial_ = serial;
        inputSurface_ = surface;
        // A press is the user's next step; only the focus returning completes the last one.
        const QPointer<QWindow> waiting = std::exchange(waiting_, nullptr);
        if (focus && waiting && surfaceOf(waiting) && liveSurface(surface)) {
            requestToken(waiting);
        }
    }

    void capabilities(std::uint32_t caps) {
        const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
        const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
        if (pointer && !pointer_) {
            pointer_ = wl_seat_get_pointer(seat_);
            wl_pointer_add_listener(pointer_, &pointerListener, this);
        } else if (!pointer && pointer_) {
            wl_pointer_destroy(pointer_);
            pointer_ = nullptr;
            pointerSurface_ = nullptr;
        }
        if (keyboard && !keyboard_) {
            keyboard_ = wl_seat_get_keyboard(seat_);
            wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
        } else if (!keyboard && keyboard_) {
            wl_keyboard_destroy(keyboard_);
            keyboard_ = nullptr;
            keyboardSurface_ = nullptr;
        }
    }

    static UserInput* self(void* data) { return static_cast<UserInput*>(data); }

    static const wl_registry_listener registryListener;
    static const wl_seat_listener seatListener;
    static const wl_pointer_listener pointerListener;
    static const wl_keyboard_listener keyboardListener;
    static const xdg_activation_token_v1_listener tokenListener;

    wl_display* display_;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    // The program's surfaces that have the pointer and the keyboard focus now.
    wl_surface* pointerSurface_ = nullptr;
    wl_surface* keyboardSurface_ = nullptr;
    // The latest input, and the surface it went to; the surface may be gone since.
    std::uint32_t serial_ = 0;
    wl_surface* inputSurface_ = nullptr;
    // The window to bring to the front once the keyboard focus is back.
    QPointer<QWindow> waiting_;
};

// Version 1 of the seat: its pointer and keyboard send no event that a later version added.
const wl_registry_listener UserInput::registryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t) {
            UserInput* owner = self(data);
            if (!owner->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
                owner->seat_ =
                    static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
                wl_seat_add_listener(owner->seat_, &seatListener, owner);
            } else if (!owner->activation_ &&
                       std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
                owner->activation_ = static_cast<xdg_activation_v1*>(
                    wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
            }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const wl_seat_listener UserInput::seatListener = {
    .capabilities = [](void* data, wl_seat*,
                       std::uint32_t caps) { self(data)->capabilities(caps); },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener UserInput::pointerListener = [] {
    // Value-initialised: an event the bound version never sends has no handler.
    wl_pointer_listener listener{};
    listener.enter = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t,
                        wl_fixed_t) {
        self(data)->pointerSurface_ = surface;
    };
    listener.leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        self(data)->pointerSurface_ = nullptr;
    };
    listener.motion = [](void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {
    };
    listener.button = [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                         std::uint32_t, std::uint32_t state) {
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            self(data)->took(serial, self(data)->pointerSurface_, false);
        }
    };
    listener.axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {
    };
    return listener;
}();

const wl_keyboard_listener UserInput::keyboardListener = [] {
    // Value-initialised: an event the bound version never sends has no handler.
    wl_keyboard_listener listener{};
    listener.keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
        ::close(fd);
    };
    listener.enter = [](void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                        wl_array*) {
        self(data)->keyboardSurface_ = surface;
        self(data)->took(serial, surface, true);
    };
    listener.leave = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        self(data)->keyboardSurface_ = nullptr;
    };
    listener.key = [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                      std::uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
            self(data)->took(serial, self(data)->keyboardSurface_, false);
        }
    };
    listener.modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t) {
    };
    return listener;
}();

const xdg_activation_token_v1_listener UserInput::tokenListener = {
    .done =
        [](void* data, xdg_activation_token_v1* token, const char* name) {
            auto* request = static_cast<Request*>(data);
            // The window may have closed while the compositor made the token.
            if (wl_surface* target = surfaceOf(request->window)) {
                xdg_activation_v1_activate(request->owner->activation_, name, target);
                wl_display_flush(request->owner->display_);
            }
            xdg_activation_token_v1_destroy(token);
            delete request;
        },
};

UserInput* userInput = nullptr;

} // namespace

void followUserInput() {
    if (userInput) {
        return;
    }
    if (wl_display* display = qtprivate::waylandDisplay()) {
        // It lives as long as the connection, which ends with the process.
        userInput = new UserInput(display);
    }
}

bool activate(QWindow* window) {
    return userInput && userInput->activate(window);
}

} // namespace desktop::wayland
