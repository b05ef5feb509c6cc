/*
 * Builds a form window's controls as absolutely placed page elements and finds them again by their
 * form names. The constructor creates a client area and gives the window's size to the style sheet
 * as variables. It then creates each control, in the form's order, inside its container,
 * converting twips to CSS pixels and stacking each later control in front. Finally it reorders the
 * focusable controls so that Tab follows the form's focus cycle. Form pictures map to served files
 * with 1x and 2x sources, and form fonts to CSS families with fallbacks.
 */
#include "web/window.h"

#include "game/items.h"
#include "web/colours.h"
#include "web/dom.h"
#include "web/units.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace web {
namespace {

struct PictureFile {
    std::string_view picture; // as the form names it
    std::string_view file;    // as the page serves it
    std::string_view twice;   // drawn at twice the size, for two device pixels to the CSS pixel
    int width;                // pixels
    int height;
};

// The pictures as the page serves them: the bitmaps as PNG, which browsers load smaller.
constexpr std::array<PictureFile, 3> kPictureFiles{{
    {"banner.bmp", "banner.png", "banner@2x.png", 212, 61},
    {"panel.bmp", "panel.png", "panel@2x.png", 158, 220},
    {"logo.gif", "logo.gif", "logo@2x.gif", 200, 45},
}};

// Throws out_of_range for a picture not in the table, which makes building that window fail.
const PictureFile& pictureFile(std::string_view picture) {
    for (const PictureFile& p : kPictureFiles) {
        if (p.picture == picture) {
            return p;
        }
    }
    throw std::out_of_range("no such picture");
}

// A Label has no case of its own: it breaks out to the plain text div at the end, which also
// serves any kind value outside the enumeration.
val createControl(const form::Control& c, const val& parent) {
    switch (c.kind) {
    case form::Kind::Button: {
        val button = create(parent, "button");
        button.set("type", std::string("button"));
        setText(button, c.caption);
        return button;
    }
    case form::Kind::DropDown: {
        val select = create(parent, "select");
        // Nothing chosen shows as the empty entry, which the player cannot choose again.
        val none = create(select, "option");
        none.set("value", std::string());
        none.set("disabled", true);
        none.set("hidden", true);
        // One option per item, with the entry as both its value and its text, so the select's
        // value is the chosen entry's text. Index 0 is the empty option, which is why setListIndex
        // adds one.
        for (int index = 0; index < game::kItemCount; ++index) {
            val option = create(select, "option");
            option.set("value", str(game::listEntry(index)));
            setText(option, game::listEntry(index));
        }
        select.set("selectedIndex", 0);
        return select;
    }
    case form::Kind::ListBox: {
        val list = create(parent, "ul");
        setAttribute(list, "role", "listbox");
        // tabIndex 0 makes this list, and the picture box below, reachable with Tab; a plain
        // element is not focusable.
        list.set("tabIndex", 0);
        return list;
    }
    case form::Kind::Picture: {
        val box = create(parent, "div");
        setAttribute(box, "role", "img");
        box.set("tabIndex", 0);
        const PictureFile& file = pictureFile(c.picture);
        val image = create(box, "img");
        setPicture(image, c.picture);
        // The empty alt hides the image itself from screen readers. The box carries role img and
        // any aria-label set from accessibleName.
        image.set("alt", std::string());
        image.set("width", file.width);
        image.set("height", file.height);
        image.set("draggable", false);
        // The width and height attributes let the browser reserve the image's space before it
        // loads. --pw hands the natural width in pixels to the style sheet.
        setStyle(image, "--pw", cssNumber(file.width));
        return box;
    }
    case form::Kind::Frame: {
        val frame = create(parent, "div");
        setAttribute(frame, "role", "group");
        return frame;
    }
    case form::Kind::Label:
        break;
    }
    val label = create(parent, "div");
    setText(label, c.caption);
    return label;
}

// The return after the switch covers kind values outside the enumeration.
const char* kindClass(form::Kind kind) {
    switch (kind) {
    case form::Kind::Label:
        return "label";
    case form::Kind::Button:
        return "button";
    case form::Kind::DropDown:
        return "dropdown";
    case form::Kind::ListBox:
        return "listbox";
    case form::Kind::Picture:
        return "picture";
    case form::Kind::Frame:
        return "frame";
    }
    return "label";
}

} // namespace

void setPicture(const val& image, std::string_view picture) {
    const PictureFile& file = pictureFile(picture);
    // Sharp on dense screens and under the browser's zoom.
    setProperty(image, "srcset", str(file.file) + " 1x, " + str(file.twice) + " 2x");
    setProperty(image, "src", str(file.file));
}

// Any other name is quoted ahead of the same fallback: "Tahoma" becomes "Tahoma", Arial,
// "Liberation Sans", Helvetica, sans-serif.
std::string fontFamily(std::string_view name) {
    // Browsers cannot draw Windows' bitmap "MS Sans Serif"; its TrueType successor comes next,
    // then fonts with Arial's metrics.
    const std::string fallback = "Arial, \"Liberation Sans\", Helvetica, sans-serif";
    if (name == "MS Sans Serif") {
        return "\"MS Sans Serif\", \"Microsoft Sans Serif\", " + fallback;
    }
    return "\"" + str(name) + "\", " + fallback;
}

void setFont(const val& element, const form::Font& font) {
    // 8 points becomes 8 × 20 / 15 = 10.6667 in --f, which the style sheet scales like the other
    // measures.
    setStyle(element, "--f", cssNumber(cssPixelsOfPoints(font.points)));
    setStyle(element, "font-family", fontFamily(font.name));
    setStyle(element, "font-weight", font.bold ? "bold" : "normal");
}

// All four arguments are twips: a left of 1200 becomes --l 80.
void place(const val& element, int left, int top, int width, int height) {
    setStyle(element, "--l", cssNumber(cssPixels(left)));
    setStyle(element, "--t", cssNumber(cssPixels(top)));
    setStyle(element, "--w", cssNumber(cssPixels(width)));
    setStyle(element, "--h", cssNumber(cssPixels(height)));
}

WindowElements::WindowElements(const form::Window& window, const val& parent,
                               std::string_view idPrefix)
    : window_(window), client_(create(parent, "div")) {
    addClass(client_, "client");
    // The window's scale follows from its width (kelvore.css).
    setStyle(parent, "--cw", cssNumber(cssPixels(window.clientWidth)));
    setStyle(parent, "--ch", cssNumber(cssPixels(window.clientHeight)));
    if (window.back) {
        paintArea(client_, *window.back);
    }
    if (window.font) {
        setFont(client_, *window.font);
    }

    // z starts at 1 for the first control and rises by one per control in form order.
    int z = 0;
    for (const form::Control& c : window.controls) {
        // A container must come earlier in window.controls. Otherwise control() does not find it
        // and throws out_of_range.
        const val& container = c.container.empty() ? client_ : control(c.container);
        val element = createControl(c, container);
        element.set("id", str(idPrefix) + str(c.name));
        setAttribute(element, "data-name", c.name);
        addClass(element, "ctl");
        addClass(element, kindClass(c.kind));
        place(element, c.left, c.top, c.width, c.height);
        // A later control lies in front of an earlier one.
        setStyle(element, "z-index", std::to_string(++z));
        if (c.autoSize) {
            addClass(element, "autosize");
        }
        if (c.font) {
            setFont(element, *c.font);
        }
        if (c.border == form::Border::FixedSingle) {
            addClass(element, "sunken");
        }
        if (c.back) {
            if (c.kind == form::Kind::Picture) {
                paintArea(element, *c.back);
            } else {
                paint(element, *c.back);
            }
        }
        if (!c.accessibleName.empty()) {
            setAttribute(element, "aria-label", c.accessibleName);
        }
        // A control the form marks invisible is still built and registered, only hidden.
        setHidden(element, !c.visible);
        // controls_ keeps form order, and control() returns the first control with a matching
        // name.
        controls_.emplace_back(c.name, element);
    }

    // The Tab key follows the document's order: the controls that take the focus go last in
    // their container, in the order of the window's focus cycle.
    for (const form::Control* c : form::focusCycle(window)) {
        const val& element = control(c->name);
        // Appending an element that is already in the document moves it to the end of its parent.
        // After the loop the focus-cycle controls stand last, in cycle order, and the others keep
        // their relative order.
        element["parentNode"].call<void>("append", element);
    }
}

void WindowElements::fitAutoSizeLabels() const {
    for (const form::Control& c : window_.controls) {
        if (!c.autoSize) {
            continue;
        }
        const val& label = control(c.name);
        // This measures the rendered layout, so it needs the elements in a displayed page. A
        // hidden label measures 0 wide and is left alone.
        const double room =
            label["parentElement"]["clientWidth"].as<double>() - label["offsetLeft"].as<double>();
        const double width = label.call<val>("getBoundingClientRect")["width"].as<double>();
        const int letters = label["textContent"]["length"].as<int>();
        // The overflow is spread evenly over the letters: 12 pixels too wide with 24 letters gives
        // -0.5px letter spacing. letters > 0 avoids a division by zero.
        if (width > room && letters > 0) {
            setStyle(label, "letter-spacing", cssNumber(-(width - room) / letters) + "px");
        }
    }
}

// A linear search over every control, throwing out_of_range on a name the window lacks.
const val& WindowElements::control(std::string_view name) const {
    for (const auto& [n, element] : controls_) {
        if (n == name) {
            return element;
        }
    }
    throw std::out_of_range("no such control");
}

} // namespace web
