/*
 * Tests the rules window opened through dialogs::openRules. It checks the text against
 * game::rulesLines(), single tricky lines, placement and resizing, and what a second opening
 * keeps. Each test opens the window, named frmSpielregeln, with open(), and cleanup() calls
 * windows::closeAll afterwards. The text lives in the QListWidget List1 as one item per line, with
 * empty lines as items too.
 */
#include "game/rules_text.h"
#include "tests/ui/visible_text.h"
#include "tests/ui/windows.h"
#include "ui/dialogs/dialogs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

class RulesWindowTest : public QObject {
    Q_OBJECT

private:
    static QWidget* open() {
        return windows::openActive(&dialogs::openRules, QStringLiteral("frmSpielregeln"));
    }

    static QListWidget* list(QWidget* window) {
        return window->findChild<QListWidget*>(QStringLiteral("List1"));
    }

private slots:
    void initTestCase() { windows::ignoreRaiseWarnings(); }
    void cleanup() { windows::closeAll(); }

    void showsEveryLineAsWritten() {
        QWidget* window = open();
        QVERIFY(window);
        QListWidget* lines = list(window);
        QVERIFY(lines);
        const std::vector<std::string> expected = game::rulesLines();
        // 41 lines are expected, and the rules text must have the same count, so a changed text
        // fails here before the line-by-line comparison.
        QCOMPARE(lines->count(), 41);
        QCOMPARE(static_cast<std::size_t>(lines->count()), expected.size());
        for (int i = 0; i < lines->count(); ++i) {
            QCOMPARE(lines->item(i)->text(), QString::fromStdString(expected[i]));
        }
    }

    void trickyLines_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        // Line numbers count from 1; trickyLines reads item line - 1.
        QTest::newRow("quotes, trailing blank")
            << 1 << QStringLiteral("Durch das Programm \"Lernspiel: 12 Kelvore (a.)\" ist das ");
        QTest::newRow("umlauts") << 3
                                 << QStringLiteral("Reihenfolge der Zwölf Kelvore (a.) möglich.");
        QTest::newRow("empty") << 4 << QString();
        QTest::newRow("double blank after den")
            << 11 << QStringLiteral("den  Auswahllisten neben den Namen die richtige Zahl zu ");
        QTest::newRow("double blank after das")
            << 21 << QStringLiteral("das  durch \"Richtig!\" angezeigt. ");
        QTest::newRow("sharp s") << 26 << QStringLiteral("Viel Spaß beim Spielen!");
        // A tab separates the ordinal from the name; namesLineUp checks that the names line up.
        QTest::newRow("first name") << 30 << QStringLiteral("1.\tKelvor Orun (a.)");
        QTest::newRow("hyphens") << 33 << QStringLiteral("4.\tKelvor Quarel-ul-Tessik (a.)");
        QTest::newRow("last name") << 41 << QStringLiteral("12.\tKelvor Ystrel (a.)");
    }

    void trickyLines() {
        QFETCH(int, line);
        QFETCH(QString, text);
        QWidget* window = open();
        QVERIFY(window);
        QCOMPARE(list(window)->item(line - 1)->text(), text);
    }

    // The empty lines are entries of their own: a click selects them.
    void emptyLinesAreSelectable_data() {
        QTest::addColumn<int>("line");
        // The empty lines of the text, numbered from 1.
        for (int line : {4, 9, 13, 23, 25, 27, 29}) {
            QTest::addRow("line %d", line) << line;
        }
    }

    void emptyLinesAreSelectable() {
        QFETCH(int, line);
        QWidget* window = open();
        QVERIFY(window);
        QListWidget* lines = list(window);
        QListWidgetItem* item = lines->item(line - 1);
        QVERIFY(item->text().isEmpty());
        lines->scrollToItem(item);
        const QRect rect = lines->visualItemRect(item);
        // An empty item must be as tall as a line of text, or the click could miss it. The click
        // goes to the viewport at the item's centre.
        QCOMPARE(rect.height(), lines->visualItemRect(lines->item(0)).height());
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(lines->selectedItems(), QList<QListWidgetItem*>{item});
    }

    // The heading and every line can be read whole; the lines scroll only up and down.
    void everyTextWhollyVisible() {
        QWidget* window = open();
        QVERIFY(window);
        QStringList cut = visible::cutTexts(window);
        // Known and not mended: wine's "MS Sans Serif" at the scale 1.5 draws the end of this
        // line a pixel past the list's edge. Every other text stays checked; this one still
        // fails where it is expected to, and a pass there shows too.
        const QString known =
            QStringLiteral("\"Gleichzeit wird die Stoppuhr mit der verbrauchten Zeit angezeigt.\"");
        const bool knownCut =
            cut.removeIf([&known](const QString& line) { return line.contains(known); }) > 0;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
#ifdef Q_OS_WIN
        // Only there, at scale 1.5, is the next check marked as expected to fail. Continue lets
        // the test go on, and an unexpected pass is reported.
        if (qFuzzyCompare(window->devicePixelRatioF(), 1.5)) {
            QEXPECT_FAIL("", "wine's MS Sans Serif at the scale 1.5 cuts one line by a pixel",
                         Continue);
        }
#endif
        // Elsewhere the known line must fit like any other.
        QVERIFY(!knownCut);
    }

    // Lines 30 to 41 hold an ordinal, a tab and a name; the names start in one column.
    void namesLineUp() {
        QWidget* window = open();
        QVERIFY(window);
        QListWidget* lines = list(window);
        lines->scrollToBottom();
        const QImage image = lines->viewport()->grab().toImage();
        // Past the widest ordinal, the first ink in a line is where its name begins.
        const int pastOrdinal =
            QFontMetrics(lines->font()).horizontalAdvance(QStringLiteral("12."));
        QList<int> nameStarts;
        for (int line = 30; line <= 41; ++line) {
            const QRect rect = lines->visualItemRect(lines->item(line - 1));
            QVERIFY2(image.rect().contains(rect), qPrintable(QString::number(line)));
            int start = -1;
            // Scans columns left to right, starting 2 pixels past the width of "12.", and stops at
            // the first column with a pixel darker than grey 128.
            for (int x = rect.left() + pastOrdinal + 2; x < rect.right() && start < 0; ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    if (qGray(image.pixel(x, y)) < 128) {
                        start = x;
                        break;
                    }
                }
            }
            nameStarts.append(start);
        }
        // start stays -1 where no ink was found, so a positive first start rules that out; then
        // all 12 starts must equal it.
        QVERIFY(nameStarts.first() > 0);
        QCOMPARE(nameStarts, QList<int>(12, nameStarts.first()));
    }

    void placedAtItsCorner() {
        QWidget* window = open();
        QVERIFY(window);
        // 4185, 2760 twips at 15 twips per pixel.
        const QPoint screenOrigin = window->screen()->geometry().topLeft();
        // 4185 / 15 = 279 and 2760 / 15 = 184.
        QCOMPARE(window->geometry().topLeft(), screenOrigin + QPoint(279, 184));
        QCOMPARE(window->size(), QSize(416, 357));
        QCOMPARE(window->windowTitle(), QStringLiteral("Spielregeln"));
    }

    // Sizable with the buttons of a main-like window; the controls stay where they are.
    void resizingKeepsTheControls() {
        QWidget* window = open();
        QVERIFY(window);
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        // testFlags needs all three buttons at once.
        QVERIFY(flags.testFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                Qt::WindowCloseButtonHint));
        QCOMPARE(window->windowType(), Qt::Window);
        QVERIFY(!window->parentWidget());

        QWidget* heading = window->findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(heading);
        const QRect headingRect = heading->geometry();
        const QRect listRect = list(window)->geometry();
        // The window is made once larger and once smaller than it opened; the heading and the list
        // keep their geometry both times.
        for (const QSize size : {QSize(700, 600), QSize(150, 120)}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            QCOMPARE(heading->geometry(), headingRect);
            QCOMPARE(list(window)->geometry(), listRect);
        }
    }

    // A second opening brings the same window forward and leaves it as the user left it.
    void secondOpeningKeepsTheWindow() {
        QPointer<QWidget> first = open();
        QVERIFY(first);
        QListWidget* lines = list(first);
        // Row 19, the scroll at the bottom and a moved position are what a second opening must
        // keep.
        lines->setCurrentRow(19);
        lines->scrollToBottom();
        first->move(first->pos() + QPoint(30, 20));
        const QRect geometry = first->geometry();
        const int scroll = lines->verticalScrollBar()->value();

        // Something else in front of it first.
        QWidget other;
        QVERIFY(windows::activateOther(other));

        // The same widget comes back, and only one window of that name exists.
        QCOMPARE(open(), first.data());
        QCOMPARE(windows::named(QStringLiteral("frmSpielregeln")).size(), 1);
        QCOMPARE(first->geometry(), geometry);
        QCOMPARE(lines->currentRow(), 19);
        QCOMPARE(lines->verticalScrollBar()->value(), scroll);
    }

    void reopeningStartsAfresh() {
        QPointer<QWidget> first = open();
        QVERIFY(first);
        list(first)->setCurrentRow(35);
        list(first)->scrollToBottom();
        // Closing destroys the window, as the null pointer shows, so the next open() builds a new
        // one.
        first->close();
        QTRY_VERIFY(!first);

        QWidget* second = open();
        QVERIFY(second);
        QListWidget* lines = list(second);
        // A new window starts scrolled to the top with the first line at its top left, nothing
        // selected and the focus on the list.
        QCOMPARE(lines->verticalScrollBar()->value(), 0);
        QCOMPARE(lines->itemAt(2, 2), lines->item(0));
        QVERIFY(lines->selectedItems().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), lines);
    }
};

QTEST_MAIN(RulesWindowTest)
#include "rules_window_test.moc"
