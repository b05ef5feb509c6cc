#include "ui/main/kelvor.h"

#include "game/items.h"
#include "game/play.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

using toolkit::place;

namespace {

std::size_t slot(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

// The row whose top lies at this many twips, or 0 where no row's does.
int rowAt(float topTwips) {
    for (int row = 1; row <= game::kRowCount; ++row) {
        if (static_cast<float>(game::rowTop(row)) == topTwips) {
            return row;
        }
    }
    return 0;
}

QStringList ordinals() {
    QStringList entries;
    for (const game::Item& it : game::kItems) {
        entries << toolkit::text(it.ordinal);
    }
    return entries;
}

QPushButton* button(QWidget* client, const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), client);
    place(b, name, left, top, 1335, 375);
    // No button of this window is a default button: Enter does not press one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Kelvor::Kelvor(game::RandomSource& random, const game::NumberLocale& locale,
               timing::PerformanceCounter& counter, QWidget* parent)
    : QMainWindow(parent), random_(random), locale_(locale), counter_(counter) {
    setObjectName(QStringLiteral("Kelvor"));
    setWindowTitle(QStringLiteral("Lernspiel: 12 Kelvore (a.)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(toolkit::windowFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(toolkit::twipSize(8775, 6945));
    toolkit::setAreaColour(client, toolkit::kDarkBlue);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    setTabOrder();
    announcer_ = new toolkit::Announcer(this);
    // The window keeps the size of its client area and menu bar; the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Load: the stopwatch runs from program start.
    stopwatch().Calibrieren();
    stopwatch().Start();
    start_->setFocus();
}

Kelvor::~Kelvor() = default;

void Kelvor::buildControls(QWidget* client) {
    rules_ = button(client, "cmdSpielregeln", "Spielregeln", 6240, 120);

    auto* banner = new toolkit::PictureBox(QStringLiteral(":/assets/banner.bmp"), client);
    place(banner, "Picture2", 1680, 60, 3200, 920);
    banner->setAccessibleName(QStringLiteral("Zierbild: Schriftzug 12 Kelvore"));
    picture2_ = banner;
    auto* panel = new toolkit::PictureBox(QStringLiteral(":/assets/panel.bmp"), client);
    place(panel, "Picture1", 5760, 720, 2350, 3300);
    panel->setAccessibleName(QStringLiteral("Zierbild: Lernspiel, die Zwölf Kelvore"));
    picture1_ = panel;

    const QFont itemFont = toolkit::font(QStringLiteral("MS Sans Serif"), 12, true);
    for (const game::Item& it : game::kItems) {
        auto* label = new toolkit::ItemLabel(client);
        // The move below gives the label its place and has it remember the twip position.
        place(label, it.labelName, 0, 0, 3495, 375);
        label->moveToTwips(game::kItemLeft, game::rowTop(it.number));
        label->setText(toolkit::text(it.caption));
        label->setFont(itemFont);
        label->setSunkenBorder();
        toolkit::setBackColour(label, toolkit::kYellow);
        items_[slot(it.number)] = label;
    }

    const QStringList entries = ordinals();
    for (int row = 1; row <= game::kRowCount; ++row) {
        auto* list = new toolkit::ChoiceList(entries, client);
        place(list, game::kListNames[slot(row)], game::kListLeft, game::rowTop(row), 1215, 315);
        if (row == 1) {
            toolkit::setFieldColour(list, toolkit::kWhite);
        }
        lists_[slot(row)] = list;
    }
    for (toolkit::ItemLabel* label : items_) {
        labelRowList(label);
    }

    start_ = button(client, "Start", "Spiel starten", 5640, 5520);
    stop_ = button(client, "cmdStop", "Fertig", 7200, 5520);
    connect(start_, &QPushButton::clicked, this, &Kelvor::startGame);
    connect(stop_, &QPushButton::clicked, this, &Kelvor::checkAssignment);
    connect(rules_, &QPushButton::clicked, this, &Kelvor::rulesRequested);

    const QFont statusFont = toolkit::font(QStringLiteral("MS Sans Serif"), 13.5);
    result_ = new toolkit::Label(client);
    place(result_, "lblrichtigfalsch", 6480, 4320, 1095, 375);
    errorCount_ = new toolkit::Label(client);
    place(errorCount_, "lblFehleranzahl", 6000, 4920, 2175, 375);
    errorCount_->setText(QStringLiteral(" Noch 12 Fehler "));
    for (toolkit::Label* label : {result_, errorCount_}) {
        label->setFont(statusFont);
        toolkit::setBackColour(label, game::kDarkRed);
        label->hide();
    }
    time_ = new toolkit::Label(client);
    place(time_, "Zeit", 6120, 6120, 1935, 405);
    time_->setFont(toolkit::font(QStringLiteral("MS Sans Serif"), 13.5, true));
    time_->setSunkenBorder();
    toolkit::setBackColour(time_, toolkit::kLightGreen);
    time_->hide();
}

void Kelvor::buildMenu() {
    QMenu* spiel = menuBar()->addMenu(QStringLiteral("Spiel"));
    spiel->setObjectName(QStringLiteral("mnuSpiel"));
    spiel->menuAction()->setObjectName(QStringLiteral("mnuSpiel"));
    QAction* rules = spiel->addAction(QStringLiteral("Spielregeln"));
    rules->setObjectName(QStringLiteral("mnuSpielSpielregeln"));
    connect(rules, &QAction::triggered, this, &Kelvor::rulesRequested);
    QAction* quit = spiel->addAction(QStringLiteral("Beenden"));
    quit->setObjectName(QStringLiteral("mnuSpielBeenden"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QAction* info = menuBar()->addAction(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("mnuInfo"));
    connect(info, &QAction::triggered, this, &Kelvor::infoRequested);
}

void Kelvor::setTabOrder() {
    // "Fertig" sits between the third and the fourth row's list.
    QList<QWidget*> chain{start_, lists_[0], lists_[1], lists_[2], stop_};
    for (std::size_t row = 3; row < lists_.size(); ++row) {
        chain << lists_[row];
    }
    chain << picture1_ << picture2_ << rules_;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    }
}

timing::xTimer& Kelvor::stopwatch() {
    if (!stopwatch_) {
        stopwatch_.emplace(counter_);
    }
    return *stopwatch_;
}

void Kelvor::startGame() {
    game::startGame(*this, stopwatch(), random_);
    // Every label has moved, and each list has a label of its own again.
    toolkit::reportControlsChanged(centralWidget());
}

void Kelvor::checkAssignment() {
    game::checkAssignment(*this, stopwatch(), locale_);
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
    const int row = rowAt(label->twipTop());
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
