"""The program beside a stuck accessibility bus, and beside one that starts anew.

Run through stuck_bus.sh, which provides the display, the session bus, the accessibility bus and
its registry, and names the program (KELVORE_PROGRAM) and the process ids of the session bus
(SESSION_BUS_PID), the accessibility bus's launcher (SESSION_ATSPI_LAUNCHER_PID) and the registry
(SESSION_ATSPI_REGISTRY_PID).

With one of them, or the accessibility bus's own daemon, stopped (SIGSTOP), the program must show its main window, painted and answering,
within a second, be playable, say in one line on the standard error output why the screen
reader's link is off, and be found by a screen reader once the process goes on. With the
launcher and the registry ended and started anew while the program runs, a screen reader must
find the program again.
"""

import os
import signal
import subprocess
import sys
import time
import unittest
from typing import Optional

from Xlib import X, Xatom, display as xdisplay, error as xerror, protocol

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from waiting import wait_until  # noqa: E402

PROGRAM = os.environ.get("KELVORE_PROGRAM", "")
LOGS = os.environ.get("KELVORE_E2E_LOGS", "/tmp")
# Processes this script starts, for stuck_bus.sh to stop at the end whatever happens here.
SPAWNED = os.path.join(LOGS, "spawned.pids")
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"

TITLE = "Lernspiel: 12 Kelvore (a.)"
# The main window's client area, &H00400000&.
DARK_BLUE = (0x00, 0x00, 0x40)
# From the start to a main window on the screen, painted and answering.
RESPONSIVE_WITHIN = 1.0
# How long a late window is waited for, to say how late it is.
LATE_AFTER = 5.0
# How long a screen reader may take to find the program once everything answers again: the
# program asks the buses again after 1, 2, 4 and then every 8 seconds.
FOUND_WITHIN = 20.0


def dbus(bus: str, *args: str, timeout: float = 5) -> Optional[str]:
    """A dbus-send call on the bus (session or an address); None where it fails."""
    try:
        result = subprocess.run(
            ["dbus-send", "--session" if bus == "session" else f"--bus={bus}",
             "--print-reply=literal", "--reply-timeout=2000", *args],
            capture_output=True, text=True, timeout=timeout,
        )
    except subprocess.TimeoutExpired:
        return None
    return result.stdout.strip() if result.returncode == 0 else None


def has_owner(bus: str, name: str) -> bool:
    reply = dbus(bus, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", f"string:{name}")
    return reply is not None and reply.endswith("true")


def owner_pid(bus: str, name: str) -> int:
    reply = dbus(bus, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{name}")
    assert reply, f"no process owns {name}"
    return int(reply.split()[-1])


def accessibility_bus_address() -> Optional[str]:
    return dbus("session", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")


def want_screen_reader() -> None:
    """Sets the launcher's status as a screen reader does when it starts: Qt's bridge links up
    only where the status asks for it."""
    reply = dbus("session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                 "string:ScreenReaderEnabled", "variant:boolean:true")
    assert reply is not None, "the launcher's status could not be set"


# A screen reader's look, in a process of its own: libatspi keeps its first accessibility bus for
# good, and a look may hang on a stopped registry.
FIND_PROGRAM = r"""
import sys, warnings
warnings.filterwarnings("ignore", category=DeprecationWarning)
import pyatspi
pid, title = int(sys.argv[1]), sys.argv[2]
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    try:
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid and any(
                app.getChildAtIndex(j).name == title for j in range(app.childCount)):
            sys.exit(0)
    except Exception:
        pass  # an application going away
sys.exit(1)
"""


def screen_reader_finds(pid: int) -> bool:
    try:
        return subprocess.run([sys.executable, "-c", FIND_PROGRAM, str(pid), TITLE],
                              capture_output=True, timeout=10).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def stopped(pid: int) -> bool:
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "T"


def gone(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


class Screen:
    """The program's main window as the X server has it: shown, painted, and answering a
    window manager's ping (_NET_WM_PING), which Qt answers from its event loop."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.root = self.x.screen().root
        # Qt sends the answer to a ping to the root window, for whoever selects its structure's
        # events there (a window manager does).
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.protocols = self.x.intern_atom("WM_PROTOCOLS")
        self.ping = self.x.intern_atom("_NET_WM_PING")
        self.pid_atom = self.x.intern_atom("_NET_WM_PID")
        self.stamp = 0

    def close(self):
        self.x.close()

    def main_window(self, pid: int):
        for window in self.root.query_tree().children:
            try:
                owner = window.get_full_property(self.pid_atom, Xatom.CARDINAL)
                if (owner and owner.value[0] == pid and window.get_wm_name() == TITLE
                        and window.get_attributes().map_state == X.IsViewable):
                    return window
            except xerror.XError:
                continue  # a window going away
        return None

    def picture(self, window) -> bytes:
        geometry = window.get_geometry()
        return window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap,
                                0xFFFFFFFF).data

    def painted(self, window) -> bool:
        """Mostly the dark blue of the client area, not what lay beneath."""
        data = self.picture(window)
        blue = bytes((DARK_BLUE[2], DARK_BLUE[1], DARK_BLUE[0]))  # BGRX
        return data.count(blue) > len(data) // 4 // 4

    def answers(self, window, wait: float = 0.1) -> bool:
        self.stamp += 1
        event = protocol.event.ClientMessage(
            window=window, client_type=self.protocols,
            data=(32, [self.ping, self.stamp, window.id, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            while self.x.pending_events():
                reply = self.x.next_event()
                if (reply.type == X.ClientMessage and reply.client_type == self.protocols
                        and reply.data[1][0] == self.ping and reply.data[1][1] == self.stamp):
                    return True
            time.sleep(0.005)
        return False

    def responsive(self, pid: int):
        try:
            window = self.main_window(pid)
            if window and self.painted(window) and self.answers(window):
                return window
        except xerror.XError:
            pass  # not yet mapped as it was read
        return None


class Program:
    def __init__(self, log_path: str):
        env = dict(os.environ, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb")
        for variable in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "AT_SPI_BUS_ADDRESS"):
            env.pop(variable, None)
        self.log_path = log_path
        self.started = time.monotonic()
        with open(log_path, "w") as log:
            self.process = subprocess.Popen([PROGRAM], env=env, stdout=log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    @property
    def pid(self) -> int:
        return self.process.pid

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def output(self) -> str:
        with open(self.log_path) as log:
            return log.read()


class StuckBusTest(unittest.TestCase):
    spawned: list[subprocess.Popen] = []
    pids = {
        "session bus": int(os.environ.get("SESSION_BUS_PID", "0")),
        "launcher": int(os.environ.get("SESSION_ATSPI_LAUNCHER_PID", "0")),
        "registry": int(os.environ.get("SESSION_ATSPI_REGISTRY_PID", "0")),
    }

    def setUp(self):
        self.screen = Screen()
        self.addCleanup(self.screen.close)
        want_screen_reader()

    def start(self, name: str) -> Program:
        program = Program(os.path.join(LOGS, f"{name}.program.log"))
        self.addCleanup(program.stop)
        return program

    def await_responsive(self, program: Program) -> int:
        """The main window once it is shown, painted and answering; fails if that took longer
        than RESPONSIVE_WITHIN."""
        window = None
        deadline = program.started + LATE_AFTER
        while window is None and time.monotonic() < deadline:
            self.assertIsNone(program.process.poll(), "the program ended")
            window = self.screen.responsive(program.pid)
        took = time.monotonic() - program.started
        self.assertIsNotNone(window, f"no responsive main window after {LATE_AFTER:g} s")
        sys.stderr.write(f"  responsive after {took:.2f} s\n")
        self.assertLessEqual(took, RESPONSIVE_WITHIN, f"the main window took {took:.2f} s")
        return window.id

    def plays(self, window: int) -> None:
        """Space on "Spiel starten", which has the focus at the start, deals the names anew."""
        x_window = self.screen.x.create_resource_object("window", window)
        before = self.screen.picture(x_window)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)
        subprocess.run(["xdotool", "key", "space"], check=True)
        wait_until(lambda: self.screen.picture(x_window) != before, "a deal after Space", 5)

    def await_found(self, program: Program) -> None:
        wait_until(lambda: screen_reader_finds(program.pid), "a screen reader to find the program",
                   FOUND_WITHIN)

    def test_start_beside_a_stopped_process(self):
        # What is stopped, and the cause the program names.
        cases = [
            ("launcher", "the accessibility bus's launcher (org.a11y.Bus) does not answer"),
            ("accessibility bus", "the accessibility bus does not answer"),
            ("registry", "the AT-SPI registry (org.a11y.atspi.Registry) does not answer"),
            ("session bus", "the session bus does not answer"),
        ]
        for what, cause in cases:
            with self.subTest(stopped=what):
                pid = self.bus_daemon() if what == "accessibility bus" else self.pids[what]
                os.kill(pid, signal.SIGSTOP)
                try:
                    wait_until(lambda: stopped(pid), f"the {what} stopped", 5)
                    program = self.start(what.replace(" ", "_"))
                    self.plays(self.await_responsive(program))
                    self.assertEqual(program.output(),
                                     f"Screen reader link off: {cause}; the game links up once "
                                     "it does.\n")
                finally:
                    os.kill(pid, signal.SIGCONT)
                self.await_found(program)
                program.stop()

    def bus_daemon(self) -> int:
        """The accessibility bus's own daemon, which its launcher starts."""
        found = subprocess.run(["pgrep", "-P", str(self.pids["launcher"]), "-x", "dbus-daemon"],
                               capture_output=True, text=True).stdout.split()
        self.assertEqual(len(found), 1, "the accessibility bus's daemon")
        return int(found[0])

    def test_start_beside_buses_that_answer(self):
        program = self.start("answering")
        self.plays(self.await_responsive(program))
        self.await_found(program)
        self.assertEqual(program.output(), "")

    def test_accessibility_bus_started_anew(self):
        program = self.start("started_anew")
        self.await_responsive(program)
        self.await_found(program)
        old = accessibility_bus_address()
        for what in ("registry", "launcher"):
            os.kill(self.pids[what], signal.SIGTERM)
            wait_until(lambda: gone(self.pids[what]), f"the {what} to end", 5)
        self.spawn("launcher", LAUNCHER, "--launch-immediately")
        # Asked before it is there, the session bus would start a launcher of its own.
        wait_until(lambda: has_owner("session", "org.a11y.Bus"), "the new launcher", 10)
        self.pids["launcher"] = owner_pid("session", "org.a11y.Bus")
        address = wait_until(lambda: (a := accessibility_bus_address()) != old and a,
                             "a new accessibility bus", 10)
        self.spawn("registry", REGISTRY)
        wait_until(lambda: has_owner(address, "org.a11y.atspi.Registry"), "the new registry", 10)
        # The program may have started a registry first, by asking for it.
        self.pids["registry"] = owner_pid(address, "org.a11y.atspi.Registry")
        want_screen_reader()
        self.await_found(program)
        self.assertEqual(program.output(), "")

    def spawn(self, name: str, *command: str) -> None:
        with open(os.path.join(LOGS, f"{name}-anew.log"), "w") as log:
            process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL)
        with open(SPAWNED, "a") as spawned:
            spawned.write(f"{process.pid}\n")
        self.spawned.append(process)  # they outlive the test; stuck_bus.sh stops them


if __name__ == "__main__":
    unittest.main(verbosity=2)
