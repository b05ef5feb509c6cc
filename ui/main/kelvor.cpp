#include "ui/main/kelvor.h"

#include "form/form.h"
#include "game/items.h"
#include "game/play.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/form_widgets.h"
#include "ui/toolkit/locale.h"

#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

namespace {

std::size_t slot(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

QStringList ordinals() {
    QStringList entries;
    for (const game::Item& it : game::kItems) {
        entries << toolkit::text(it.ordinal);
    }
    return entries;
}

bool isItemLabel(std::string_view name) {
    return std::ranges::any_of(game::kItems,
                               [&](const game::Item& it) { return it.labelName == name; });
}

// The widget of the control's kind, not yet dressed.
QWidget* makeWidget(const form::Control& control, const QStringList& entries, QWidget* client) {
    switch (control.kind) {
    case form::Kind::Button: {
        auto* b = new QPushButton(client);
        // No button of this window is a default button: Enter does not press one.
        b->setAutoDefault(false);
        return b;
    }
    case form::Kind::Picture:
        return new toolkit::PictureBox(toolkit::pictureResource(control), client);
    case form::Kind::DropDown:
        return new toolkit::ChoiceList(entries, client);
    case form::Kind::Label:
        if (isItemLabel(control.name)) {
            return new toolkit::ItemLabel(client);
        }
        return new toolkit::Label(client);
    case form::Kind::ListBox:
    case form::Kind::Frame:
        // This window has neither.
        break;
    }
    return new QWidget(client);
}

template <typename T> T* child(QWidget* parent, std::string_view name) {
    return parent->findChild<T*>(toolkit::text(name), Qt::FindDirectChildrenOnly);
}

} // namespace

Kelvor::Kelvor(game::RandomSource& random, const game::NumberLocale& locale,
               timing::PerformanceCounter& counter, QWidget* parent)
    : QMainWindow(parent, toolkit::windowFlags(form::kMain)), random_(random), locale_(locale),
      stopwatch_(counter) {
    toolkit::applyWindow(this, form::kMain);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    toolkit::applyClientArea(client, form::kMain);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    toolkit::setTabOrder(this, form::kMain);
    announcer_ = new toolkit::Announcer(this);
    // The window keeps the size of its client area and menu bar; the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Load: the stopwatch runs from program start.
    stopwatch_.Calibrieren();
    stopwatch_.Start();
    start_->setFocus();
}

Kelvor::~Kelvor() = default;

void Kelvor::buildControls(QWidget* client) {
    const QStringList entries = ordinals();
    for (const form::Control& control : form::kMain.controls) {
        QWidget* widget = makeWidget(control, entries, client);
        toolkit::apply(widget, control);
        if (auto* label = qobject_cast<toolkit::ItemLabel*>(widget)) {
            // The game reads back the twip position it moves a label to.
            label->moveToTwips(control.left, control.top);
        }
    }
    for (const game::Item& it : game::kItems) {
        items_[slot(it.number)] = child<toolkit::ItemLabel>(client, it.labelName);
    }
    for (int row = 1; row <= game::kRowCount; ++row) {
        lists_[slot(row)] = child<toolkit::ChoiceList>(client, game::kListNames[slot(row)]);
    }
    for (toolkit::ItemLabel* label : items_) {
        labelRowList(label);
    }
    start_ = child<QPushButton>(client, "Start");
    stop_ = child<QPushButton>(client, "cmdStop");
    rules_ = child<QPushButton>(client, "cmdSpielregeln");
    result_ = child<toolkit::Label>(client, "lblrichtigfalsch");
    errorCount_ = child<toolkit::Label>(client, "lblFehleranzahl");
    time_ = child<toolkit::Label>(client, "Zeit");
    connect(start_, &QPushButton::clicked, this, &Kelvor::startGame);
    connect(stop_, &QPushButton::clicked, this, &Kelvor::checkAssignment);
    connect(rules_, &QPushButton::clicked, this, &Kelvor::rulesRequested);
}

void Kelvor::buildMenu() {
    for (const form::MenuEntry& entry : form::kMain.menus) {
        QMenu* under =
            entry.menu.empty() ? nullptr : menuBar()->findChild<QMenu*>(toolkit::text(entry.menu));
        const QString caption = toolkit::text(entry.caption);
        const QString name = toolkit::text(entry.name);
        if (entry.opensSubmenu) {
            QMenu* menu = under ? under->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
        } else {
            QAction* action = under ? under->addAction(caption) : menuBar()->addAction(caption);
            action->setObjectName(name);
        }
    }
    const auto action = [this](const char* name) {
        return menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    };
    connect(action("mnuSpielSpielregeln"), &QAction::triggered, this, &Kelvor::rulesRequested);
    connect(action("mnuSpielBeenden"), &QAction::triggered, this, &QWidget::close);
    connect(action("mnuInfo"), &QAction::triggered, this, &Kelvor::infoRequested);
}

void Kelvor::startGame() {
    game::startGame(*this, stopwatch_, random_);
    // Every label has moved, and each list has a label of its own again.
    toolkit::reportControlsChanged(centralWidget());
}

void Kelvor::checkAssignment() {
    game::checkAssignment(*this, stopwatch_, locale_);
    // A screen reader reads none of these labels by itself; it hears the outcome as shown.
    if (!result_->isHidden()) {
        announcer_->announce(result_->text(), time_->isHidden() ? QString() : time_->text());
    } else if (!errorCount_->isHidden()) {
        announcer_->announce(errorCount_->text());
    }
}

void Kelvor::moveItemLabel(int item, int leftTwips, int topTwips) {
    toolkit::ItemLabel* label = items_.at(slot(item));
    label->moveToTwips(leftTwips, topTwips);
    labelRowList(label);
}

void Kelvor::labelRowList(toolkit::ItemLabel* label) {
    // The label names the list of the row it stands in, for assistive tools: the list's name is
    // then the caption of the person whose ordinal it takes. A deal moves every label, so
    // afterwards each list has exactly its own row's label.
    const int row = game::rowAt(label->twipTop());
    toolkit::nameAfter(label, row > 0 ? lists_.at(slot(row)) : nullptr);
}

float Kelvor::itemTop(int item) const {
    return items_.at(slot(item))->twipTop();
}

void Kelvor::setListIndex(int row, std::int16_t index) {
    lists_.at(slot(row))->setListIndex(index);
}

std::string Kelvor::listText(int row) const {
    return lists_.at(slot(row))->currentText().toStdString();
}

toolkit::Label* Kelvor::status(game::StatusLabel label) const {
    switch (label) {
    case game::StatusLabel::Result:
        return result_;
    case game::StatusLabel::ErrorCount:
        return errorCount_;
    case game::StatusLabel::Time:
        break;
    }
    return time_;
}

void Kelvor::setStatusVisible(game::StatusLabel label, bool visible) {
    status(label)->setVisible(visible);
}

void Kelvor::setStatusCaption(game::StatusLabel label, std::string_view caption) {
    status(label)->setText(toolkit::text(caption));
}

std::string Kelvor::resultCaption() const {
    return result_->text().toStdString();
}

void Kelvor::setResultBackColour(game::Colour colour) {
    toolkit::setBackColour(result_, colour);
}

void Kelvor::setStopVisible(bool visible) {
    stop_->setVisible(visible);
}
