// A monkey at the keyboard and the mouse: a long, seeded run of random user actions on the real
// windows, as the program opens them, with the game's invariants checked after every action.
//
//   KELVORE_MONKEY_SEED     the run's seed (default: a fixed one, printed)
//   KELVORE_MONKEY_ACTIONS  how many actions (default 100000)
//
// A failure names the seed and the number of the action after which an invariant broke; the same
// seed replays the same run, since the game's draws and its clock come from the seed too.

#include "fakes.h"
#include "game/items.h"
#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::uint64_t kDefaultSeed = 20030611;
constexpr long kDefaultActions = 100000;

std::uint64_t seedFromEnvironment() {
    const QByteArray text = qgetenv("KELVORE_MONKEY_SEED");
    return text.isEmpty() ? kDefaultSeed : text.toULongLong();
}

long actionsFromEnvironment() {
    const QByteArray text = qgetenv("KELVORE_MONKEY_ACTIONS");
    return text.isEmpty() ? kDefaultActions : text.toLong();
}

// The game's draws come from the run's seed, so a seed replays the deals as well.
class SeededRandom final : public game::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    void seedFromClock() override {}
    // 24 random bits: uniform in [0, 1), never 1.
    float next() override { return static_cast<float>(engine_() >> 40) * 0x1.0p-24f; }

private:
    std::mt19937_64 engine_;
};

// Every key a keyboard offers that could matter: characters, editing and navigation keys,
// function keys and the modifiers alone.
const std::vector<Qt::Key>& allKeys() {
    static const std::vector<Qt::Key> keys = [] {
        std::vector<Qt::Key> k;
        for (int c = Qt::Key_A; c <= Qt::Key_Z; ++c) {
            k.push_back(static_cast<Qt::Key>(c));
        }
        for (int c = Qt::Key_0; c <= Qt::Key_9; ++c) {
            k.push_back(static_cast<Qt::Key>(c));
        }
        for (int c = Qt::Key_F1; c <= Qt::Key_F12; ++c) {
            k.push_back(static_cast<Qt::Key>(c));
        }
        for (Qt::Key c : {Qt::Key_Space,     Qt::Key_Return,    Qt::Key_Enter,   Qt::Key_Escape,
                          Qt::Key_Backspace, Qt::Key_Tab,       Qt::Key_Backtab, Qt::Key_Delete,
                          Qt::Key_Insert,    Qt::Key_Up,        Qt::Key_Down,    Qt::Key_Left,
                          Qt::Key_Right,     Qt::Key_Home,      Qt::Key_End,     Qt::Key_PageUp,
                          Qt::Key_PageDown,  Qt::Key_Shift,     Qt::Key_Control, Qt::Key_Alt,
                          Qt::Key_Meta,      Qt::Key_Menu,      Qt::Key_Comma,   Qt::Key_Period,
                          Qt::Key_Minus,     Qt::Key_Plus,      Qt::Key_Slash,   Qt::Key_Exclam,
                          Qt::Key_QuoteDbl,  Qt::Key_Apostrophe}) {
            k.push_back(c);
        }
        return k;
    }();
    return keys;
}

// What the run did, so that a reader sees it reached everything.
struct Tally {
    long actions = 0;
    long checks = 0;
    long starts = 0;
    long wins = 0;
    long solves = 0;
    long rulesOpened = 0;
    long infoOpened = 0;
    long programStarts = 0;
    long invariantChecks = 0;
};

} // namespace

class Monkey : public QObject {
    Q_OBJECT

public:
    Monkey() : seed_(seedFromEnvironment()), engine_(seed_), random_(seed_) {}

private:
    using Step = std::function<void()>;

    const std::uint64_t seed_;
    std::mt19937_64 engine_;
    SeededRandom random_;
    fakes::ManualCounter counter_;
    QPointer<Kelvor> main_;
    Tally tally_;

    // The game as the test sees it, kept apart from the program's own state: whether the last
    // check since the last start found all twelve right, and how many errors it found.
    bool won_ = false;
    int lastErrors_ = -1; // -1: no check since the last start

    const bool trace_ = qEnvironmentVariableIsSet("KELVORE_MONKEY_TRACE");
    std::deque<Step> pending_;
    std::deque<QString> recent_;
    QString failure_;

    // --- random choices ---

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(engine_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    QPoint pointIn(const QRect& r) {
        return {r.left() + pick(qMax(1, r.width())), r.top() + pick(qMax(1, r.height()))};
    }

    // --- the main window's controls ---

    template <typename T = QWidget> T* control(const QString& name) const {
        return main_ ? main_->findChild<T*>(name) : nullptr;
    }
    QComboBox* list(int row) const {
        const std::string_view n = game::kListNames[static_cast<std::size_t>(row - 1)];
        return control<QComboBox>(QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size())));
    }
    QLabel* itemLabel(int item) const {
        const std::string_view n = game::item(item).labelName;
        return control<QLabel>(QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size())));
    }
    // The row whose top the label stands at, or 0.
    int rowOf(const QLabel* label) const {
        for (int row = 1; row <= game::kRowCount; ++row) {
            if (label->y() == toolkit::px(game::rowTop(row))) {
                return row;
            }
        }
        return 0;
    }
    // Items numbered right, from where the labels stand and what the lists show.
    int rightCount() const {
        int right = 0;
        for (const game::Item& it : game::kItems) {
            const int row = rowOf(itemLabel(it.number));
            if (row != 0 && list(row)->currentText() == QString::fromLatin1(it.ordinal.data())) {
                ++right;
            }
        }
        return right;
    }

    // --- recording ---

    void note(const QString& what) {
        ++tally_.actions;
        recent_.push_back(QStringLiteral("%1: %2").arg(tally_.actions).arg(what));
        if (trace_) {
            // Past Qt Test's limit on messages, too.
            std::fprintf(stderr, "%s\n", qPrintable(recent_.back()));
        }
        if (recent_.size() > 25) {
            recent_.pop_front();
        }
    }

    void openProgram() {
        main_ = program::openMainWindow({&random_, nullptr, &counter_});
        ++tally_.programStarts;
        won_ = false;
        lastErrors_ = -1;
        // Watches the two buttons however they are pressed, after the program's own handlers.
        connect(control<QPushButton>(QStringLiteral("Start")), &QPushButton::clicked, this, [this] {
            ++tally_.starts;
            won_ = false;
            lastErrors_ = -1;
        });
        connect(control<QPushButton>(QStringLiteral("cmdStop")), &QPushButton::clicked, this,
                [this] {
                    ++tally_.checks;
                    lastErrors_ = game::kItemCount - rightCount();
                    won_ = lastErrors_ == 0;
                    tally_.wins += won_ ? 1 : 0;
                });
        QCoreApplication::processEvents();
    }

    // --- the invariants ---

    QString checkMainWindow() const {
        std::array<bool, game::kRowCount + 1> taken{};
        for (const game::Item& it : game::kItems) {
            const QLabel* label = itemLabel(it.number);
            const int row = rowOf(label);
            if (row == 0 || label->x() != toolkit::px(game::kItemLeft)) {
                return QStringLiteral("item %1 stands at %2,%3, not in a row")
                    .arg(it.number)
                    .arg(label->x())
                    .arg(label->y());
            }
            if (taken[static_cast<std::size_t>(row)]) {
                return QStringLiteral("two items in row %1").arg(row);
            }
            taken[static_cast<std::size_t>(row)] = true;
            if (main_->itemTop(it.number) != static_cast<float>(game::rowTop(row))) {
                return QStringLiteral("item %1 reads top %2 in row %3")
                    .arg(it.number)
                    .arg(main_->itemTop(it.number))
                    .arg(row);
            }
        }
        for (int row = 1; row <= game::kRowCount; ++row) {
            const QComboBox* l = list(row);
            if (l->geometry() != toolkit::twipRect(game::kListLeft, game::rowTop(row), 1215, 315)) {
                return QStringLiteral("list %1 moved").arg(row);
            }
            if (l->count() != game::kItemCount || l->isEditable()) {
                return QStringLiteral("list %1 changed its entries").arg(row);
            }
        }

        const QLabel* result = control<QLabel>(QStringLiteral("lblrichtigfalsch"));
        const QLabel* errors = control<QLabel>(QStringLiteral("lblFehleranzahl"));
        const QLabel* time = control<QLabel>(QStringLiteral("Zeit"));
        const QPushButton* stop = control<QPushButton>(QStringLiteral("cmdStop"));
        const bool richtig = !result->isHidden() && result->text() == QStringLiteral(" Richtig!");
        if (!result->isHidden() && !richtig) {
            return QStringLiteral("result label shows \"%1\"").arg(result->text());
        }
        if (richtig != won_) {
            return won_ ? QStringLiteral("a won check shows no \" Richtig!\"")
                        : QStringLiteral("\" Richtig!\" shown without all twelve right");
        }
        if (stop->isHidden() != won_) {
            return won_ ? QStringLiteral("\"Fertig\" still shown after a win")
                        : QStringLiteral("\"Fertig\" hidden without a win since the start");
        }
        if (time->isHidden() == won_) {
            return QStringLiteral("time shown %1 after %2").arg(!time->isHidden()).arg(won_);
        }
        const bool lost = lastErrors_ > 0;
        if (errors->isHidden() == lost) {
            return QStringLiteral("error count shown %1 with %2 errors")
                .arg(!errors->isHidden())
                .arg(lastErrors_);
        }
        if (lost && errors->text() != QStringLiteral(" Noch %1 Fehler").arg(lastErrors_)) {
            return QStringLiteral("error count \"%1\" for %2 errors")
                .arg(errors->text())
                .arg(lastErrors_);
        }
        if (!main_->menuBar()->isVisibleTo(main_)) {
            return QStringLiteral("menu bar not in the window");
        }
        return {};
    }

    QString checkInvariants() {
        ++tally_.invariantChecks;
        for (const QString& name : {QStringLiteral("frmSpielregeln"), QStringLiteral("frmInfo")}) {
            const QList<QWidget*> live = windows::named(name);
            const auto shown = std::count_if(live.begin(), live.end(),
                                             [](const QWidget* w) { return w->isVisible(); });
            if (shown > 1 || live.size() > 1) {
                return QStringLiteral("%1 %2 windows (%3 shown)")
                    .arg(live.size())
                    .arg(name)
                    .arg(shown);
            }
        }
        return main_ ? checkMainWindow() : QString();
    }

    // --- single user actions ---

    QWindow* windowOf(QWidget* w) const { return w ? w->window()->windowHandle() : nullptr; }

    // A point of the widget in its window's coordinates.
    QPoint inWindow(QWidget* w, QPoint local) const { return w->mapTo(w->window(), local); }

    // Moves the pointer there and clicks, now and then twice. A popup closes at the first click,
    // so that a second one would not land there: popups get single clicks.
    void clickAt(QWindow* window, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {}) {
        pos.setX(qBound(0, pos.x(), window->width() - 1));
        pos.setY(qBound(0, pos.y(), window->height() - 1));
        QTest::mouseMove(window, pos);
        if (!window->flags().testFlag(Qt::Popup) && chance(0.03)) {
            QTest::mouseDClick(window, button, modifiers, pos);
        } else {
            QTest::mouseClick(window, button, modifiers, pos);
        }
    }

    Qt::MouseButton someButton() {
        const int r = pick(20);
        return r == 0 ? Qt::RightButton : r == 1 ? Qt::MiddleButton : Qt::LeftButton;
    }

    Qt::KeyboardModifiers someModifiers() {
        Qt::KeyboardModifiers m;
        if (chance(0.15)) {
            m |= Qt::ShiftModifier;
        }
        if (chance(0.05)) {
            m |= Qt::ControlModifier;
        }
        if (chance(0.05)) {
            m |= Qt::AltModifier;
        }
        return m;
    }

    // A click somewhere on a control of the main window, shown or hidden: where a hidden one
    // stood, the click lands on whatever lies there.
    void clickMainControl() {
        static const QStringList names{"Start",    "cmdStop", "cmdSpielregeln",   "Picture1",
                                       "Picture2", "Zeit",    "lblrichtigfalsch", "lblFehleranzahl",
                                       "client"};
        QWidget* target = nullptr;
        // Half of the clicks go to the three buttons, the rest anywhere.
        const int r = chance(0.5) ? pick(3) : pick(static_cast<int>(names.size()) + 24);
        if (r < names.size()) {
            target = control(names[r]);
        } else if (r < names.size() + 12) {
            target = itemLabel(static_cast<int>(r - names.size()) + 1);
        } else {
            target = list(static_cast<int>(r - names.size()) - 11);
        }
        const Qt::MouseButton button = someButton();
        note(QStringLiteral("click %1 on %2")
                 .arg(static_cast<int>(button))
                 .arg(target->objectName()));
        clickAt(windowOf(main_), inWindow(target, pointIn(target->rect())), button,
                someModifiers());
    }

    void clickMenuBar(QAction* entry) {
        QMenuBar* bar = main_->menuBar();
        note(QStringLiteral("menu bar: %1").arg(entry->text()));
        clickAt(windowOf(main_), inWindow(bar, pointIn(bar->actionGeometry(entry))));
    }

    void clickMenuBar() {
        const QList<QAction*> entries = main_->menuBar()->actions();
        clickMenuBar(entries[pick(static_cast<int>(entries.size()))]);
    }

    // The hand moves on from where it opened the popup before it clicks in it. Qt takes a release
    // close to the opening click, within the double-click time, as the end of that click; how
    // much time passed would make a replay differ.
    void clickInPopup(QWidget* popup, QPoint pos) {
        QTest::mouseMove(popup->windowHandle(),
                         QPoint(qBound(0, pos.x(), popup->width() - 1),
                                pos.y() < popup->height() / 2 ? popup->height() - 1 : 0));
        clickAt(popup->windowHandle(), pos);
    }

    // Something done to the popup that is open: a menu or a list's drop-down.
    void usePopup(QWidget* popup) {
        const int r = pick(10);
        if (r < 5) {
            QPoint pos = pointIn(popup->rect());
            if (auto* menu = qobject_cast<QMenu*>(popup)) {
                // "Beenden" ends the program; it is chosen seldom, so that most actions play on
                // in one program run.
                const QList<QAction*> entries = menu->actions();
                pos = pointIn(menu->actionGeometry(chance(0.8) ? entries.first() : entries.last()));
            } else if (auto* view = popup->findChild<QAbstractItemView*>()) {
                const QModelIndex index = view->model()->index(pick(game::kItemCount), 0);
                pos = view->viewport()->mapTo(
                    popup, pointIn(view->visualRect(index) & view->viewport()->rect()));
            }
            note(QStringLiteral("click in popup %1 at %2,%3")
                     .arg(popup->metaObject()->className())
                     .arg(pos.x())
                     .arg(pos.y()));
            clickInPopup(popup, pos);
        } else if (r < 9) {
            static const std::array<Qt::Key, 8> keys{Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                                                     Qt::Key_End,    Qt::Key_Return, Qt::Key_Left,
                                                     Qt::Key_Escape, Qt::Key_Right};
            const Qt::Key key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
            note(QStringLiteral("key %1 in popup").arg(QKeySequence(key).toString()));
            QTest::keyClick(popup->windowHandle(), key);
        } else {
            note(QStringLiteral("click outside the popup"));
            clickAt(windowOf(main_), pointIn(main_->rect()));
        }
    }

    void pressKey() {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) {
            window = windowOf(main_);
        }
        const Qt::Key key =
            allKeys()[static_cast<std::size_t>(pick(static_cast<int>(allKeys().size())))];
        const Qt::KeyboardModifiers modifiers = someModifiers();
        note(QStringLiteral("key %1 (modifiers %2) in %3")
                 .arg(QKeySequence(key).toString())
                 .arg(modifiers.toInt())
                 .arg(window->objectName()));
        QTest::keyClick(window, key, modifiers);
    }

    // The user brings one of the open windows to the front.
    void activateSome() {
        // In a fixed order: Qt keeps its top-level windows in a hash, whose order would make the
        // run differ from one replay to the next.
        QList<QWidget*> open{main_};
        for (const char* name : {"frmSpielregeln", "frmInfo"}) {
            if (QWidget* w = windows::shown(QString::fromLatin1(name))) {
                open.append(w);
            }
        }
        QWidget* w = open[pick(static_cast<int>(open.size()))];
        note(QStringLiteral("activate %1").arg(w->objectName()));
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->activateWindow();
    }

    // A turn of the mouse wheel over a list or the rules, delivered to the widget under the
    // pointer like Qt delivers it.
    void wheel() {
        QWidget* target = nullptr;
        if (QWidget* rules = windows::shown(QStringLiteral("frmSpielregeln"));
            rules && chance(0.3)) {
            target = rules->findChild<QListWidget*>()->viewport();
        } else {
            target = list(1 + pick(game::kRowCount));
        }
        const QPoint pos = pointIn(target->rect());
        const int delta = chance(0.5) ? 120 : -120;
        note(QStringLiteral("wheel %1 on %2").arg(delta).arg(target->objectName()));
        QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    void useRulesWindow(QWidget* rules) {
        const int r = pick(10);
        if (r < 4) {
            const QSize size(1 + pick(1000), 1 + pick(800));
            note(QStringLiteral("resize rules to %1x%2").arg(size.width()).arg(size.height()));
            rules->windowHandle()->resize(size);
        } else if (r < 6) {
            static const std::array<Qt::WindowState, 3> states{
                Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowNoState};
            const Qt::WindowState state =
                states[static_cast<std::size_t>(pick(static_cast<int>(states.size())))];
            note(QStringLiteral("rules window state %1").arg(static_cast<int>(state)));
            rules->setWindowState(state);
        } else if (r < 8) {
            note(QStringLiteral("click in rules"));
            clickAt(rules->windowHandle(), pointIn(rules->rect()), someButton());
        } else {
            note(QStringLiteral("close rules"));
            rules->windowHandle()->close();
        }
    }

    void useInfoWindow(QWidget* info) {
        if (chance(0.7)) {
            // Anywhere: on the frame's surface it closes, on its labels, logo or margin not.
            note(QStringLiteral("click in info"));
            clickAt(info->windowHandle(), pointIn(info->rect()), someButton());
        } else {
            note(QStringLiteral("close info"));
            info->windowHandle()->close();
        }
    }

    // "Beenden" or the close button; the program is then started anew.
    void quitAndRestart() {
        QPointer<QWidget> rules = windows::shown(QStringLiteral("frmSpielregeln"));
        QPointer<QWidget> info = windows::shown(QStringLiteral("frmInfo"));
        if (chance(0.5)) {
            note(QStringLiteral("close button of the main window"));
            main_->windowHandle()->close();
        } else {
            note(QStringLiteral("Spiel > Beenden"));
            main_->findChild<QAction*>(QStringLiteral("mnuSpielBeenden"))->trigger();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (main_) {
            failure_ = QStringLiteral("the main window outlived its closing");
            return;
        }
        if ((rules && !rules->isVisible()) || (info && !info->isVisible())) {
            failure_ = QStringLiteral("closing the main window closed another window");
            return;
        }
        openProgram();
    }

    // Chooses the entry in the row's list as a user does: opens the drop-down with a click, then
    // picks the entry with the mouse or the keyboard. One step per user action.
    void choose(int row, int entry) {
        pending_.push_back([this, row] {
            QComboBox* l = list(row);
            note(QStringLiteral("open list %1").arg(row));
            clickAt(windowOf(main_), inWindow(l, pointIn(l->rect())));
        });
        if (chance(0.5)) {
            pending_.push_back([this, row, entry] {
                QWidget* popup = QApplication::activePopupWidget();
                auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
                if (!view) {
                    return;
                }
                // An entry's rectangle may reach beyond the list's visible width.
                const QRect item =
                    view->visualRect(view->model()->index(entry, 0)) & view->viewport()->rect();
                const QPoint pos = view->viewport()->mapTo(popup, pointIn(item));
                note(QStringLiteral("click entry %1 of list %2").arg(entry + 1).arg(row));
                clickInPopup(popup, pos);
            });
        } else {
            pending_.push_back([this] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    note(QStringLiteral("Home in the drop-down"));
                    QTest::keyClick(popup->windowHandle(), Qt::Key_Home);
                }
            });
            for (int i = 0; i < entry; ++i) {
                pending_.push_back([this] {
                    if (QWidget* popup = QApplication::activePopupWidget()) {
                        note(QStringLiteral("Down in the drop-down"));
                        QTest::keyClick(popup->windowHandle(), Qt::Key_Down);
                    }
                });
            }
            pending_.push_back([this] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    note(QStringLiteral("Return in the drop-down"));
                    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
                }
            });
        }
    }

    // Plays a game to the end, now and then from a new start: the right ordinal in every row,
    // then "Fertig".
    void solve() {
        ++tally_.solves;
        if (control(QStringLiteral("cmdStop"))->isHidden() || chance(0.5)) {
            pending_.push_back([this] {
                QWidget* start = control(QStringLiteral("Start"));
                note(QStringLiteral("click Spiel starten to play"));
                clickAt(windowOf(main_), inWindow(start, pointIn(start->rect())));
            });
        }
        // Reads the rows once the game has started.
        pending_.push_back([this] {
            for (const game::Item& it : game::kItems) {
                const int row = rowOf(itemLabel(it.number));
                if (list(row)->currentIndex() != it.number - 1) {
                    choose(row, it.number - 1);
                }
            }
            pending_.push_back([this] {
                QWidget* stop = control(QStringLiteral("cmdStop"));
                note(QStringLiteral("click Fertig to finish"));
                clickAt(windowOf(main_), inWindow(stop, pointIn(stop->rect())));
            });
        });
    }

    void act() {
        if (!pending_.empty()) {
            const Step step = pending_.front();
            pending_.pop_front();
            step();
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            usePopup(popup);
            return;
        }
        QWidget* rules = windows::shown(QStringLiteral("frmSpielregeln"));
        QWidget* info = windows::shown(QStringLiteral("frmInfo"));
        const int r = pick(1000);
        if (r < 300) {
            clickMainControl();
        } else if (r < 360) {
            clickMenuBar();
        } else if (r < 620) {
            pressKey();
        } else if (r < 680) {
            activateSome();
        } else if (r < 720) {
            wheel();
        } else if (r < 780) {
            if (rules) {
                useRulesWindow(rules);
            } else {
                note(QStringLiteral("Spielregeln button"));
                QWidget* b = control(QStringLiteral("cmdSpielregeln"));
                clickAt(windowOf(main_), inWindow(b, b->rect().center()));
            }
        } else if (r < 830) {
            if (info) {
                useInfoWindow(info);
            } else {
                clickMenuBar(main_->findChild<QAction*>(QStringLiteral("mnuInfo")));
            }
        } else if (r < 960) {
            choose(1 + pick(game::kRowCount), pick(game::kItemCount));
        } else if (r < 985) {
            solve();
        } else if (r < 987) {
            quitAndRestart();
        } else if (r < 990) {
            note(QStringLiteral("minimize the main window"));
            main_->setWindowState(Qt::WindowMinimized);
        } else {
            // The right ordinal in one row, which makes a win by chance likelier.
            const int item = 1 + pick(game::kItemCount);
            choose(rowOf(itemLabel(item)), item - 1);
        }
    }

    // The state after an action, as the event loop leaves it once it is idle again.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void track() {
        static QPointer<QWidget> rules;
        static QPointer<QWidget> info;
        QWidget* r = windows::shown(QStringLiteral("frmSpielregeln"));
        QWidget* i = windows::shown(QStringLiteral("frmInfo"));
        if (r && r != rules) {
            ++tally_.rulesOpened;
        }
        if (i && i != info) {
            ++tally_.infoOpened;
        }
        rules = r;
        info = i;
    }

    QString where() const {
        QStringList lines{QStringLiteral("seed %1, action %2 (rerun with KELVORE_MONKEY_SEED=%1)")
                              .arg(seed_)
                              .arg(tally_.actions)};
        for (const QString& line : recent_) {
            lines << QStringLiteral("  ") + line;
        }
        return lines.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase() {
        // The monkey types fast: letters typed into a list always add to its search. With Qt's
        // 400 ms a slow moment would start a new search, and a replay would differ.
        QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
        windows::ignoreRaiseWarnings();
        // Menus and drop-downs grab the keyboard and the mouse; the offscreen platform cannot,
        // and says so at every opening.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (!message.startsWith(QLatin1String("This plugin does not support grabbing")) &&
                    previous) {
                    previous(type, context, message);
                }
            });
    }

    void hundredThousandActions() {
        const long actions = actionsFromEnvironment();
        qInfo("monkey: seed %llu, %ld actions", static_cast<unsigned long long>(seed_), actions);
        openProgram();
        QVERIFY(QTest::qWaitForWindowActive(main_));
        failure_ = checkInvariants();
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_ + QLatin1Char('\n') + where()));

        while (tally_.actions < actions) {
            counter_.now += static_cast<std::uint64_t>(1 + pick(3000));
            act();
            settle();
            track();
            // "Beenden" in the open menu closed the main window: the user starts the program
            // again.
            if (!main_ && failure_.isEmpty()) {
                openProgram();
            }
            if (failure_.isEmpty()) {
                failure_ = checkInvariants();
            }
            QVERIFY2(failure_.isEmpty(), qPrintable(failure_ + QLatin1Char('\n') + where()));
        }

        // Last of all the main window closes, after the others.
        pending_.clear();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        for (const char* name : {"frmSpielregeln", "frmInfo"}) {
            if (QWidget* w = windows::shown(QString::fromLatin1(name))) {
                w->windowHandle()->close();
            }
        }
        main_->findChild<QAction*>(QStringLiteral("mnuSpielBeenden"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!main_, qPrintable(where()));
        QVERIFY2(QApplication::topLevelWidgets().isEmpty(), qPrintable(where()));

        qInfo("monkey: %ld actions, %ld invariant checks, %ld program starts, %ld game starts, "
              "%ld checks, %ld wins (%ld solving runs), rules opened %ld times, info %ld times",
              tally_.actions, tally_.invariantChecks, tally_.programStarts, tally_.starts,
              tally_.checks, tally_.wins, tally_.solves, tally_.rulesOpened, tally_.infoOpened);
        // Without a win the run would not have reached the won state's invariants.
        QVERIFY2(tally_.wins > 0, qPrintable(where()));
    }
};

QTEST_MAIN(Monkey)
#include "monkey_test.moc"
