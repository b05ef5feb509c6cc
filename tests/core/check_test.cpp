/*
 * Drives checkAssignment and startGame on a PlainBoard with a fake counter behind the stopwatch.
 * The parameterised Check suite sets item tops and list indexes from each CheckCase, checks once
 * and compares every status label and the stop button with the case. The Game fixture plays
 * sequences such as a check, a change and a later check, or a dealt start, pushing a counter
 * record with halts before each check.
 */
#include "case_name.h"
#include "fakes.h"
#include "game/play.h"
#include "plain_board.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

using namespace game;

namespace {

// One check on a board that is set up from the case: where items stand and what rows show.
struct CheckCase {
    const char* name;
    std::map<int, int> tops;               // item -> top in twips; others stay home
    std::map<int, std::int16_t> listIndex; // row -> index; -2 means "own ordinal" for all
    const char* errorCaption;              // nullptr when the error count is hidden
    bool won;
};

constexpr std::int16_t kOwn = -2;

// GoogleTest calls this to print a case in failure messages, so a failing case shows its setup and
// expected outcome instead of raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name << ": tops {";
    for (const auto& [item, top] : c.tops) {
        *os << " item " << item << " at " << top;
    }
    *os << " }, lists {";
    for (const auto& [row, index] : c.listIndex) {
        if (row == kOwn) {
            *os << " every row its own ordinal";
        } else {
            *os << " row " << row << " index " << index;
        }
    }
    *os << " } -> ";
    if (c.won) {
        *os << "won";
    } else {
        *os << '"' << (c.errorCaption ? c.errorCaption : "") << '"';
    }
}

class Check : public testing::TestWithParam<CheckCase> {
protected:
    fakes::PlainBoard board;
    fakes::Counter counter{1000, {0, 0, 0, 2500}};
    timing::xTimer stopwatch{counter};
    fakes::InvariantLocale locale;

    void SetUp() override {
        stopwatch.Calibrieren();
        stopwatch.Start();
    }
};

TEST_P(Check, ShowsTheErrorsOrTheWin) {
    const CheckCase& c = GetParam();
    for (const auto& [it, top] : c.tops) {
        board.moveItemLabel(it, kItemLeft, top);
    }
    // The kOwn pass runs before the single-row pass, so a case can number every row at home and
    // then change one, as SameOrdinalTwiceLeavesOneWrong does with row 12.
    for (int row = 1; row <= kRowCount; ++row) {
        if (c.listIndex.count(kOwn)) {
            board.setListIndex(row, static_cast<std::int16_t>(row - 1));
        }
    }
    for (const auto& [row, index] : c.listIndex) {
        if (row != kOwn) {
            board.setListIndex(row, index);
        }
    }

    checkAssignment(board, stopwatch, locale);

    const auto& result = board.status(StatusLabel::Result);
    const auto& errors = board.status(StatusLabel::ErrorCount);
    const auto& time = board.status(StatusLabel::Time);
    EXPECT_EQ(errors.visible, c.errorCaption != nullptr);
    if (c.errorCaption) {
        EXPECT_EQ(errors.caption, c.errorCaption);
    }
    EXPECT_EQ(result.visible, c.won);
    EXPECT_EQ(result.caption, c.won ? " Richtig!" : " Falsch!");
    // A loss leaves the back colour at its starting kDarkRed, since checkAssignment only sets it
    // on a win.
    EXPECT_EQ(result.backColour, c.won ? kGreen : kDarkRed);
    EXPECT_EQ(time.visible, c.won);
    // Every case builds the same counter, so each expects the same 2.50 s.
    EXPECT_EQ(time.caption, " Zeit 2.50 s") << "written on every check";
    EXPECT_EQ(board.stopVisible(), !c.won);
}

// SameOrdinalTwice sets row 12 to index 10, so rows 11 and 12 both show "11." and only item 12 is
// wrong; LabelBetweenRows puts item 5 at 3001, one twip below its row top 3000; OnlyOneListChosen
// numbers row 7 alone, leaving 11 wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    testing::Values(
        CheckCase{"HomeOrderNumberedWins", {}, {{kOwn, 0}}, nullptr, true},
        CheckCase{"NothingChosen", {}, {}, " Noch 12 Fehler", false},
        CheckCase{"TwoItemsSwapped", {{1, 1560}, {2, 1080}}, {{kOwn, 0}}, " Noch 2 Fehler", false},
        CheckCase{"OneOrdinalInEveryList",
                  {},
                  {{1, 0},
                   {2, 0},
                   {3, 0},
                   {4, 0},
                   {5, 0},
                   {6, 0},
                   {7, 0},
                   {8, 0},
                   {9, 0},
                   {10, 0},
                   {11, 0},
                   {12, 0}},
                  " Noch 11 Fehler",
                  false},
        CheckCase{
            "SameOrdinalTwiceLeavesOneWrong", {}, {{kOwn, 0}, {12, 10}}, " Noch 1 Fehler", false},
        CheckCase{
            "LabelBetweenRowsStandsInNone", {{5, 3001}}, {{kOwn, 0}}, " Noch 1 Fehler", false},
        CheckCase{"OnlyOneListChosen", {}, {{7, 6}}, " Noch 11 Fehler", false}),
    fakes::CaseName());

struct Game : testing::Test {
    fakes::PlainBoard board;
    fakes::Counter counter{1000, {0, 0, 0}};
    timing::xTimer stopwatch{counter};
    fakes::InvariantLocale locale;

    void halts(std::uint64_t tick) { counter.push(fakes::record(tick)); }
    void numberHome() {
        for (int row = 1; row <= kRowCount; ++row) {
            board.setListIndex(row, static_cast<std::int16_t>(row - 1));
        }
    }
    // Items 1 and 2 stand in each other's rows, every row numbered as its own.
    void checkTwoSwappedAfterOneSecond() {
        stopwatch.Calibrieren();
        stopwatch.Start();
        // Each of items 1 and 2 stands in a row whose list shows the other's ordinal, so exactly
        // these two are wrong.
        board.moveItemLabel(1, kItemLeft, rowTop(2));
        board.moveItemLabel(2, kItemLeft, rowTop(1));
        numberHome();
        halts(1000);
        checkAssignment(board, stopwatch, locale);
    }
};

TEST_F(Game, CheckingAgainGivesTheSameCountAndALaterTime) {
    checkTwoSwappedAfterOneSecond();
    // The second check reads tick 4000 as 4.00 s, later than the first; with two errors left the
    // time stays hidden.
    halts(4000);
    checkAssignment(board, stopwatch, locale);
    EXPECT_EQ(board.status(StatusLabel::ErrorCount).caption, " Noch 2 Fehler");
    EXPECT_EQ(board.status(StatusLabel::Time).caption, " Zeit 4.00 s");
    EXPECT_FALSE(board.status(StatusLabel::Time).visible);
}

TEST_F(Game, AWinHidesTheErrorCountButKeepsItsCaption) {
    checkTwoSwappedAfterOneSecond();

    // Row 1 now shows "2." where item 2 stands and row 2 shows "1." where item 1 stands, so all
    // twelve match.
    board.setListIndex(1, 1);
    board.setListIndex(2, 0);
    halts(7250);
    checkAssignment(board, stopwatch, locale);

    EXPECT_TRUE(board.status(StatusLabel::Result).visible);
    EXPECT_FALSE(board.status(StatusLabel::ErrorCount).visible);
    // The losing check's caption survives because checkAssignment writes it only while errors
    // remain.
    EXPECT_EQ(board.status(StatusLabel::ErrorCount).caption, " Noch 2 Fehler");
    EXPECT_EQ(board.status(StatusLabel::Time).caption, " Zeit 7.25 s");
    EXPECT_FALSE(board.stopVisible());
}

TEST_F(Game, ItemsDealtIntoTheirHomeRowsAreAlreadyRight) {
    // Items 1 and 12 land at home, the other ten one row further on.
    fakes::Random random({fakes::valueForRow(1), fakes::valueForRow(3), fakes::valueForRow(4),
                          fakes::valueForRow(5), fakes::valueForRow(6), fakes::valueForRow(7),
                          fakes::valueForRow(8), fakes::valueForRow(9), fakes::valueForRow(10),
                          fakes::valueForRow(11), fakes::valueForRow(2), fakes::valueForRow(12)});
    // startGame numbers every row with its own ordinal, so only items drawn into their home rows,
    // here 1 and 12, count as right.
    startGame(board, stopwatch, random);
    halts(500);
    checkAssignment(board, stopwatch, locale);
    EXPECT_EQ(board.status(StatusLabel::ErrorCount).caption, " Noch 10 Fehler");
}

// No start runs: the board begins with every item at home, so numbering the rows is enough to win,
// and tick 12346 is expected as 12.35 s, rounded to two places.
TEST_F(Game, ACheckBeforeAnyStartWithTheHomeOrderWins) {
    stopwatch.Calibrieren();
    stopwatch.Start();
    numberHome();
    halts(12346);
    checkAssignment(board, stopwatch, locale);
    EXPECT_EQ(board.resultCaption(), " Richtig!");
    EXPECT_EQ(board.status(StatusLabel::Time).caption, " Zeit 12.35 s");
}

} // namespace
