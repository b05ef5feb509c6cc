#pragma once

// The main window, and the path of a click through the program's parts:
//   form/        what the window shows: its controls' places, sizes, captions, colours, fonts and
//                Tab order, in plain C++ (form.h);
//   ui/toolkit/  the Qt controls the windows are made of, placed in twips (twips.h);
//   ui/main/     Kelvor, this window: it holds the controls and the stopwatch, connects the
//                buttons' clicks and is the game's board;
//   game/        the game itself, plain C++: startGame() and checkAssignment() (play.h) see the
//                window only through the board interface game::Board (board.h);
//   timing/      the stopwatch xTimer that a start restarts and a check halts;
//   ui/dialogs/  the rules and info windows, opened by ui/app/program.cpp on rulesRequested() and
//                infoRequested().
// A click on "Fertig" reaches Kelvor::checkAssignment(), which hands the window, its stopwatch
// and the user's number locale to game::checkAssignment(). That reads the board through
// itemTop() and listText(), counts the errors, halts the stopwatch and writes the result back
// through setStatusCaption(), setStatusVisible(), setResultBackColour() and setStopVisible();
// each of these overrides below changes one widget, and Qt repaints. "Spiel starten" goes the
// same way through game::startGame(), which moves the labels with moveItemLabel().

#include "game/board.h"
#include "game/format.h"
#include "game/random.h"
#include "timing/xtimer.h"

#include <QMainWindow>
#include <array>

class QPushButton;

namespace toolkit {
class Announcer;
class ChoiceList;
class ItemLabel;
class Label;
} // namespace toolkit

// The main window: the board's controls, the buttons, the pictures and the menu. It only wires
// Qt to the game: a start and a check run in game/, on this window as their board.
class Kelvor final : public QMainWindow, public game::Board {
    Q_OBJECT
public:
    Kelvor(game::RandomSource& random, const game::NumberLocale& locale,
           timing::PerformanceCounter& counter, QWidget* parent = nullptr);
    ~Kelvor() override;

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

signals:
    void rulesRequested();
    void infoRequested();

private:
    void buildControls(QWidget* client);
    void buildMenu();
    void labelRowList(toolkit::ItemLabel* label);
    void startGame();
    void checkAssignment();
    toolkit::Label* status(game::StatusLabel label) const;

    game::RandomSource& random_;
    const game::NumberLocale& locale_;
    timing::xTimer stopwatch_;

    std::array<toolkit::ItemLabel*, 12> items_{};
    std::array<toolkit::ChoiceList*, 12> lists_{};
    toolkit::Label* result_ = nullptr;
    toolkit::Label* errorCount_ = nullptr;
    toolkit::Label* time_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* rules_ = nullptr;
    toolkit::Announcer* announcer_ = nullptr;
};
