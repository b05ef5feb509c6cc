/*
 * Deals and checks one round of the ordering game through Board alone, so the window and the
 * tests' plain record run the same code. startGame numbers each row with its own ordinal, seeds
 * the source before drawing, puts each item in a distinct random row and starts the stopwatch
 * last. checkAssignment matches each item's label top and each row's list text, then writes the
 * captions and halts the stopwatch.
 */
#include "game/play.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Maps u in [0, 1) onto rows 1 to 12: u = 0.5 gives floor(7.0) = 7, and the largest float below 1
// gives floor(12.99...) = 12; a NaN fails both comparisons.
std::int16_t drawRow(RandomSource& random) {
    const float u = random.next();
    if (!(u >= 0.0f && u < 1.0f)) {
        return 0; // not a row: the caller draws again
    }
    return static_cast<std::int16_t>(std::floor(12.0 * static_cast<double>(u) + 1.0));
}

} // namespace

std::array<std::int16_t, kItemCount> drawRows(RandomSource& random) {
    std::array<std::int16_t, kItemCount> rows{};
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // Rejects a draw outside 1 to 12, which covers drawRow's 0, and any row already given to
        // the items before index j.
        const auto taken = [&](std::int16_t row) {
            return row < 1 || row > kRowCount ||
                   std::find(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(j), row) !=
                       rows.begin() + static_cast<std::ptrdiff_t>(j);
        };
        std::int16_t row = drawRow(random);
        while (taken(row)) {
            row = drawRow(random);
        }
        rows[j] = row;
    }
    return rows;
}

void startGame(Board& board, timing::xTimer& stopwatch, RandomSource& random) {
    board.setStopVisible(true);
    board.setStatusVisible(StatusLabel::Result, false);
    board.setStatusVisible(StatusLabel::ErrorCount, false);
    board.setStatusVisible(StatusLabel::Time, false);
    for (int row = 1; row <= kRowCount; ++row) {
        board.setListIndex(row, static_cast<std::int16_t>(row - 1));
    }
    random.seedFromClock();
    const auto rows = drawRows(random);
    for (const Item& it : kItems) {
        board.moveItemLabel(it.number, kItemLeft,
                            rowTop(rows[static_cast<std::size_t>(it.number - 1)]));
    }
    stopwatch.Calibrieren();
    stopwatch.Start();
}

void checkAssignment(Board& board, timing::xTimer& stopwatch, const NumberLocale& locale) {
    std::array<std::int16_t, kItemCount> correct{};
    for (const Item& it : kItems) {
        for (int row = 1; row <= kRowCount; ++row) {
            // Both properties are read for every pair; there is no short cut.
            const bool standsThere = board.itemTop(it.number) == static_cast<float>(rowTop(row));
            const bool numbered = board.listText(row) == it.ordinal;
            // An item counts at most once: its label has one top, so only the row with that top
            // can match, and only if that row's list shows the item's ordinal.
            if (standsThere & numbered) {
                correct[static_cast<std::size_t>(it.number - 1)] = 1;
            }
        }
    }
    std::int16_t count = 0;
    for (const std::int16_t flag : correct) {
        count = static_cast<std::int16_t>(count + flag);
    }

    if (count < kItemCount) {
        const int errors = kItemCount - count;
        board.setStatusVisible(StatusLabel::ErrorCount, true);
        // With 2 errors this joins " Noch", " 2" and " Fehler" into " Noch 2 Fehler"; a win leaves
        // the last such caption in place.
        board.setStatusCaption(StatusLabel::ErrorCount, " Noch" + numberText(errors) + " Fehler");
    }
    if (count == kItemCount) {
        board.setStatusVisible(StatusLabel::Result, true);
        board.setStatusCaption(StatusLabel::Result, kRichtig);
        board.setStatusVisible(StatusLabel::ErrorCount, false);
    } else {
        board.setStatusVisible(StatusLabel::Result, false);
        board.setStatusCaption(StatusLabel::Result, kFalsch);
        board.setStatusVisible(StatusLabel::ErrorCount, true);
    }
    const bool won = board.resultCaption() == kRichtig;
    board.setStatusVisible(StatusLabel::Time, won);
    if (won) {
        board.setResultBackColour(kGreen);
    }
    // Every check halts the stopwatch and rewrites the time caption, even while the time stays
    // hidden.
    stopwatch.Halt();
    const double runTime = stopwatch.RunTime();
    board.setStatusCaption(StatusLabel::Time, " Zeit " + secondsText(runTime, locale));
    if (won) {
        board.setStopVisible(false);
    }
}

} // namespace game
