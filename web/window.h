#pragma once

// A window of the form as a part of the page: its client area with the controls of its table,
// placed in twips, captioned, coloured and in the order the Tab key visits them.

#include "form/form.h"

#include <emscripten/val.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

class WindowElements {
public:
    // Builds window's client area into parent. Each control's id is its name after idPrefix.
    WindowElements(const form::Window& window, const emscripten::val& parent,
                   std::string_view idPrefix = {});

    [[nodiscard]] const emscripten::val& client() const { return client_; }
    // The element of the control of that name; throws std::out_of_range where there is none.
    [[nodiscard]] const emscripten::val& control(std::string_view name) const;

    // Once the window is shown: an auto-size label whose caption, in the font the browser found,
    // runs wider than its container holds has its letters closed up until it fits.
    void fitAutoSizeLabels() const;

private:
    const form::Window& window_;
    emscripten::val client_;
    std::vector<std::pair<std::string_view, emscripten::val>> controls_;
};

// The CSS font family for a font the form names, with the nearest sans-serif fonts behind it.
std::string fontFamily(std::string_view name);

// Gives element the font: its size in CSS pixels (--f, which the style sheet scales), family
// and weight.
void setFont(const emscripten::val& element, const form::Font& font);

// Has the image show the form's picture of that name, as the page serves it.
void setPicture(const emscripten::val& image, std::string_view picture);

// Places element at left and top, and sizes it, all in twips.
void place(const emscripten::val& element, int left, int top, int width, int height);

} // namespace web
