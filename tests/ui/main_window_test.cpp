/*
 * Tests the main game window as program::openMainWindow builds it, with fakes for the random
 * drawing and the time counter and a German number locale. Before each test, init() sets the
 * counter to 0, loads a drawing that swaps the first two items and opens a fresh window; cleanup()
 * deletes it. The child helpers look controls up by object name and stop the run, naming the
 * control, when one is missing. The tests check geometry in twips, colours and fonts, the menu and
 * the tab order. They also play whole rounds with Start and Fertig (cmdStop), reading the results
 * from the status labels.
 */
#include "fakes.h"
#include "game/items.h"
#include "tests/ui/visible_text.h"
#include "ui/app/program.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/locale.h"
#include "ui/toolkit/twips.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Turns Latin-1 names into a QStringList, for comparing object names.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list) {
        out << QString::fromLatin1(n);
    }
    return out;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    // Deals item 1 to row 2, item 2 to row 1 and every other item home.
    static fakes::Random swapFirstTwo() {
        return fakes::drawing({2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    }

    // Replaced in init() by swapFirstTwo() before every test, and again inside a test before a
    // second Start.
    fakes::Random random_{{}};
    // The program reads its time from this counter, and tests set now by hand. The expected texts
    // read it as milliseconds: 12346 shows as 12,35 s.
    fakes::ManualCounter counter_;
    // German formatting gives the decimal comma in " Zeit 12,35 s".
    toolkit::QtNumberLocale german_{QLocale(QLocale::German, QLocale::Germany)};
    // QPointer, so cleanup() can delete it even after the window closed itself: the pointer is
    // then null and delete does nothing.
    QPointer<Kelvor> window_;

    template <typename T = QWidget> T* child(const char* name) const {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        // qFatal stops the run naming the control, instead of a crash later on a null pointer.
        if (!widget) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    QComboBox* list(int row) const {
        // Rows count from 1 and kListNames from 0, so row 1 is entry 0.
        return child<QComboBox>(game::kListNames[static_cast<std::size_t>(row - 1)].data());
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }

    void open() {
        window_ = program::openMainWindow({&random_, &german_, &counter_});
        // Tests go on only once the window is active, so focus checks such as the one on Start are
        // meaningful.
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

private slots:
    void init() {
        counter_.now = 0;
        random_ = swapFirstTwo();
        open();
    }
    void cleanup() { delete window_; }

    void controlsStandWhereTheyBelong_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // Positions come in twips; controlsStandWhereTheyBelong converts them with twipRect for
        // the comparison.
        const auto row = [](const char* name, int l, int t, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h);
        };
        row("cmdSpielregeln", 6240, 120, 1335, 375);
        row("Picture2", 1680, 60, 3200, 920);
        row("Picture1", 5760, 720, 2350, 3300);
        row("Start", 5640, 5520, 1335, 375);
        row("cmdStop", 7200, 5520, 1335, 375);
        row("lblrichtigfalsch", 6480, 4320, 1095, 375);
        row("lblFehleranzahl", 6000, 4920, 2175, 375);
        row("Zeit", 6120, 6120, 1935, 405);
        // Each item adds two rows, its label at left 120 and its list at left 3840, both at the
        // top of the item's own row.
        for (const game::Item& it : game::kItems) {
            row(it.labelName.data(), 120, game::rowTop(it.number), 3495, 375);
            row(game::kListNames[static_cast<std::size_t>(it.number - 1)].data(), 3840,
                game::rowTop(it.number), 1215, 315);
        }
    }
    void controlsStandWhereTheyBelong() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        const QWidget* widget = window_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(),
                 toolkit::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void coloursAndFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("backColour");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("item") << "lblQuarel" << 0x0000FFFFu << 16 << true;
        QTest::newRow("result") << "lblrichtigfalsch" << 0x000000C0u << 18 << false;
        QTest::newRow("errors") << "lblFehleranzahl" << 0x000000C0u << 18 << false;
        QTest::newRow("time") << "Zeit" << 0x0080FF80u << 18 << true;
        QTest::newRow("client") << "client" << 0x00400000u << 11 << false;
    }
    void coloursAndFonts() {
        QFETCH(QString, name);
        QFETCH(uint, backColour);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        const QWidget* widget = window_->findChild<QWidget*>(name);
        QVERIFY(widget);
        // The background must be the given colour and actually be painted, which
        // autoFillBackground turns on.
        QCOMPARE(widget->palette().color(widget->backgroundRole()), toolkit::colour(backColour));
        QVERIFY(widget->autoFillBackground());
        // A bitmap font is asked for at the size Qt takes of the one given: the same font.
        QFont given = widget->font();
        given.setPixelSize(pixelSize);
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), QFontInfo(given).pixelSize());
        QCOMPARE(widget->font().bold(), bold);
    }

    void windowIsFixedWithoutMaximize() {
        QCOMPARE(window_->objectName(), QStringLiteral("Kelvor"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Lernspiel: 12 Kelvore (a.)"));
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        // The client area, not the whole window, measures 8775 by 6945 twips.
        QCOMPARE(window_->centralWidget()->size(), toolkit::twipSize(8775, 6945));
        // The client area starts directly below the menu bar.
        QCOMPARE(window_->centralWidget()->mapTo(window_, QPoint(0, 0)).y(),
                 window_->menuBar()->height());
        for (QPushButton* b : window_->findChildren<QPushButton*>()) {
            // Each button is checked in turn, and a failure names it.
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        }
    }

    // The client area below the menu bar has its top-left corner at 2895, 2310 twips from the
    // screen's, whatever height the style gives the menu bar.
    void clientAreaStandsAtItsPlace() {
        const QPoint screenCorner = window_->screen()->geometry().topLeft();
        QCOMPARE(window_->centralWidget()->mapToGlobal(QPoint(0, 0)) - screenCorner,
                 QPoint(toolkit::px(2895), toolkit::px(2310)));
    }

    void menuHoldsItsEntries() {
        // Exactly two entries on the bar: Spiel with a submenu, and Info as a plain action without
        // one.
        const QList<QAction*> bar = window_->menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("Spiel"));
        QCOMPARE(bar[0]->objectName(), QStringLiteral("mnuSpiel"));
        QVERIFY(bar[0]->menu());
        QCOMPARE(bar[1]->text(), QStringLiteral("Info"));
        QCOMPARE(bar[1]->objectName(), QStringLiteral("mnuInfo"));
        QVERIFY(!bar[1]->menu());
        const QList<QAction*> spiel = bar[0]->menu()->actions();
        QCOMPARE(spiel.size(), 2);
        QCOMPARE(spiel[0]->objectName(), QStringLiteral("mnuSpielSpielregeln"));
        QCOMPARE(spiel[0]->text(), QStringLiteral("Spielregeln"));
        QCOMPARE(spiel[1]->objectName(), QStringLiteral("mnuSpielBeenden"));
        QCOMPARE(spiel[1]->text(), QStringLiteral("Beenden"));
        // Neither the bar entries nor the menu items carry a shortcut or a mnemonic ampersand.
        for (QAction* a : bar + spiel) {
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(!a->text().contains(QLatin1Char('&')));
        }
    }

    void startsInTheHomeOrderWithNothingChosen() {
        for (const game::Item& it : game::kItems) {
            QCOMPARE(label(it.labelName.data())->text(), toolkit::text(it.caption));
            // itemTop is a float in twips; before any Start each item stands at its own row's top.
            QCOMPARE(window_->itemTop(it.number), static_cast<float>(game::rowTop(it.number)));
            // Index -1 with empty text means nothing is chosen, though each list holds 12 entries.
            QCOMPARE(list(it.number)->currentIndex(), -1);
            QCOMPARE(list(it.number)->currentText(), QString());
            QCOMPARE(list(it.number)->count(), 12);
            QVERIFY(!list(it.number)->isEditable());
        }
        // The result, error count and time labels stay hidden until Fertig is pressed; Fertig
        // itself is shown.
        QVERIFY(!label("lblrichtigfalsch")->isVisible());
        QVERIFY(!label("lblFehleranzahl")->isVisible());
        QVERIFY(!label("Zeit")->isVisible());
        QVERIFY(button("cmdStop")->isVisible());
        QCOMPARE(QApplication::focusWidget(), button("Start"));
    }

    void tabCycleFollowsTheTabIndexes() {
        // The cycle starts from Start, which holds the focus at opening, and ends back on it.
        // cmdStop comes between cbo3 and cbo4 by its tab index, not by its place.
        const QStringList cycle = names({"cbo1", "cbo2", "cbo3", "cmdStop", "cbo4", "cbo5", "cbo6",
                                         "cbo7", "cbo8", "cbo9", "cbo10", "cbo11", "cbo12",
                                         "Picture1", "Picture2", "cmdSpielregeln", "Start"});
        for (const QString& expected : cycle) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
    }

    void wholeGameByMouseAndKeyboard() {
        QTest::mouseClick(button("Start"), Qt::LeftButton);
        // Item 1 was dealt to row 2 and item 2 to row 1, so their tops change. Item 1's label,
        // lblOrun, moves down to px(1560).
        QCOMPARE(window_->itemTop(1), 1560.0f);
        QCOMPARE(window_->itemTop(2), 1080.0f);
        QCOMPARE(label("lblOrun")->y(), toolkit::px(1560));
        for (int row = 1; row <= 12; ++row) {
            // After Start each list shows its own row's number, whatever item stands beside it.
            QCOMPARE(list(row)->currentText(), QStringLiteral("%1.").arg(row));
        }

        counter_.now = 1500;
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QVERIFY(label("lblFehleranzahl")->isVisible());
        // Rows 1 and 2 hold the wrong items, hence two errors; the time stays hidden while any are
        // left.
        QCOMPARE(label("lblFehleranzahl")->text(), QStringLiteral(" Noch 2 Fehler"));
        QVERIFY(!label("lblrichtigfalsch")->isVisible());
        QVERIFY(!label("Zeit")->isVisible());
        QVERIFY(button("cmdStop")->isVisible());

        // Row 1 shows item 2 and row 2 item 1: the arrow keys change their numbers.
        list(1)->setFocus();
        // Down moves row 1 from "1." to "2." and Up moves row 2 from "2." to "1.", so both now
        // match their items.
        QTest::keyClick(list(1), Qt::Key_Down);
        list(2)->setFocus();
        QTest::keyClick(list(2), Qt::Key_Up);
        QCOMPARE(list(1)->currentText(), QStringLiteral("2."));
        QCOMPARE(list(2)->currentText(), QStringLiteral("1."));

        // Counted from the 0 at which Start was clicked: 12346 is 12.346 s, shown rounded as
        // 12,35.
        counter_.now = 12346;
        button("cmdStop")->setFocus();
        // Fertig works from the keyboard too: Space on the focused button.
        QTest::keyClick(button("cmdStop"), Qt::Key_Space);
        QVERIFY(label("lblrichtigfalsch")->isVisible());
        QCOMPARE(label("lblrichtigfalsch")->text(), QStringLiteral(" Richtig!"));
        QCOMPARE(label("lblrichtigfalsch")->palette().color(QPalette::Window), QColor(0, 255, 0));
        QVERIFY(!label("lblFehleranzahl")->isVisible());
        QVERIFY(label("Zeit")->isVisible());
        QCOMPARE(label("Zeit")->text(), QStringLiteral(" Zeit 12,35 s"));
        // A correct answer hides Fertig until the next Start.
        QVERIFY(!button("cmdStop")->isVisible());

        // Without "Fertig" the Tab key passes from the third list straight to the fourth.
        list(3)->setFocus();
        QTest::keyClick(list(3), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list(4));

        // A new start offers "Fertig" again and hides the result.
        random_ = swapFirstTwo();
        QTest::mouseClick(button("Start"), Qt::LeftButton);
        QVERIFY(button("cmdStop")->isVisible());
        QVERIFY(!label("lblrichtigfalsch")->isVisible());
        QVERIFY(!label("Zeit")->isVisible());
    }

    void fertigBeforeAnyStartChecksTheHomeOrder() {
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        // Before any Start no list has a choice, so all 12 rows count as errors.
        QCOMPARE(label("lblFehleranzahl")->text(), QStringLiteral(" Noch 12 Fehler"));
        QVERIFY(label("lblFehleranzahl")->isVisible());
        QVERIFY(!label("Zeit")->isVisible());

        for (int row = 1; row <= 12; ++row) {
            // Index row - 1 shows "row." in each list, which is the home order.
            list(row)->setCurrentIndex(row - 1);
        }
        // No Start happened, so the expected 61,00 s is 61000 measured against the counter's 0
        // from init().
        counter_.now = 61000;
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(label("lblrichtigfalsch")->text(), QStringLiteral(" Richtig!"));
        QCOMPARE(label("Zeit")->text(), QStringLiteral(" Zeit 61,00 s"));
    }

    void beendenClosesTheWindowAtOnce() {
        QAction* quit = window_->findChild<QAction*>(QStringLiteral("mnuSpielBeenden"));
        QVERIFY(quit);
        // Triggering the action closes the window; QTRY waits until the deletion nulls the
        // pointer.
        quit->trigger();
        QTRY_VERIFY(window_.isNull());
    }

    // Every text the program can show can be read whole in the fonts that Qt actually resolved:
    // what the window shows at the start, every entry of the lists, and every status text. On
    // Windows those fonts are the named ones themselves (under wine: wine's own "MS Sans Serif").
    void everyTextFits() {
#ifdef Q_OS_WIN
        for (const char* name : {"lblOrun", "lblFehleranzahl", "Zeit", "Start", "cbo1"}) {
            QCOMPARE(QFontInfo(child(name)->font()).family(), QStringLiteral("MS Sans Serif"));
        }
#endif
        QStringList cut = visible::cutTexts(window_);
        // Collects what visible::labelCut reports for a label with a given text; an empty report
        // means the text fits and is left out.
        const auto show = [&cut](QLabel* label, const QString& text) {
            const QString where = visible::labelCut(label, text);
            if (!where.isEmpty()) {
                cut << where;
            }
        };
        show(label("lblrichtigfalsch"), QStringLiteral(" Richtig!"));
        // Every error count from 1 to 12, since two-digit numbers are wider.
        for (int errors = 1; errors <= 12; ++errors) {
            show(label("lblFehleranzahl"), QStringLiteral(" Noch %1 Fehler").arg(errors));
        }
        // The widest error text once more, with a trailing blank.
        show(label("lblFehleranzahl"), QStringLiteral(" Noch 12 Fehler "));
        // 999,99 s is the widest time, checked with the decimal comma and again with a point.
        show(label("Zeit"), QStringLiteral(" Zeit 999,99 s"));
        show(label("Zeit"), QStringLiteral(" Zeit 999.99 s"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
