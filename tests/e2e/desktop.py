"""The program on a real X display, seen and used from outside.

What is on screen is read through the AT-SPI accessibility bus (pyatspi), as a screen reader
reads it; input goes in as real mouse and key events through the X server (xdotool). run.sh sets
up the display and the buses; nothing here reaches into the program.

Under a Wayland compositor nested in the X server (KELVORE_COMPOSITOR), input goes in through
that X server (KELVORE_INPUT_DISPLAY), as a person's through the compositor. The program runs on
the platform KELVORE_PLATFORM: xcb, wayland, or "chosen" for the one it chooses itself.
"""

import os
import re
import subprocess
import time
import warnings
from typing import Callable, NamedTuple, Optional, TypeVar

import pyatspi
from gi.repository import Atspi
from Xlib import X, display as xdisplay, protocol


def quiet_pyatspi() -> None:
    """pyatspi calls libatspi functions that this libatspi marks as deprecated; the warnings
    say nothing about the program."""
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")

PLATFORM = os.environ.get("KELVORE_PLATFORM", "xcb")
COMPOSITOR = os.environ.get("KELVORE_COMPOSITOR", "")
INPUT_DISPLAY = os.environ.get("KELVORE_INPUT_DISPLAY", "")

# How long a condition may take to come true, and how long one must stay true.
TIMEOUT = 10.0
SETTLE = 0.5

T = TypeVar("T")


class Stop(AssertionError):
    """Raised by a condition when waiting on is pointless, e.g. the program has ended."""


def wait_until(condition: Callable[[], T], what: str, timeout: float = TIMEOUT) -> T:
    """Polls the condition until it gives a true value, and returns that value."""
    deadline = time.monotonic() + timeout
    last_error: Optional[Exception] = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Stop:
            raise
        except Exception as error:  # an object can vanish while it is being read
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(0.02)


def stays(condition: Callable[[], bool], what: str, seconds: float = SETTLE) -> None:
    """Checks that the condition holds, and still holds after the given time."""
    deadline = time.monotonic() + seconds
    while True:
        if not condition():
            raise AssertionError(f"no longer true: {what}")
        if time.monotonic() > deadline:
            return
        time.sleep(0.05)


# --- reading the screen ------------------------------------------------------------------------


class Rect(NamedTuple):
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self) -> tuple[int, int]:
        return self.x + self.width // 2, self.y + self.height // 2

    def contains(self, x: int, y: int) -> bool:
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height


# On Wayland AT-SPI gives positions within the window only. A test that found the window on the
# screen puts the place of AT-SPI's (0, 0) here.
origin = [0, 0]


def extents(acc) -> Rect:
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return Rect(e.x + origin[0], e.y + origin[1], e.width, e.height)


def find_colour(rgb: tuple[int, int, int], run: int = 100) -> Optional[tuple[int, int]]:
    """The first place on the whole screen, top down, where a row of that many pixels shows the
    colour: the top-left corner of an area of it."""
    shot = subprocess.run(
        ["import", "-window", "root", "-depth", "8", "rgb:-"], check=True, capture_output=True,
        env=dict(os.environ, DISPLAY=INPUT_DISPLAY or os.environ["DISPLAY"]),
    ).stdout
    screen = xdisplay.Display(INPUT_DISPLAY or None)
    width = screen.screen().width_in_pixels
    screen.close()
    pattern = bytes(rgb) * run
    at = shot.find(pattern)
    while at >= 0 and at % 3:
        at = shot.find(pattern, at + 1)
    return None if at < 0 else (at // 3 % width, at // 3 // width)


def children(acc) -> list:
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def has_state(acc, state) -> bool:
    return acc.getState().contains(state)


def showing(acc) -> bool:
    return has_state(acc, pyatspi.STATE_SHOWING)


def role(acc):
    """The object's role, as the enumeration (pyatspi.ROLE_*). Its English name is no way to
    tell roles apart: at-spi2-core renames roles from release to release ("push button" became
    "button")."""
    return acc.getRole()


def role_nick(role_value) -> str:
    """A role as a message names it."""
    return Atspi.Role(int(role_value)).value_nick


def descendants(acc, into_combos: bool = False) -> list:
    """Every object below acc, depth first. A drop-down's popup list is left out unless asked."""
    found = []
    for child in children(acc):
        found.append(child)
        if into_combos or child.getRole() != pyatspi.ROLE_COMBO_BOX:
            found.extend(descendants(child, into_combos))
    return found


def find_all(acc, role_value, name: Optional[str] = None, only_showing: bool = True) -> list:
    """The objects of that role (pyatspi.ROLE_*) and name below acc."""
    return [
        d
        for d in descendants(acc)
        if role(d) == role_value
        and (name is None or d.name == name)
        and (not only_showing or showing(d))
    ]


def find(acc, role_value, name: Optional[str] = None):
    """The one showing object of that role (pyatspi.ROLE_*) and name below acc."""
    found = find_all(acc, role_value, name)
    if len(found) != 1:
        raise AssertionError(f"{len(found)} showing {role_nick(role_value)} named {name!r}, "
                             "not one")
    return found[0]


def related(acc, relation) -> list:
    """The objects to which acc stands in the relation, e.g. pyatspi.RELATION_LABELLED_BY."""
    targets = []
    for r in acc.getRelationSet():
        if r.getRelationType() == relation:
            targets.extend(r.getTarget(i) for i in range(r.getNTargets()))
    return targets


# --- real input ----------------------------------------------------------------------------------


def xdotool(*args, display: str = "") -> str:
    env = dict(os.environ, DISPLAY=display) if display else None
    return subprocess.run(
        ["xdotool", *map(str, args)], check=True, capture_output=True, text=True, env=env
    ).stdout


def pointer_to(x: int, y: int) -> None:
    """Moves the mouse pointer. weston nested in X follows the X pointer in relative steps and
    drifts, unless each move starts from the screen's corner."""
    if COMPOSITOR == "weston":
        xdotool("mousemove", 0, 0, "sleep", 0.1, display=INPUT_DISPLAY)
    xdotool("mousemove", x, y, display=INPUT_DISPLAY)


def click_at(x: int, y: int) -> None:
    if not COMPOSITOR:
        xdotool("mousemove", x, y, "click", 1)
        return
    pointer_to(x, y)
    if COMPOSITOR == "mutter":
        # Nested mutter takes in a move of the X pointer at its next picture, which on a busy
        # machine comes late; a click before that goes to where the pointer was. Nothing tells
        # when: Xwayland's own pointer position does not follow.
        time.sleep(0.5)
    xdotool("click", 1, display=INPUT_DISPLAY)


def click(acc) -> None:
    """A left click in the middle of what the object covers on screen."""
    rect = wait_until(lambda: (r := extents(acc)).width > 0 and r, f"{acc.name!r} on screen")
    click_at(*rect.centre)


def key(*names: str) -> None:
    """Key presses through the X server, to the window that has the keyboard focus."""
    xdotool("key", "--delay", 30, *names, display=INPUT_DISPLAY)


# --- the program ---------------------------------------------------------------------------------

MAIN = "Lernspiel: 12 Kelvore (a.)"
RULES = "Spielregeln"
INFO = "Info"


class Program:
    """The built program, started on the test display with the accessibility bridge on."""

    def __init__(self, path: str, log_path: str):
        env = dict(os.environ)
        for variable in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_STYLE_OVERRIDE"):
            env.pop(variable, None)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
        if PLATFORM == "chosen":
            env.pop("QT_QPA_PLATFORM", None)
        else:
            env["QT_QPA_PLATFORM"] = PLATFORM
        self.log_path = log_path
        # A program on Wayland has no X11 windows; python-xlib cannot even open Xwayland's
        # display, whose RandR events it mistakes for its own.
        self._x = None if PLATFORM == "wayland" else xdisplay.Display()
        with open(log_path, "w") as log:
            self.process = subprocess.Popen(
                [path], env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL
            )
        try:
            self.app = wait_until(self._application, "the program on the accessibility bus")
        except BaseException:
            self.stop()
            raise

    def _application(self):
        if not self.alive():
            raise Stop(f"the program ended with exit code {self.process.returncode}")
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue  # an application that is just going away
        return None

    # The windows, as the accessibility bus lists them.

    def windows(self, name: str) -> list:
        return [w for w in children(self.app) if w.name == name and showing(w)]

    def window(self, name: str):
        """Waits for the one showing window of that title."""
        return wait_until(
            lambda: len(found := self.windows(name)) == 1 and found[0], f"one {name!r} window"
        )

    def wait_closed(self, name: str) -> None:
        wait_until(lambda: not self.alive() or not self.windows(name), f"{name!r} to close")

    def activate(self, name: str):
        """Gives the window the keyboard focus, as a window manager does at a click, and waits
        until the program sees it as its active window."""
        window = self.window(name)
        if not has_state(window, pyatspi.STATE_ACTIVE):
            # A window manager is asked as a task bar asks it, and raises the window as well;
            # giving the focus alone would leave the window behind others.
            manager = self._x.screen().root.get_full_property(
                self._x.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
            xdotool("windowactivate" if manager else "windowfocus", self.x_window(name))
            wait_until(lambda: has_state(window, pyatspi.STATE_ACTIVE), f"{name!r} to be active")
        return window

    # The same windows as the X server has them.

    def x_windows(self, name: str) -> list[int]:
        result = subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
             "--name", f"^{re.escape(name)}$"],
            capture_output=True, text=True,
        )
        return [int(w) for w in result.stdout.split()]

    def x_window(self, name: str) -> int:
        found = wait_until(lambda: len(w := self.x_windows(name)) == 1 and w, f"X window {name!r}")
        return found[0]

    def close(self, name: str) -> None:
        """Asks the window to close, as a window manager does at a click on the title bar's
        close button: the WM_DELETE_WINDOW message of the ICCCM."""
        window = self._x.create_resource_object("window", self.x_window(name))
        protocols = self._x.intern_atom("WM_PROTOCOLS")
        delete = self._x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(event, event_mask=X.NoEventMask)
        self._x.flush()

    def screenshot(self, name: str, path: str) -> None:
        """Saves the window as PNG once two captures in a row agree, so it is fully drawn. The
        mouse pointer goes to the screen's corner first, off the program's windows, so that no
        control shows a hover."""
        window = self.x_window(name)
        pointer_to(0, 0)
        previous = None

        def settled() -> bool:
            nonlocal previous
            capture = subprocess.run(
                ["import", "-window", str(window), "png:-"], check=True, capture_output=True
            ).stdout
            same = capture == previous
            previous = capture
            return same

        wait_until(settled, f"a steady picture of {name!r}")
        with open(path, "wb") as out:
            out.write(previous)

    # The process.

    def alive(self) -> bool:
        return self.process.poll() is None

    def wait_exit(self, timeout: float = TIMEOUT) -> int:
        return self.process.wait(timeout)

    def stop(self) -> None:
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self._x is not None:
            self._x.close()
            self._x = None

    def output(self) -> str:
        with open(self.log_path) as log:
            return log.read()


# --- the window manager ---------------------------------------------------------------------------


class WindowManager:
    """The screen as a task bar sees it through the window manager's EWMH properties: the
    client windows, their stacking, states and types, and the requests a task bar sends."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.root = self.x.screen().root

    def close(self) -> None:
        self.x.close()

    def atom(self, name: str) -> int:
        return self.x.intern_atom(name)

    def _window(self, window: int):
        return self.x.create_resource_object("window", window)

    def _atoms(self, window: int, name: str) -> list[str]:
        prop = self._window(window).get_full_property(self.atom(name), X.AnyPropertyType)
        return [self.x.get_atom_name(a) for a in prop.value] if prop else []

    def stacking(self) -> list[int]:
        """The client windows from the bottom to the top."""
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST_STACKING"),
                                           X.AnyPropertyType)
        return list(prop.value) if prop else []

    def clients(self) -> list[int]:
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return list(prop.value) if prop else []

    def title(self, window: int) -> str:
        prop = self._window(window).get_full_property(self.atom("_NET_WM_NAME"),
                                                      self.atom("UTF8_STRING"))
        return prop.value.decode() if prop else ""

    def pid(self, window: int) -> int:
        prop = self._window(window).get_full_property(self.atom("_NET_WM_PID"),
                                                      X.AnyPropertyType)
        return prop.value[0] if prop else 0

    def states(self, window: int) -> set[str]:
        return set(self._atoms(window, "_NET_WM_STATE"))

    def types(self, window: int) -> list[str]:
        return self._atoms(window, "_NET_WM_WINDOW_TYPE")

    def allowed_actions(self, window: int) -> set[str]:
        return set(self._atoms(window, "_NET_WM_ALLOWED_ACTIONS"))

    def transient_for(self, window: int) -> int:
        hint = self._window(window).get_wm_transient_for()
        return hint.id if hint else 0

    def in_task_bar(self, window: int) -> bool:
        """Whether a task bar lists the window, by the rules task bars follow: not when it asks
        to be skipped, nor a desktop, dock or splash screen, nor a dialog, utility window, tool
        bar or menu that is transient for another window."""
        if "_NET_WM_STATE_SKIP_TASKBAR" in self.states(window):
            return False
        kind = (self.types(window) or ["_NET_WM_WINDOW_TYPE_NORMAL"])[0]
        kind = kind.removeprefix("_NET_WM_WINDOW_TYPE_")
        if kind in ("DESKTOP", "DOCK", "SPLASH"):
            return False
        if kind in ("DIALOG", "UTILITY", "TOOLBAR", "MENU") and self.transient_for(window):
            return False
        return True

    def size(self, window: int) -> tuple[int, int]:
        g = self._window(window).get_geometry()
        return g.width, g.height

    def geometry(self, window: int) -> Rect:
        """The client area on the screen, inside its frame."""
        w = self._window(window)
        g = w.get_geometry()
        origin = w.translate_coords(self.root, 0, 0)
        return Rect(-origin.x, -origin.y, g.width, g.height)

    def frame_extents(self, window: int) -> tuple[int, int, int, int]:
        """The frame's left, right, top and bottom widths around the client area."""
        prop = self._window(window).get_full_property(self.atom("_NET_FRAME_EXTENTS"),
                                                      X.AnyPropertyType)
        return tuple(prop.value) if prop else (0, 0, 0, 0)

    def frame(self, window: int) -> Rect:
        """The client area with the window manager's frame around it."""
        area = self.geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return Rect(area.x - left, area.y - top, area.width + left + right,
                    area.height + top + bottom)

    def _request(self, window: int, message: str, data: list[int]) -> None:
        """A client message to the root window, as EWMH has pagers and task bars send them."""
        event = protocol.event.ClientMessage(
            window=self._window(window), client_type=self.atom(message),
            data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask
                             | X.SubstructureNotifyMask)
        self.x.flush()

    def activate(self, window: int) -> None:
        """A task bar's request to activate the window (source indication 2: a pager or task
        bar, which the window manager obeys without focus-stealing prevention)."""
        self._request(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])

    def maximize(self, window: int) -> None:
        """A request to maximize the window in both directions, as a task bar's menu sends it."""
        self._request(window, "_NET_WM_STATE",
                      [1, self.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2])

    def minimize(self, window: int) -> None:
        """The ICCCM request to iconify the window, as a title bar's minimize button sends it."""
        self._request(window, "WM_CHANGE_STATE", [3])  # IconicState

    def selection_owner(self, selection: str) -> int:
        return self.x.get_selection_owner(self.atom(selection))
