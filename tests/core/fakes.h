#pragma once

#include "game/format.h"
#include "game/random.h"
#include "timing/counter.h"

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace fakes {

inline timing::LARGE_INTEGER record(std::uint64_t value) {
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

// A counter that hands out the given tick counts in turn and counts the reads.
class Counter final : public timing::PerformanceCounter {
public:
    explicit Counter(timing::LARGE_INTEGER frequency, std::vector<timing::LARGE_INTEGER> ticks = {})
        : frequency_(frequency), ticks_(ticks.begin(), ticks.end()) {}
    Counter(std::uint64_t frequency, std::vector<std::uint64_t> ticks)
        : frequency_(record(frequency)) {
        for (const auto t : ticks) {
            ticks_.push_back(record(t));
        }
    }

    void push(timing::LARGE_INTEGER tick) { ticks_.push_back(tick); }
    [[nodiscard]] int reads() const { return reads_; }

    void QueryPerformanceFrequency(timing::LARGE_INTEGER& frequency) override {
        frequency = frequency_;
    }
    void QueryPerformanceCounter(timing::LARGE_INTEGER& count) override {
        if (ticks_.empty()) {
            throw std::logic_error("fake counter read more often than the test expected");
        }
        count = ticks_.front();
        ticks_.pop_front();
        ++reads_;
    }

private:
    timing::LARGE_INTEGER frequency_;
    std::deque<timing::LARGE_INTEGER> ticks_;
    int reads_ = 0;
};

// Random values from a fixed list; records how often it was seeded.
class Random final : public game::RandomSource {
public:
    explicit Random(std::vector<float> values) : values_(values.begin(), values.end()) {}

    void seedFromClock() override { ++seeds_; }
    float next() override {
        if (values_.empty()) {
            throw std::logic_error("fake generator ran out of values");
        }
        const float u = values_.front();
        values_.pop_front();
        return u;
    }

    [[nodiscard]] int seeds() const { return seeds_; }
    [[nodiscard]] std::size_t left() const { return values_.size(); }

private:
    std::deque<float> values_;
    int seeds_ = 0;
};

// A full stop as the decimal separator, whatever the user's settings.
class InvariantLocale final : public game::NumberLocale {
public:
    [[nodiscard]] std::string decimalSeparator() const override { return "."; }
};

// The value u that draws row r (1 to 12): the middle of its interval.
inline float valueForRow(int row) {
    return (static_cast<float>(row) - 0.5f) / 12.0f;
}

// A generator whose draws are these rows, in turn.
template <typename Rows> Random drawing(const Rows& rows) {
    std::vector<float> values;
    for (const int row : rows) {
        values.push_back(valueForRow(row));
    }
    return Random(values);
}

inline Random drawing(std::initializer_list<int> rows) {
    return drawing<std::initializer_list<int>>(rows);
}

} // namespace fakes

namespace fakes {

// A counter that reads whatever tick the test last set; a thousand ticks a second.
class ManualCounter final : public timing::PerformanceCounter {
public:
    std::uint64_t now = 0;

    void QueryPerformanceFrequency(timing::LARGE_INTEGER& frequency) override {
        frequency = record(1000);
    }
    void QueryPerformanceCounter(timing::LARGE_INTEGER& count) override { count = record(now); }
};

} // namespace fakes
