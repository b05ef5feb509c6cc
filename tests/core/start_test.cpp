/*
 * Tests how a game starts. drawRows turns each random value u into a row and draws again while
 * that row is taken or u lies outside [0, 1); startGame seeds the generator, moves the item labels
 * to the drawn rows, restarts the stopwatch and resets which controls are shown. Fixed value lists
 * and a fake counter pin every draw and every tick read, while two tests use the clock-seeded
 * generator over many deals.
 */
#include "case_name.h"
#include "fakes.h"
#include "game/play.h"
#include "plain_board.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <set>

using namespace game;

namespace {

TEST(DrawRows, RedrawsUntilTheRowIsFree) {
    // Item 2 hits item 1's row once; item 12 keeps drawing until it finds the one row left.
    auto random(fakes::drawing({5, 5, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 1, 5, 11, 12}));
    // Items 1 to 11 take rows 5, 3, 1, 2, 4 and 6 to 11, skipping the second 5; item 12 then
    // rejects 1, 5 and 11 before 12.
    const auto rows = drawRows(random);
    const std::array<std::int16_t, 12> expected{5, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(rows, expected);
    // No value is left over, so drawRows read exactly the 16 values and stopped once every item
    // had a row.
    EXPECT_EQ(random.left(), 0u);
}

// One boundary case: a value u and the row it must give to the first item.
struct Draw {
    const char* name;
    float u;
    int row;
};

void PrintTo(const Draw& d, std::ostream* os) {
    *os << "u = " << std::setprecision(9) << d.u << " draws row " << d.row;
}

class SingleDraw : public testing::TestWithParam<Draw> {};

TEST_P(SingleDraw, IsTheWholePartOfTwelveTimesUPlusOne) {
    // The tested u comes first, then one value for each other row, so the remaining eleven items
    // find free rows and the generator never runs out.
    std::vector<float> values{GetParam().u};
    for (int r = 1; r <= 12; ++r) {
        if (r != GetParam().row) {
            values.push_back(fakes::valueForRow(r));
        }
    }
    fakes::Random random(values);
    // Only the first item's row is checked.
    EXPECT_EQ(drawRows(random)[0], GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, SingleDraw,
                         testing::Values(Draw{"Zero", 0.0f, 1},
                                         Draw{"JustBelowAQuarter", std::nextafter(0.25f, 0.0f), 3},
                                         Draw{"AQuarter", 0.25f, 4}, Draw{"AHalf", 0.5f, 7},
                                         Draw{"ThreeQuarters", 0.75f, 10},
                                         Draw{"JustBelowOne", std::nextafter(1.0f, 0.0f), 12}),
                         fakes::CaseName());

TEST(DrawRows, ValuesOutsideTheUnitIntervalAreDrawnAgain) {
    // 1.0 and −0.5 lie outside [0, 1) and NaN is no number, so all three are drawn again before
    // row 4 is accepted.
    std::vector<float> values{1.0f, -0.5f, NAN};
    for (int r = 4; r <= 12; ++r) {
        values.push_back(fakes::valueForRow(r));
    }
    for (int r = 1; r <= 3; ++r) {
        values.push_back(fakes::valueForRow(r));
    }
    fakes::Random random(values);
    const auto rows = drawRows(random);
    // Item 1 gets row 4, so the three bad values were skipped; rows 4 to 12 fill items 1 to 9 and
    // rows 1 to 3 the last three.
    EXPECT_EQ(rows[0], 4);
    EXPECT_EQ(rows[11], 3);
}

// A board, a fake counter at 1000 ticks a second and a stopwatch reading that counter.
struct Started : testing::Test {
    fakes::PlainBoard board;
    // Calibrieren samples 10 and 20, Start 30; a later Halt takes 1030.
    fakes::Counter counter{1000, {10, 20, 30, 1030}};
    timing::xTimer stopwatch{counter};
};

TEST_F(Started, DealsTheDrawnRowsAndRestartsTheStopwatch) {
    for (int row = 1; row <= 12; ++row) {
        // Every list is set to index 0 first, so the test sees what startGame leaves there.
        board.setListIndex(row, 0);
    }
    // Rows drawn in reverse order, so item i lands in row 13 − i.
    auto random(fakes::drawing({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    startGame(board, stopwatch, random);

    EXPECT_EQ(random.seeds(), 1);
    for (int i = 1; i <= 12; ++i) {
        // Item 1 ends in row 12 and item 12 in row 1.
        EXPECT_EQ(board.itemTop(i), static_cast<float>(rowTop(13 - i))) << "item " << i;
        EXPECT_EQ(board.itemLeft(i), 120.0f);
        // After the deal each row's list reads back as that row's ordinal text.
        EXPECT_EQ(board.listText(i), std::string(ordinalText(i))) << "row " << i;
    }
    EXPECT_TRUE(board.stopVisible());
    EXPECT_FALSE(board.status(StatusLabel::Result).visible);
    EXPECT_FALSE(board.status(StatusLabel::ErrorCount).visible);
    EXPECT_FALSE(board.status(StatusLabel::Time).visible);

    // Calibration samples 10 and 20, an offset of 10 ticks or 0.010 s; Start samples 30.
    EXPECT_EQ(counter.reads(), 3) << "Calibrieren reads twice, Start once";
    stopwatch.Halt();
    // Halt reads 1030: (1030 − 30) / 1000 − 0.010 = 0.990 s.
    EXPECT_DOUBLE_EQ(stopwatch.RunTime(), 1.0 - 0.010);
}

TEST_F(Started, AfterAWinShowsFertigAgainAndHidesTheResult) {
    // Puts the board into a won state by hand: stop hidden, result and time shown with their
    // captions.
    board.setStopVisible(false);
    board.setStatusVisible(StatusLabel::Result, true);
    board.setStatusCaption(StatusLabel::Result, kRichtig);
    board.setResultBackColour(kGreen);
    board.setStatusVisible(StatusLabel::Time, true);
    board.setStatusCaption(StatusLabel::Time, " Zeit 3.00 s");

    auto random(fakes::drawing({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    startGame(board, stopwatch, random);

    EXPECT_TRUE(board.stopVisible());
    EXPECT_FALSE(board.status(StatusLabel::Result).visible);
    EXPECT_FALSE(board.status(StatusLabel::Time).visible);
    // Captions and colour are left as they were; the next check rewrites them.
    EXPECT_EQ(board.resultCaption(), kRichtig);
    EXPECT_EQ(board.status(StatusLabel::Result).backColour, kGreen);
    EXPECT_EQ(board.status(StatusLabel::Time).caption, " Zeit 3.00 s");
}

// 500 deals with the clock-seeded generator and a stopwatch with no fake counter passed in.
TEST(StartGame, EveryDealPutsTwelveLabelsIntoTwelveRows) {
    fakes::PlainBoard board;
    timing::xTimer stopwatch;
    ClockSeededRandom random;
    std::set<int> firstRows;
    for (int game = 0; game < 500; ++game) {
        startGame(board, stopwatch, random);
        std::set<float> tops;
        for (int i = 1; i <= 12; ++i) {
            const float top = board.itemTop(i);
            EXPECT_EQ(board.itemLeft(i), 120.0f);
            // Row tops are 1080 + 480k; k = 11 gives 6360, so the range checks allow the twelve
            // rows and no others.
            EXPECT_EQ(std::fmod(top - 1080.0f, 480.0f), 0.0f);
            EXPECT_GE(top, 1080.0f);
            EXPECT_LE(top, 6360.0f);
            tops.insert(top);
        }
        // Twelve distinct tops mean each row holds exactly one item label.
        ASSERT_EQ(tops.size(), 12u) << "game " << game;
        firstRows.insert(static_cast<int>(board.itemTop(1)));
    }
    // Over all deals item 1 must have been dealt into each of the twelve rows at least once.
    EXPECT_EQ(firstRows.size(), 12u) << "item 1 reaches every row over many deals";
}

// 100000 draws must all lie in [0, 1) and come close to both ends.
TEST(ClockSeededRandom, StaysWithinTheUnitInterval) {
    ClockSeededRandom random;
    random.seedFromClock();
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int n = 0; n < 100000; ++n) {
        const float u = random.next();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    // The lowest draw must fall below 0.001 and the highest above 0.999.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

} // namespace
