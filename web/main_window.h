#pragma once

// The main window as a part of the page, and the game's board: each call of game::Board changes
// one element, and the browser repaints. Its buttons start and check a game in game/ with this
// window as the board; the menu bar and the "Spielregeln" button open the dialogs.

#include "game/board.h"
#include "game/format.h"
#include "game/random.h"
#include "timing/xtimer.h"
#include "web/window.h"

#include <array>
#include <emscripten/val.h>
#include <functional>

namespace web {

class MainWindow final : public game::Board {
public:
    struct Actions {
        std::function<void()> openRules;
        std::function<void()> openInfo;
    };

    MainWindow(const emscripten::val& parent, game::RandomSource& random,
               const game::NumberLocale& locale, timing::PerformanceCounter& counter,
               Actions actions);

    // Load: the stopwatch runs from here on, "Spiel starten" has the focus, and the root says
    // the page is ready.
    void load();

    // game::Board
    void moveItemLabel(int item, int leftTwips, int topTwips) override;
    [[nodiscard]] float itemTop(int item) const override;
    void setListIndex(int row, std::int16_t index) override;
    [[nodiscard]] std::string listText(int row) const override;
    void setStatusVisible(game::StatusLabel label, bool visible) override;
    void setStatusCaption(game::StatusLabel label, std::string_view caption) override;
    [[nodiscard]] std::string resultCaption() const override;
    void setResultBackColour(game::Colour colour) override;
    void setStopVisible(bool visible) override;

private:
    void startGame();
    void checkAssignment();
    void quit();
    const emscripten::val& status(game::StatusLabel label) const;

    emscripten::val root_;
    WindowElements elements_;
    game::RandomSource& random_;
    const game::NumberLocale& locale_;
    timing::xTimer stopwatch_;
    std::array<float, 12> tops_{};
    std::string resultCaption_;
    emscripten::val announcer_ = emscripten::val::undefined();
};

} // namespace web
