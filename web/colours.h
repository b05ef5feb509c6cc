#pragma once

// The page's side of the form's colours. A fixed back colour gets its text in a colour that
// reads there (form::readableTextColour against the scheme's own text colour), worked out again
// when the browser's colour scheme changes. Under forced colours the browser puts its system
// colours over all of them.

#include "form/colour.h"

#include <emscripten/val.h>
#include <string>

namespace web {

std::string cssColour(form::Colour colour);

// Gives the element this back colour, with its text in a colour that reads on it; also later,
// when the colour scheme changes.
void paint(const emscripten::val& element, form::Colour back);

// A back colour that carries no text of its own (a window's client area).
void paintArea(const emscripten::val& element, form::Colour back);

} // namespace web
