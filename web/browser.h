#pragma once

// What the game takes from the browser: its high-resolution clock and its language's numbers.

#include "game/format.h"
#include "timing/counter.h"

namespace web {

// The browser's monotonic clock (performance.now), counted in microseconds. The browser may
// coarsen it, but it never goes back.
class BrowserCounter final : public timing::PerformanceCounter {
public:
    void QueryPerformanceFrequency(timing::LARGE_INTEGER& frequency) override;
    void QueryPerformanceCounter(timing::LARGE_INTEGER& count) override;
};

// The number conventions of the browser's language: German gives a decimal comma.
class BrowserNumberLocale final : public game::NumberLocale {
public:
    BrowserNumberLocale();
    [[nodiscard]] std::string decimalSeparator() const override { return separator_; }

private:
    std::string separator_;
};

} // namespace web
