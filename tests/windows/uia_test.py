"""What a Windows screen reader gets of the game through UI Automation, under wine.

    uia_test.py PROGRAM.exe STANDIN.dll PROBE.exe PREFIX OUTPUT_FOLDER

Wine has no UI Automation client of its use, and its uiautomationcore.dll tells Qt that no client
listens, so Qt raises nothing. This test puts a stand-in of ours (tests/windows/uia/) in its place
in a wine prefix of the test's own, for PROGRAM alone: it says a client listens and records every
event, property change and notification raised, with the properties of the element each is
raised for, read from Qt's providers. The probe sends the window WM_GETOBJECT, as a reader does
when it starts: Qt turns its accessibility on then, and the stand-in records the tree of
elements below the window. The game is played from outside, with real mouse clicks and key
presses through the X server (xdotool), and each row of the table at the end is checked against
the record (OUTPUT_FOLDER/uia-record.jsonl).

What this proves: the properties Qt's Windows providers hand a client, and the events Qt and the
program raise. What it cannot: how Windows' own UIA core passes them on, and what each reader
makes of them.

Needs DISPLAY (no window manager), KELVORE_WINE and the wine settings of tools/test-windows.sh.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path
from typing import Callable, Optional, TypeVar

WINE = os.environ.get("KELVORE_WINE", "/usr/lib/wine/wine64")
TITLE = "Lernspiel: 12 Kelvore (a.)"
ROWS = 12
# Where the main window's client area lies on the screen, in pixels at 96 dots per inch (2895 and
# 2310 twips), and the controls clicked, from the client area's corner.
CLIENT = (193, 154)
START = (420, 380)
FERTIG = (524, 380)
INFO_MENU = (62, -9)

# UI Automation's numbers, as documented.
FOCUS_CHANGED = 20005
NAME_PROPERTY = 30005
VALUE_PROPERTY = 30045
COMBO_BOX = 50003
TEXT = 50020

T = TypeVar("T")


def wait_until(condition: Callable[[], Optional[T]], timeout: float = 10.0) -> Optional[T]:
    """Polls the condition until it gives a true value; None after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def windows_path(path: Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


class Record:
    """The stand-in's record, one JSON object a line, read as it grows."""

    def __init__(self, path: Path):
        self.path = path
        self.entries: list[dict] = []
        self._offset = 0

    def read(self) -> list[dict]:
        if self.path.exists():
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
            end = data.rfind(b"\n") + 1  # complete lines only
            self._offset += end
            for line in data[:end].decode("utf-8").splitlines():
                self.entries.append(json.loads(line))
        return self.entries

    def mark(self) -> int:
        return len(self.read())

    def since(self, mark: int, call: str) -> list[dict]:
        return [e for e in self.read()[mark:] if e["call"] == call]


class Board:
    """The main window as one tree of the record shows it: the person standing in each row and
    each row's drop-down, both found by where they stand."""

    def __init__(self, tree: dict):
        elements = tree["elements"]
        self.lists = sorted((e for e in elements if e.get("type") == COMBO_BOX),
                            key=lambda e: e["top"])
        texts = [e for e in elements if e.get("type") == TEXT]
        self.people = []
        for combo in self.lists:
            beside = [t["name"] for t in texts
                      if abs(t["top"] - combo["top"]) <= 1 and t["left"] < combo["left"]]
            self.people.append(beside[0].strip() if len(beside) == 1 else None)

    def complete(self) -> bool:
        return len(self.lists) == ROWS and all(self.people)

    def values(self) -> list[Optional[str]]:
        return [combo.get("value") for combo in self.lists]


class Game:
    def __init__(self, program: Path, standin: Path, probe: Path, prefix: Path, output: Path):
        self.program = program
        self.probe_exe = probe
        self.prefix = prefix
        self.output = output
        self.environment = dict(os.environ, WINEPREFIX=str(prefix))
        self.probes = 0
        self.process: Optional[subprocess.Popen] = None
        record = output / "uia-record.jsonl"
        record.unlink(missing_ok=True)
        self.record = Record(record)
        self._set_up_prefix(standin)

    def _wine(self, *arguments: str) -> subprocess.CompletedProcess:
        return subprocess.run([WINE, *arguments], env=self.environment, capture_output=True,
                              check=False)

    def _set_up_prefix(self, standin: Path) -> None:
        here = Path(__file__).resolve().parent
        subprocess.run([str(here / "wine-prefix.sh"), str(self.prefix)], env=self.environment,
                       check=True, capture_output=True)
        # Qt loads uiautomationcore.dll from the system folder by its full path, so the stand-in
        # goes there, in this prefix alone; the override has wine take it for the program.
        shutil.copyfile(standin, self.prefix / "drive_c/windows/system32/uiautomationcore.dll")
        key = rf"HKCU\Software\Wine\AppDefaults\{self.program.name}\DllOverrides"
        self._wine("reg", "add", key, "/v", "uiautomationcore", "/d", "native", "/f")

    def start(self) -> None:
        environment = dict(self.environment,
                           KELVORE_UIA_RECORD=windows_path(self.record.path.resolve()))
        log = open(self.output / "uia-program.log", "wb")
        self.process = subprocess.Popen([WINE, str(self.program)], env=environment, stdout=log,
                                        stderr=subprocess.STDOUT)
        if not wait_until(lambda: self._window(f"^{re.escape(TITLE)}$"), 60):
            raise AssertionError("the main window did not show")

    def stop(self) -> None:
        if self.process and self.process.poll() is None:
            self.process.kill()
        subprocess.run([os.environ.get("KELVORE_WINESERVER", "/usr/lib/wine/wineserver64"),
                        "-k"], env=self.environment, check=False)

    @staticmethod
    def _window(pattern: str) -> str:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                               capture_output=True, text=True, check=False)
        return found.stdout.strip()

    def has_window(self, title: str) -> bool:
        return bool(self._window(f"^{re.escape(title)}$"))

    @staticmethod
    def click(at: tuple[int, int]) -> None:
        subprocess.run(["xdotool", "mousemove", str(CLIENT[0] + at[0]), str(CLIENT[1] + at[1]),
                        "click", "1"], check=True)

    @staticmethod
    def keys(*names: str) -> None:
        subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)

    def tree(self) -> Optional[dict]:
        """Has the probe ask the main window for its root; the tree the stand-in recorded."""
        self.probes += 1
        number = self.probes
        if self._wine(str(self.probe_exe), TITLE, str(number)).returncode != 0:
            return None
        trees = [e for e in self.record.read() if e["call"] == "tree" and e["probe"] == number]
        return trees[0] if trees else None

    def board_when(self, condition: Callable[[Board], bool]) -> Optional[Board]:
        """The board as soon as a tree shows it complete and as the condition wants it."""
        def seen() -> Optional[Board]:
            tree = self.tree()
            board = Board(tree) if tree else None
            return board if board and board.complete() and condition(board) else None
        return wait_until(seen, 20)


class Table:
    def __init__(self):
        self.rows: list[tuple[bool, str, str]] = []

    def check(self, passed: bool, what: str, seen: object) -> None:
        self.rows.append((bool(passed), what, str(seen)))

    def show(self) -> bool:
        width = max(len(what) for _, what, _ in self.rows)
        for passed, what, seen in self.rows:
            print(f"uia: {'PASS' if passed else 'FAIL'}  {what:<{width}}  seen: {seen}")
        return all(passed for passed, _, _ in self.rows)


def announcements(entries: list[dict]) -> list[str]:
    """What a reader would speak of itself: notifications, and new names or values."""
    said = []
    for e in entries:
        if e["call"] == "notification":
            said.append(e["text"])
        elif e["call"] == "property" and e["property"] in (NAME_PROPERTY, VALUE_PROPERTY):
            said.append(str(e["new"]))
    return said


def named_after_people(board: Board) -> list[str]:
    """The rows whose drop-down is not named after the person standing there."""
    return [f"row {row}: {combo['name']!r} beside {person!r}"
            for row, (combo, person) in enumerate(zip(board.lists, board.people), 1)
            if (combo.get("name") or "").strip() != person]


def play(game: Game, table: Table) -> None:
    home = game.board_when(lambda b: True)
    if not home:
        raise AssertionError("no tree of the main window was recorded")
    number_of = {person: row for row, person in enumerate(home.people, 1)}
    dealt_values = [f"{row}." for row in range(1, ROWS + 1)]

    def deal(before: Board, what: str) -> tuple[Board, list[str]]:
        """Clicks "Spiel starten"; the board once each row shows its own ordinal and the names
        stand in new rows, and what was announced until then."""
        mark = game.record.mark()
        game.click(START)
        after = game.board_when(lambda b: b.values() == dealt_values and b.people != before.people)
        if not after:
            raise AssertionError(f"no {what} was seen in the tree")
        wrong = named_after_people(after)
        table.check(not wrong,
                    f"after a {what}, each drop-down is named after the person in its row",
                    wrong or [c["name"] for c in after.lists])
        return after, announcements(game.record.read()[mark:])

    first, said_at_first = deal(home, "deal")
    second, said_at_second = deal(first, "second deal")
    table.check(len(said_at_first) <= 1 and len(said_at_second) <= 1,
                "a deal raises at most one announcement", [said_at_first, said_at_second])

    # The focus on row 1's drop-down: its person and its ordinal.
    person = second.people[0]
    mark = game.record.mark()
    game.keys("Tab")
    focus = wait_until(lambda: [e["element"] for e in game.record.since(mark, "event")
                                if e["event"] == FOCUS_CHANGED
                                and (e["element"] or {}).get("type") == COMBO_BOX], 5)
    seen = focus[0] if focus else "no focus on a drop-down"
    table.check(focus and (seen.get("name") or "").strip() == person and seen.get("value") == "1.",
                f"focus on row 1's drop-down carries {person!r} and \"1.\"", seen)

    # A new ordinal by the arrow key: the ordinal with the person.
    mark = game.record.mark()
    game.keys("Down")
    said = wait_until(lambda: announcements(game.record.read()[mark:]), 5) or []
    table.check(any(person in text and "2." in text for text in said),
                f"a change by key raises \"2.\" with {person!r}", said)

    # "Fertig" with the ordinals as dealt and row 1 at 2.
    chosen = [2] + list(range(2, ROWS + 1))
    errors = sum(number_of[p] != c for p, c in zip(second.people, chosen))
    mark = game.record.mark()
    game.click(FERTIG)
    said = wait_until(lambda: announcements(game.record.read()[mark:]), 5) or []
    table.check([text.strip() for text in said] == [f"Noch {errors} Fehler"],
                f"\"Fertig\" with errors raises \" Noch {errors} Fehler\"", said)

    # Every row set right by keys: from "Fertig" on to rows 4 to 12, round to rows 1 to 3.
    keys = []
    for row in list(range(4, ROWS + 1)) + [1, 2, 3]:
        keys += ["Tab"] * (5 if row == 1 else 1)
        keys += ["Home"] + ["Down"] * (number_of[second.people[row - 1]] - 1)
    game.keys(*keys)
    right = [f"{number_of[p]}." for p in second.people]
    if not game.board_when(lambda b: b.values() == right):
        raise AssertionError(f"the drop-downs were not set to {right}")
    mark = game.record.mark()
    game.click(FERTIG)
    said = wait_until(lambda: announcements(game.record.read()[mark:]), 5) or []
    table.check(len(said) == 1 and re.fullmatch(r"Richtig! Zeit \d+[.,]\d\d s", said[0].strip()),
                "a win raises \" Richtig!\" and the time", said)

    # The info window, from the menu bar.
    mark = game.record.mark()
    game.click(INFO_MENU)
    if not wait_until(lambda: game.has_window("Info")):
        raise AssertionError("the info window did not show")
    wanted = ("Info", "Lernspiel: 12 Kelvore (a.)", "Copyright © 2003 Lindenhain Lernmedien")
    said = wait_until(lambda: [t for t in announcements(game.record.read()[mark:])
                               if all(w in t for w in wanted)], 5)
    table.check(said, "opening the info window raises its title and its text",
                said or announcements(game.record.read()[mark:]))


def main() -> int:
    if len(sys.argv) != 6:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    program, standin, probe, prefix, output = (Path(a).resolve() for a in sys.argv[1:])
    output.mkdir(parents=True, exist_ok=True)
    game = Game(program, standin, probe, prefix, output)
    table = Table()
    try:
        game.start()
        play(game, table)
    except AssertionError as error:
        table.check(False, "the game played through", error)
    finally:
        game.stop()
    passed = table.show()
    print(f"uia: {'all passed' if passed else 'FAILED'}; the record is {game.record.path}")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
