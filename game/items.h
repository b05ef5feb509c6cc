#pragma once

#include <array>
#include <string_view>

namespace game {

inline constexpr int kItemCount = 12;
inline constexpr int kRowCount = 12;

// One of the twelve persons; number is its correct position, 1 to 12.
struct Item {
    int number;
    std::string_view labelName; // objectName of its label in the main window
    std::string_view caption;
    std::string_view ordinal; // "1." to "12."
};

inline constexpr std::array<Item, kItemCount> kItems{{
    {1, "lblOrun", " Kelvor Orun (a.)", "1."},
    {2, "lblBelat", " Kelvor Belat (a.)", "2."},
    {3, "lblFemrod", " Kelvor Femrod (a.)", "3."},
    {4, "lblQuarel", " Kelvor Quarel-ul-Tessik (a.)", "4."},
    {5, "lblDorvel", " Kelvor Dorvel (a.)", "5."},
    {6, "lblWendo", " Kelvor Wendo Lumir (a.)", "6."},
    {7, "lblPirell", " Kelvor Pirell (a.)", "7."},
    {8, "lblOrunGamesh", " Kelvor Orun-Gamesh (a.)", "8."},
    {9, "lblVelkan", " Kelvor Velkan (a.)", "9."},
    {10, "lblSorbe", " Kelvor Sorbe (a.)", "10."},
    {11, "lblBelatMoravi", " Kelvor Belat-al-Moravi (a.)", "11."},
    {12, "lblYstrel", " Kelvor Ystrel (a.)", "12."},
}};

// Item n (1 to 12).
constexpr const Item& item(int number) {
    return kItems.at(static_cast<std::size_t>(number - 1));
}

// The ordinal text "n."; it is also entry n of every row's list.
constexpr std::string_view ordinalText(int number) {
    return item(number).ordinal;
}

// What a list shows at ListIndex index: entry index + 1, or nothing while none is chosen.
constexpr std::string_view listEntry(int index) {
    return index >= 0 && index < kItemCount ? ordinalText(index + 1) : std::string_view{};
}

// Positions in twips. Every row top is a whole multiple of 120, so a label moved to a row top
// reads back exactly and rows are found by plain comparison.
inline constexpr int kItemLeft = 120;
inline constexpr int kListLeft = 3840;
inline constexpr int kFirstRowTop = 1080;
inline constexpr int kRowPitch = 480;

constexpr int rowTop(int row) {
    return kFirstRowTop + kRowPitch * (row - 1);
}

// The row whose top lies at this many twips, or 0 where no row's does.
constexpr int rowAt(float topTwips) {
    for (int row = 1; row <= kRowCount; ++row) {
        if (static_cast<float>(rowTop(row)) == topTwips) {
            return row;
        }
    }
    return 0;
}

// Row k's list is named "cbo<k>".
inline constexpr std::array<std::string_view, kRowCount> kListNames{
    "cbo1", "cbo2", "cbo3", "cbo4",  "cbo5",  "cbo6",
    "cbo7", "cbo8", "cbo9", "cbo10", "cbo11", "cbo12"};

} // namespace game
