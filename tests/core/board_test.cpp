/*
 * Checks the plain board's starting state and the fixed layout and text tables: row tops, finding
 * a row by exact top, what a list index shows, the item data and the rules lines.
 */
#include "game/items.h"
#include "game/rules_text.h"
#include "plain_board.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

TEST(Board, StartsWithEveryItemInItsHomeRowAndNothingChosen) {
    const fakes::PlainBoard board;
    for (int i = 1; i <= kItemCount; ++i) {
        EXPECT_EQ(board.itemTop(i), static_cast<float>(rowTop(i))) << "item " << i;
        EXPECT_EQ(board.itemLeft(i), 120.0f);
        // -1 is the list index for nothing chosen, and listText then returns an empty string.
        EXPECT_EQ(board.listIndex(i), -1);
        EXPECT_EQ(board.listText(i), "") << "nothing chosen shows no text";
    }
    EXPECT_FALSE(board.status(StatusLabel::Result).visible);
    EXPECT_EQ(board.status(StatusLabel::Result).caption, "");
    // The result label starts on kDarkRed's value; checkAssignment only ever sets it to green.
    EXPECT_EQ(board.status(StatusLabel::Result).backColour, 0x000000C0u);
    EXPECT_FALSE(board.status(StatusLabel::ErrorCount).visible);
    // Unlike the captions checkAssignment writes, this starting one ends in a blank.
    EXPECT_EQ(board.status(StatusLabel::ErrorCount).caption, " Noch 12 Fehler ");
    EXPECT_FALSE(board.status(StatusLabel::Time).visible);
    EXPECT_EQ(board.status(StatusLabel::Time).caption, "");
    EXPECT_TRUE(board.stopVisible());
}

TEST(Board, RowTopsStepBy480FromTheFirstRow) {
    const int expected[] = {1080, 1560, 2040, 2520, 3000, 3480, 3960, 4440, 4920, 5400, 5880, 6360};
    for (int k = 1; k <= kRowCount; ++k) {
        EXPECT_EQ(rowTop(k), expected[k - 1]);
        // Multiples of 120 let rowAt and checkAssignment find rows by exact float comparison.
        EXPECT_EQ(rowTop(k) % 120, 0);
    }
}

TEST(Board, ALabelStandsInTheRowWhoseTopItHasAndInNoneBetween) {
    // 1079 and 1080.5 miss row 1 by a little, 1320 lies halfway between rows 1 and 2, and 6840 is
    // where a thirteenth row would start.
    const struct {
        float top;
        int row;
    } cases[] = {{1080.0f, 1}, {1560.0f, 2}, {6360.0f, 12}, {1079.0f, 0}, {1080.5f, 0},
                 {1320.0f, 0}, {0.0f, 0},    {6840.0f, 0},  {-1080.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(rowAt(c.top), c.row) << "top " << c.top;
    }
}

TEST(Board, ListIndexShowsTheEntryAfterIt) {
    fakes::PlainBoard board;
    board.setListIndex(7, 0);
    EXPECT_EQ(board.listText(7), "1.");
    board.setListIndex(7, 11);
    EXPECT_EQ(board.listText(7), "12.");
    board.setListIndex(7, -1);
    EXPECT_EQ(board.listText(7), "");
}

TEST(Items, OrdinalsAndCaptionsFollowTheCorrectOrder) {
    for (int i = 1; i <= kItemCount; ++i) {
        EXPECT_EQ(item(i).number, i);
        EXPECT_EQ(ordinalText(i), std::to_string(i) + ".");
        EXPECT_EQ(item(i).caption.substr(0, 8), " Kelvor ");
    }
    EXPECT_EQ(item(4).caption, " Kelvor Quarel-ul-Tessik (a.)");
    EXPECT_EQ(item(11).labelName, "lblBelatMoravi");
}

TEST(RulesText, HasFortyOneLinesEndingWithTheOrderByTab) {
    const auto lines = rulesLines();
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "Durch das Programm \"Lernspiel: 12 Kelvore (a.)\" ist das ");
    EXPECT_EQ(lines[10], "den  Auswahllisten neben den Namen die richtige Zahl zu ");
    EXPECT_EQ(lines[20], "das  durch \"Richtig!\" angezeigt. ");
    EXPECT_EQ(lines[25], "Viel Spa\xC3\x9F beim Spielen!");
    for (const int empty : {4, 9, 13, 23, 25, 27, 29}) {
        EXPECT_EQ(lines[static_cast<std::size_t>(empty - 1)], "") << "line " << empty;
    }
    EXPECT_EQ(lines[29], "1.\tKelvor Orun (a.)");
    EXPECT_EQ(lines[40], "12.\tKelvor Ystrel (a.)");
}

} // namespace
