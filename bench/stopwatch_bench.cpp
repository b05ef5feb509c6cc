// The stopwatch's calibration against one raw read of the monotonic clock, in the same run.
// Calibrieren measures two back-to-back counter reads; that interval should cost little more
// than a single read of the clock, since RunTime subtracts it from every game's time.
//
// Prints: offset <ns> and read <ns>. Both are measured in rounds, taken in turn: a round's
// figure is the mean over a batch of samples, which evens out the clock's granularity (here
// often 10 ns), and the result is the median over the rounds, which leaves out the rounds in
// which the machine ran something else.
#include "timing/counter.h"
#include "timing/xtimer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Passes the system counter's samples through until frozen; from then on every read gets the
// last sample again. Start and Halt on a frozen counter take the same tick, so RunTime gives
// exactly minus the offset of the Calibrieren before: the offset read back through the
// stopwatch's own operations.
class FreezableCounter final : public timing::PerformanceCounter {
public:
    explicit FreezableCounter(timing::PerformanceCounter& inner) : inner_(inner) {}

    void freeze(bool frozen) { frozen_ = frozen; }

    void QueryPerformanceFrequency(timing::LARGE_INTEGER& frequency) override {
        inner_.QueryPerformanceFrequency(frequency);
    }
    void QueryPerformanceCounter(timing::LARGE_INTEGER& count) override {
        if (frozen_) {
            count = last_;
            return;
        }
        inner_.QueryPerformanceCounter(count);
        last_ = count;
    }

private:
    timing::PerformanceCounter& inner_;
    timing::LARGE_INTEGER last_{};
    bool frozen_ = false;
};

double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

int main() {
    constexpr int kRounds = 2000;
    constexpr int kReadsPerBatch = 1000;
    constexpr int kCalibrationsPerRound = 100;

    FreezableCounter counter(timing::systemCounter());
    timing::xTimer stopwatch(counter);
    std::vector<double> offsets;
    std::vector<double> reads;
    offsets.reserve(kRounds);
    reads.reserve(kRounds);
    Clock::rep sink = 0;

    for (int round = 0; round < kRounds; ++round) {
        double seconds = 0;
        for (int i = 0; i < kCalibrationsPerRound; ++i) {
            counter.freeze(false);
            stopwatch.Calibrieren();
            counter.freeze(true);
            stopwatch.Start();
            stopwatch.Halt();
            seconds -= stopwatch.RunTime();
        }
        offsets.push_back(seconds * 1e9 / kCalibrationsPerRound);
        // A single read is too short to time on its own: a batch of them, back to back.
        const Clock::time_point begin = Clock::now();
        for (int i = 0; i < kReadsPerBatch; ++i) {
            sink += Clock::now().time_since_epoch().count();
        }
        const Clock::time_point end = Clock::now();
        reads.push_back(std::chrono::duration<double, std::nano>(end - begin).count() /
                        kReadsPerBatch);
    }

    std::printf("offset %.2f\nread %.2f\n", median(offsets), median(reads));
    // Keeps the reads from being dropped as unused.
    return sink == 0 ? 1 : 0;
}
