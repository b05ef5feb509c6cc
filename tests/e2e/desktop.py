"""The program on a real X display, seen and used from outside.

What is on screen is read through the AT-SPI accessibility bus (pyatspi), as a screen reader
reads it; input goes in as real mouse and key events through the X server (xdotool). run.sh sets
up the display and the buses; nothing here reaches into the program.
"""

import os
import re
import subprocess
import time
import warnings
from typing import Callable, NamedTuple, Optional, TypeVar

import pyatspi
from Xlib import X, display as xdisplay, protocol


def quiet_pyatspi() -> None:
    """pyatspi calls libatspi functions that this libatspi marks as deprecated; the warnings
    say nothing about the program."""
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")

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


def extents(acc) -> Rect:
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return Rect(e.x, e.y, e.width, e.height)


def children(acc) -> list:
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def has_state(acc, state) -> bool:
    return acc.getState().contains(state)


def showing(acc) -> bool:
    return has_state(acc, pyatspi.STATE_SHOWING)


def role(acc) -> str:
    return acc.getRoleName()


def descendants(acc, into_combos: bool = False) -> list:
    """Every object below acc, depth first. A drop-down's popup list is left out unless asked."""
    found = []
    for child in children(acc):
        found.append(child)
        if into_combos or child.getRole() != pyatspi.ROLE_COMBO_BOX:
            found.extend(descendants(child, into_combos))
    return found


def find_all(acc, role_name: str, name: Optional[str] = None, only_showing: bool = True) -> list:
    return [
        d
        for d in descendants(acc)
        if role(d) == role_name
        and (name is None or d.name == name)
        and (not only_showing or showing(d))
    ]


def find(acc, role_name: str, name: Optional[str] = None):
    """The one showing object of that role (and name) below acc."""
    found = find_all(acc, role_name, name)
    if len(found) != 1:
        raise AssertionError(f"{len(found)} showing {role_name} named {name!r}, not one")
    return found[0]


def related(acc, relation) -> list:
    """The objects to which acc stands in the relation, e.g. pyatspi.RELATION_LABELLED_BY."""
    targets = []
    for r in acc.getRelationSet():
        if r.getRelationType() == relation:
            targets.extend(r.getTarget(i) for i in range(r.getNTargets()))
    return targets


# --- real input ----------------------------------------------------------------------------------


def xdotool(*args) -> str:
    return subprocess.run(
        ["xdotool", *map(str, args)], check=True, capture_output=True, text=True
    ).stdout


def click_at(x: int, y: int) -> None:
    xdotool("mousemove", x, y, "click", 1)


def click(acc) -> None:
    """A left click in the middle of what the object covers on screen."""
    rect = wait_until(lambda: (r := extents(acc)).width > 0 and r, f"{acc.name!r} on screen")
    click_at(*rect.centre)


def key(*names: str) -> None:
    """Key presses through the X server, to the window that has the keyboard focus."""
    xdotool("key", "--delay", 30, *names)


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
        env.update(
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            LC_ALL="C.UTF-8",
        )
        self.log_path = log_path
        self._x = xdisplay.Display()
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
        """Gives the window the keyboard focus, as a window manager would, and waits until the
        program sees it as its active window."""
        window = self.window(name)
        if not has_state(window, pyatspi.STATE_ACTIVE):
            xdotool("windowfocus", self.x_window(name))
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
        xdotool("mousemove", 0, 0)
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
