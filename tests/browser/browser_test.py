"""The web page in a real browser: Debian's Chromium, headless, driven through the DevTools
protocol with the input a person gives (mouse, keys, touch) and read as a person and a screen
reader read it (screenshots, the accessibility tree).

    browser_test.py SITE [unittest arguments, e.g. -k GameTest]

SITE is the built site's folder (build-web/site); it is served from 127.0.0.1 at a port the
system picks. The deal is random: every test reads which item stands in which row from the
page (each item label's data-top) and acts on it.
"""

import json
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import contrast  # noqa: E402
from browser import TIMEOUT, Chromium, Page, Site  # noqa: E402
from waiting import wait_until  # noqa: E402
from rules_lines import RULES_LINES  # noqa: E402

SITE = ""
# The item labels in their correct order; each caption is the rules' name with a leading blank.
LABELS = ["lblOrun", "lblBelat", "lblFemrod", "lblQuarel", "lblDorvel", "lblWendo", "lblPirell",
          "lblOrunGamesh", "lblVelkan", "lblSorbe", "lblBelatMoravi", "lblYstrel"]
CAPTIONS = [" " + line.split("\t", 1)[1] for line in RULES_LINES[29:]]
ROWS = range(1, 13)
STATUS = ["lblrichtigfalsch", "lblFehleranzahl", "Zeit"]


def row_top(row: int) -> int:
    return 1080 + 480 * (row - 1)


def ordinal(item: int) -> str:
    return "%d." % item


# The form's own fixed back colours: under forced colours no text may stand on one of them.
FIXED_COLOURS = {(0xFF, 0xFF, 0x00), (0x00, 0xFF, 0x00), (0x80, 0xFF, 0x80), (0xC0, 0x00, 0x00),
                 (0xFF, 0xFF, 0x80), (0x00, 0x00, 0x40)}

BROWSER = None


def setUpModule():
    global BROWSER
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        raise RuntimeError("no index.html in %r: build the page first (tools/web.sh --build-only)"
                           % SITE)
    BROWSER = Chromium()


def tearDownModule():
    if BROWSER:
        BROWSER.close()


# Every text on the page that runs into or over the border of a box around it (a frame, a label's
# sunken edge, a dialog's), short of a box that scrolls.
TEXTS_CROSSING_BORDERS = r"""(() => {
  const out = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let n;
  while ((n = walker.nextNode())) {
    const e = n.parentElement;
    if (!n.data.trim() || !e.checkVisibility()) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    const text = range.getBoundingClientRect();
    for (let a = e; a && a !== document.body; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (/auto|scroll/.test(s.overflowX + s.overflowY)) break;
      const bordered = ['Left', 'Right', 'Top', 'Bottom'].some(side =>
        parseFloat(s['border' + side + 'Width']) > 0 && s['border' + side + 'Style'] !== 'none');
      if (!bordered) continue;
      const r = a.getBoundingClientRect();
      const left = r.x + a.clientLeft, top = r.y + a.clientTop;
      const right = left + a.clientWidth, bottom = top + a.clientHeight;
      if (text.x < left - 0.5 || text.y < top - 0.5 || text.right > right + 0.5 ||
          text.bottom > bottom + 0.5) {
        out.push(`${e.id || e.tagName} "${n.data.trim().slice(0, 20)}" crosses the border of` +
                 ` ${a.id || a.tagName}: text ${[text.x, text.y, text.right, text.bottom]},` +
                 ` inside ${[left, top, right, bottom]}`);
      }
    }
  }
  return out;
})()"""


class BrowserCase(unittest.TestCase):
    """A fresh tab in a context of its own for each test, with a German browser language, on
    the site served anew; no script of the page may throw."""

    # The browser's language.
    locale = "de-DE"

    def setUp(self):
        self.site = Site(SITE)
        self.addCleanup(self.site.close)
        self.page: Page = BROWSER.new_page()
        self.addCleanup(self.page.close)
        self.set_locale(self.locale)
        self.prepare()
        self.addCleanup(self.no_script_errors)

    def prepare(self):
        """What a class sets up before the page opens."""

    def set_locale(self, locale: str):
        # The language the page reads (navigator.language) and the one of its number formats.
        self.page.send("Emulation.setLocaleOverride", {"locale": locale})
        self.page.send("Network.setUserAgentOverride", {
            "userAgent": self.page.evaluate("navigator.userAgent"), "acceptLanguage": locale})

    def no_script_errors(self):
        thrown = self.page.events("Runtime.exceptionThrown")
        self.assertEqual([t["exceptionDetails"].get("exception", {}).get(
            "description", t["exceptionDetails"]["text"]) for t in thrown], [],
            "the page's scripts threw")

    def open(self):
        self.page.open(self.site.origin + "/")

    # Reading the board.

    def rows(self) -> dict[int, int]:
        """Which item stands in which row, from the labels' data-top: {row: item}."""
        tops = self.page.evaluate("[%s].map(i => document.getElementById(i).dataset.top)"
                                  % ",".join(json.dumps(label) for label in LABELS))
        placed = {}
        for item, top in enumerate(tops, 1):
            row = (int(float(top)) - 1080) // 480 + 1
            self.assertEqual(int(float(top)), row_top(row), "%s stands in no row" % LABELS[item - 1])
            self.assertNotIn(row, placed, "two items in row %d" % row)
            placed[row] = item
        self.assertEqual(sorted(placed), list(ROWS))
        return placed

    def lists(self) -> list[str]:
        """What the twelve lists show, from the top."""
        return self.page.evaluate(
            "[...Array(12).keys()].map(k => {const s = document.getElementById('cbo' + (k + 1));"
            " return s.selectedIndex < 0 ? '' : s.options[s.selectedIndex].text; })")

    def assertStatus(self, result: str = "", errors: str = "", time_shown: bool = False,
                     done_shown: bool = True):
        """The three status labels and "Fertig": a text is the label's caption and says it is
        shown, an empty one that it is hidden."""
        shown = {i: self.page.shown(i) for i in STATUS + ["cmdStop"]}
        self.assertEqual(shown, {"lblrichtigfalsch": bool(result), "lblFehleranzahl": bool(errors),
                                 "Zeit": time_shown, "cmdStop": done_shown})
        if result:
            self.assertEqual(self.page.text("lblrichtigfalsch"), result)
        if errors:
            self.assertEqual(self.page.text("lblFehleranzahl"), errors)

    def assertLabelsBesideTheirLists(self):
        """Each item label is drawn level with the list of the row its data-top names."""
        for row, item in self.rows().items():
            label, chooser = self.page.rect(LABELS[item - 1]), self.page.rect("cbo%d" % row)
            self.assertAlmostEqual(label["y"], chooser["y"], delta=0.2 * label["height"] + 1,
                                   msg="%s is not drawn in row %d" % (LABELS[item - 1], row))
            self.assertLess(label["x"] + label["width"], chooser["x"] + 1)

    def assertCaptionsWhole(self, labels: list[str] = LABELS):
        """No caption is cut off by its label's box."""
        cut = self.page.evaluate(
            "%s.filter(i => { const e = document.getElementById(i);"
            " return e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1; })"
            % json.dumps(labels))
        self.assertEqual(cut, [], "captions cut off")

    def assertTextsInsideTheirFrames(self):
        self.assertEqual(self.page.evaluate(TEXTS_CROSSING_BORDERS), [])

    # Playing.

    def choose_by_mouse(self, row: int, item: int):
        """Opens row's list with a click and clicks the item's ordinal in it."""
        list_id = "cbo%d" % row
        self.page.click(list_id)
        self.page.wait("document.getElementById(%s).matches(':open')" % json.dumps(list_id),
                       "the list to open")
        rect = self.page.evaluate(
            "(() => { const o = [...document.getElementById(%s).options].find(o => o.text === %s);"
            " o.scrollIntoView({block: 'nearest'}); const r = o.getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()"
            % (json.dumps(list_id), json.dumps(ordinal(item))))
        self.page.click_at(*rect)
        self.page.wait("!document.getElementById(%s).matches(':open')" % json.dumps(list_id),
                       "the list to close")
        self.assertEqual(self.lists()[row - 1], ordinal(item))

    def use_in_page_lists(self):
        """Headless Chromium draws a list's own pop-up in a window of its own that takes no
        input from the DevTools protocol; the same list drawn within the page (the browser's
        customizable select) takes real clicks. The style comes through the protocol, so the
        page's own files and its Content-Security-Policy stay as they are."""
        self.page.send("CSS.enable")
        frame = self.page.send("Page.getFrameTree")["frameTree"]["frame"]["id"]
        sheet = self.page.send("CSS.createStyleSheet", {"frameId": frame})["styleSheetId"]
        self.page.send("CSS.setStyleSheetText", {
            "styleSheetId": sheet, "text": "select, ::picker(select) { appearance: base-select; }"})

    def win_by_mouse(self) -> tuple[float, float]:
        """Starts a game, chooses every row's right ordinal and presses "Fertig", all by mouse;
        returns the least and the most time that can have passed between the two clicks."""
        self.use_in_page_lists()
        before_start = time.monotonic()
        self.page.click("Start")
        after_start = time.monotonic()
        # A new game shows "Fertig" and hides the result and the time of the last one.
        self.assertStatus()
        self.assertEqual(self.lists(), [ordinal(row) for row in ROWS])
        for row, item in self.rows().items():
            if item != row:
                self.choose_by_mouse(row, item)
        before_check = time.monotonic()
        self.page.click("cmdStop")
        self.page.wait("!!document.getElementById('Zeit').textContent.trim()", "the time")
        return before_check - after_start, time.monotonic() - before_start

    def assertWon(self, least: float, most: float, separator: str = ","):
        self.assertStatus(result=" Richtig!", time_shown=True, done_shown=False)
        shown = self.page.text("Zeit")
        match = re.fullmatch(r" Zeit (\d+)%s(\d\d) s" % re.escape(separator), shown)
        self.assertTrue(match, "the time reads %r" % shown)
        seconds = float(match.group(1) + "." + match.group(2))
        # The stopwatch runs from the start's click to the check's: the two-digit rounding and
        # the protocol's round trips aside.
        self.assertGreaterEqual(seconds, least - 0.01)
        self.assertLessEqual(seconds, most + 0.01)


class GameTest(BrowserCase):
    """Whole games, by mouse and by keyboard, won and with errors."""

    def test_start_shows_the_items_in_order(self):
        self.open()
        self.assertEqual(self.rows(), {row: row for row in ROWS})
        self.assertEqual([self.page.text(label) for label in LABELS], CAPTIONS)
        self.assertEqual(self.lists(), [""] * 12)
        self.assertEqual(self.page.evaluate(
            "[...document.getElementById('cbo1').options].map(o => o.text)"),
            [""] + [ordinal(i) for i in ROWS])
        self.assertStatus()
        for control in ["Start", "cmdSpielregeln", "Picture1", "Picture2", "mnuSpiel", "mnuInfo"]:
            self.assertTrue(self.page.shown(control), control)
        self.assertLabelsBesideTheirLists()
        self.assertCaptionsWhole()
        self.assertEqual(self.page.focused(), "Start")

    def test_whole_game_by_mouse(self):
        self.open()
        least, most = self.win_by_mouse()
        self.assertWon(least, most)
        self.assertLabelsBesideTheirLists()
        self.assertCaptionsWhole(["lblrichtigfalsch", "Zeit"])
        # The next game's time counts from its own start, not the first game's.
        self.assertWon(*self.win_by_mouse())

    def test_time_in_the_browsers_language(self):
        for locale, separator in [("en-US", "."), ("de-DE", ",")]:
            with self.subTest(locale=locale):
                self.set_locale(locale)
                self.open()
                self.assertWon(*self.win_by_mouse(), separator=separator)

    def press_until(self, key: str, element_ids: tuple[str, ...], limit: int = 40,
                    shift: bool = False) -> str:
        """Presses the key until one of the controls has the focus, and returns which."""
        for _ in range(limit):
            if self.page.focused() in element_ids:
                return self.page.focused()
            self.page.key(key, shift=shift)
        self.fail("%s never reached %s" % (key, " or ".join(element_ids)))

    def tab_to(self, element_id: str):
        self.press_until("Tab", (element_id,))

    def choose_by_keys(self, row: int, item: int):
        """In a focused list that shows row's own ordinal, the arrow keys step to the item's."""
        for _ in range(abs(item - row)):
            self.page.key("ArrowDown" if item > row else "ArrowUp")
        self.assertEqual(self.lists()[row - 1], ordinal(item))

    def test_whole_game_by_keyboard(self):
        self.open()
        self.tab_to("Start")
        before_start = time.monotonic()
        self.page.key("Space")
        self.page.wait("document.getElementById('cbo1').selectedIndex > 0", "the deal")
        after_start = time.monotonic()
        placed = self.rows()
        order = ["cbo1", "cbo2", "cbo3", "cmdStop"] + ["cbo%d" % row for row in range(4, 13)]
        for expected in order:
            self.page.key("Tab")
            self.assertEqual(self.page.focused(), expected)
            if expected.startswith("cbo"):
                row = int(expected[3:])
                self.choose_by_keys(row, placed[row])
        # Back from the last row to "Fertig", which stands between the third and fourth lists.
        for _ in range(9):
            self.page.key("Tab", shift=True)
        self.assertEqual(self.page.focused(), "cmdStop")
        before_check = time.monotonic()
        self.page.key("Enter")
        self.page.wait("!document.getElementById('lblrichtigfalsch').closest('[hidden]')",
                       "the result")
        self.assertWon(before_check - after_start, time.monotonic() - before_start)
        # With "Fertig" hidden, Tab passes from the third list straight to the fourth.
        self.tab_to("cbo3")
        self.page.key("Tab")
        self.assertEqual(self.page.focused(), "cbo4")

    def test_menus_and_dialogs_by_keyboard(self):
        self.open()
        # Back from "Spiel starten" into the menu bar; its entries by the arrow keys and Enter.
        self.press_until("Tab", ("mnuSpiel", "mnuInfo"), shift=True)
        self.press_until("ArrowLeft", ("mnuSpiel",), limit=3)
        self.page.key("Enter")
        self.page.wait("document.getElementById('mnuSpielSpielregeln').checkVisibility()",
                       "the menu")
        self.press_until("ArrowDown", ("mnuSpielSpielregeln",), limit=3)
        self.page.key("Enter")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules")
        self.press_until("Tab", ("mnuSpiel", "mnuInfo"), shift=True)
        self.press_until("ArrowRight", ("mnuInfo",), limit=3)
        self.page.key("Enter")
        self.page.wait("document.getElementById('frmInfo').open", "the info")
        self.page.key("Escape")
        self.page.wait("!document.getElementById('frmInfo').open", "the info to close")

    def test_game_with_errors(self):
        self.open()
        # Before any game, with nothing chosen: all twelve wrong.
        self.page.click("cmdStop")
        self.assertStatus(errors=" Noch 12 Fehler")
        self.use_in_page_lists()
        self.page.click("Start")
        self.assertStatus()
        placed = self.rows()
        # Every list shows its own row's ordinal: the items dealt home count as right.
        home = sum(1 for row, item in placed.items() if row == item)
        self.page.click("cmdStop")
        if home < 12:
            self.assertStatus(errors=" Noch %d Fehler" % (12 - home))
        for row, item in placed.items():
            if item != row:
                self.choose_by_mouse(row, item)
        # Three rows wrong: row 1 and 2 with each other's ordinal, and the same ordinal twice.
        wrong = {1: placed[2], 2: placed[1], 3: placed[1]}
        for row, item in wrong.items():
            self.choose_by_mouse(row, item)
        for case, errors in [("three wrong", 3), ("one wrong", 1), ("none wrong", 0)]:
            with self.subTest(case):
                if errors == 1:
                    self.choose_by_mouse(1, placed[1])
                    self.choose_by_mouse(2, placed[2])
                if errors == 0:
                    self.choose_by_mouse(3, placed[3])
                self.page.click("cmdStop")
                if errors:
                    self.page.wait("document.getElementById('lblFehleranzahl').textContent"
                                   " === ' Noch %d Fehler'" % errors, "the count")
                    self.assertStatus(errors=" Noch %d Fehler" % errors)
                else:
                    self.page.wait("!document.getElementById('cmdStop').checkVisibility()",
                                   "the win")
                    self.assertStatus(result=" Richtig!", time_shown=True, done_shown=False)


class DialogTest(BrowserCase):
    """The rules and the info window, as dialogs within the page."""

    def open_dialogs(self) -> list[str]:
        return self.page.evaluate("[...document.querySelectorAll('dialog')]"
                                  ".filter(d => d.open && d.checkVisibility()).map(d => d.id)")

    def test_rules_by_button_and_menu(self):
        self.open()
        self.page.click("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules")
        self.assertEqual(self.open_dialogs(), ["frmSpielregeln"])
        lines = self.page.evaluate("[...document.querySelectorAll('#frmSpielregeln li')]"
                                   ".map(l => l.textContent)")
        self.assertEqual(lines, RULES_LINES)
        # Blanks show as they stand: two in a row in lines 11 and 21, and a tab that lines up
        # the twelve names in one column.
        spacing = self.page.evaluate(
            "[...document.querySelectorAll('#frmSpielregeln li')].map(l =>"
            " getComputedStyle(l).whiteSpaceCollapse || getComputedStyle(l).whiteSpace)")
        for number in (11, 21):
            self.assertIn(spacing[number - 1], ("preserve", "break-spaces", "pre", "pre-wrap"))
        columns = self.page.evaluate(
            "[...document.querySelectorAll('#frmSpielregeln li')].slice(29).map(l => {"
            " l.scrollIntoView({block: 'nearest'});"
            " const w = document.createTreeWalker(l, NodeFilter.SHOW_TEXT); let n;"
            " while ((n = w.nextNode())) { const at = n.data.indexOf('Kelvor');"
            "  if (at >= 0) { const r = document.createRange(); r.setStart(n, at);"
            "   r.setEnd(n, at + 1); return r.getBoundingClientRect().x; } } return null; })")
        self.assertNotIn(None, columns)
        self.assertLess(max(columns) - min(columns), 1.5, "the names stand in no column")
        # The menu's entry opens the same one dialog; the form stays usable beside it.
        self.page.click("mnuSpiel")
        self.page.wait("document.getElementById('mnuSpielSpielregeln').checkVisibility()",
                       "the menu")
        self.page.click("mnuSpielSpielregeln")
        self.page.wait("!document.getElementById('mnuSpielSpielregeln').checkVisibility()",
                       "the menu to close")
        self.assertEqual(self.open_dialogs(), ["frmSpielregeln"])
        self.assertEqual(self.page.evaluate("document.querySelectorAll('#frmSpielregeln').length"),
                         1)
        self.page.click("Start")
        self.page.wait("document.getElementById('cbo1').selectedIndex > 0", "a game beside")

    def test_every_text_inside_its_frames(self):
        self.open()
        self.page.click("cmdStop")
        self.page.click("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules")
        self.open_info()
        self.assertTextsInsideTheirFrames()

    def test_quit_leaves_the_dialogs_open(self):
        self.open()
        self.page.click("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules")
        self.open_info()
        self.page.click("mnuSpiel")
        self.page.wait("document.getElementById('mnuSpielBeenden').checkVisibility()", "the menu")
        self.page.click("mnuSpielBeenden")
        # A page may not close a tab that no script of its own opened: the form goes, the
        # dialogs stay, as the desktop's windows stay when the main window closes.
        self.page.wait("!document.getElementById('Kelvor').checkVisibility()", "the form to go")
        self.assertEqual(sorted(self.open_dialogs()), ["frmInfo", "frmSpielregeln"])
        self.assertEqual([c for c in CONTROLS if self.page.shown(c)], [])

    def open_info(self):
        self.page.click("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open", "the info")
        self.assertIn("frmInfo", self.open_dialogs())

    def test_info(self):
        self.open()
        self.open_info()
        self.assertIn("Lernspiel: 12 Kelvore (a.)", self.page.evaluate(
            "document.getElementById('frmInfo').innerText"))
        logos = self.page.evaluate("[...document.querySelectorAll('#frmInfo img')]"
                                   ".map(i => [i.complete, i.naturalWidth, i.naturalHeight])")
        self.assertEqual(logos, [[True, 200, 45]])
        self.open_info()
        self.assertEqual(self.open_dialogs(), ["frmInfo"])
        # A key that yields a character closes it; one that yields none leaves it open.
        for key, closes in [("ArrowDown", False), ("F2", False), ("Shift", False), ("a", True),
                            ("Space", True), ("Enter", True), ("Escape", True)]:
            with self.subTest(key=key):
                if "frmInfo" not in self.open_dialogs():
                    self.open_info()
                self.page.key(key)
                if closes:
                    self.page.wait("!document.getElementById('frmInfo').open", "the info to close")
                else:
                    # A key event is handled before the protocol's answer to the next one.
                    self.page.key("ArrowUp")
                    self.assertIn("frmInfo", self.open_dialogs())
        # A key pressed while the form has the focus does not close it.
        self.open_info()
        self.page.click("Start")
        self.assertEqual(self.page.focused(), "Start")
        self.page.key("a")
        self.page.key("ArrowUp")
        self.assertIn("frmInfo", self.open_dialogs())


def reference_role(page: Page, markup: str) -> str:
    """The role this Chromium gives a plain element of that markup: the roles' names are the
    browser's, not the test's."""
    page.evaluate("(() => { const t = document.createElement('template'); t.innerHTML = %s;"
                  " const e = t.content.firstElementChild; e.id = 'kelvore-reference';"
                  " document.body.append(e); if (e.show) e.show(); })()" % json.dumps(markup))
    try:
        return page.accessibility_tree().by_dom[page.backend_node("kelvore-reference")]["role"][
            "value"]
    finally:
        page.evaluate("document.getElementById('kelvore-reference').remove()")


class AccessibilityTest(BrowserCase):
    """What a screen reader gets, from Chromium's accessibility tree."""

    def node(self, tree, element_id: str) -> dict:
        return tree.by_dom[self.page.backend_node(element_id)]

    def assertListsNamedByTheirRows(self):
        placed = self.rows()
        tree = self.page.accessibility_tree()
        # A screen reader reads the name without the captions' leading blank.
        names = {row: tree.value(self.node(tree, "cbo%d" % row), "name").strip() for row in ROWS}
        self.assertEqual(names, {row: CAPTIONS[item - 1].strip() for row, item in placed.items()})

    def live_regions_saying(self, tree, words: str) -> set[str]:
        """The live regions (polite or assertive) that hold a text with the words."""
        regions = set()
        for node in tree.find(lambda n: words in (tree.value(n, "name") or "")):
            for above in tree.ancestors(node):
                if tree.property(above, "live") in ("polite", "assertive"):
                    regions.add(above["nodeId"])
                    break
        return regions

    def test_lists_named_by_their_rows(self):
        self.open()
        combo = reference_role(self.page, "<select><option>1.</option></select>")
        tree = self.page.accessibility_tree()
        for row in ROWS:
            self.assertEqual(self.node(tree, "cbo%d" % row)["role"]["value"], combo)
        self.assertListsNamedByTheirRows()
        self.page.click("Start")
        self.page.wait("document.getElementById('cbo1').selectedIndex > 0", "the deal")
        self.assertListsNamedByTheirRows()
        self.page.click("Start")
        self.assertListsNamedByTheirRows()

    def test_controls_named_by_their_captions(self):
        self.open()
        tree = self.page.accessibility_tree()
        button = reference_role(self.page, "<button>x</button>")
        for element_id, name in [("Start", "Spiel starten"), ("cmdStop", "Fertig"),
                                 ("cmdSpielregeln", "Spielregeln"), ("mnuSpiel", "Spiel"),
                                 ("mnuInfo", "Info")]:
            node = self.node(tree, element_id)
            self.assertEqual(tree.value(node, "name"), name)
        for element_id in ("Start", "cmdStop", "cmdSpielregeln"):
            self.assertEqual(self.node(tree, element_id)["role"]["value"], button)

    def test_result_announced_once(self):
        self.open()
        self.page.click("cmdStop")
        self.page.wait("document.getElementById('lblFehleranzahl').checkVisibility()", "the count")
        tree = self.page.accessibility_tree()
        self.assertEqual(len(self.live_regions_saying(tree, "Noch 12 Fehler")), 1,
                         "the error count is not in one live region")
        self.win_by_mouse()
        self.page.wait("document.getElementById('lblrichtigfalsch').checkVisibility()", "the win")
        tree = self.page.accessibility_tree()
        self.assertEqual(len(self.live_regions_saying(tree, "Richtig!")), 1,
                         "the result is not in one live region")

    def test_dialogs_announced_as_dialogs(self):
        self.open()
        dialog = reference_role(self.page, "<dialog>x</dialog>")
        for opener, element_id, name in [("cmdSpielregeln", "frmSpielregeln", "Spielregeln"),
                                         ("mnuInfo", "frmInfo", "Info")]:
            with self.subTest(element_id):
                self.page.click(opener)
                self.page.wait("document.getElementById(%s).open" % json.dumps(element_id))
                tree = self.page.accessibility_tree()
                node = self.node(tree, element_id)
                self.assertEqual(node["role"]["value"], dialog)
                self.assertEqual(tree.value(node, "name"), name)


# The controls a finger must hit.
CONTROLS = (["cbo%d" % row for row in ROWS] + ["Start", "cmdStop", "cmdSpielregeln", "mnuSpiel",
                                               "mnuInfo"])
# The least width and height of a control in CSS pixels of the screen, WCAG 2.2's minimum target
# size (without its exception for small targets spaced apart: a finger needs the size itself).
TARGET = 24


class PhoneTest(BrowserCase):
    """A phone's screen: 360 CSS pixels wide, touch."""

    def prepare(self):
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True})
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True,
                                                              "maxTouchPoints": 5})

    def on_screen(self, element_id: str) -> dict:
        """The control's box in CSS pixels of the screen, the page's zoom applied."""
        r = self.page.rect(element_id)
        scale = self.page.evaluate("visualViewport.scale")
        return {k: v * scale for k, v in r.items()}

    def assertNoSidewaysScroll(self):
        width = self.page.evaluate("document.documentElement.scrollWidth * visualViewport.scale")
        self.assertLessEqual(width, 360.5, "the page scrolls sideways")

    def test_fits_the_width(self):
        self.open()
        self.assertNoSidewaysScroll()
        form = self.on_screen("Kelvor")
        form = [form["x"], form["x"] + form["width"]]
        self.assertGreaterEqual(form[0], 0)
        self.assertLessEqual(form[1], 360)
        self.assertGreater(form[1] - form[0], 300, "the form does not use the width")
        self.assertCaptionsWhole()
        self.page.tap("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules after a tap")
        self.page.tap("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open", "the info after a tap")
        self.assertTextsInsideTheirFrames()

    def test_every_control_large_enough_to_tap(self):
        self.open()
        small = ["%s %.1fx%.1f" % (c, b["width"], b["height"])
                 for c, b in ((c, self.on_screen(c)) for c in CONTROLS)
                 if min(b["width"], b["height"]) < TARGET - 0.5]
        self.assertEqual(small, [], "too small to tap")

    def test_pictures_sharp(self):
        """On a screen of 3 device pixels to the CSS pixel, each picture brings at least two
        pixels of its own for each CSS pixel it covers."""
        self.open()
        self.page.tap("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open", "the info after a tap")
        self.page.wait("[...document.images].every(i => i.complete)", "the pictures")
        # An image's naturalWidth is in CSS pixels, after its srcset's density: the file chosen
        # is measured alone.
        blurred = self.page.evaluate(
            "(async () => { const out = [];"
            " for (const i of [...document.images].filter(i => i.checkVisibility())) {"
            "  const file = new Image(); file.src = i.currentSrc; await file.decode();"
            "  const wide = i.getBoundingClientRect().width * visualViewport.scale;"
            "  if (file.naturalWidth < 2 * wide - 1) out.push([i.currentSrc, file.naturalWidth,"
            "                                                wide]); }"
            " return out; })()")
        self.assertEqual(self.page.evaluate("document.images.length"), 3)
        self.assertEqual(blurred, [])

    def test_taps_play(self):
        self.open()
        self.page.tap("cmdStop")
        self.page.wait("document.getElementById('lblFehleranzahl').checkVisibility()",
                       "the count after a tap")
        self.assertStatus(errors=" Noch 12 Fehler")
        self.page.tap("Start")
        self.page.wait("document.getElementById('cbo1').selectedIndex > 0", "the deal after a tap")
        self.assertStatus()
        self.assertLabelsBesideTheirLists()
        self.page.tap("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open", "the info after a tap")
        self.page.key("a")
        self.page.wait("!document.getElementById('frmInfo').open", "the info to close")
        self.page.tap("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open", "the rules after a tap")
        dialog = self.on_screen("frmSpielregeln")
        dialog = [dialog["x"], dialog["x"] + dialog["width"]]
        self.assertGreaterEqual(dialog[0], 0)
        self.assertLessEqual(dialog[1], 360, "the rules do not fit the screen")
        self.assertNoSidewaysScroll()


# Every text on the screen that nothing covers, one box a line, in CSS pixels of the viewport,
# cut to what scrolled boxes show; the lists' shown entries, which are no text of the page, as
# the lists' inner boxes.
VISIBLE_TEXTS = r"""(() => {
  const out = [];
  const clip = (e, r) => {
    for (let a = e; a && a !== document.documentElement; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
        const c = a.getBoundingClientRect();
        const x = Math.max(r.x, c.x), y = Math.max(r.y, c.y);
        r = {x, y, width: Math.min(r.x + r.width, c.x + c.width) - x,
             height: Math.min(r.y + r.height, c.y + c.height) - y};
      }
    }
    return r;
  };
  const topmost = (e, r) => {
    const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
    return hit && (hit === e || e.contains(hit) || hit.contains(e));
  };
  const name = e => {
    const dialog = e.closest('dialog'), near = e.closest('[id]');
    return (dialog && dialog !== near ? dialog.id + ' ' : '') + (near ? near.id : e.tagName);
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let n;
  while ((n = walker.nextNode())) {
    const e = n.parentElement;
    if (!n.data.trim() || !e.checkVisibility({visibilityProperty: true}) ||
        e.closest('select, script, style, template')) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    for (const line of range.getClientRects()) {
      const r = clip(e, line);
      if (r.width < 4 || r.height < 4 || !topmost(e, r)) continue;
      out.push({name: name(e) + ': ' + n.data.trim().slice(0, 30),
                x: r.x, y: r.y, width: r.width, height: r.height});
    }
  }
  for (const s of document.querySelectorAll('select')) {
    const r = s.getBoundingClientRect();
    if (!s.checkVisibility() || s.selectedIndex <= 0 || !topmost(s, r)) continue;
    out.push({name: s.id, x: r.x + 3, y: r.y + 3, width: r.width - 6, height: r.height - 6});
  }
  return out;
})()"""


class ColourTest(BrowserCase):
    """Every text reads at 4.5 : 1 or more, measured on screenshots, in the light and dark
    schemes and with forced colours; the system's colours where the form leaves them open."""

    def prepare(self):
        # Room for the form and both dialogs beside it, so that every text is on the screenshot.
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 1024, "deviceScaleFactor": 1, "mobile": False})

    def emulate(self, feature: str, value: str):
        self.page.send("Emulation.setEmulatedMedia", {"features": [{"name": feature,
                                                                     "value": value}]})

    def readings(self) -> list[tuple[str, contrast.Reading]]:
        texts = self.page.evaluate(VISIBLE_TEXTS)
        self.assertTrue(texts)
        scale = self.page.evaluate("devicePixelRatio")
        shot = contrast.Screenshot.of_png(self.page.screenshot())
        out = []
        for t in texts:
            # Whole device pixels inside the box, so that no neighbour's edge counts.
            x0, y0 = int(t["x"] * scale + 0.999), int(t["y"] * scale + 0.999)
            x1, y1 = int((t["x"] + t["width"]) * scale), int((t["y"] + t["height"]) * scale)
            out.append((t["name"], contrast.text_contrast(shot.region(x0, y0, x1 - x0, y1 - y0))))
        return out

    def check_every_text(self, state: str, must_show: list[str]):
        readings = self.readings()
        names = " ".join(name for name, _ in readings)
        for element_id in must_show:
            self.assertIn(element_id, names, "%s: %s was not measured" % (state, element_id))
        low = ["%s: %s" % (name, r) for name, r in readings if r.ratio < contrast.MINIMUM]
        self.assertEqual(low, [], "%s: text reads at less than %.1f : 1" % (state,
                                                                            contrast.MINIMUM))
        return readings

    def walk_through_states(self):
        """The form at start, with a game's lists set, with errors, won, and with each dialog;
        yields each state's readings."""
        self.open()
        yield self.check_every_text("start", LABELS + ["Start", "cmdStop", "cmdSpielregeln",
                                                       "mnuSpiel", "mnuInfo"])
        self.page.click("cmdStop")
        self.page.wait("document.getElementById('lblFehleranzahl').checkVisibility()")
        yield self.check_every_text("errors", ["lblFehleranzahl"])
        self.page.click("Start")
        self.page.wait("document.getElementById('cbo1').selectedIndex > 0")
        yield self.check_every_text("game", ["cbo%d" % row for row in ROWS])
        placed = self.rows()
        self.page.evaluate("(() => { const placed = %s; for (const [row, item] of"
                           " Object.entries(placed)) document.getElementById('cbo' + row)"
                           ".selectedIndex = item; })()" % json.dumps(placed))
        self.page.click("cmdStop")
        self.page.wait("document.getElementById('Zeit').checkVisibility()")
        yield self.check_every_text("won", ["lblrichtigfalsch", "Zeit"])
        self.page.click("cmdSpielregeln")
        self.page.wait("document.getElementById('frmSpielregeln').open")
        yield self.check_every_text("rules", ["frmSpielregeln"])
        self.page.click("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open")
        yield self.check_every_text("info", ["frmInfo"])

    def button_face(self) -> contrast.RGB:
        r = self.page.rect("cmdSpielregeln")
        shot = contrast.Screenshot.of_png(self.page.screenshot())
        scale = self.page.evaluate("devicePixelRatio")
        return contrast.text_contrast(shot.region(int(r["x"] * scale) + 3, int(r["y"] * scale) + 3,
                                                  int(r["width"] * scale) - 6,
                                                  int(r["height"] * scale) - 6)).back

    def test_light_scheme(self):
        self.emulate("prefers-color-scheme", "light")
        for _ in self.walk_through_states():
            pass
        self.assertGreater(contrast.relative_luminance(self.button_face()), 0.4)

    def test_dark_scheme(self):
        self.emulate("prefers-color-scheme", "dark")
        for _ in self.walk_through_states():
            pass
        # The buttons' colours are left to the system: dark in a dark scheme.
        self.assertLess(contrast.relative_luminance(self.button_face()), 0.2)

    def test_forced_colours(self):
        self.emulate("forced-colors", "active")
        for readings in self.walk_through_states():
            fixed = ["%s: %s" % (name, r) for name, r in readings if r.back in FIXED_COLOURS]
            self.assertEqual(fixed, [], "text on the form's own colours under forced colours")


class OriginTest(BrowserCase):
    """The page loads only its own files, forbids the rest and keeps nothing."""

    def play_everything(self):
        self.open()
        self.page.click("Start")
        self.page.click("cmdStop")
        self.page.click("cmdSpielregeln")
        self.page.click("mnuInfo")
        self.page.wait("document.getElementById('frmInfo').open")
        self.page.wait("[...document.images].every(i => i.complete)", "the pictures")

    def test_only_its_own_files(self):
        self.play_everything()
        urls = [r["request"]["url"] for r in self.page.events("Network.requestWillBeSent")]
        self.assertTrue(urls)
        elsewhere = [u for u in urls if not (u.startswith(self.site.origin + "/") or
                                             u.startswith(("data:", "blob:")))]
        self.assertEqual(elsewhere, [])
        self.assertEqual(self.page.events("Network.loadingFailed"), [],
                         "a file of the page did not load")

    def test_policy_forbids_the_rest(self):
        self.play_everything()
        policy = self.page.evaluate(
            "[...document.querySelectorAll('meta[http-equiv]')].filter(m =>"
            " m.httpEquiv.toLowerCase() === 'content-security-policy').map(m => m.content)")
        self.assertEqual(len(policy), 1, "no Content-Security-Policy in the page itself")
        # Another origin on this machine, asked for every kind of file; nothing may reach it.
        other = Site(SITE)
        self.addCleanup(other.close)
        kinds = {"fetch": "fetch(%s).catch(() => {})",
                 "img": "(() => { const i = new Image(); i.src = %s; document.body.append(i); })()",
                 "script": "(() => { const s = document.createElement('script'); s.src = %s;"
                           " document.body.append(s); })()",
                 "style": "(() => { const l = document.createElement('link'); l.rel ="
                          " 'stylesheet'; l.href = %s; document.head.append(l); })()",
                 "frame": "(() => { const f = document.createElement('iframe'); f.src = %s;"
                          " document.body.append(f); })()"}
        self.page.evaluate("window.kelvoreViolations = [];"
                           " document.addEventListener('securitypolicyviolation',"
                           " e => kelvoreViolations.push(e.blockedURI))")
        for kind, script in kinds.items():
            self.page.evaluate(script % json.dumps("%s/%s-from-elsewhere" % (other.origin, kind)))
        # Until every request is refused, or one gets through.
        wait_until(lambda: other.paths or self.page.evaluate(
            "kelvoreViolations.length >= %d" % len(kinds)), "every request refused", TIMEOUT)
        self.assertEqual(other.paths, [], "requests reached another origin")

    def test_keeps_nothing(self):
        self.play_everything()
        kept = self.page.evaluate(
            "(async () => ({local: localStorage.length, session: sessionStorage.length,"
            " cookies: document.cookie, databases: (await indexedDB.databases()).length,"
            " caches: (await caches.keys()).length,"
            " workers: (await navigator.serviceWorker.getRegistrations()).length}))()")
        self.assertEqual(kept, {"local": 0, "session": 0, "cookies": "", "databases": 0,
                                "caches": 0, "workers": 0})


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
