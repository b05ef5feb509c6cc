#pragma once

#include "game/board.h"
#include "game/items.h"

#include <array>

namespace fakes {

// The board as a plain record, for testing the game without a window. It starts in the initial
// state: every item in its home row, every list with nothing chosen, the status labels hidden,
// "Fertig" shown.
class PlainBoard final : public game::Board {
public:
    struct Label {
        bool visible = false;
        std::string caption;
        game::Colour backColour = 0;
    };

    PlainBoard();

    void moveItemLabel(int item, int leftTwips, int topTwips) override;
    [[nodiscard]] float itemTop(int item) const override;
    void setListIndex(int row, std::int16_t index) override;
    [[nodiscard]] std::string listText(int row) const override;
    void setStatusVisible(game::StatusLabel label, bool visible) override;
    void setStatusCaption(game::StatusLabel label, std::string_view caption) override;
    [[nodiscard]] std::string resultCaption() const override;
    void setResultBackColour(game::Colour colour) override;
    void setStopVisible(bool visible) override;

    [[nodiscard]] float itemLeft(int item) const;
    [[nodiscard]] std::int16_t listIndex(int row) const;
    [[nodiscard]] const Label& status(game::StatusLabel label) const;
    [[nodiscard]] bool stopVisible() const { return stopVisible_; }

private:
    Label& label(game::StatusLabel which);

    std::array<float, game::kItemCount> itemLeft_{};
    std::array<float, game::kItemCount> itemTop_{};
    std::array<std::int16_t, game::kRowCount> listIndex_{};
    std::array<Label, 3> status_;
    bool stopVisible_ = true;
};

} // namespace fakes
