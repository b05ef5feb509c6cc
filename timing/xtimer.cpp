#include "timing/xtimer.h"

namespace timing {
namespace {

// A counter that reports no frequency cannot measure anything; dividing by it would yield
// infinities or NaN, so such a stopwatch reads zero seconds instead.
double seconds(double ticks, double frequency) {
    return frequency == 0.0 ? 0.0 : ticks / frequency;
}

} // namespace

xTimer::xTimer() : xTimer(systemCounter()) {}

xTimer::xTimer(PerformanceCounter& counter) : counter_(&counter) {
    counter_->QueryPerformanceFrequency(Frequency);
}

void xTimer::Calibrieren() {
    // Two samples back to back, converted only afterwards: the offset is one counter read.
    counter_->QueryPerformanceCounter(StartCount);
    counter_->QueryPerformanceCounter(StopCount);
    const double start = CounterToDouble(StartCount);
    const double frequency = CounterToDouble(Frequency);
    const double stop = CounterToDouble(StopCount);
    CalibrationOffset = seconds(stop - start, frequency);
}

void xTimer::Start() {
    counter_->QueryPerformanceCounter(StartCount);
}

void xTimer::Halt() {
    counter_->QueryPerformanceCounter(StopCount);
}

double xTimer::RunTime() const {
    const double start = CounterToDouble(StartCount);
    const double frequency = CounterToDouble(Frequency);
    const double stop = CounterToDouble(StopCount);
    return seconds(stop - start, frequency) - CalibrationOffset;
}

double xTimer::CounterToDouble(const LARGE_INTEGER& value) {
    constexpr double twoTo32 = 4294967296.0;
    return static_cast<double>(value.LowPart) + static_cast<double>(value.HighPart) * twoTo32;
}

} // namespace timing
