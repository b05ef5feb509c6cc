#pragma once

#include "game/board.h"
#include "game/format.h"
#include "game/items.h"
#include "game/random.h"
#include "timing/xtimer.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

inline constexpr std::string_view kRichtig = " Richtig!";
inline constexpr std::string_view kFalsch = " Falsch!";

// The rows of items 1 to 12: a random arrangement of the twelve rows. Each item draws until it
// hits a row that no earlier item holds.
std::array<std::int16_t, kItemCount> drawRows(RandomSource& random);

// "Spiel starten": clears the last result, sets every row's list to its own ordinal, deals the
// items into random rows and restarts the stopwatch.
void startGame(Board& board, timing::xTimer& stopwatch, RandomSource& random);

// "Fertig": counts the correctly numbered items and shows the errors left, or " Richtig!" with
// the time since the last start.
void checkAssignment(Board& board, timing::xTimer& stopwatch, const NumberLocale& locale);

} // namespace game
