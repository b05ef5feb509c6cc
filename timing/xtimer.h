#pragma once

#include "timing/counter.h"

namespace timing {

// A passive stopwatch on the high-resolution counter. It owns no timer: it reads the counter
// only in Calibrieren, Start and Halt. Halt takes a stop sample and stops nothing, so every
// RunTime after it measures from the same start sample.
class xTimer {
public:
    xTimer();
    explicit xTimer(PerformanceCounter& counter);

    // Measures the cost of one counter read, which RunTime then subtracts.
    void Calibrieren();
    void Start();
    void Halt();

    // Seconds from the last start sample to the last stop sample, less the calibration.
    // Neither rounded nor clamped: it may be zero or negative.
    [[nodiscard]] double RunTime() const;

private:
    static double CounterToDouble(const LARGE_INTEGER& value);

    LARGE_INTEGER StartCount{};
    LARGE_INTEGER StopCount{};
    LARGE_INTEGER Frequency{};
    double CalibrationOffset = 0.0;
    PerformanceCounter* counter_;
};

} // namespace timing
