#include "web/dialogs.h"

#include "form/form.h"
#include "game/rules_text.h"
#include "web/dom.h"
#include "web/window.h"

#include <algorithm>
#include <string>

namespace web {
namespace {

constexpr char kCloseCaption[] = "Schließen";

// The dialog of a window, closed and empty until it opens. It calls itself by its title.
val createDialog(const form::Window& window, const val& parent) {
    val dialog = create(parent, "dialog", window.name);
    addClass(dialog, "window");
    addClass(dialog, "dialog");
    setAttribute(dialog, "aria-labelledby", str(window.name) + "-title");
    if (window.placement == form::Placement::CentredOnScreen) {
        addClass(dialog, "centred");
    }
    if (window.border == form::WindowBorder::Sizable) {
        addClass(dialog, "sizable");
    }
    return dialog;
}

// The title bar with the window's caption and a close button; the button takes the focus by the
// Tab key only where closeByTab.
val createTitleBar(const form::Window& window, const val& dialog, bool closeByTab) {
    val titleBar = create(dialog, "div");
    addClass(titleBar, "titlebar");
    val title = create(titleBar, "h2", str(window.name) + "-title");
    setText(title, window.caption);
    val close = create(titleBar, "button");
    setProperty(close, "type", std::string("button"));
    addClass(close, "close");
    setAttribute(close, "aria-label", kCloseCaption);
    setAttribute(close, "title", kCloseCaption);
    setText(close, "\u00d7");
    if (!closeByTab) {
        setProperty(close, "tabIndex", -1);
    }
    return close;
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
            if (items[i]
                    .call<val>("getAttribute", std::string("aria-selected"))
                    .as<std::string>() == "true") {
                current = i;
            }
        }
        const std::string key = event["key"].as<std::string>();
        // A page of lines: as many as the list shows.
        const int page = std::max(1, list["clientHeight"].as<int>() /
                                         std::max(1, items[0]["offsetHeight"].as<int>()));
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

Dialogs::Dialogs(const val& parent) {
    rules_.element = createDialog(form::kRules, parent);
    info_.element = createDialog(form::kInfo, parent);
    for (Dialog* dialog : {&rules_, &info_}) {
        // A press within a dialog brings it in front of the other.
        const val element = dialog->element;
        listen(element, "pointerdown", [this, element](const val&) {
            setStyle(element, "z-index", std::to_string(++front_));
        });
    }
    // Key preview: any key that yields a character closes the info, whichever control has the
    // focus.
    listen(info_.element, "keydown", [this](const val& event) {
        if (yieldsCharacter(event)) {
            event.call<void>("preventDefault");
            close(info_);
        }
    });
}

bool Dialogs::open(Dialog& dialog, const char* focusSelector) {
    setStyle(dialog.element, "z-index", std::to_string(++front_));
    if (dialog.element["open"].as<bool>()) {
        if (!within(dialog.element, document()["activeElement"])) {
            dialog.element.call<val>("querySelector", std::string(focusSelector))
                .call<void>("focus");
        }
        return true;
    }
    dialog.opener = document()["activeElement"];
    dialog.element.call<void>("replaceChildren");
    return false;
}

void Dialogs::close(Dialog& dialog) {
    dialog.element.call<void>("close");
    const val opener = dialog.opener;
    dialog.opener = val::null();
    if (!opener.isNull() && opener["isConnected"].as<bool>() &&
        within(byId(form::kMain.name), opener)) {
        opener.call<void>("focus");
    }
}

void Dialogs::openRules() {
    if (open(rules_, ".listbox")) {
        return;
    }
    const WindowElements elements(form::kRules, rules_.element, "frmSpielregeln-");
    const val& list = elements.control("List1");
    fillRulesList(list);
    // The close button after the list in the Tab order; the style sheet shows the title bar on
    // top.
    listen(createTitleBar(form::kRules, rules_.element, true), "click",
           [this](const val&) { close(rules_); });
    rules_.element.call<void>("show");
    list.call<void>("focus");
}

void Dialogs::openInfo() {
    if (open(info_, ".picture")) {
        return;
    }
    const WindowElements elements(form::kInfo, info_.element, "frmInfo-");
    listen(createTitleBar(form::kInfo, info_.element, false), "click",
           [this](const val&) { close(info_); });
    // A click on the frame's own surface closes it; one on its labels or the logo does not.
    const val frame = elements.control("Frame1");
    listen(frame, "click", [this, frame](const val& event) {
        if (event["target"].strictlyEquals(frame)) {
            close(info_);
        }
    });
    info_.element.call<void>("show");
    elements.control("Picture1").call<void>("focus");
}

} // namespace web
