"""The game played with the Orca screen reader, checked by what Orca says.

Run through run.sh, which provides the display, the window manager, the buses and Orca, and
names the program (KELVORE_PROGRAM) and Orca's log (KELVORE_ORCA_LOG). Keys and clicks go in
through the X server; where the names stand after a deal is read through the accessibility bus,
as the deal is random. What Orca says is every line "SPEECH OUTPUT: '...'" of its log.
"""

import locale
import os
import re
import sys
import time
import unittest
from typing import Union

import gi
import pyatspi
from gi.repository import Atspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import (  # noqa: E402
    INFO, MAIN, RULES, Program, children, click, click_at, extents, key, quiet_pyatspi, showing,
    wait_until,
)
from e2e import CAPTIONS, ERRORS, ROWS, RULES_LINES, TIME, MainWindow  # noqa: E402

PROGRAM = os.environ.get("KELVORE_PROGRAM", "")
ORCA_LOG = os.environ.get("KELVORE_ORCA_LOG", "")
LOGS = os.environ.get("KELVORE_E2E_LOGS", "/tmp")

# One utterance a line; the voice settings follow the closing quote.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\[?\{")


class Carries:
    """What Orca must say, by what it must carry: the parts in this order, each standing as words
    of its own, in one utterance or a few in a row. Orca's releases differ in what they put
    between (the role's name, a value read twice, punctuation) and in where they break the
    utterances."""

    SPAN = 3

    def __init__(self, *parts: str):
        self.parts = [part.strip() for part in parts]
        self.pattern = re.compile(".*?".join(
            rf"(?<!\S){re.escape(part)}(?![^\s.,:;!?])" for part in self.parts), re.S)

    def taken(self, said: list[str], start: int) -> int:
        """How many utterances from start carry the parts; 0 where they do not."""
        for count in range(1, min(self.SPAN, len(said) - start) + 1):
            if self.pattern.search(" ".join(said[start:start + count])):
                return count
        return 0

    def __repr__(self) -> str:
        return f"Carries{tuple(self.parts)!r}"


# An utterance said exactly so, or what Orca must carry.
Expected = Union[str, Carries]


def role_word(role) -> str:
    """What Orca says for a role (pyatspi.ROLE_*): the role's localized name as the installed
    at-spi2-core gives it, in this process's language, which is Orca's. The words change between
    releases ("push button" became "button"). Orca asks libatspi for the name where libatspi has
    it; before that (at-spi2-core 2.46, Orca 43) it asked ATK by the role's plain name."""
    role = Atspi.Role(int(role))
    if hasattr(Atspi, "role_get_localized_name"):
        return Atspi.role_get_localized_name(role)
    gi.require_version("Atk", "1.0")
    from gi.repository import Atk
    return Atk.role_get_localized_name(Atk.role_for_name(Atspi.role_get_name(role)))


def said_control(name: str, role, *value: str) -> Carries:
    """What Orca says of a control: its name, its role, and its value where it has one."""
    return Carries(name, role_word(role), *value)


class Speech:
    """What Orca has said, read from its log as it grows."""

    def __init__(self, path: str):
        self.path = path
        self.offset = 0
        self.heard: list[str] = []

    def _read(self) -> None:
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        end = data.rfind(b"\n") + 1  # complete lines only
        self.offset += end
        for line in data[:end].decode("utf-8", "replace").splitlines():
            match = UTTERANCE.search(line)
            if match:
                self.heard.append(match.group(1))

    def mark(self) -> int:
        """Where what is said from now on begins."""
        self._read()
        return len(self.heard)

    @staticmethod
    def _taken(expected: Expected, said: list[str], start: int) -> int:
        if isinstance(expected, Carries):
            return expected.taken(said, start)
        return 1 if start < len(said) and said[start] == expected else 0

    def _find(self, said: list[str], expected: tuple) -> int:
        """Where the expected things end, said one right after the other; 0 where they are not."""
        for start in range(len(said)):
            at = start
            for each in expected:
                taken = self._taken(each, said, at)
                if not taken:
                    break
                at += taken
            else:
                return at
        return 0

    def expect(self, since: int, *expected: Expected, timeout: float = 30.0) -> int:
        """Waits until Orca has said the things, one right after the other, after the mark;
        returns the mark after them."""
        deadline = time.monotonic() + timeout
        while True:
            self._read()
            said = self.heard[since:]
            end = self._find(said, expected)
            if end:
                return since + end
            if time.monotonic() > deadline:
                raise AssertionError(f"Orca did not say {list(expected)!r}; it said {said!r}")
            time.sleep(0.05)


def setUpModule():
    quiet_pyatspi()
    # Role names and Orca's messages in the language run.sh gives, as Orca's.
    locale.setlocale(locale.LC_ALL, "")


class OrcaTest(unittest.TestCase):
    """Starts the program afresh for every test; Orca keeps running."""

    def setUp(self):
        self.speech = Speech(ORCA_LOG)
        mark = self.speech.mark()
        log = os.path.join(LOGS, self.id().rsplit(".", 1)[-1] + ".program.log")
        self.program = Program(PROGRAM, log)
        self.addCleanup(self.stop_program)
        self.main = MainWindow(self.program)
        # The window manager gives the new window the focus; Orca reads the window and the
        # control with the focus.
        self.speech.expect(mark, said_control("Spiel starten", pyatspi.ROLE_PUSH_BUTTON))

    def stop_program(self):
        self.program.stop()
        output = self.program.output().strip()
        if output:
            sys.stderr.write(f"\n--- program output ({self.id()}) ---\n{output}\n")

    def press(self, *names: str, then: tuple = ()) -> int:
        """Presses the keys and waits until Orca has said what follows."""
        mark = self.speech.mark()
        key(*names)
        return self.speech.expect(mark, *then) if then else mark

    @staticmethod
    def focus_said(caption: str, chosen: str) -> tuple:
        """What Orca says as a drop-down gets the focus: the person, the role, the choice."""
        return (said_control(caption, pyatspi.ROLE_COMBO_BOX, chosen),)

    @staticmethod
    def change_said(caption: str, ordinal: int) -> Carries:
        """What Orca says as the focused drop-down's ordinal changes: the person and the
        ordinal."""
        return Carries(caption, f"{ordinal}.")

    def number_by_keys(self, row: int, caption: str, ordinal: int) -> None:
        """With the row's drop-down focused, steps to the ordinal, and hears every step."""
        shown = row  # after a deal each row shows its own ordinal
        while shown != ordinal:
            shown += 1 if ordinal > shown else -1
            self.press("Down" if ordinal > row else "Up",
                       then=(self.change_said(caption, shown),))

    def number_by_popup(self, row: int, caption: str, ordinal: int) -> None:
        """Opens the focused drop-down's pop-up with F4, steps to the ordinal, takes it with
        Return; Orca says the person and the ordinal taken."""
        combo = self.main.lists()[row - 1]
        key("F4")
        wait_until(lambda: any(showing(c) for c in children(combo)), f"row {row}'s pop-up")
        steps = ordinal - row
        key(*(["Down"] * steps if steps > 0 else ["Up"] * -steps))
        self.press("Return", then=(self.change_said(caption, ordinal),))

    def number_by_mouse(self, row: int, caption: str, ordinal: int) -> None:
        """Clicks the drop-down open and clicks the ordinal; Orca says the person and the ordinal
        taken."""
        combo = self.main.lists()[row - 1]
        click(combo)
        popup = wait_until(
            lambda: (lists := [c for c in children(combo) if showing(c)]) and lists[0],
            f"row {row}'s pop-up")
        entry = wait_until(
            lambda: (found := [c for c in children(popup) if c.name == f"{ordinal}."])
            and extents(found[0]).width > 0 and found[0], f"entry {ordinal}.")
        mark = self.speech.mark()
        click_at(extents(popup).x + 10, extents(entry).centre[1])
        self.speech.expect(mark, self.change_said(caption, ordinal))

    def test_a_whole_game_by_keyboard(self):
        notification = role_word(pyatspi.ROLE_NOTIFICATION)
        # Before the first deal no ordinal is chosen, and Orca says so.
        self.press("Tab", then=self.focus_said(CAPTIONS[0], "keine Zahl gewählt"))
        self.press("shift+Tab", then=(said_control("Spiel starten", pyatspi.ROLE_PUSH_BUTTON),))

        key("space")
        home = [f"{row}." for row in range(1, ROWS + 1)]
        wait_until(lambda: self.main.chosen_all() == home, "the deal")
        items = self.main.arrangement()
        caption = {row: CAPTIONS[items[row] - 1] for row in items}

        # The first three rows numbered right, then a check: the rest stand wrong but for those
        # dealt to their own row.
        for row in (1, 2, 3):
            self.press("Tab", then=self.focus_said(caption[row], f"{row}."))
            self.number_by_keys(row, caption[row], items[row])
        # Orca's Where Am I (keypad Enter) on the third row: the person and the choice.
        self.press("KP_Enter", then=self.focus_said(caption[3], f"{items[3]}."))
        self.press("Tab", then=(said_control("Fertig", pyatspi.ROLE_PUSH_BUTTON),))
        wrong = [row for row in range(4, ROWS + 1) if items[row] != row]
        mark = self.press("space")
        if wrong:
            shown = wait_until(lambda: self.main.status(ERRORS), "the error count")
            self.assertEqual(shown, [f" Noch {len(wrong)} Fehler"])
            self.speech.expect(mark, Carries(notification, shown[0]))

            # The other rows: one through the keyboard's pop-up, one with the mouse, the rest by
            # the arrow keys.
            by_popup, by_mouse = (wrong + [0, 0])[:2]
            for row in range(4, ROWS + 1):
                self.press("Tab", then=self.focus_said(caption[row], f"{row}."))
                if row == by_popup:
                    self.number_by_popup(row, caption[row], items[row])
                elif row == by_mouse:
                    self.number_by_mouse(row, caption[row], items[row])
                else:
                    self.number_by_keys(row, caption[row], items[row])
            # Back from the last list to "Fertig".
            key(*["shift+Tab"] * 8)
            mark = self.press("shift+Tab",
                              then=(said_control("Fertig", pyatspi.ROLE_PUSH_BUTTON),))
            key("space")

        times = wait_until(lambda: self.main.status(TIME), "the time")
        self.speech.expect(mark, Carries(notification, "Richtig!", times[0]))

    def test_b_secondary_windows(self):
        # The rules window, from its button: its title, then its current line.
        rules_button = said_control("Spielregeln", pyatspi.ROLE_PUSH_BUTTON)
        self.press("shift+Tab", then=(rules_button,))
        mark = self.press("space", then=(said_control("Spielregeln", pyatspi.ROLE_FRAME),))
        self.speech.expect(mark, Carries(RULES_LINES[0]))
        self.program.close(RULES)
        self.program.wait_closed(RULES)
        self.speech.expect(mark, rules_button)
        self.program.activate(MAIN)

        # The info window, from the menu by keyboard: its title and its text.
        # On a busy machine the menu bar now and then misses a lone Alt that Qt's accessibility
        # bridge held back for Orca (Orca echoes "left alt", the menu stays closed): press again.
        for attempt in range(3):
            mark = self.press("alt")
            try:
                self.speech.expect(mark, "Spiel.", timeout=10.0)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        self.press("Right", then=("Info.",))
        self.press("Return", then=(said_control(
            "Info", pyatspi.ROLE_DIALOG, "Lernspiel: 12 Kelvore (a.)",
            "Copyright © 2003 Lindenhain Lernmedien"),))
        key("a")
        self.program.wait_closed(INFO)


if __name__ == "__main__":
    if not PROGRAM or not ORCA_LOG:
        sys.exit("run through tests/orca/run.sh PROGRAM")
    unittest.main(verbosity=2)
