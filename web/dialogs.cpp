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
// Ids are unique in a page: the dialogs' controls carry the dialog's name before their own.
constexpr char kRulesPrefix[] = "frmSpielregeln-";
constexpr char kInfoPrefix[] = "frmInfo-";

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
void createTitleBar(const form::Window& window, const val& dialog, bool closeByTab) {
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
}

void fillRulesList(const val& list) {
    const std::string id = list["id"].as<std::string>();
    int n = 0;
    for (const std::string& line : game::rulesLines()) {
        val item = create(list, "li", id + "-" + std::to_string(++n));
        setAttribute(item, "role", "option");
        setAttribute(item, "aria-selected", "false");
        setText(item, line);
    }
}

void selectLine(const val& list, const val& line) {
    const val old = list.call<val>("querySelector", std::string("[aria-selected=true]"));
    if (!old.isNull()) {
        setAttribute(old, "aria-selected", "false");
    }
    setAttribute(line, "aria-selected", "true");
    setAttribute(list, "aria-activedescendant", line["id"].as<std::string>());
    val where = val::object();
    where.set("block", std::string("nearest"));
    line.call<void>("scrollIntoView", where);
}

// The rules' list has a single selection: the arrow keys, Home, End and the page keys move it, a
// click selects a line.
void onRulesClick(const val& event) {
    const val line = event["target"].call<val>("closest", std::string(".listbox > li"));
    if (!line.isNull()) {
        selectLine(line["parentElement"], line);
    }
}

void onRulesKey(const val& event) {
    const val list = event["target"];
    if (!list["classList"].call<bool>("contains", std::string("listbox"))) {
        return;
    }
    const val lines = list["children"];
    const int count = lines["length"].as<int>();
    const val selected = list.call<val>("querySelector", std::string("[aria-selected=true]"));
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (lines[i].strictlyEquals(selected)) {
            current = i;
        }
    }
    // A page of lines: as many as the list shows.
    const int page = std::max(1, list["clientHeight"].as<int>() /
                                     std::max(1, lines[0]["offsetHeight"].as<int>()));
    const std::string key = event["key"].as<std::string>();
    int to = current;
    if (key == "ArrowDown") {
        to = current + 1;
    } else if (key == "ArrowUp") {
        to = current - 1;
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
    selectLine(list, lines[std::clamp(to, 0, count - 1)]);
}

bool onCloseButton(const val& event) {
    return !event["target"].call<val>("closest", std::string(".close")).isNull();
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
    // The logo loads with the page, so the info shows it at once.
    logo_ = val::global("Image").new_();
    setPicture(logo_, form::control(form::kInfo, "Picture1").picture);
    // The handlers sit on the dialogs, which stay in the page; their content is built anew.
    for (Dialog* dialog : {&rules_, &info_}) {
        // A press within a dialog brings it in front of the other.
        const val element = dialog->element;
        listen(element, "pointerdown", [this, element](const val&) {
            setStyle(element, "z-index", std::to_string(++front_));
        });
    }
    listen(rules_.element, "click", [this](const val& event) {
        if (onCloseButton(event)) {
            close(rules_);
        } else {
            onRulesClick(event);
        }
    });
    listen(rules_.element, "keydown", onRulesKey);
    // A click on the frame's own surface closes the info; one on its labels or the logo does not.
    listen(info_.element, "click", [this](const val& event) {
        if (onCloseButton(event) ||
            event["target"]["id"].as<std::string>() == std::string(kInfoPrefix) + "Frame1") {
            close(info_);
        }
    });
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
    const WindowElements elements(form::kRules, rules_.element, kRulesPrefix);
    const val& list = elements.control("List1");
    fillRulesList(list);
    // The close button after the list in the Tab order; the style sheet shows the title bar on
    // top.
    createTitleBar(form::kRules, rules_.element, true);
    rules_.element.call<void>("show");
    list.call<void>("focus");
}

void Dialogs::openInfo() {
    if (open(info_, ".picture")) {
        return;
    }
    const WindowElements elements(form::kInfo, info_.element, kInfoPrefix);
    createTitleBar(form::kInfo, info_.element, false);
    info_.element.call<void>("show");
    elements.fitAutoSizeLabels();
    elements.control("Picture1").call<void>("focus");
}

} // namespace web
