#pragma once

#include <cstdint>

// Colours as the form writes them, and the arithmetic that keeps text readable on them. Plain C++,
// shared by every front end.
namespace form {

// A colour written &H00BBGGRR&: red in the lowest byte, then green, then blue; the top byte zero.
struct Colour {
    std::uint32_t bgr = 0;

    static constexpr Colour rgb(int red, int green, int blue) {
        return {
            static_cast<std::uint32_t>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16)};
    }
    [[nodiscard]] constexpr int red() const { return static_cast<int>(bgr & 0xFF); }
    [[nodiscard]] constexpr int green() const { return static_cast<int>((bgr >> 8) & 0xFF); }
    [[nodiscard]] constexpr int blue() const { return static_cast<int>((bgr >> 16) & 0xFF); }

    friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr Colour kBlack{0x00000000};
inline constexpr Colour kWhite{0x00FFFFFF};
inline constexpr Colour kDarkBlue{0x00400000};
inline constexpr Colour kYellow{0x0000FFFF};
inline constexpr Colour kLightYellow{0x0080FFFF};
inline constexpr Colour kLightGreen{0x0080FF80};

// The least contrast at which text counts as readable on its back colour.
inline constexpr double kReadableContrast = 4.5;

// The relative luminance of a colour as WCAG 2 defines it: 0 for black to 1 for white.
double relativeLuminance(Colour colour);

// The contrast ratio of two colours as WCAG 2 defines it: from 1 (the same) to 21 (black and
// white), the same either way round.
double contrastRatio(Colour a, Colour b);

// The colour for text on a back colour that the form fixes: the system's own text colour where it
// reads there (a contrast of at least 4.5 : 1), otherwise black or white, whichever reads better
// (black where both read alike). A dark colour scheme gives light text, which would vanish on the
// form's yellows and greens.
Colour readableTextColour(Colour systemText, Colour back);

} // namespace form
