#pragma once

// The one description of the game's three windows, which every front end draws from: the main
// window `kMain`, the rules window `kRules` and the info window `kInfo`. Each `Window` holds its
// settings, its `controls` in the order a front end creates them (a later control lies in front
// of an earlier one where they meet) and its `menus`. Positions and sizes are twips, colours
// `Colour` values (form/colour.h); an empty optional means the system's own choice for that kind
// of control (its default back colour, or the window's font). `control(window, name)` and
// `menuEntry(window, name)` find an entry by name; `focusCycle(window)` gives the order in which
// the Tab key visits the controls that take the focus, the first of them holding the focus when
// the window opens. What the game itself owns stays in game/: the item labels' captions and rows
// (game/items.h), the drop-downs' entries (`game::listEntry`) and the rules window's lines
// (`game::rulesLines`); the tables here place them. Nothing in `detail` is meant for a front end.
// Plain C++, no toolkit.

#include "form/colour.h"
#include "game/board.h"
#include "game/items.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace form {

struct Font {
    std::string_view name{};
    double points = 0;
    bool bold = false;

    friend constexpr bool operator==(const Font&, const Font&) = default;
};

enum class Kind {
    Label,    // left-aligned, opaque unless its back colour is left to the system
    Button,   // a push button; never the window's default or cancel button
    DropDown, // a list the user can only choose from; entries game::listEntry(0 to 11)
    ListBox,  // single selection, unsorted; expands tab characters
    Picture,  // its picture at its own size from the top-left corner, clipped
    Frame,    // a frame without caption, holding other controls
};

enum class Border {
    None,
    FixedSingle, // a thin frame in the sunken look
    Standard,    // the kind's own: a button's, a drop-down's, a list box's or a frame's
};

struct Control {
    std::string_view name{}; // the objectName
    Kind kind = Kind::Label;
    // The control it stands in, or empty for the window's client area (below the menu bar).
    // Left and top are measured from its container's top-left corner.
    std::string_view container{};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view caption{}; // UTF-8; a label's text or a button's caption
    std::optional<Colour> back{};
    std::optional<Font> font{};
    Border border = Border::None;
    int tabIndex = 0;
    bool visible = true;   // at start
    bool autoSize = false; // the caption in its font decides the size; the one above is the start
    std::string_view picture{};        // a picture's file in assets/
    std::string_view accessibleName{}; // what assistive tools call it, where the caption does not
};

enum class Placement {
    Manual,          // the client area's top-left corner at left and top on the screen
    CentredOnScreen, // left and top unused
};

enum class WindowBorder {
    FixedSingle, // the user cannot resize it
    Sizable,
    FixedDialog, // the user cannot resize it; a dialog's frame
};

struct MenuEntry {
    std::string_view name{}; // the objectName
    std::string_view caption{};
    std::string_view menu{};   // the entry it sits under, or empty for the menu bar
    bool opensSubmenu = false; // no action of its own
};

struct Window {
    std::string_view name{}; // the objectName
    std::string_view caption{};
    int clientWidth = 0;
    int clientHeight = 0;
    Placement placement = Placement::CentredOnScreen;
    int left = 0;
    int top = 0;
    WindowBorder border = WindowBorder::FixedSingle;
    bool minimizeButton = false; // a close button it always has
    bool maximizeButton = false;
    bool taskBarEntry = true;
    bool keyPreview = false; // sees every key press before the control with the focus
    std::optional<Colour> back{};
    std::optional<Font> font{}; // of the controls without a font of their own
    std::span<const Control> controls{};
    std::span<const MenuEntry> menus{};
};

// ---- The main window ----

// What the window tables below are made of; a front end reads the tables instead.
namespace detail {

inline constexpr std::string_view kProductName = "Lernspiel: 12 Kelvore (a.)";

inline constexpr Font kWindowFont{"MS Sans Serif", 8.25};
inline constexpr Font kItemFont{"MS Sans Serif", 12, true};
inline constexpr Font kStatusFont{"MS Sans Serif", 13.5};

inline constexpr int kMainControlCount = 32;
// Tab indexes of item i's label and of row k's drop-down (index i - 1 or k - 1): the three
// status labels and "Fertig" sit between the third and the fourth row.
inline constexpr std::array<int, game::kItemCount> kItemTabIndex{0,  1,  2,  11, 12, 13,
                                                                 14, 15, 16, 17, 18, 19};
inline constexpr std::array<int, game::kRowCount> kListTabIndex{4,  5,  6,  20, 21, 22,
                                                                23, 24, 25, 26, 27, 28};

constexpr std::array<Control, kMainControlCount> mainControls() {
    constexpr int kButtonWidth = 1335;
    constexpr int kButtonHeight = 375;
    std::array<Control, kMainControlCount> c{};
    std::size_t n = 0;
    c[n++] = {.name = "cmdSpielregeln",
              .kind = Kind::Button,
              .left = 6240,
              .top = 120,
              .width = kButtonWidth,
              .height = kButtonHeight,
              .caption = "Spielregeln",
              .border = Border::Standard,
              .tabIndex = 31};
    c[n++] = {.name = "Picture2",
              .kind = Kind::Picture,
              .left = 1680,
              .top = 60,
              .width = 3200,
              .height = 920,
              .tabIndex = 30,
              .picture = "banner.bmp",
              .accessibleName = "Zierbild: Schriftzug 12 Kelvore"};
    c[n++] = {.name = "Picture1",
              .kind = Kind::Picture,
              .left = 5760,
              .top = 720,
              .width = 2350,
              .height = 3300,
              .tabIndex = 29,
              .picture = "panel.bmp",
              .accessibleName = "Zierbild: Lernspiel, die Zwölf Kelvore"};
    // The item labels in their home rows; the game moves them between rows.
    for (const game::Item& it : game::kItems) {
        c[n++] = {.name = it.labelName,
                  .kind = Kind::Label,
                  .left = game::kItemLeft,
                  .top = game::rowTop(it.number),
                  .width = 3495,
                  .height = 375,
                  .caption = it.caption,
                  .back = kYellow,
                  .font = kItemFont,
                  .border = Border::FixedSingle,
                  .tabIndex = kItemTabIndex.at(static_cast<std::size_t>(it.number - 1))};
    }
    for (int row = 1; row <= game::kRowCount; ++row) {
        const auto k = static_cast<std::size_t>(row - 1);
        c[n++] = {.name = game::kListNames.at(k),
                  .kind = Kind::DropDown,
                  .left = game::kListLeft,
                  .top = game::rowTop(row),
                  .width = 1215,
                  .height = 315,
                  .back = row == 1 ? std::optional<Colour>(kWhite) : std::nullopt,
                  .border = Border::Standard,
                  .tabIndex = kListTabIndex.at(k)};
    }
    c[n++] = {.name = "Start",
              .kind = Kind::Button,
              .left = 5640,
              .top = 5520,
              .width = kButtonWidth,
              .height = kButtonHeight,
              .caption = "Spiel starten",
              .border = Border::Standard,
              .tabIndex = 3};
    c[n++] = {.name = "cmdStop",
              .kind = Kind::Button,
              .left = 7200,
              .top = 5520,
              .width = kButtonWidth,
              .height = kButtonHeight,
              .caption = "Fertig",
              .border = Border::Standard,
              .tabIndex = 7};
    c[n++] = {.name = "lblrichtigfalsch",
              .kind = Kind::Label,
              .left = 6480,
              .top = 4320,
              .width = 1095,
              .height = 375,
              .back = Colour{game::kDarkRed},
              .font = kStatusFont,
              .tabIndex = 8,
              .visible = false};
    c[n++] = {.name = "lblFehleranzahl",
              .kind = Kind::Label,
              .left = 6000,
              .top = 4920,
              .width = 2175,
              .height = 375,
              .caption = " Noch 12 Fehler ",
              .back = Colour{game::kDarkRed},
              .font = kStatusFont,
              .tabIndex = 9,
              .visible = false};
    c[n++] = {.name = "Zeit",
              .kind = Kind::Label,
              .left = 6120,
              .top = 6120,
              .width = 1935,
              .height = 405,
              .back = kLightGreen,
              .font = Font{"MS Sans Serif", 13.5, true},
              .border = Border::FixedSingle,
              .tabIndex = 10,
              .visible = false};
    // Evaluated at compile time, where a throw fails the build: every slot holds a control.
    if (n != c.size()) {
        throw std::logic_error("kMainControlCount does not match the controls");
    }
    return c;
}

inline constexpr std::array<Control, kMainControlCount> kMainControls = mainControls();

inline constexpr std::array<MenuEntry, 4> kMainMenus{{
    {"mnuSpiel", "Spiel", "", true},
    {"mnuSpielSpielregeln", "Spielregeln", "mnuSpiel"},
    {"mnuSpielBeenden", "Beenden", "mnuSpiel"},
    {"mnuInfo", "Info", ""},
}};

} // namespace detail

inline constexpr Window kMain{.name = "Kelvor",
                              .caption = detail::kProductName,
                              .clientWidth = 8775,
                              .clientHeight = 6945,
                              .placement = Placement::Manual,
                              .left = 2895,
                              .top = 2310,
                              .border = WindowBorder::FixedSingle,
                              .minimizeButton = true,
                              .back = kDarkBlue,
                              .font = detail::kWindowFont,
                              .controls = detail::kMainControls,
                              .menus = detail::kMainMenus};

// ---- The rules window: a heading and the game's rules, game::rulesLines(), in List1 ----

namespace detail {

inline constexpr std::array<Control, 2> kRulesControls{{
    {.name = "List1",
     .kind = Kind::ListBox,
     .left = 120,
     .top = 840,
     .width = 6015,
     .height = 4140,
     .back = kLightYellow,
     .font = Font{"MS Sans Serif", 9.75},
     .border = Border::Standard,
     .tabIndex = 0,
     .accessibleName = "Spielregeln"},
    {.name = "Label1",
     .kind = Kind::Label,
     .left = 2040,
     .top = 360,
     .width = 1575,
     .height = 375,
     .caption = " Spielregeln",
     .back = kLightYellow,
     .font = kStatusFont,
     .tabIndex = 1},
}};

} // namespace detail

inline constexpr Window kRules{.name = "frmSpielregeln",
                               .caption = "Spielregeln",
                               .clientWidth = 6240,
                               .clientHeight = 5355,
                               .placement = Placement::Manual,
                               .left = 4185,
                               .top = 2760,
                               .border = WindowBorder::Sizable,
                               .minimizeButton = true,
                               .maximizeButton = true,
                               .back = kDarkBlue,
                               .controls = detail::kRulesControls};

// ---- The info window: the product name, a publisher's notice and the logo ----

namespace detail {

inline constexpr std::array<Control, 4> kInfoControls{{
    {.name = "Frame1",
     .kind = Kind::Frame,
     .left = 120,
     .top = 120,
     .width = 3825,
     .height = 2115,
     .border = Border::Standard,
     .tabIndex = 0,
     .accessibleName = "Produktinfo"},
    {.name = "lblCopyright",
     .kind = Kind::Label,
     .container = "Frame1",
     .left = 240,
     .top = 720,
     .width = 3375,
     .height = 255,
     .caption = "Copyright © 2003 Lindenhain Lernmedien",
     .font = Font{"Arial", 8.25},
     .tabIndex = 1},
    {.name = "lblProductName",
     .kind = Kind::Label,
     .container = "Frame1",
     .left = 120,
     .top = 240,
     .width = 3615,
     .height = 360,
     .caption = kProductName,
     .font = Font{"Arial", 15.75, true},
     .tabIndex = 2,
     .autoSize = true},
    {.name = "Picture1",
     .kind = Kind::Picture,
     .left = 360,
     .top = 1200,
     .width = 3135,
     .height = 735,
     .back = kWhite,
     .border = Border::FixedSingle,
     .tabIndex = 3,
     .picture = "logo.gif",
     .accessibleName = "Logo: 12 Kelvore"},
}};

} // namespace detail

inline constexpr Window kInfo{.name = "frmInfo",
                              .caption = "Info",
                              .clientWidth = 4065,
                              .clientHeight = 2415,
                              .placement = Placement::CentredOnScreen,
                              .border = WindowBorder::FixedDialog,
                              .taskBarEntry = false,
                              .keyPreview = true,
                              .controls = detail::kInfoControls};

// ---- Looking things up ----

// The window's control of that name; throws std::out_of_range where it has none.
constexpr const Control& control(const Window& window, std::string_view name) {
    for (const Control& c : window.controls) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::out_of_range("no such control");
}

// The window's menu entry of that name; throws std::out_of_range where it has none.
constexpr const MenuEntry& menuEntry(const Window& window, std::string_view name) {
    for (const MenuEntry& m : window.menus) {
        if (m.name == name) {
            return m;
        }
    }
    throw std::out_of_range("no such menu entry");
}

// Whether a control of this kind takes the focus: labels and frames never do.
constexpr bool takesFocus(Kind kind) {
    return kind != Kind::Label && kind != Kind::Frame;
}

// The controls that take the focus, in the order the Tab key visits them (by tab index), the
// first holding the focus when the window opens. A front end skips the hidden ones.
std::vector<const Control*> focusCycle(const Window& window);

} // namespace form
