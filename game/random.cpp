#include "game/random.h"

#include <chrono>
#include <cstdint>

namespace game {

void ClockSeededRandom::seedFromClock() {
    // The finest clock, and the calendar's: in a browser the finest counts from the page's
    // loading only, and a click as many milliseconds after it would deal alike in every browser.
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const auto date =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                       static_cast<std::uint32_t>(date), static_cast<std::uint32_t>(date >> 32)};
    engine_.seed(seed);
}

float ClockSeededRandom::next() {
    // 24 random bits scaled by 2^-24 are exact in a float and stay below 1.0; the standard float
    // distributions may round up to 1.0, which would draw a thirteenth row.
    constexpr float scale = 1.0f / 16777216.0f;
    return static_cast<float>(engine_() >> 8) * scale;
}

} // namespace game
