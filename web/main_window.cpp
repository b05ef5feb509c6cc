#include "web/main_window.h"

#include "form/form.h"
#include "game/items.h"
#include "game/play.h"
#include "web/colours.h"
#include "web/dom.h"
#include "web/menu.h"

#include <string>

namespace web {
namespace {

std::size_t slot(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

const char* statusName(game::StatusLabel label) {
    switch (label) {
    case game::StatusLabel::Result:
        return "lblrichtigfalsch";
    case game::StatusLabel::ErrorCount:
        return "lblFehleranzahl";
    case game::StatusLabel::Time:
        return "Zeit";
    }
    return "lblrichtigfalsch";
}

val createRoot(const val& parent) {
    val root = create(parent, "main", form::kMain.name);
    // First in the page, ahead of the dialogs, for the Tab key as for the eye.
    parent.call<void>("prepend", root);
    addClass(root, "window");
    setAttribute(root, "aria-label", form::kMain.caption);
    return root;
}

} // namespace

MainWindow::MainWindow(const val& parent, game::RandomSource& random,
                       const game::NumberLocale& locale, timing::PerformanceCounter& counter,
                       Actions actions)
    : root_(createRoot(parent)), elements_(form::kMain, root_), random_(random), locale_(locale),
      stopwatch_(counter) {
    buildMenuBar(form::kMain, root_, [this, actions](std::string_view name) {
        if (name == "mnuSpielSpielregeln") {
            actions.openRules();
        } else if (name == "mnuSpielBeenden") {
            quit();
        } else if (name == "mnuInfo") {
            actions.openInfo();
        }
    });

    for (const game::Item& it : game::kItems) {
        moveItemLabel(it.number, game::kItemLeft, game::rowTop(it.number));
    }
    listen(elements_.control("Start"), "click", [this](const val&) { startGame(); });
    listen(elements_.control("cmdStop"), "click", [this](const val&) { checkAssignment(); });
    listen(elements_.control("cmdSpielregeln"), "click",
           [actions](const val&) { actions.openRules(); });

    // What a check found, read out once by a screen reader: the status labels themselves are
    // not live, as a start changes them too.
    announcer_ = create(root_, "div", "announcer");
    addClass(announcer_, "offscreen");
    setAttribute(announcer_, "role", "status");
}

void MainWindow::load() {
    stopwatch_.Calibrieren();
    stopwatch_.Start();
    elements_.control("Start").call<void>("focus");
    setAttribute(root_, "data-ready", "");
}

void MainWindow::startGame() {
    game::startGame(*this, stopwatch_, random_);
}

void MainWindow::checkAssignment() {
    game::checkAssignment(*this, stopwatch_, locale_);
    std::string said;
    if (!isHidden(status(game::StatusLabel::Result))) {
        said = resultCaption_;
        if (!isHidden(status(game::StatusLabel::Time))) {
            said += "," + status(game::StatusLabel::Time)["textContent"].as<std::string>();
        }
    } else {
        said = status(game::StatusLabel::ErrorCount)["textContent"].as<std::string>();
    }
    // A new text node each time, so the same outcome twice is read twice.
    announcer_.call<void>("replaceChildren", document().call<val>("createTextNode", said));
}

void MainWindow::quit() {
    // A page cannot close its own tab unless a script opened it. Where it can, it does; otherwise
    // the main window goes, as on the desktop, and any open dialog stays.
    val::global("window").call<void>("close");
    setHidden(root_, true);
    // The line that says so takes the focus, which had been in the window, and is read out.
    const val ended = byId("ended");
    setHidden(ended, false);
    setProperty(ended, "tabIndex", -1);
    ended.call<void>("focus");
}

void MainWindow::moveItemLabel(int item, int leftTwips, int topTwips) {
    const val& label = elements_.control(game::item(item).labelName);
    place(label, leftTwips, topTwips, form::control(form::kMain, game::item(item).labelName).width,
          form::control(form::kMain, game::item(item).labelName).height);
    tops_.at(slot(item)) = static_cast<float>(topTwips);
    setAttribute(label, "data-top", std::to_string(topTwips));
    // The label names the drop-down of the row it stands in: a screen reader says whose ordinal
    // is being chosen. A deal moves every label, so afterwards each list has its own row's.
    const int row = game::rowAt(static_cast<float>(topTwips));
    if (row > 0) {
        setAttribute(elements_.control(game::kListNames.at(slot(row))), "aria-labelledby",
                     game::item(item).labelName);
    }
    // A screen reader reads the names in the order they stand in: the labels in the order of
    // their rows, ahead of the status labels and the controls that take the focus.
    const val& next = status(game::StatusLabel::Result);
    for (int k = 1; k <= game::kRowCount; ++k) {
        for (const game::Item& it : game::kItems) {
            if (tops_.at(slot(it.number)) == static_cast<float>(game::rowTop(k))) {
                elements_.client().call<void>("insertBefore", elements_.control(it.labelName),
                                              next);
            }
        }
    }
}

float MainWindow::itemTop(int item) const {
    return tops_.at(slot(item));
}

void MainWindow::setListIndex(int row, std::int16_t index) {
    // The first option is the empty one of nothing chosen.
    setProperty(elements_.control(game::kListNames.at(slot(row))), "selectedIndex", index + 1);
}

std::string MainWindow::listText(int row) const {
    return elements_.control(game::kListNames.at(slot(row)))["value"].as<std::string>();
}

const val& MainWindow::status(game::StatusLabel label) const {
    return elements_.control(statusName(label));
}

void MainWindow::setStatusVisible(game::StatusLabel label, bool visible) {
    setHidden(status(label), !visible);
}

void MainWindow::setStatusCaption(game::StatusLabel label, std::string_view caption) {
    if (label == game::StatusLabel::Result) {
        resultCaption_ = caption;
    }
    setText(status(label), caption);
}

std::string MainWindow::resultCaption() const {
    return resultCaption_;
}

void MainWindow::setResultBackColour(game::Colour colour) {
    paint(status(game::StatusLabel::Result), form::Colour{colour});
}

void MainWindow::setStopVisible(bool visible) {
    const val& stop = elements_.control("cmdStop");
    const bool hadFocus = document()["activeElement"].strictlyEquals(stop);
    setHidden(stop, !visible);
    // As on the desktop, the focus of a button that goes passes on to the next in the cycle:
    // row 4's list.
    if (hadFocus && !visible) {
        stop["nextElementSibling"].call<void>("focus");
    }
}

} // namespace web
