/*
 * Supplies the platform's PerformanceCounter: on Windows it forwards to the system's
 * performance-counter calls, elsewhere it reads std::chrono::steady_clock. Both paths split a
 * 64-bit value into the record's two 32-bit halves. systemCounter hands every caller one shared
 * instance.
 */
#include "timing/counter.h"

#ifdef _WIN32
// MinGW's libstdc++ already defines NOMINMAX (as 1), so define each only where it is not yet.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <chrono>
#endif

namespace timing {
namespace {

#ifdef _WIN32

void fill(LARGE_INTEGER& record, const ::LARGE_INTEGER& value) {
    record.LowPart = value.LowPart;
    // Windows declares HighPart signed; the unsigned cast keeps its bit pattern.
    record.HighPart = static_cast<std::uint32_t>(value.HighPart);
}

class WindowsCounter final : public PerformanceCounter {
public:
    void QueryPerformanceFrequency(LARGE_INTEGER& frequency) override {
        ::LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        fill(frequency, value);
    }
    void QueryPerformanceCounter(LARGE_INTEGER& count) override {
        ::LARGE_INTEGER value{};
        ::QueryPerformanceCounter(&value);
        fill(count, value);
    }
};
using SystemCounter = WindowsCounter;

#else

void fill(LARGE_INTEGER& record, std::uint64_t value) {
    record.LowPart = static_cast<std::uint32_t>(value);
    // Example: 0x100000005 gives LowPart 5 and HighPart 1.
    record.HighPart = static_cast<std::uint32_t>(value >> 32);
}

// steady_clock never goes back and ticks at a fixed period (CLOCK_MONOTONIC on Linux).
class MonotonicCounter final : public PerformanceCounter {
    using Clock = std::chrono::steady_clock;
    static_assert(Clock::is_steady);
    // With a whole-second numerator, den is the tick rate; a period of 1/1000000000 s gives a
    // frequency of 1000000000.
    static_assert(Clock::period::num == 1, "tick rate must be a whole number per second");

public:
    void QueryPerformanceFrequency(LARGE_INTEGER& frequency) override {
        fill(frequency, static_cast<std::uint64_t>(Clock::period::den));
    }
    void QueryPerformanceCounter(LARGE_INTEGER& count) override {
        // Only differences between readings matter, so the clock's epoch is irrelevant.
        fill(count, static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    }
};
using SystemCounter = MonotonicCounter;

#endif

} // namespace

PerformanceCounter& systemCounter() {
    // Built on the first call, with initialisation safe across threads, and never destroyed before
    // program exit.
    static SystemCounter counter;
    return counter;
}

} // namespace timing
