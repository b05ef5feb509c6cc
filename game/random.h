#pragma once

#include <random>

namespace game {

// Where a game start takes its random values from. Tests hand in a fake.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    // Uniform in [0, 1); never 1.0.
    virtual float next() = 0;
};

class ClockSeededRandom final : public RandomSource {
public:
    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 engine_;
};

} // namespace game
