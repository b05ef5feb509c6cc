/*
 * Implements PlainBoard: each board call writes into plain arrays or a status record, and extra
 * getters read them back so tests can see exactly what the game set. Items and rows come as the
 * game's one-based numbers and status labels as a StatusLabel, turned into zero-based slots by
 * slot and a cast; .at makes an out-of-range number throw std::out_of_range.
 */
#include "plain_board.h"

using namespace game;

namespace fakes {
namespace {

// Item or row 1 goes to slot 0, 12 to slot 11; 0 wraps round to the largest size_t, which .at then
// rejects.
std::size_t slot(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

} // namespace

// Every item starts in its home row: item n at kItemLeft and rowTop(n).
PlainBoard::PlainBoard() {
    for (const Item& it : kItems) {
        itemLeft_[slot(it.number)] = kItemLeft;
        itemTop_[slot(it.number)] = static_cast<float>(rowTop(it.number));
    }
    // −1 stands for a list with nothing chosen.
    listIndex_.fill(-1);
    label(StatusLabel::Result).backColour = kDarkRed;
    // The error-count label starts hidden with the caption " Noch 12 Fehler " on dark red.
    label(StatusLabel::ErrorCount) = {false, " Noch 12 Fehler ", kDarkRed};
}

void PlainBoard::moveItemLabel(int item, int leftTwips, int topTwips) {
    itemLeft_.at(slot(item)) = static_cast<float>(leftTwips);
    itemTop_.at(slot(item)) = static_cast<float>(topTwips);
}

float PlainBoard::itemTop(int item) const {
    return itemTop_.at(slot(item));
}

float PlainBoard::itemLeft(int item) const {
    return itemLeft_.at(slot(item));
}

void PlainBoard::setListIndex(int row, std::int16_t index) {
    listIndex_.at(slot(row)) = index;
}

std::int16_t PlainBoard::listIndex(int row) const {
    return listIndex_.at(slot(row));
}

std::string PlainBoard::listText(int row) const {
    // The text is the list entry for the stored index, so it changes only through setListIndex.
    return std::string(listEntry(listIndex(row)));
}

void PlainBoard::setStatusVisible(StatusLabel which, bool visible) {
    label(which).visible = visible;
}

void PlainBoard::setStatusCaption(StatusLabel which, std::string_view caption) {
    label(which).caption = caption;
}

std::string PlainBoard::resultCaption() const {
    return status(StatusLabel::Result).caption;
}

void PlainBoard::setResultBackColour(Colour colour) {
    label(StatusLabel::Result).backColour = colour;
}

void PlainBoard::setStopVisible(bool visible) {
    stopVisible_ = visible;
}

// status and label find the same record; label is the writable one the setters use.
const PlainBoard::Label& PlainBoard::status(StatusLabel which) const {
    return status_.at(static_cast<std::size_t>(which));
}

PlainBoard::Label& PlainBoard::label(StatusLabel which) {
    return status_.at(static_cast<std::size_t>(which));
}

} // namespace fakes
