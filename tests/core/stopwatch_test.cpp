/*
 * Pins down xTimer's arithmetic with a fake counter whose tick list fixes every read. Calibrieren
 * takes two samples whose difference becomes an offset, Start and Halt take one sample each, and
 * RunTime turns (stop − start) / frequency less that offset into seconds without reading the
 * counter. Cases cover reading before Halt, a repeated Halt, calibrating again, a zero frequency
 * and how the two unsigned halves of a counter record become a double; one test times a real sleep
 * on the system counter.
 */
#include "case_name.h"
#include "fakes.h"
#include "timing/xtimer.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <thread>

using timing::xTimer;

namespace {

// Calibrieren samples 100 and 103 at 1000 ticks a second: an offset of 3 ms.
TEST(Stopwatch, MeasuresFromStartToHaltLessTheCalibration) {
    // Start at 200 and Halt at 1200 are 1000 ticks, 1 s, less the 3 ms offset: 0.997 s.
    fakes::Counter counter(1000, {100, 103, 200, 1200});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    EXPECT_DOUBLE_EQ(watch.RunTime(), 1.0 - 0.003);
    EXPECT_DOUBLE_EQ(watch.RunTime(), 1.0 - 0.003) << "RunTime reads no counter";
    // Four reads: two for calibration, one each for Start and Halt, none for RunTime.
    EXPECT_EQ(counter.reads(), 4);
}

TEST(Stopwatch, RightAfterCalibrationReadsZero) {
    fakes::Counter counter(1000, {100, 103});
    xTimer watch(counter);
    watch.Calibrieren();
    // Before Start, RunTime reads exactly zero although the offset is 3 ms.
    EXPECT_EQ(watch.RunTime(), 0.0);
}

TEST(Stopwatch, BeforeAnyHaltUsesTheCalibrationStopSample) {
    fakes::Counter counter(1000, {100, 103, 200});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    // The stop sample is still the calibration's 103 and start is 200: −0.097 − 0.003 = −0.100 s.
    EXPECT_DOUBLE_EQ(watch.RunTime(), (103.0 - 200.0) / 1000.0 - 0.003);
}

TEST(Stopwatch, HaltRightAfterStartCanGoBelowZero) {
    fakes::Counter counter(1000, {100, 103, 200, 201});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    // One tick from Start to Halt is 0.001 s, less the 0.003 s offset: −0.002 s.
    EXPECT_DOUBLE_EQ(watch.RunTime(), 0.001 - 0.003);
}

TEST(Stopwatch, HaltOnlySamplesSoTheLaterHaltCounts) {
    // Equal calibration samples give no offset; the two Halts at 700 and 2200 both measure from
    // the start at 200.
    fakes::Counter counter(1000, {100, 100, 200, 700, 2200});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    EXPECT_DOUBLE_EQ(watch.RunTime(), 0.5);
    // The second Halt replaces the stop sample: (2200 − 200) / 1000 = 2.0 s.
    watch.Halt();
    EXPECT_DOUBLE_EQ(watch.RunTime(), 2.0);
}

TEST(Stopwatch, CalibrationIsMeasuredAgainAtEveryCalibrieren) {
    // First calibration 0 and 10, a 10 ms offset; second 2000 and 2001, a 1 ms offset.
    fakes::Counter counter(1000, {0, 10, 20, 1020, 2000, 2001, 2100, 3100});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    EXPECT_DOUBLE_EQ(watch.RunTime(), 1.0 - 0.010);
    // Start 2100 and Halt 3100 give 1 s, less the new 1 ms offset: 0.999 s.
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    EXPECT_DOUBLE_EQ(watch.RunTime(), 1.0 - 0.001);
}

TEST(Stopwatch, ZeroFrequencyReadsZeroInsteadOfDividingByZero) {
    // With a frequency of 0 the stopwatch reads exactly zero.
    fakes::Counter counter(0, {100, 103, 200, 1200});
    xTimer watch(counter);
    watch.Calibrieren();
    watch.Start();
    watch.Halt();
    EXPECT_EQ(watch.RunTime(), 0.0);
}

// A start sample of 0 at one tick a second makes RunTime the stop sample's converted value.
struct Conversion {
    const char* name;
    timing::LARGE_INTEGER stop;
    double expected;
};

// Prints both halves in hex, then the expected seconds with 17 significant digits.
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << std::hex << std::showbase << "stop {low " << c.stop.LowPart << ", high "
        << c.stop.HighPart << "} reads " << std::dec << std::setprecision(17) << c.expected << " s";
}

class CounterConversion : public testing::TestWithParam<Conversion> {};

// At one tick a second from a start of 0, RunTime equals the stop record's value.
TEST_P(CounterConversion, HalvesAreUnsigned) {
    fakes::Counter counter(fakes::record(1), {fakes::record(0), GetParam().stop});
    xTimer watch(counter);
    watch.Start();
    watch.Halt();
    EXPECT_EQ(watch.RunTime(), GetParam().expected);
}

// Both halves full reads 2^64, since 2^64 − 1 is no double; a high half of 0x00200000 is 2^53, and
// 2^53 + 3 rounds up to 2^53 + 4.
INSTANTIATE_TEST_SUITE_P(
    Records, CounterConversion,
    testing::Values(Conversion{"LowHalfFull", {0xFFFFFFFFu, 0}, 4294967295.0},
                    Conversion{"HighHalfOne", {0, 1}, 4294967296.0},
                    Conversion{"HighHalfFull", {0, 0xFFFFFFFFu}, 4294967295.0 * 4294967296.0},
                    Conversion{
                        "BothHalvesFull", {0xFFFFFFFFu, 0xFFFFFFFFu}, 18446744073709551616.0},
                    // 2^53 + 1 is not a double; it rounds to 2^53.
                    Conversion{"TwoTo53PlusOneRoundsDown", {1, 0x00200000u}, 9007199254740992.0},
                    Conversion{"TwoTo53PlusThreeRoundsUp", {3, 0x00200000u}, 9007199254740996.0}),
    fakes::CaseName());

// A 50 ms sleep must read at least 0.050 s and well below a second.
TEST(Stopwatch, SystemCounterMeasuresASleep) {
    xTimer watch;
    watch.Calibrieren();
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    watch.Halt();
    EXPECT_GE(watch.RunTime(), 0.050);
    EXPECT_LT(watch.RunTime(), 1.0);
}

} // namespace
