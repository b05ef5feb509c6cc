/*
 * Checks the static layout tables of the main, rules and info windows, and the colour helpers. One
 * parameterised suite runs the same rules over each window: unique names, frames listed before the
 * controls on them, tab indexes forming 0 to n−1, every control inside its container, no overlap
 * between fixed controls, and a focus cycle that follows the tab indexes. The main-window tests
 * then place each item label in every row, pin the exact tab order and find the board's controls
 * by the names the game uses. The colour tests check how channels are packed, the contrast ratio
 * and the choice of a readable text colour.
 */
#include "case_name.h"
#include "form/colour.h"
#include "form/form.h"
#include "game/items.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using form::Colour;
using form::Control;
using form::Kind;
using form::Window;

// A rectangle in client coordinates; the right and bottom edges, left + width and top + height,
// lie just outside it.
struct Rect {
    int left, top, width, height;
};

// Overlap needs each rectangle to start before the other ends, on both axes, so edges that only
// touch do not count: a at left 0, width 100 and b at left 100 fail 100 < 100.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// A control's rectangle in its window's client area, where a frame's controls count from the
// frame's corner.
Rect onWindow(const Window& window, const Control& c) {
    Rect r{c.left, c.top, c.width, c.height};
    // A control on a frame has coordinates that count from the frame's corner, so the frame's own
    // left and top are added.
    if (!c.container.empty()) {
        // Looks the container up by name; an unknown name throws std::out_of_range, as the
        // main-window test for "cbo13" shows.
        const Control& frame = form::control(window, c.container);
        r.left += frame.left;
        r.top += frame.top;
    }
    return r;
}

// True when the control carries the label name of any item in game::kItems; these labels move
// between rows during play, so the fixed-position checks leave them out.
bool isItemLabel(const Control& c) {
    return std::ranges::any_of(game::kItems,
                               [&](const game::Item& it) { return it.labelName == c.name; });
}

// Pairs a display name with one of the static windows; PrintTo below prints only the name.
struct NamedWindow {
    std::string name;
    const Window* window;
};

// Lets GoogleTest print the parameter as its window name instead of its raw bytes.
void PrintTo(const NamedWindow& w, std::ostream* os) {
    *os << w.name;
}

// window() dereferences the pointer held in the current parameter.
class EveryWindow : public testing::TestWithParam<NamedWindow> {
protected:
    const Window& window() const { return *GetParam().window; }
};

TEST_P(EveryWindow, NamesAreUniqueAndContainersAreFramesBeforeThem) {
    std::set<std::string_view> seen;
    for (const Control& c : window().controls) {
        // insert reports false in .second when the name is already in the set, so any repeat fails
        // here.
        EXPECT_TRUE(seen.insert(c.name).second) << c.name << " twice";
        if (!c.container.empty()) {
            // A front end creates the controls in order, so the frame must come first.
            EXPECT_TRUE(seen.contains(c.container)) << c.name << " before its container";
            // The container must also be a Frame; onWindow and the containment test assume its
            // children count from its corner.
            EXPECT_EQ(form::control(window(), c.container).kind, Kind::Frame) << c.name;
        }
    }
}

// After sorting, position i must hold exactly i, so any gap or repeat shows up: {0, 2, 2} fails at
// i = 1.
TEST_P(EveryWindow, TabIndexesAreZeroToTheLastControlEachOnce) {
    std::vector<int> indexes;
    for (const Control& c : window().controls) {
        indexes.push_back(c.tabIndex);
    }
    std::ranges::sort(indexes);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        EXPECT_EQ(indexes[i], static_cast<int>(i));
    }
}

// The bound is the window's client area, or the frame's width and height for a control on a frame,
// since its coordinates then start at the frame's corner.
TEST_P(EveryWindow, EveryControlLiesWithinItsContainer) {
    for (const Control& c : window().controls) {
        int width = window().clientWidth;
        int height = window().clientHeight;
        if (!c.container.empty()) {
            width = form::control(window(), c.container).width;
            height = form::control(window(), c.container).height;
        }
        EXPECT_GE(c.left, 0) << c.name;
        EXPECT_GE(c.top, 0) << c.name;
        // The right edge may equal the bound: left + width ≤ width lets a control end flush with
        // its container.
        EXPECT_LE(c.left + c.width, width) << c.name;
        EXPECT_LE(c.top + c.height, height) << c.name;
    }
}

// The controls that stay where they are never overlap one another. A frame only backs the
// controls on it (and, in the info window, the logo in front of it), so it is left out.
TEST_P(EveryWindow, NoTwoFixedControlsOverlap) {
    const auto controls = window().controls;
    // j starts after i, so each unordered pair of controls is checked once.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            // Frames and item labels are skipped here; the item labels get their own check in
            // every row in the MainWindow test.
            if (a.kind == Kind::Frame || b.kind == Kind::Frame || isItemLabel(a) ||
                isItemLabel(b)) {
                continue;
            }
            // Both rectangles are brought into window coordinates first, so a control on a frame
            // is compared correctly with a top-level one.
            EXPECT_FALSE(overlap(onWindow(window(), a), onWindow(window(), b)))
                << a.name << " and " << b.name;
        }
    }
}

// Together the checks below mean every entry takes the focus, tab indexes strictly increase along
// the cycle, and its length equals the number of focusable controls, so none is left out or
// repeated.
TEST_P(EveryWindow, TheFocusCycleFollowsTheTabIndexesAndSkipsLabelsAndFrames) {
    const auto cycle = form::focusCycle(window());
    ASSERT_FALSE(cycle.empty());
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        EXPECT_TRUE(form::takesFocus(cycle[i]->kind)) << cycle[i]->name;
        if (i > 0) {
            EXPECT_LT(cycle[i - 1]->tabIndex, cycle[i]->tabIndex);
        }
    }
    // count_if yields a signed difference type, hence the cast of cycle.size() in the comparison.
    const auto focusable = std::ranges::count_if(
        window().controls, [](const Control& c) { return form::takesFocus(c.kind); });
    EXPECT_EQ(static_cast<std::ptrdiff_t>(cycle.size()), focusable);
}

// Each EveryWindow test runs once for each of the three windows.
INSTANTIATE_TEST_SUITE_P(Form, EveryWindow,
                         testing::Values(NamedWindow{"Main", &form::kMain},
                                         NamedWindow{"Rules", &form::kRules},
                                         NamedWindow{"Info", &form::kInfo}),
                         fakes::CaseName());

// An item label may stand in any row, so each is tried in every row against every control that
// stays put. Two labels never share a row, and one row's label ends above the next row's top.
TEST(MainWindow, NoItemLabelOverlapsAnotherControlInAnyRow) {
    for (const Control& label : form::kMain.controls) {
        if (!isItemLabel(label)) {
            continue;
        }
        // A label no taller than the row pitch cannot reach into the next row's label.
        EXPECT_LE(label.height, game::kRowPitch) << label.name;
        for (int row = 1; row <= game::kRowCount; ++row) {
            // Where the game puts the label for this row: left at kItemLeft, top at rowTop(row),
            // with the label's own size.
            const Rect moved{game::kItemLeft, game::rowTop(row), label.width, label.height};
            // Even in the last row the label must end inside the client area.
            EXPECT_LE(moved.top + moved.height, form::kMain.clientHeight);
            for (const Control& other : form::kMain.controls) {
                // Unlike the pairwise test, frames are included here, and onWindow places controls
                // on a frame in window coordinates.
                if (!isItemLabel(other)) {
                    EXPECT_FALSE(overlap(moved, onWindow(form::kMain, other)))
                        << label.name << " in row " << row << " and " << other.name;
                }
            }
        }
    }
}

// Collects the control names in focus order to compare with the exact tab sequence.
TEST(MainWindow, TabGoesFromStartThroughThreeRowsToFertigThenTheRestBackToStart) {
    std::vector<std::string_view> names;
    for (const Control* c : form::focusCycle(form::kMain)) {
        names.push_back(c->name);
    }
    // Start, then the first three lists, then cmdStop, then the other nine lists, the two pictures
    // and the rules button.
    const std::vector<std::string_view> expected{
        "Start", "cbo1",  "cbo2",     "cbo3",     "cmdStop",       "cbo4",
        "cbo5",  "cbo6",  "cbo7",     "cbo8",     "cbo9",          "cbo10",
        "cbo11", "cbo12", "Picture1", "Picture2", "cmdSpielregeln"};
    // Vector equality compares element by element, so both the order and the length must match.
    EXPECT_EQ(names, expected);
}

// Labels and frames never take the focus: the rules window's list and the info window's logo are
// the only controls there that do, and hold it when their window opens.
TEST(SecondaryWindows, TheOnlyControlThatTakesTheFocusHoldsIt) {
    // Each pair names a window and the one control in it expected to take the focus.
    for (const auto& [window, name] :
         {std::pair{&form::kRules, "List1"}, std::pair{&form::kInfo, "Picture1"}}) {
        const auto cycle = form::focusCycle(*window);
        // ASSERT stops this test before front() could be called on an empty cycle.
        ASSERT_EQ(cycle.size(), 1u) << window->name;
        EXPECT_EQ(cycle.front()->name, name);
    }
}

TEST(MainWindow, HoldsTheBoardsControlsUnderTheGamesNamesAsTheGameStarts) {
    // The windows find the board's controls by the names the game uses.
    for (const game::Item& it : game::kItems) {
        EXPECT_EQ(form::control(form::kMain, it.labelName).kind, Kind::Label) << it.labelName;
        EXPECT_TRUE(form::control(form::kMain, it.labelName).visible) << it.labelName;
    }
    for (int row = 1; row <= game::kRowCount; ++row) {
        // Rows count from 1 while kListNames counts from 0; .at throws if there are fewer names
        // than rows.
        const Control& list =
            form::control(form::kMain, game::kListNames.at(static_cast<std::size_t>(row - 1)));
        EXPECT_EQ(list.kind, Kind::DropDown);
        // Each list's top equals rowTop(row), so it stands level with whatever item label lies in
        // that row.
        EXPECT_EQ(list.top, game::rowTop(row)) << "level with its row";
    }
    // The result, error-count and time labels exist but start hidden.
    for (const char* name : {"lblrichtigfalsch", "lblFehleranzahl", "Zeit"}) {
        EXPECT_EQ(form::control(form::kMain, name).kind, Kind::Label) << name;
        EXPECT_FALSE(form::control(form::kMain, name).visible) << name;
    }
    EXPECT_EQ(form::control(form::kMain, "cmdStop").kind, Kind::Button);
    EXPECT_TRUE(form::control(form::kMain, "cmdStop").visible);
    // There are twelve lists, so "cbo13" is unknown and the lookup throws instead of returning
    // some default control.
    EXPECT_THROW(form::control(form::kMain, "cbo13"), std::out_of_range);
}

// Entries with an empty menu stand on the menu bar; each other one must name an entry that opens a
// submenu.
TEST(MainWindow, MenuEntriesSitUnderASubmenuOrOnTheBar) {
    for (const form::MenuEntry& entry : form::kMain.menus) {
        if (!entry.menu.empty()) {
            // menuEntry looks the parent up by name, so a dangling parent name fails here.
            EXPECT_TRUE(form::menuEntry(form::kMain, entry.menu).opensSubmenu) << entry.name;
            // Its name spells its path: the menu's name, then its own caption.
            EXPECT_EQ(entry.name, std::string(entry.menu) + std::string(entry.caption));
        }
    }
}

TEST(Colour, ChannelsStandBlueGreenRedFromTheTop) {
    const Colour c = Colour::rgb(0x12, 0x34, 0x56);
    // rgb stores red in the lowest byte, then green, then blue, with the top byte zero: rgb(0x12,
    // 0x34, 0x56) is 0x00563412.
    EXPECT_EQ(c.bgr, 0x00563412u);
    EXPECT_EQ(c.red(), 0x12);
    EXPECT_EQ(c.green(), 0x34);
    EXPECT_EQ(c.blue(), 0x56);
    // kDarkBlue has blue 0x40 and no red.
    EXPECT_EQ(form::kDarkBlue.blue(), 0x40);
    EXPECT_EQ(form::kDarkBlue.red(), 0);
}

// The ratio does not depend on argument order, as the two black-and-white checks show.
TEST(Contrast, RunsFromOneForEqualColoursToTwentyOneForBlackAndWhite) {
    EXPECT_DOUBLE_EQ(form::contrastRatio(form::kBlack, form::kWhite), 21.0);
    EXPECT_DOUBLE_EQ(form::contrastRatio(form::kWhite, form::kBlack), 21.0);
    EXPECT_DOUBLE_EQ(form::contrastRatio(Colour{0x00563412}, Colour{0x00563412}), 1.0);
    // Yellow on black reaches about 19.56, close to the 21 maximum.
    EXPECT_NEAR(form::contrastRatio(form::kYellow, form::kBlack), 19.56, 0.01);
    // Green weighs most, blue least: pure green is far lighter than pure blue.
    EXPECT_GT(form::relativeLuminance(Colour::rgb(0, 255, 0)),
              form::relativeLuminance(Colour::rgb(255, 0, 0)));
    EXPECT_GT(form::relativeLuminance(Colour::rgb(255, 0, 0)),
              form::relativeLuminance(Colour::rgb(0, 0, 255)));
}

// One case: the text colour the system offers, the background, and the text colour that must be
// chosen.
struct Readable {
    std::string name;
    Colour systemText;
    Colour back;
    Colour expected;
};

void PrintTo(const Readable& r, std::ostream* os) {
    *os << r.name;
}

class ReadableText : public testing::TestWithParam<Readable> {};

TEST_P(ReadableText, KeepsTheSystemsTextWhereItReadsOtherwiseBlackOrWhite) {
    const Readable& r = GetParam();
    // readableTextColour keeps the system's colour when it reads well enough on the background,
    // otherwise picks black or white.
    const Colour text = form::readableTextColour(r.systemText, r.back);
    EXPECT_EQ(text.bgr, r.expected.bgr);
    // Whatever colour is chosen must reach kReadableContrast against the background.
    EXPECT_GE(form::contrastRatio(text, r.back), form::kReadableContrast);
}

// 0x76 grey on white passes and stays, 0x77 fails and becomes black; on mid grey 0x80 white fails
// and black is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableText,
    testing::Values(Readable{"BlackOnYellowStays", form::kBlack, form::kYellow, form::kBlack},
                    Readable{"LightTextOnYellowTurnsBlack", Colour::rgb(0xEE, 0xEE, 0xEE),
                             form::kYellow, form::kBlack},
                    Readable{"LightTextOnDarkBlueStays", Colour::rgb(0xEE, 0xEE, 0xEE),
                             form::kDarkBlue, Colour::rgb(0xEE, 0xEE, 0xEE)},
                    Readable{"BlackOnDarkRedTurnsWhite", form::kBlack, Colour{game::kDarkRed},
                             form::kWhite},
                    // 4.54 : 1 on white is enough, 4.48 : 1 is not.
                    Readable{"GreyJustReadableStays", Colour::rgb(0x76, 0x76, 0x76), form::kWhite,
                             Colour::rgb(0x76, 0x76, 0x76)},
                    Readable{"GreyJustTooLightTurnsBlack", Colour::rgb(0x77, 0x77, 0x77),
                             form::kWhite, form::kBlack},
                    Readable{"OnMidGreyBlackReadsBetter", form::kWhite,
                             Colour::rgb(0x80, 0x80, 0x80), form::kBlack}),
    fakes::CaseName());

} // namespace
