#pragma once

#include <cstdint>

namespace timing {

// The 8-byte record the performance counter fills: the low 32 bits first, then the high 32 bits.
struct LARGE_INTEGER {
    std::uint32_t LowPart = 0;
    std::uint32_t HighPart = 0;
};

// A high-resolution tick counter: the tick count never decreases and advances at a constant rate
// of frequency ticks per second. Tests hand the stopwatch a fake one.
class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    virtual void QueryPerformanceFrequency(LARGE_INTEGER& frequency) = 0;
    virtual void QueryPerformanceCounter(LARGE_INTEGER& count) = 0;
};

// Windows' own counter there; elsewhere the monotonic clock, in its native ticks.
PerformanceCounter& systemCounter();

} // namespace timing
