/*
 * Builds a menu bar of ARIA menu buttons from a form window's menu entries and gives it keyboard
 * handling like a desktop menu bar. A top entry that opens a submenu gets a hidden menu of its
 * entries; any other top entry is a command. A click on a command closes any open menu and passes
 * the entry's name to the command callback. One keydown listener on the bar finds which entry
 * holds the focus and then moves the focus, opens or closes. Because open closes every menu first,
 * at most one menu is shown at a time.
 */
#include "web/menu.h"

#include "web/dom.h"

#include <memory>
#include <string>
#include <vector>

namespace web {
namespace {

// entries holds the submenu's buttons in the form's order and stays empty for a command on the
// bar.
struct TopEntry {
    val item = val::undefined();
    val menu = val::undefined(); // undefined for a command on the bar itself
    std::vector<val> entries;
};

class MenuBar {
public:
    MenuBar(const form::Window& window, const val& parent,
            std::function<void(std::string_view)> command);
    [[nodiscard]] const val& element() const { return bar_; }

private:
    void open(std::size_t top, bool focusLast);
    void close();
    void moveAlongBar(std::size_t from, int step);
    void onKey(const val& event);
    // Which top entry and which of its entries hold this element: entry -1 for the top entry.
    bool find(const val& element, std::size_t& top, int& entry) const;

    val bar_;
    std::vector<TopEntry> tops_;
    std::function<void(std::string_view)> command_;
};

// tabIndex -1 keeps each item out of the Tab order. Only the top entry that the constructor or
// moveAlongBar sets to 0 is a Tab stop.
val menuItem(const val& parent, const form::MenuEntry& entry) {
    val item = create(parent, "button", entry.name);
    item.set("type", std::string("button"));
    setAttribute(item, "role", "menuitem");
    item.set("tabIndex", -1);
    setText(item, entry.caption);
    return item;
}

MenuBar::MenuBar(const form::Window& window, const val& parent,
                 std::function<void(std::string_view)> command)
    : bar_(create(parent, "div")), command_(std::move(command)) {
    parent.call<void>("prepend", bar_);
    addClass(bar_, "menubar");
    setAttribute(bar_, "role", "menubar");
    // Only entries with an empty menu field become top entries. The inner loop collects each
    // submenu's entries by matching their menu field to the top entry's name. An entry whose menu
    // names no submenu top entry is never built.
    for (const form::MenuEntry& entry : window.menus) {
        if (!entry.menu.empty()) {
            continue;
        }
        TopEntry top;
        if (entry.opensSubmenu) {
            val holder = create(bar_, "div");
            setAttribute(holder, "role", "none");
            addClass(holder, "menuholder");
            top.item = menuItem(holder, entry);
            setAttribute(top.item, "aria-haspopup", "menu");
            setAttribute(top.item, "aria-expanded", "false");
            top.menu = create(holder, "div", str(entry.name) + "Menu");
            addClass(top.menu, "menu");
            setAttribute(top.menu, "role", "menu");
            setAttribute(top.menu, "aria-labelledby", entry.name);
            setHidden(top.menu, true);
            for (const form::MenuEntry& sub : window.menus) {
                if (sub.menu == entry.name) {
                    val item = menuItem(top.menu, sub);
                    // The handler keeps only a view of the entry's name, so window's menu entries
                    // must outlive it.
                    const std::string_view name = sub.name;
                    listen(item, "click", [this, name](const val&) {
                        close();
                        command_(name);
                    });
                    top.entries.push_back(item);
                }
            }
            // This is the position the entry takes at the push_back below. The handler looks tops_
            // up by index when clicked, because top itself is moved away.
            const std::size_t index = tops_.size();
            listen(top.item, "click", [this, index](const val&) {
                if (isHidden(tops_[index].menu)) {
                    open(index, false);
                } else {
                    close();
                }
            });
        } else {
            top.item = menuItem(bar_, entry);
            const std::string_view name = entry.name;
            listen(top.item, "click", [this, name](const val&) {
                close();
                command_(name);
            });
        }
        tops_.push_back(std::move(top));
    }
    // The first top entry starts as the bar's single Tab stop.
    if (!tops_.empty()) {
        tops_.front().item.set("tabIndex", 0);
    }
    listen(bar_, "keydown", [this](const val& event) { onKey(event); });
    // A press anywhere else, or the focus leaving the bar, closes an open menu.
    listen(document(), "pointerdown", [this](const val& event) {
        if (!within(bar_, event["target"])) {
            close();
        }
    });
    listen(bar_, "focusout", [this](const val& event) {
        if (!within(bar_, event["relatedTarget"])) {
            close();
        }
    });
}

// A command top entry has no menu: every menu closes and the focus stays where it is. ArrowUp
// passes focusLast, so the menu opens on its last entry.
void MenuBar::open(std::size_t top, bool focusLast) {
    close();
    TopEntry& t = tops_[top];
    if (t.menu.isUndefined()) {
        return;
    }
    setHidden(t.menu, false);
    setAttribute(t.item, "aria-expanded", "true");
    if (!t.entries.empty()) {
        (focusLast ? t.entries.back() : t.entries.front()).call<void>("focus");
    }
}

// Only shown menus are touched, which keeps aria-expanded in step with hidden.
void MenuBar::close() {
    for (TopEntry& t : tops_) {
        if (!t.menu.isUndefined() && !isHidden(t.menu)) {
            setHidden(t.menu, true);
            setAttribute(t.item, "aria-expanded", "false");
        }
    }
}

void MenuBar::moveAlongBar(std::size_t from, int step) {
    const auto count = static_cast<int>(tops_.size());
    // Adding count keeps the sum non-negative when stepping back from the first entry: with 3
    // entries, (0 - 1 + 3) % 3 = 2, the last one. Steps below -count would go negative. The Home
    // and End steps stay inside that range.
    const auto to = static_cast<std::size_t>((static_cast<int>(from) + step + count) % count);
    // One stop on the bar for the Tab key: the entry last moved to.
    setProperty(tops_[from].item, "tabIndex", -1);
    setProperty(tops_[to].item, "tabIndex", 0);
    tops_[to].item.call<void>("focus");
}

// top and entry are out-parameters. On failure top is left at tops_.size().
bool MenuBar::find(const val& element, std::size_t& top, int& entry) const {
    for (top = 0; top < tops_.size(); ++top) {
        if (tops_[top].item.strictlyEquals(element)) {
            entry = -1;
            return true;
        }
        const auto& entries = tops_[top].entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].strictlyEquals(element)) {
                entry = static_cast<int>(i);
                return true;
            }
        }
    }
    return false;
}

void MenuBar::onKey(const val& event) {
    std::size_t top = 0;
    int entry = -1;
    // Keys on anything else in the bar, such as a holder div, are left to the browser.
    if (!find(event["target"], top, entry)) {
        return;
    }
    const std::string key = event["key"].as<std::string>();
    const TopEntry& t = tops_[top];
    bool handled = true;
    // Left and Right work on the bar and inside a menu alike. The open menu closes and the focus
    // moves to the neighbouring top entry without opening its menu.
    if (key == "ArrowRight" || key == "ArrowLeft") {
        close();
        moveAlongBar(top, key == "ArrowRight" ? 1 : -1);
    } else if (entry < 0) {
        const bool opens = !t.menu.isUndefined();
        // ArrowDown, Enter and Space on a command top entry are not handled here, so Enter and
        // Space are left to the browser's own activation of the button.
        if (opens && (key == "ArrowDown" || key == "Enter" || key == " ")) {
            open(top, false);
        } else if (opens && key == "ArrowUp") {
            open(top, true);
        } else if (key == "Home" || key == "End") {
            // With 4 entries and the focus on entry 1, End steps 4 - 1 - 1 = 2 to reach entry 3,
            // and Home steps -1 to reach entry 0.
            moveAlongBar(top, key == "Home" ? -static_cast<int>(top)
                                            : static_cast<int>(tops_.size() - 1 - top));
        } else {
            handled = false;
        }
    } else {
        // count is at least 1 here, because find located the focused element among these entries.
        const auto count = static_cast<int>(t.entries.size());
        int to = entry;
        if (key == "ArrowDown") {
            to = (entry + 1) % count;
        } else if (key == "ArrowUp") {
            to = (entry + count - 1) % count;
        } else if (key == "Home") {
            to = 0;
        } else if (key == "End") {
            to = count - 1;
        } else if (key == "Escape") {
            close();
            t.item.call<void>("focus");
            // -1 skips the focus move below, since the focus has already gone back to the top
            // entry.
            to = -1;
        } else {
            handled = false;
        }
        if (handled && to >= 0) {
            t.entries[static_cast<std::size_t>(to)].call<void>("focus");
        }
    }
    // preventDefault is called only for keys handled here, which stops the browser's own action
    // for them, such as scrolling on the arrow keys.
    if (handled) {
        event.call<void>("preventDefault");
    }
}

} // namespace

// Each call adds a bar that is never destroyed and returns its element.
val buildMenuBar(const form::Window& window, const val& parent,
                 std::function<void(std::string_view)> command) {
    // It lives as long as the page, as the handlers that point to it.
    static std::vector<std::unique_ptr<MenuBar>> bars;
    bars.push_back(std::make_unique<MenuBar>(window, parent, std::move(command)));
    return bars.back()->element();
}

} // namespace web
