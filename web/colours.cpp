#include "web/colours.h"

#include "web/dom.h"

#include <cstdio>
#include <vector>

namespace web {
namespace {

struct Painted {
    val element;
    form::Colour back;
};

std::vector<Painted>& painted() {
    static std::vector<Painted> all;
    return all;
}

// The scheme's text colour, as the style sheet gives the page's root (CanvasText): black in a
// light scheme, light in a dark one.
form::Colour schemeText() {
    const val style =
        val::global("window").call<val>("getComputedStyle", document()["documentElement"]);
    const std::string colour = style["color"].as<std::string>();
    int red = 0;
    int green = 0;
    int blue = 0;
    if (std::sscanf(colour.c_str(), "rgb%*[a]( %d , %d , %d", &red, &green, &blue) != 3) {
        return form::kBlack;
    }
    return form::Colour::rgb(red, green, blue);
}

void apply(const Painted& p, form::Colour text) {
    setStyle(p.element, "background-color", cssColour(p.back));
    setStyle(p.element, "color", cssColour(form::readableTextColour(text, p.back)));
}

void repaintAll(const val&) {
    const form::Colour text = schemeText();
    for (const Painted& p : painted()) {
        apply(p, text);
    }
}

void followScheme() {
    static bool following = false;
    if (following) {
        return;
    }
    following = true;
    listen(
        val::global("window").call<val>("matchMedia", std::string("(prefers-color-scheme: dark)")),
        "change", repaintAll);
}

} // namespace

std::string cssColour(form::Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red(), colour.green(), colour.blue());
    return text;
}

void paint(const val& element, form::Colour back) {
    followScheme();
    // A dialog's content is built anew at each opening; the old one has left the page.
    std::erase_if(painted(), [](const Painted& p) { return !p.element["isConnected"].as<bool>(); });
    for (Painted& p : painted()) {
        if (p.element.strictlyEquals(element)) {
            p.back = back;
            apply(p, schemeText());
            return;
        }
    }
    painted().push_back({element, back});
    apply(painted().back(), schemeText());
}

void paintArea(const val& element, form::Colour back) {
    setStyle(element, "background-color", cssColour(back));
}

} // namespace web
