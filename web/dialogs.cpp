#include "web/dialogs.h"

#include "form/form.h"
#include "game/rules_text.h"
#include "web/dom.h"
#include "web/units.h"
#include "web/window.h"

#include <algorithm>
#include <string>

namespace web {
namespace {

constexpr char kCloseCaption[] = "Schließen";

// A dialog with a title bar and its close button, named by its title; the caller adds the
// window's client area. Closing removes it and empties slot.
val createDialog(const form::Window& window, const val& parent, val& slot, int& front,
                 bool closeByTab) {
    val dialog = create(parent, "dialog", window.name);
    addClass(dialog, "window");
    addClass(dialog, "dialog");
    setAttribute(dialog, "aria-labelledby", str(window.name) + "-title");
    if (window.placement == form::Placement::Manual) {
        // Where the desktop places it, measured from the main window's client area.
        setStyle(dialog, "--x", cssNumber(cssPixels(window.left - form::kMain.left)));
        setStyle(dialog, "--y", cssNumber(cssPixels(window.top - form::kMain.top)));
    } else {
        addClass(dialog, "centred");
    }
    if (window.border == form::WindowBorder::Sizable) {
        addClass(dialog, "sizable");
    }

    val titleBar = create(dialog, "div");
    addClass(titleBar, "titlebar");
    val title = create(titleBar, "h2", str(window.name) + "-title");
    setText(title, window.caption);
    val close = create(titleBar, "button");
    close.set("type", std::string("button"));
    addClass(close, "close");
    setAttribute(close, "aria-label", kCloseCaption);
    setAttribute(close, "title", kCloseCaption);
    setText(close, "\u00d7");
    if (!closeByTab) {
        close.set("tabIndex", -1);
    }

    // The focus goes back where it was when the dialog opened.
    const val opener = document()["activeElement"];
    const val self = dialog;
    listen(close, "click", [self, &slot, opener](const val&) {
        self.call<void>("remove");
        slot = val::null();
        if (!opener.isNull() && opener["isConnected"].as<bool>()) {
            opener.call<void>("focus");
        }
    });
    // A press within a dialog brings it in front of the other.
    listen(dialog, "pointerdown", [self, &front](const val&) {
        setStyle(self, "z-index", std::to_string(++front));
    });
    setStyle(dialog, "z-index", std::to_string(++front));
    return dialog;
}

void closeDialog(const val& dialog) {
    dialog.call<val>("querySelector", std::string(".close")).call<void>("click");
}

// Brings an open dialog to the front and into the focus.
void activate(const val& dialog, int& front, const val& focus) {
    setStyle(dialog, "z-index", std::to_string(++front));
    if (!within(dialog, document()["activeElement"])) {
        focus.call<void>("focus");
    }
}

// The rules' lines as a list of single selection: the arrow keys, Home, End and the page keys
// move the selection, a click selects a line.
void fillRulesList(const val& list) {
    const std::string id = list["id"].as<std::string>();
    int n = 0;
    for (const std::string& line : game::rulesLines()) {
        val item = create(list, "li", id + "-" + std::to_string(++n));
        setAttribute(item, "role", "option");
        setAttribute(item, "aria-selected", "false");
        setText(item, line);
    }
    const val items = list["children"];
    const auto select = [list, items](int index) {
        const val old = list.call<val>("querySelector", std::string("[aria-selected=true]"));
        if (!old.isNull()) {
            setAttribute(old, "aria-selected", "false");
        }
        const val item = items[index];
        setAttribute(item, "aria-selected", "true");
        setAttribute(list, "aria-activedescendant", item["id"].as<std::string>());
        val where = val::object();
        where.set("block", std::string("nearest"));
        item.call<void>("scrollIntoView", where);
    };
    listen(list, "click", [list, items, select](const val& event) {
        const val item = event["target"].call<val>("closest", std::string("li"));
        if (item.isNull()) {
            return;
        }
        const int count = items["length"].as<int>();
        for (int i = 0; i < count; ++i) {
            if (items[i].strictlyEquals(item)) {
                select(i);
            }
        }
    });
    listen(list, "keydown", [list, items, select](const val& event) {
        const int count = items["length"].as<int>();
        int current = -1;
        for (int i = 0; i < count; ++i) {
            if (items[i].call<val>("getAttribute", std::string("aria-selected")).as<std::string>() ==
                "true") {
                current = i;
            }
        }
        const std::string key = event["key"].as<std::string>();
        // A page of lines: as many as the list shows.
        const int page =
            std::max(1, list["clientHeight"].as<int>() / std::max(1, items[0]["offsetHeight"].as<int>()));
        int to = current;
        if (key == "ArrowDown") {
            to = current + 1;
        } else if (key == "ArrowUp") {
            to = current < 0 ? 0 : current - 1;
        } else if (key == "Home") {
            to = 0;
        } else if (key == "End") {
            to = count - 1;
        } else if (key == "PageDown") {
            to = current + page;
        } else if (key == "PageUp") {
            to = current - page;
        } else {
            return;
        }
        event.call<void>("preventDefault");
        select(std::clamp(to, 0, count - 1));
    });
}

// Keys that yield a character: letters, digits, punctuation, the blank, Enter, Escape and
// Backspace, with or without Shift; not Tab, arrows, function keys or a modifier alone.
bool yieldsCharacter(const val& event) {
    if (event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() || event["metaKey"].as<bool>()) {
        return false;
    }
    const std::string key = event["key"].as<std::string>();
    if (key == "Enter" || key == "Escape" || key == "Backspace") {
        return true;
    }
    // One character, which may take up to four bytes of UTF-8; named keys are longer words.
    const auto lead = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return !key.empty() && key.size() == length;
}

} // namespace

void Dialogs::openRules() {
    if (!rules_.isNull()) {
        activate(rules_, front_, rules_.call<val>("querySelector", std::string(".listbox")));
        return;
    }
    rules_ = createDialog(form::kRules, parent_, rules_, front_, true);
    const WindowElements elements(form::kRules, rules_, "frmSpielregeln-");
    const val& list = elements.control("List1");
    fillRulesList(list);
    // The close button after the list in the Tab order.
    rules_.call<void>("append", rules_.call<val>("querySelector", std::string(".titlebar")));
    rules_.call<void>("show");
    list.call<void>("focus");
}

void Dialogs::openInfo() {
    if (!info_.isNull()) {
        activate(info_, front_, info_.call<val>("querySelector", std::string(".picture")));
        return;
    }
    info_ = createDialog(form::kInfo, parent_, info_, front_, false);
    const WindowElements elements(form::kInfo, info_, "frmInfo-");
    const val dialog = info_;
    // Key preview: any key that yields a character closes it, whichever control has the focus.
    listen(dialog, "keydown", [dialog](const val& event) {
        if (yieldsCharacter(event)) {
            event.call<void>("preventDefault");
            closeDialog(dialog);
        }
    });
    // A click on the frame's own surface closes it; one on its labels or the logo does not.
    const val frame = elements.control("Frame1");
    listen(frame, "click", [dialog, frame](const val& event) {
        if (event["target"].strictlyEquals(frame)) {
            closeDialog(dialog);
        }
    });
    info_.call<void>("show");
    elements.control("Picture1").call<void>("focus");
}

} // namespace web
