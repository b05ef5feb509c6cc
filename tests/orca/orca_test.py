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
from orca import messages as orca_messages  # the installed Orca's own wording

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
Expected = Union[str, re.Pattern]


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


def said_control(name: str, role) -> str:
    """What Orca says as a control gets the focus: its name and its role."""
    return f"{name} {role_word(role)}."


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
    def _matches(expected: Expected, said: str) -> bool:
        if isinstance(expected, str):
            return said == expected
        return expected.fullmatch(said) is not None

    def expect(self, since: int, *expected: Expected, timeout: float = 30.0) -> int:
        """Waits until Orca has said the utterances, one right after the other, after the mark;
        returns the mark after them."""
        deadline = time.monotonic() + timeout
        while True:
            self._read()
            said = self.heard[since:]
            for start in range(len(said) - len(expected) + 1):
                if all(self._matches(e, s) for e, s in zip(expected, said[start:])):
                    return since + start + len(expected)
            if time.monotonic() > deadline:
                raise AssertionError(
                    f"Orca did not say {[getattr(e, 'pattern', e) for e in expected]!r}; "
                    f"it said {said!r}")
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
        """What Orca says as a drop-down gets the focus: the person, then the choice."""
        return (said_control(caption, pyatspi.ROLE_COMBO_BOX), chosen)

    @staticmethod
    def change_said(caption: str, ordinal: int) -> str:
        """What Orca says as the focused drop-down's ordinal changes: the person and the
        ordinal."""
        return f"{caption.strip()}: {ordinal}."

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
        self.press("F4", then=(f"{orca_messages.listItemCount(ROWS)}.",))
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
        notification = re.escape(role_word(pyatspi.ROLE_NOTIFICATION))
        # Before the first deal no ordinal is chosen, and Orca says so.
        self.press("Tab", then=self.focus_said(CAPTIONS[0], "keine Zahl gewählt."))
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
        self.press("KP_Enter", then=(said_control(caption[3], pyatspi.ROLE_COMBO_BOX), re.compile(
            rf"(?:{re.escape(caption[3].strip())}: )?{items[3]}\.")))
        self.press("Tab", then=(said_control("Fertig", pyatspi.ROLE_PUSH_BUTTON),))
        wrong = [row for row in range(4, ROWS + 1) if items[row] != row]
        mark = self.press("space")
        if wrong:
            shown = wait_until(lambda: self.main.status(ERRORS), "the error count")
            self.assertEqual(shown, [f" Noch {len(wrong)} Fehler"])
            said = re.compile(rf"{notification}\s+{re.escape(shown[0].strip())}\.?")
            self.speech.expect(mark, said)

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
        self.speech.expect(mark, re.compile(rf"{notification}\s+Richtig!"),
                           re.compile(rf"\s*{re.escape(times[0].strip())}\.?"))

    def test_b_secondary_windows(self):
        # The rules window, from its button: its title, then its current line.
        rules_button = said_control("Spielregeln", pyatspi.ROLE_PUSH_BUTTON)
        self.press("shift+Tab", then=(rules_button,))
        mark = self.press("space", then=(said_control("Spielregeln", pyatspi.ROLE_FRAME),))
        self.speech.expect(mark, RULES_LINES[0])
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
        self.press("Return", then=(
            f"Info {role_word(pyatspi.ROLE_DIALOG)} Lernspiel: 12 Kelvore (a.) "
            "Copyright © 2003 Lindenhain Lernmedien.",))
        key("a")
        self.program.wait_closed(INFO)


if __name__ == "__main__":
    if not PROGRAM or not ORCA_LOG:
        sys.exit("run through tests/orca/run.sh PROGRAM")
    unittest.main(verbosity=2)
