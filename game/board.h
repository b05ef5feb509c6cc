#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A colour written &H00BBGGRR&: red in the lowest byte.
using Colour = std::uint32_t;

inline constexpr Colour kDarkRed = 0x000000C0;
inline constexpr Colour kGreen = 0x0000FF00;

enum class StatusLabel {
    Result,     // lblrichtigfalsch
    ErrorCount, // lblFehleranzahl
    Time,       // Zeit
};

// The control properties that starting a game and checking it read and write. The main window
// implements it over its widgets; the tests' PlainBoard holds the same properties without one.
// Items and rows are numbered 1 to 12; positions are in twips.
class Board {
public:
    virtual ~Board() = default;

    virtual void moveItemLabel(int item, int leftTwips, int topTwips) = 0;
    [[nodiscard]] virtual float itemTop(int item) const = 0;

    // -1 chooses nothing; j shows entry j + 1.
    virtual void setListIndex(int row, std::int16_t index) = 0;
    // The chosen entry, or empty while nothing is chosen.
    [[nodiscard]] virtual std::string listText(int row) const = 0;

    virtual void setStatusVisible(StatusLabel label, bool visible) = 0;
    virtual void setStatusCaption(StatusLabel label, std::string_view caption) = 0;
    [[nodiscard]] virtual std::string resultCaption() const = 0;
    virtual void setResultBackColour(Colour colour) = 0;

    virtual void setStopVisible(bool visible) = 0;
};

} // namespace game
