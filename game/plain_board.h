#pragma once

#include "game/board.h"
#include "game/items.h"

#include <array>

namespace game {

// The board as a plain record, in its initial state: every item in its home row, every list
// with nothing chosen, the status labels hidden, "Fertig" shown.
class PlainBoard final : public Board {
public:
    struct Label {
        bool visible = false;
        std::string caption;
        Colour backColour = 0;
    };

    PlainBoard();

    void moveItemLabel(int item, int leftTwips, int topTwips) override;
    [[nodiscard]] float itemTop(int item) const override;
    void setListIndex(int row, std::int16_t index) override;
    [[nodiscard]] std::string listText(int row) const override;
    void setStatusVisible(StatusLabel label, bool visible) override;
    void setStatusCaption(StatusLabel label, std::string_view caption) override;
    [[nodiscard]] std::string resultCaption() const override;
    void setResultBackColour(Colour colour) override;
    void setStopVisible(bool visible) override;

    [[nodiscard]] float itemLeft(int item) const;
    [[nodiscard]] std::int16_t listIndex(int row) const;
    [[nodiscard]] const Label& status(StatusLabel label) const;
    [[nodiscard]] bool stopVisible() const { return stopVisible_; }

private:
    Label& label(StatusLabel which);

    std::array<float, kItemCount> itemLeft_{};
    std::array<float, kItemCount> itemTop_{};
    std::array<std::int16_t, kRowCount> listIndex_{};
    std::array<Label, 3> status_;
    bool stopVisible_ = true;
};

} // namespace game
