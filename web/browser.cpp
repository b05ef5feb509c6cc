/*
 * Supplies the timing and number interfaces from the browser: the performance counter is reported
 * in microsecond ticks, and the decimal separator is read from Intl's number formatter.
 */
#include "web/browser.h"

#include <cmath>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

namespace web {
namespace {

constexpr std::uint64_t kTicksPerSecond = 1'000'000;

// This splits a 64-bit value into two 32-bit halves; for example, 5,000,000,000 gives HighPart 1
// and LowPart 705,032,704.
void fill(timing::LARGE_INTEGER& record, std::uint64_t value) {
    record.LowPart = static_cast<std::uint32_t>(value);
    record.HighPart = static_cast<std::uint32_t>(value >> 32);
}

} // namespace

void BrowserCounter::QueryPerformanceFrequency(timing::LARGE_INTEGER& frequency) {
    fill(frequency, kTicksPerSecond);
}

void BrowserCounter::QueryPerformanceCounter(timing::LARGE_INTEGER& count) {
    // performance.now(): milliseconds since the page's start, as a double.
    const double milliseconds = emscripten_get_now();
    // The value is rounded to the nearest microsecond; for example, 1234.5678 ms gives 1,234,568
    // ticks.
    fill(count, static_cast<std::uint64_t>(std::llround(milliseconds * 1000.0)));
}

// If no part is typed "decimal", the separator stays "." as set here.
BrowserNumberLocale::BrowserNumberLocale() : separator_(".") {
    using emscripten::val;
    // Intl's formatter without a locale takes the browser's language.
    const val parts = val::global("Intl")["NumberFormat"].new_().call<val>("formatToParts", 1.5);
    const int count = parts["length"].as<int>();
    // When several parts are typed "decimal", the last one wins.
    for (int i = 0; i < count; ++i) {
        if (parts[i]["type"].as<std::string>() == "decimal") {
            separator_ = parts[i]["value"].as<std::string>();
        }
    }
}

} // namespace web
