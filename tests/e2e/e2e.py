"""End-to-end tests: the built program on an X display, used as a person and a screen reader use it.

Run through run.sh, which provides the display, the session bus and the accessibility bus, and
names the program (KELVORE_PROGRAM) and the screenshot folder (KELVORE_SCREENSHOTS). The deal is
random: every test reads the arrangement from the screen and acts on what it finds.
"""

import os
import re
import sys
import time
import unittest
from typing import Callable

import pyatspi
from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import contrast  # noqa: E402
from rules_lines import RULES_LINES  # noqa: E402
import desktop  # noqa: E402
from desktop import (  # noqa: E402
    COMPOSITOR, INFO, MAIN, PLATFORM, RULES, Program, WindowManager, children, click, click_at,
    descendants, extents, find, find_all, find_colour, has_state, key, quiet_pyatspi, related,
    role, role_nick, showing, stays, wait_until,
)

PROGRAM = os.environ.get("KELVORE_PROGRAM", "")
SCREENSHOTS = os.environ.get("KELVORE_SCREENSHOTS", "")
LOGS = os.environ.get("KELVORE_E2E_LOGS", "/tmp")
# The window manager run.sh started, if any.
WM = os.environ.get("KELVORE_WM", "")
# The colour scheme run.sh set for the desktop: "dark", "light", or "" for none.
SCHEME = os.environ.get("KELVORE_SCHEME", "")


# The twelve captions in their correct order, as the rules list them; each label carries a
# leading blank.
CAPTIONS = [" " + line.split("\t", 1)[1] for line in RULES_LINES[29:]]
ROWS = 12
ORDINAL = re.compile(r"^(\d+)\.$")
ERRORS = re.compile(r"^ Noch (\d+) Fehler$")
TIME = re.compile(r"^ Zeit (\d+)[.,](\d\d) s$")

# Roles that name a control, and so need a name; the rules list's lines and a drop-down's popup
# list are content, not controls.
# The main window's background, &H00400000&.
DARK_BLUE = (0x00, 0x00, 0x40)
# The names' labels, &H0000FFFF&.
YELLOW = (0xFF, 0xFF, 0x00)

CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_IMAGE,
                 pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_MENU_ITEM,
                 pyatspi.ROLE_PANEL}


def screenshot_path(name: str) -> str:
    return os.path.join(SCREENSHOTS, name)


def unnamed_controls(window) -> list[str]:
    return [
        f"{role_nick(role(d))} at {tuple(extents(d))}"
        for d in descendants(window)
        if role(d) in CONTROL_ROLES and showing(d) and not d.name.strip()
    ]


def setUpModule():
    # unittest sets its own warning filters when it starts running the tests.
    quiet_pyatspi()


class MainWindow:
    """The main window as the player and a screen reader find it."""

    def __init__(self, program: Program):
        self.program = program
        self.window = program.window(MAIN)

    def button(self, caption: str):
        return find(self.window, pyatspi.ROLE_PUSH_BUTTON, caption)

    def buttons(self, caption: str) -> list:
        return find_all(self.window, pyatspi.ROLE_PUSH_BUTTON, caption)

    def labels(self) -> dict:
        """The twelve item labels by caption."""
        found = {d.name: d for d in find_all(self.window, pyatspi.ROLE_LABEL)
                 if d.name in CAPTIONS}
        assert len(found) == ROWS, f"{len(found)} item labels on screen"
        return found

    def lists(self) -> list:
        """The twelve drop-downs, row 1 to row 12, from the top."""
        found = sorted(find_all(self.window, pyatspi.ROLE_COMBO_BOX), key=lambda c: extents(c).y)
        assert len(found) == ROWS, f"{len(found)} drop-downs on screen"
        return found

    def arrangement(self) -> dict[int, int]:
        """Which item stands in which row: read from where each label stands on screen, beside
        which row's drop-down."""
        tops = [extents(c).y for c in self.lists()]
        items = {}
        for caption, label in self.labels().items():
            top = extents(label).y
            rows = [row for row, list_top in enumerate(tops, 1) if abs(list_top - top) <= 2]
            assert len(rows) == 1, f"{caption!r} at y {top} stands in no single row of {tops}"
            items[rows[0]] = CAPTIONS.index(caption) + 1
        assert sorted(items) == list(range(1, ROWS + 1)), f"rows {sorted(items)}"
        return items

    @staticmethod
    def chosen(combo) -> str:
        """The ordinal a drop-down shows, or "" while none is chosen: the end of the text a
        reader reads for it, which may begin with the person."""
        text = combo.queryText()
        found = re.search(r"(\d+\.)$", text.getText(0, text.characterCount))
        return found.group(1) if found else ""

    def chosen_all(self) -> list[str]:
        return [self.chosen(c) for c in self.lists()]

    def status(self, pattern: re.Pattern) -> list[str]:
        """The captions of the showing labels that match."""
        return [d.name for d in find_all(self.window, pyatspi.ROLE_LABEL)
                if pattern.match(d.name)]

    def menu(self, *path: str) -> None:
        """Chooses a menu entry with the mouse: the menu bar's item, then the popup's entry."""
        bar = find(self.window, pyatspi.ROLE_MENU_BAR)
        click(find(bar, pyatspi.ROLE_MENU_ITEM, path[0]))
        for entry in path[1:]:
            item = wait_until(
                lambda: (found := [d for d in find_all(bar, pyatspi.ROLE_MENU_ITEM, entry)
                                   if extents(d).width > 0]) and found[0],
                f"menu entry {entry!r}",
            )
            click(item)


def repeat_lost_clicks(clicks: Callable[[], None], effect: Callable[[], object], what: str,
                       attempts: int = 3) -> None:
    """Clicks until the effect shows. Nested mutter takes a pointer move in late on a busy
    machine (see desktop.click_at), and a click then goes where the pointer was before; whatever
    the clicks are to show must show after one of the attempts that lands."""
    for attempt in range(1, attempts + 1):
        try:
            clicks()
            wait_until(effect, what, timeout=5)
            return
        except AssertionError:
            if attempt == attempts:
                raise


class E2ETest(unittest.TestCase):
    """Starts the program afresh for every test and stops it afterwards."""

    def setUp(self):
        log = os.path.join(LOGS, self.id().rsplit(".", 1)[-1] + ".program.log")
        self.program = Program(PROGRAM, log)
        self.addCleanup(self.stop_program)
        self.main = MainWindow(self.program)
        if PLATFORM == "wayland":
            self.locate_main_window()
        else:
            # Under a window manager the window shows once its frame does; a click before that
            # would go past it.
            self.program.x_window(MAIN)

    def locate_main_window(self):
        """Finds the main window on the screen by its dark blue client area, below the menu bar,
        and sets the place of AT-SPI's (0, 0) from it."""
        desktop.origin[:] = [0, 0]
        self.addCleanup(lambda: desktop.origin.__setitem__(slice(None), [0, 0]))
        # mutter may show a new window for a moment in the screen's corner before it places it:
        # the place counts once three looks in a row agree.
        seen = []

        def at_rest():
            seen.append(find_colour(DARK_BLUE))
            return seen[-1] if seen[-1] and seen[-3:] == [seen[-1]] * 3 else None

        corner = wait_until(at_rest, "the main window at rest on the screen")
        bar = extents(find(self.main.window, pyatspi.ROLE_MENU_BAR))
        desktop.origin[:] = [corner[0] - bar.x, corner[1] - bar.y - bar.height]

    def stop_program(self):
        # The program ends on its own only when asked to quit, with 0; any other end is a crash
        # or a kill, which the test would otherwise see only as a control gone missing, or not
        # at all.
        ended = self.program.process.poll()
        self.program.stop()
        output = self.program.output().strip()
        if output:
            sys.stderr.write(f"\n--- program output ({self.id()}) ---\n{output}\n")
        if ended:
            self.fail(f"the program ended during the test, "
                      f"{f'by signal {-ended}' if ended < 0 else f'with exit code {ended}'}")

    # Playing.

    def deal(self, by_keyboard: bool = False) -> dict[int, int]:
        """Starts a game and waits for the deal: every row's drop-down shows its own ordinal."""
        if by_keyboard:
            key("space")
        else:
            click(self.main.button("Spiel starten"))
        home = [f"{row}." for row in range(1, ROWS + 1)]
        wait_until(lambda: self.main.chosen_all() == home, "the deal")
        return self.main.arrangement()

    def choose_by_mouse(self, row: int, ordinal: int) -> None:
        """Opens the row's drop-down with a click and clicks the ordinal in its list."""
        combo = self.main.lists()[row - 1]
        click(combo)
        popup = wait_until(
            lambda: (lists := [c for c in children(combo) if showing(c)]) and lists[0],
            f"row {row}'s list to open",
        )
        entry = wait_until(
            lambda: (found := [c for c in children(popup) if c.name == f"{ordinal}."])
            and extents(found[0]).width > 0 and found[0],
            f"entry {ordinal}. in row {row}'s list",
        )
        # The entry's own left part: Qt reports entries wider than the list.
        click_at(extents(popup).x + 10, extents(entry).centre[1])
        wait_until(lambda: self.main.chosen(combo) == f"{ordinal}." and not showing(popup),
                   f"{ordinal}. chosen in row {row}")

    def number_focused_row(self, row: int, ordinal: int) -> None:
        """With the row's drop-down focused, steps to the ordinal with the arrow keys."""
        combo = self.main.lists()[row - 1]
        shown = int(ORDINAL.match(self.main.chosen(combo)).group(1))
        steps = ordinal - shown
        if steps:
            key(*(["Down"] * steps if steps > 0 else ["Up"] * -steps))
        wait_until(lambda: self.main.chosen(combo) == f"{ordinal}.", f"{ordinal}. in row {row}")

    def wait_focus(self, acc, what: str) -> None:
        wait_until(lambda: has_state(acc, pyatspi.STATE_FOCUSED), f"the focus on {what}")

    def check_labelling(self, items: dict[int, int]) -> None:
        """Each row's drop-down is named after the item label standing in its row, which says it
        labels the drop-down."""
        labels = self.main.labels()
        for row, combo in enumerate(self.main.lists(), 1):
            self.assertEqual(combo.name, CAPTIONS[items[row] - 1], f"row {row}'s drop-down")
            label = labels[CAPTIONS[items[row] - 1]]
            self.assertEqual(
                [extents(t) for t in related(label, pyatspi.RELATION_LABEL_FOR)],
                [extents(combo)],
                f"what {label.name!r} labels",
            )

    def expect_win(self, started: float) -> None:
        wait_until(lambda: self.main.status(re.compile(r"^ Richtig!$")), '" Richtig!"')
        times = wait_until(lambda: self.main.status(TIME), "the time")
        finished = time.monotonic()
        seconds = float(".".join(TIME.match(times[0]).groups()))
        self.assertGreater(seconds, 0)
        self.assertLessEqual(seconds, finished - started + 0.5, times[0])
        self.assertEqual(self.main.status(ERRORS), [])
        wait_until(lambda: not self.main.buttons("Fertig"), '"Fertig" to hide')


    def win_by_mouse(self) -> None:
        """Starts a game and numbers every row by mouse, rightly."""
        started = time.monotonic()
        items = self.deal()
        # Re-linked after the deal: a screen reader names each drop-down by its row's person.
        self.check_labelling(items)
        for row, item in items.items():
            if item != row:
                self.choose_by_mouse(row, item)
        self.assertEqual(self.main.chosen_all(), [f"{items[r]}." for r in range(1, ROWS + 1)])
        click(self.main.button("Fertig"))
        self.expect_win(started)


class MainWindowTest(E2ETest):
    def test_start_shows_every_control_by_name(self):
        window = self.program.activate(MAIN)
        for caption in ("Spiel starten", "Fertig", "Spielregeln"):
            self.main.button(caption)
        for description in ("Zierbild: Schriftzug 12 Kelvore",
                            "Zierbild: Lernspiel, die Zwölf Kelvore"):
            find(window, pyatspi.ROLE_IMAGE, description)
        # The names in their home rows, the drop-downs with nothing chosen, named by them.
        items = self.main.arrangement()
        self.assertEqual(items, {row: row for row in range(1, ROWS + 1)})
        self.assertEqual(self.main.chosen_all(), [""] * ROWS)
        self.assertEqual([c.name for c in self.main.lists()], CAPTIONS)
        self.check_labelling(items)
        bar = find(window, pyatspi.ROLE_MENU_BAR)
        self.assertEqual([i.name for i in children(bar)], ["Spiel", "Info"])
        self.assertEqual(unnamed_controls(window), [])
        self.assertEqual(self.main.status(ERRORS), [])
        self.wait_focus(self.main.button("Spiel starten"), '"Spiel starten"')
        self.program.screenshot(MAIN, screenshot_path("main-window.png"))
        if PLATFORM == "chosen":
            # On the platform it chose (setUp found its X window), without a word: no warning
            # about a Wayland plugin that is missing or passed over.
            self.assertEqual(self.program.output(), "")


    def test_one_application_on_the_bus(self):
        """Where Qt's GTK theme loads GTK (GNOME's desktops), GTK's own accessibility bridge
        would list the process a second time, as an application without windows, where a tool
        that looks for the program by its process may find it first."""
        def ours() -> list:
            return [app.name for app in children(pyatspi.Registry.getDesktop(0))
                    if app.get_process_id() == self.program.process.pid]

        stays(lambda: len(ours()) == 1, "one application for the program", seconds=1.0)


class GameTest(E2ETest):
    def test_whole_game_by_mouse_to_a_win(self):
        self.win_by_mouse()
        self.assertEqual(unnamed_controls(self.main.window), [])
        self.program.screenshot(MAIN, screenshot_path("main-window-won.png"))

        # A new game hides the result and offers "Fertig" again, with the lists re-linked.
        items = self.deal()
        self.main.button("Fertig")
        self.assertEqual(self.main.status(TIME), [])
        self.check_labelling(items)

    def test_game_with_errors_counts_them(self):
        started = time.monotonic()
        items = self.deal()
        # Right after the deal each row shows its own ordinal: only those at home are right.
        at_home = sum(1 for row, item in items.items() if row == item)
        click(self.main.button("Fertig"))
        if at_home < ROWS:
            wait_until(lambda: self.main.status(ERRORS) == [f" Noch {ROWS - at_home} Fehler"],
                       f"{ROWS - at_home} errors")
            self.assertEqual(self.main.status(TIME), [])
            self.main.button("Fertig")

        # Everything right but two rows that swap their numbers: two errors.
        wrong = sorted(items)[:2]
        for row, item in items.items():
            ordinal = items[wrong[1] if row == wrong[0] else wrong[0]] if row in wrong else item
            if self.main.chosen(self.main.lists()[row - 1]) != f"{ordinal}.":
                self.choose_by_mouse(row, ordinal)
        click(self.main.button("Fertig"))
        wait_until(lambda: self.main.status(ERRORS) == [" Noch 2 Fehler"], "2 errors")
        self.assertEqual(self.main.status(re.compile(r"^ Richtig!$")), [])
        self.assertEqual(self.main.status(TIME), [])
        self.main.button("Fertig")

        for row in wrong:
            self.choose_by_mouse(row, items[row])
        click(self.main.button("Fertig"))
        self.expect_win(started)

    def test_whole_game_by_keyboard_alone(self):
        self.program.activate(MAIN)
        self.wait_focus(self.main.button("Spiel starten"), '"Spiel starten"')
        started = time.monotonic()
        items = self.deal(by_keyboard=True)
        lists = self.main.lists()
        for row in range(1, ROWS + 1):
            key("Tab")
            if row == 4:  # "Fertig" stands between the third and the fourth row's list
                self.wait_focus(self.main.button("Fertig"), '"Fertig"')
                key("Tab")
            self.wait_focus(lists[row - 1], f"row {row}'s drop-down")
            # What a screen reader says here: whose ordinal this is.
            self.assertEqual(lists[row - 1].name, CAPTIONS[items[row] - 1])
            self.number_focused_row(row, items[row])
        # Back from the last list to "Fertig", and press it with the space bar.
        key(*["shift+Tab"] * 9)
        self.wait_focus(self.main.button("Fertig"), '"Fertig"')
        key("space")
        self.expect_win(started)


class RulesWindowTest(E2ETest):
    def test_one_rules_window_with_its_41_lines(self):
        click(self.main.button("Spielregeln"))
        rules = self.program.window(RULES)
        lines = find(rules, pyatspi.ROLE_LIST, "Spielregeln")
        self.assertEqual([line.name for line in children(lines)], RULES_LINES)
        find(rules, pyatspi.ROLE_LABEL, " Spielregeln")
        self.assertEqual(unnamed_controls(rules), [])
        self.program.screenshot(RULES, screenshot_path("rules-window.png"))

        # Opened again, from the button and from the menu while the main window is active: the
        # one window comes back to the front as the active one.
        for again in (lambda: click(self.main.button("Spielregeln")),
                      lambda: self.main.menu("Spiel", "Spielregeln")):
            self.program.activate(MAIN)
            wait_until(lambda: not has_state(rules, pyatspi.STATE_ACTIVE), "the rules window "
                       "inactive")
            again()
            wait_until(lambda: has_state(rules, pyatspi.STATE_ACTIVE), "the rules window active")
            stays(lambda: self.program.windows(RULES) == [rules], "one rules window")
            self.assertEqual(len(self.program.x_windows(RULES)), 1)
            self.assertTrue(showing(self.main.window))

        # Closing it leaves the game running.
        self.program.close(RULES)
        self.program.wait_closed(RULES)
        self.assertTrue(self.program.alive())
        self.main.button("Spiel starten")


class InfoWindowTest(E2ETest):
    def open_info(self):
        self.main.menu("Info")
        info = self.program.window(INFO)
        wait_until(lambda: has_state(info, pyatspi.STATE_ACTIVE), "the info window active")
        return info

    def test_keys(self):
        info = self.open_info()
        find(info, pyatspi.ROLE_PANEL, "Produktinfo")
        find(info, pyatspi.ROLE_IMAGE, "Logo: 12 Kelvore")
        find(info, pyatspi.ROLE_LABEL, "Lernspiel: 12 Kelvore (a.)")
        self.assertEqual(unnamed_controls(info), [])
        self.program.screenshot(INFO, screenshot_path("info-window.png"))

        # Keys that yield no character leave it open.
        for name in ("Left", "Down", "F1"):
            key(name)
            stays(lambda: self.program.windows(INFO) == [info], f"the info window after {name}")
        # A character closes it; the game stays.
        key("a")
        self.program.wait_closed(INFO)
        self.assertTrue(self.program.alive())
        self.assertTrue(showing(self.main.window))

    def test_clicks(self):
        info = self.open_info()
        frame = find(info, pyatspi.ROLE_PANEL, "Produktinfo")
        covering = [extents(d) for d in descendants(info) if role(d) != pyatspi.ROLE_PANEL
                    and showing(d)]
        for label in find_all(frame, pyatspi.ROLE_LABEL):
            click(label)
            stays(lambda: self.program.windows(INFO) == [info], f"the info window after a "
                  f"click on {label.name!r}")
        # The frame's own surface: a point inside its border that nothing else covers.
        area = extents(frame)
        points = [(x, y) for y in range(area.y + area.height - 6, area.y + 4, -4)
                  for x in range(area.x + 6, area.x + area.width - 6, 4)]
        x, y = next(p for p in points if not any(r.contains(*p) for r in covering))
        click_at(x, y)
        self.program.wait_closed(INFO)
        self.assertTrue(self.program.alive())


class ClipboardTest(E2ETest):
    """The program writes only to the screen: the keys that copy elsewhere leave the clipboard
    and the primary selection without an owner."""

    COPY_KEYS = ("ctrl+c", "ctrl+Insert", "ctrl+x", "shift+Delete", "ctrl+a", "ctrl+c")

    def setUp(self):
        super().setUp()
        self.x = xdisplay.Display()
        self.addCleanup(self.x.close)

    def nothing_copied(self, where: str) -> None:
        def owners() -> list[int]:
            return [self.x.get_selection_owner(self.x.intern_atom(selection))
                    for selection in ("CLIPBOARD", "PRIMARY")]

        stays(lambda: owners() == [X.NONE, X.NONE], f"no clipboard owner after keys in {where}")

    def test_copy_keys_in_every_window(self):
        self.program.activate(MAIN)
        self.wait_focus(self.main.button("Spiel starten"), '"Spiel starten"')
        self.deal(by_keyboard=True)
        key("Tab")
        first = self.main.lists()[0]
        self.wait_focus(first, "row 1's drop-down")
        key(*self.COPY_KEYS)
        self.nothing_copied("a row's drop-down")
        # The open drop-down is a list of its own, with the chosen ordinal as its current line.
        key("alt+Down")
        popup = wait_until(lambda: (lists := [c for c in children(first) if showing(c)])
                           and lists[0], "row 1's list to open")
        key(*self.COPY_KEYS)
        self.nothing_copied("an open drop-down")
        key("Escape")
        wait_until(lambda: not showing(popup), "row 1's list to close")

        click(self.main.button("Spielregeln"))
        rules = self.program.window(RULES)
        wait_until(lambda: has_state(rules, pyatspi.STATE_ACTIVE), "the rules window active")
        key("Down", "Down", *self.COPY_KEYS)
        self.nothing_copied("the rules list with a line chosen")

        # A character key closes the info window, Ctrl+C among them; Ctrl+Insert yields none.
        for copy in ("ctrl+Insert", "ctrl+c"):
            self.main.menu("Info")
            info = self.program.window(INFO)
            wait_until(lambda: has_state(info, pyatspi.STATE_ACTIVE), "the info window active")
            key(copy)
            self.nothing_copied(f"the info window ({copy})")
        self.program.wait_closed(INFO)


@unittest.skipUnless(SCHEME, "run with a colour scheme (run.sh --scheme)")
class SchemeContrastTest(E2ETest):
    """Every text of the main window after a check and after a win, and of the rules window,
    measured on the screen under the desktop's colour scheme: each reads at 4.5 : 1 at least."""

    def readings(self, controls, right_edge: int = 0) -> list[str]:
        """What each text reads at; the lines of those that read too little start with LOW.
        Only what lies left of right_edge counts, where it is given."""
        shot = contrast.Screenshot.of_screen(desktop.INPUT_DISPLAY)
        lines = []
        for acc, what in controls:
            r = extents(acc)
            # Inside the sunken frames and the drop-downs' edges; a drop-down's arrow aside.
            right = r.x + r.width - (24 if role(acc) == pyatspi.ROLE_COMBO_BOX else 3)
            if right_edge:
                right = min(right, right_edge)
            reading = contrast.text_contrast(shot.region(r.x + 3, r.y + 3, right - r.x - 3,
                                                          r.height - 6))
            low = "LOW " if reading.ratio < contrast.MINIMUM else ""
            lines.append(f"{low}{what} {acc.name!r}: {reading}")
        return lines

    def assert_readable(self, controls, where: str, right_edge: int = 0) -> None:
        lines = self.readings(controls, right_edge)
        sys.stderr.write(f"\n{where}:\n" + "\n".join(lines) + "\n")
        self.assertFalse([line for line in lines if line.startswith("LOW")], where)

    def test_every_text_reads(self):
        window = self.program.activate(MAIN)
        bar = find(window, pyatspi.ROLE_MENU_BAR)
        # The scheme took effect: the menu bar, which keeps the system's colours, is dark or
        # light as the scheme is.
        back = contrast.text_contrast(
            contrast.Screenshot.of_screen(desktop.INPUT_DISPLAY).region(*extents(bar))).back
        if SCHEME:
            self.assertEqual(contrast.relative_luminance(back) < 0.2, SCHEME == "dark",
                             f"the menu bar's colour #%02X%02X%02X under a {SCHEME} scheme" % back)

        items = self.deal()
        # The first row's drop-down has the focus, as a player choosing there has it.
        click(self.main.lists()[0])
        key("Escape")
        self.wait_focus(self.main.lists()[0], "row 1's drop-down")
        fixed = [(label, "item") for label in self.main.labels().values()]
        fixed += [(combo, "drop-down") for combo in self.main.lists()]
        fixed += [(self.main.button(c), "button") for c in ("Spiel starten", "Fertig",
                                                              "Spielregeln")]
        fixed += [(item, "menu") for item in children(bar)]
        at_home = sum(1 for row, item in items.items() if row == item)
        click(self.main.button("Fertig"))
        if at_home < ROWS:
            wait_until(lambda: self.main.status(ERRORS), "the error count")
            fixed += [(find(window, pyatspi.ROLE_LABEL, self.main.status(ERRORS)[0]), "status")]
        self.assert_readable(fixed, "after a check")
        self.program.screenshot(MAIN, screenshot_path(f"main-window-{SCHEME or 'default'}.png"))

        self.win_by_mouse()
        won = [(find(window, pyatspi.ROLE_LABEL, self.main.status(pattern)[0]), "status")
               for pattern in (re.compile(r"^ Richtig!$"), TIME)]
        self.assert_readable(won, "after a win")
        self.program.screenshot(MAIN,
                                screenshot_path(f"main-window-won-{SCHEME or 'default'}.png"))

        click(self.main.button("Spielregeln"))
        rules = self.program.window(RULES)
        lines = find(rules, pyatspi.ROLE_LIST, "Spielregeln")
        box = extents(lines)
        # The lines in view, left of the scroll bar.
        shown = [(line, "line") for line in children(lines)
                 if line.name.strip() and box.contains(*extents(line).centre)]
        self.assertGreater(len(shown), 10)
        self.assert_readable([(find(rules, pyatspi.ROLE_LABEL, " Spielregeln"), "heading")],
                             "the rules window's heading")
        # Left of the scroll bar, whose colours are the system's.
        self.assert_readable(shown, "the rules window's lines", box.x + box.width - 20)
        self.program.screenshot(RULES, screenshot_path(f"rules-window-{SCHEME or 'default'}.png"))


@unittest.skipUnless(WM, "needs a window manager (run.sh --wm NAME)")
class WindowManagerTest(E2ETest):
    """What only a window manager shows: the stacking of the windows, which of them a task bar
    lists, and the answers to a task bar's requests (EWMH)."""

    def setUp(self):
        super().setUp()
        self.wm = WindowManager()
        self.addCleanup(self.wm.close)

    def open_both(self) -> dict[str, int]:
        """Opens the rules and then the info window; their client windows and the main one's."""
        click(self.main.button("Spielregeln"))
        self.program.window(RULES)
        self.main.menu("Info")
        info = self.program.window(INFO)
        wait_until(lambda: has_state(info, pyatspi.STATE_ACTIVE), "the info window active")
        return {name: self.program.x_window(name) for name in (MAIN, RULES, INFO)}

    def on_top(self, window: int, of: list[int]) -> bool:
        order = self.wm.stacking()
        return all(order.index(window) > order.index(other) for other in of)

    def test_either_window_lies_in_front(self):
        windows = self.open_both()
        main, rules, info = windows[MAIN], windows[RULES], windows[INFO]
        wait_until(lambda: self.on_top(info, [main, rules]), "the info window on top")

        # A click into the main window, on a name that neither other window covers.
        covered = [self.wm.frame(w) for w in (rules, info)]
        spots = [(x, extents(label).centre[1]) for label in self.main.labels().values()
                 for x in range(extents(label).x + 2, extents(label).x + extents(label).width, 8)]
        spot = next((p for p in spots if not any(r.contains(*p) for r in covered)), None)
        self.assertIsNotNone(spot, f"every name covered by {covered}")
        click_at(*spot)
        wait_until(lambda: self.on_top(main, [rules, info]), "the main window in front of both")
        wait_until(lambda: has_state(self.main.window, pyatspi.STATE_ACTIVE),
                   "the main window active")

        # Chosen again in the main window, either comes back in front of it, active.
        for name, reopen in ((INFO, lambda: self.main.menu("Info")),
                             (RULES, lambda: click(self.main.button("Spielregeln")))):
            click_at(*spot)
            wait_until(lambda: self.on_top(main, [rules, info]), "the main window in front")
            reopen()
            wait_until(lambda: self.on_top(windows[name], [main]), f"{name!r} in front of the "
                       "main window again")
            window = self.program.window(name)
            wait_until(lambda: has_state(window, pyatspi.STATE_ACTIVE), f"{name!r} active again")

        # Either comes back from a task bar, in front and active.
        click_at(*spot)
        for name in (INFO, RULES):
            self.wm.activate(windows[name])
            wait_until(lambda: self.on_top(windows[name], [main]), f"{name!r} in front of the "
                       "main window")
            window = self.program.window(name)
            wait_until(lambda: has_state(window, pyatspi.STATE_ACTIVE), f"{name!r} active")
            self.assertFalse(has_state(self.main.window, pyatspi.STATE_ACTIVE))

    def test_windows_stand_at_their_places(self):
        self.open_both()
        # A control's place on the screen is its window's client-area corner plus its own
        # place: "Spiel starten" at 5640, 5520 twips, the rules list at 120, 840.
        places = {MAIN: (pyatspi.ROLE_PUSH_BUTTON, "Spiel starten", 2895 + 5640, 2310 + 5520),
                  RULES: (pyatspi.ROLE_LIST, "Spielregeln", 4185 + 120, 2760 + 840)}
        for name, (role_name, control, left, top) in places.items():
            acc = find(self.program.window(name), role_name, control)
            place = (left // 15, top // 15)
            # Qt learns where its window stands from the window manager's notices, which on a
            # busy machine can come after the window shows.
            try:
                wait_until(lambda: (extents(acc).x, extents(acc).y) == place,
                           f"{control!r} at {place}")
            except AssertionError:
                rect = extents(acc)
                self.assertEqual((rect.x, rect.y), place, f"{control!r} in {name!r}")
        # The info window centred on the screen: see test_task_bar_lists_main_and_rules_window.

    def test_maximize_request(self):
        windows = self.open_both()
        before = {name: self.wm.size(w) for name, w in windows.items()}
        for window in windows.values():
            self.wm.maximize(window)
        maximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        rules = windows[RULES]
        wait_until(lambda: maximized <= self.wm.states(rules), "the rules window maximized")
        screen = self.wm.x.screen()
        wait_until(lambda: self.wm.frame(rules).width == screen.width_in_pixels
                   and self.wm.frame(rules).height > screen.height_in_pixels * 9 // 10,
                   "the rules window as large as the screen")
        for name in (MAIN, INFO):
            stays(lambda: self.wm.size(windows[name]) == before[name]
                  and not maximized & self.wm.states(windows[name]),
                  f"{name!r} at its size of {before[name]}")

    def test_minimized_windows_come_back_from_their_openers(self):
        windows = self.open_both()
        hidden = "_NET_WM_STATE_HIDDEN"
        for window in (windows[INFO], windows[RULES]):
            self.wm.minimize(window)
        # Every window manager minimizes the rules window; the info window only where it offers
        # to, as openbox does. The requests are handled in order.
        wait_until(lambda: hidden in self.wm.states(windows[RULES]), "the rules window minimized")
        for name, reopen in ((INFO, lambda: self.main.menu("Info")),
                             (RULES, lambda: click(self.main.button("Spielregeln")))):
            self.program.activate(MAIN)
            reopen()
            window = self.program.window(name)
            wait_until(lambda: has_state(window, pyatspi.STATE_ACTIVE), f"{name!r} active")
            x_window = self.program.x_window(name)
            wait_until(lambda: hidden not in self.wm.states(x_window), f"{name!r} shown")

    def test_task_bar_lists_main_and_rules_window(self):
        windows = self.open_both()
        ours = [w for w in self.wm.clients() if self.wm.pid(w) == self.program.process.pid]
        self.assertEqual(sorted(ours), sorted(windows.values()))
        listed = {name: self.wm.in_task_bar(w) for name, w in windows.items()}
        self.assertEqual(listed, {MAIN: True, RULES: True, INFO: False})
        # The info window is a normal window, transient for none: nothing holds it above the
        # main window.
        info = windows[INFO]
        self.assertEqual(self.wm.types(info), ["_NET_WM_WINDOW_TYPE_NORMAL"])
        self.assertEqual(self.wm.transient_for(info), 0)
        # What the window manager offers for each: the info window can neither be resized nor
        # minimized nor maximized; the rules window can.
        sizing = {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                  "_NET_WM_ACTION_MAXIMIZE_VERT"}
        # Openbox offers to minimize any window, whatever the window asks.
        if WM != "openbox":
            sizing.add("_NET_WM_ACTION_MINIMIZE")
        self.assertEqual(sizing & self.wm.allowed_actions(info), set())
        self.assertEqual(sizing & self.wm.allowed_actions(windows[RULES]), sizing)
        # Centred on the screen, where the program put it.
        screen = self.wm.x.screen()
        centre = self.wm.geometry(info).centre
        self.assertLessEqual(abs(centre[0] - screen.width_in_pixels // 2), 1, centre)
        self.assertLessEqual(abs(centre[1] - screen.height_in_pixels // 2), 1, centre)


@unittest.skipUnless(PLATFORM == "wayland", "needs Wayland (run.sh --compositor weston)")
class NativeWaylandTest(E2ETest):
    """On Wayland Qt draws the title bar itself, with a maximize button on every window; the
    compositor places the windows, and brings one to the front only on an activation request."""

    def test_maximize_button_leaves_the_game_running(self):
        window = self.main.window
        before = extents(window)
        # The pointer where it will be for the second look: a compositor draws it into the screen.
        button = extents(self.main.button("Spiel starten")).centre
        desktop.pointer_to(*button)
        corner = find_colour(DARK_BLUE)
        # Qt's title bar: 30 pixels above the window, its buttons 18 wide, 5 apart, the close
        # button 8 from the right edge of the frame, which lies 3 right of the window.
        right = before.x + before.width + 3 - 8
        click_at(right - 18 - 5 - 9, before.y - 15)
        # A compositor that maximized the window would end the program at its next picture,
        # for not filling the screen; a button under the pointer draws one.
        desktop.pointer_to(*button)
        stays(lambda: self.program.alive() and extents(window) == before,
              "the main window alive at its size", seconds=2)
        self.assertEqual(find_colour(DARK_BLUE), corner)
        self.win_by_mouse()

    @unittest.skipIf(COMPOSITOR == "weston", "weston 10 offers no activation (xdg-activation)")
    def test_a_window_chosen_again_comes_to_the_front(self):
        main = self.main.window

        def active(window, other) -> bool:
            return (has_state(window, pyatspi.STATE_ACTIVE)
                    and not has_state(other, pyatspi.STATE_ACTIVE))

        # The menu's entry is clicked in a pop-up that is gone when the window is chosen.
        for name, choose in ((INFO, lambda: self.main.menu("Info")),
                             (RULES, lambda: click(self.main.button("Spielregeln"))),
                             (RULES, lambda: self.main.menu("Spiel", "Spielregeln"))):
            repeat_lost_clicks(choose, lambda: self.program.windows(name), f"{name!r} open")
            window = self.program.window(name)
            wait_until(lambda: active(window, main), f"{name!r} active")
            # A click on a name, the one colour that only the main window shows, wherever the
            # other windows leave it.
            spot = wait_until(lambda: find_colour(YELLOW), "a name on the screen")
            repeat_lost_clicks(lambda: click_at(spot[0] + 50, spot[1]),
                               lambda: active(main, window), "the main window active")
            # Chosen by mouse, as it lies behind.
            repeat_lost_clicks(choose, lambda: active(window, main), f"{name!r} active again")


class QuitTest(E2ETest):
    def test_beenden_waits_for_the_rules_window(self):
        click(self.main.button("Spielregeln"))
        self.program.window(RULES)
        self.main.menu("Spiel", "Beenden")
        self.program.wait_closed(MAIN)
        # The main window is gone; the program lives on while the rules window is open.
        stays(lambda: self.program.alive() and len(self.program.windows(RULES)) == 1,
              "the program with its rules window")
        self.assertEqual(self.program.x_windows(MAIN), [])
        self.program.close(RULES)
        self.assertEqual(self.program.wait_exit(), 0)

    def test_beenden_alone_ends_the_program(self):
        self.main.menu("Spiel", "Beenden")
        self.assertEqual(self.program.wait_exit(), 0)


if __name__ == "__main__":
    if not PROGRAM or not SCREENSHOTS:
        sys.exit("run through tests/e2e/run.sh PROGRAM SCREENSHOT_FOLDER")
    unittest.main(verbosity=2)
