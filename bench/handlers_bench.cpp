// The main window's click handlers on the real window, as the program opens it: starting a game
// ("Spiel starten") and checking it ("Fertig"), once with errors left and once with a win. Only
// the click is timed; what leads up to it (a fresh game, the player's choices, the repaint of the
// last click) happens between the timed parts.
#include "game/items.h"
#include "game/play.h"
#include "ui/app/program.h"
#include "ui/main/kelvor.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

Kelvor* window = nullptr;

QPushButton* button(const char* name) {
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (b == nullptr) {
        std::abort();
    }
    return b;
}

// Times single clicks; everything else an iteration does is left out. Besides the mean, which
// Google Benchmark reports, it gives the median click as the counter "median_us": a click in
// which the machine ran something else moves the mean, hardly the median.
class Clicks {
public:
    explicit Clicks(benchmark::State& state) : state_(state) {
        seconds_.reserve(static_cast<std::size_t>(state.max_iterations));
    }
    ~Clicks() {
        if (!seconds_.empty()) {
            const auto middle = seconds_.begin() + static_cast<std::ptrdiff_t>(seconds_.size() / 2);
            std::nth_element(seconds_.begin(), middle, seconds_.end());
            state_.counters["median_us"] = *middle * 1e6;
        }
    }
    Clicks(const Clicks&) = delete;
    Clicks& operator=(const Clicks&) = delete;

    void click(QPushButton* target) {
        const auto begin = std::chrono::steady_clock::now();
        target->click();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state_.SetIterationTime(seconds);
        seconds_.push_back(seconds);
    }

private:
    benchmark::State& state_;
    std::vector<double> seconds_;
};

// Paints what the last click changed, as the event loop would before the next click.
void settle() {
    QCoreApplication::processEvents();
}

// A fresh game, then each row's list set to the item that stands in it; with swapped, rows 1 and
// 2 get each other's ordinals, which leaves two errors.
void playGame(bool swapped) {
    button("Start")->click();
    for (const game::Item& item : game::kItems) {
        for (int row = 1; row <= game::kRowCount; ++row) {
            if (window->itemTop(item.number) == static_cast<float>(game::rowTop(row))) {
                int listed = row;
                if (swapped && row <= 2) {
                    listed = 3 - row;
                }
                window->setListIndex(listed, static_cast<std::int16_t>(item.number - 1));
            }
        }
    }
    settle();
}

void startGame(benchmark::State& state) {
    QPushButton* start = button("Start");
    Clicks clicks(state);
    for (auto _ : state) {
        clicks.click(start);
        settle();
    }
}

void check(benchmark::State& state, bool win) {
    QPushButton* stop = button("cmdStop");
    Clicks clicks(state);
    for (auto _ : state) {
        playGame(!win);
        clicks.click(stop);
        settle();
    }
    if ((window->resultCaption() == game::kRichtig) != win) {
        state.SkipWithError("the check did not come out as set up");
    }
}

void checkWithErrors(benchmark::State& state) {
    check(state, false);
}

void checkWin(benchmark::State& state) {
    check(state, true);
}

// A fixed count: the untimed part of an iteration (a new game, a repaint) costs far more than the
// click, and would otherwise stretch the run to minutes.
void clicks(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(startGame)->Name("start game")->Apply(clicks);
BENCHMARK(checkWithErrors)->Name("check with errors")->Apply(clicks);
BENCHMARK(checkWin)->Name("check with a win")->Apply(clicks);

} // namespace

int main(int argc, char* argv[]) {
    // Offscreen unless told otherwise: the handlers need a window, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    window = program::openMainWindow();
    settle();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete window;
    return 0;
}
