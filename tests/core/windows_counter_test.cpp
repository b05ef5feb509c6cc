// Built on Windows only: the stopwatch's system counter there is Windows' own counter.
#include "timing/counter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Joins the halves as high · 2^32 + low, cast to a signed 64-bit value to compare with QuadPart.
std::int64_t value(const timing::LARGE_INTEGER& record) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(record.HighPart) << 32) |
                                     record.LowPart);
}

// Our frequency must be the same value Windows reports.
TEST(WindowsCounter, ReportsWindowsFrequency) {
    ::LARGE_INTEGER frequency{};
    ASSERT_TRUE(::QueryPerformanceFrequency(&frequency));
    timing::LARGE_INTEGER ours{};
    timing::systemCounter().QueryPerformanceFrequency(ours);
    EXPECT_EQ(value(ours), frequency.QuadPart);
}

// Our read must fall between two direct reads, which holds when both read the same counter.
TEST(WindowsCounter, ReadsBetweenTwoDirectReads) {
    ::LARGE_INTEGER before{};
    ::LARGE_INTEGER after{};
    timing::LARGE_INTEGER ours{};
    ASSERT_TRUE(::QueryPerformanceCounter(&before));
    timing::systemCounter().QueryPerformanceCounter(ours);
    ASSERT_TRUE(::QueryPerformanceCounter(&after));
    EXPECT_LE(before.QuadPart, value(ours));
    EXPECT_LE(value(ours), after.QuadPart);
}

} // namespace
