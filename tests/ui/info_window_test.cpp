/*
 * Drives the Info window opened through dialogs::openInfo and checks how it closes, what it shows
 * and where it stands. Each test opens it with open(), which hands that entry and the name frmInfo
 * to windows::openActive, and cleanup() calls windows::closeAll after each test. Closing is
 * watched through QPointer, which turns null once the window is deleted. Where a test must know at
 * once, it flushes pending deferred deletes before asking. part() lets a data row name either the
 * window itself or one of its controls.
 */
#include "tests/ui/visible_text.h"
#include "tests/ui/windows.h"
#include "ui/dialogs/dialogs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

class InfoWindowTest : public QObject {
    Q_OBJECT

private:
    static QWidget* open() {
        return windows::openActive(&dialogs::openInfo, QStringLiteral("frmInfo"));
    }

    // findChild searches only the children, so the window's own name is matched first; this is
    // what lets rows such as "frmInfo" and "margin" address the window itself.
    static QWidget* part(QWidget* window, const QString& name) {
        return name == window->objectName() ? window : window->findChild<QWidget*>(name);
    }

private slots:
    void initTestCase() { windows::ignoreRaiseWarnings(); }
    void cleanup() { windows::closeAll(); }

    // Keys that give a character, plus Enter, keypad Enter, Escape and Backspace; each must close
    // the window. Shift+a and Shift+1 show that a shifted key counts as well.
    void closingKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers none;
        QTest::newRow("a") << int(Qt::Key_A) << none;
        QTest::newRow("Shift+a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("7") << int(Qt::Key_7) << none;
        QTest::newRow("Shift+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("comma") << int(Qt::Key_Comma) << none;
        QTest::newRow("period") << int(Qt::Key_Period) << none;
        QTest::newRow("blank") << int(Qt::Key_Space) << none;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << none;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none;
    }

    void closingKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QPointer<QWidget> window = open();
        QVERIFY(window);
        // The logo is the one control that takes the focus.
        QTRY_COMPARE(QApplication::focusWidget(), part(window, QStringLiteral("Picture1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        // The key hides the window at once; its deletion comes later from the event loop, hence
        // the waiting check after it.
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(!window);
    }

    // Keys that give no character: arrows, function keys, modifiers alone, navigation keys, Delete
    // and Tab. None of them may close the window.
    void keysWithoutCharacter_data() {
        QTest::addColumn<int>("key");
        const auto row = [](const char* name, Qt::Key key) {
            QTest::newRow(name) << int(key);
        };
        row("Left", Qt::Key_Left);
        row("Right", Qt::Key_Right);
        row("Up", Qt::Key_Up);
        row("Down", Qt::Key_Down);
        row("F1", Qt::Key_F1);
        row("F12", Qt::Key_F12);
        row("Shift", Qt::Key_Shift);
        row("Ctrl", Qt::Key_Control);
        row("Alt", Qt::Key_Alt);
        row("Home", Qt::Key_Home);
        row("Page Down", Qt::Key_PageDown);
        row("Delete", Qt::Key_Delete);
        row("Tab", Qt::Key_Tab);
    }

    void keysWithoutCharacter() {
        QFETCH(int, key);
        QPointer<QWidget> window = open();
        QVERIFY(window);
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Runs any pending deleteLater now, so a window the key had closed would already be null
        // on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QVERIFY(window->isVisible());
    }

    // Key preview: the window sees the key whichever of its controls receives it.
    void keyToAnyPart_data() {
        QTest::addColumn<QString>("part");
        for (const char* name :
             {"frmInfo", "Frame1", "lblProductName", "lblCopyright", "Picture1"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void keyToAnyPart() {
        QFETCH(QString, part);
        QPointer<QWidget> window = open();
        QVERIFY(window);
        // The row named frmInfo sends the key to the window itself, the others to one of its
        // controls.
        QWidget* receiver = InfoWindowTest::part(window, part);
        QVERIFY(receiver);
        QTest::keyClick(receiver, Qt::Key_X);
        QTRY_VERIFY(!window);
    }

    // Only the frame's own surface closes the window; whatever lies on it or around it does not.
    void clicks_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("closes");
        QTest::newRow("frame surface") << QStringLiteral("Frame1") << true;
        QTest::newRow("product name") << QStringLiteral("lblProductName") << false;
        QTest::newRow("notice") << QStringLiteral("lblCopyright") << false;
        QTest::newRow("logo") << QStringLiteral("Picture1") << false;
        QTest::newRow("margin") << QStringLiteral("frmInfo") << false;
    }

    void clicks() {
        QFETCH(QString, part);
        QFETCH(bool, closes);
        QPointer<QWidget> window = open();
        QVERIFY(window);
        // A point on the part that nothing else covers: the frame's corner below the logo, the
        // window's margin beside the frame, the middle of the others.
        QWidget* target = InfoWindowTest::part(window, part);
        QVERIFY(target);
        QPoint point = target->rect().center();
        if (part == QStringLiteral("Frame1")) {
            point = target->rect().bottomRight() - QPoint(6, 6);
        } else if (part == window->objectName()) {
            point = QPoint(3, window->height() / 2);
        }
        // Checks that the point really lands on the target. childAt gives null where no child
        // covers the point, which stands for the window itself, so the margin row expects the
        // window there.
        const QPoint inWindow = target->mapTo(window, point);
        QWidget* hit = window->childAt(inWindow);
        QCOMPARE(hit ? hit : window.data(), target);

        // Flushing deferred deletes right after the click lets the closing row see a null pointer
        // without waiting.
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window.isNull(), closes);
    }

    // The product name is as large as its caption; the notice fits its label on one line; the
    // logo is there; and nothing covers anything else.
    void textsFitWithoutOverlap() {
        QWidget* window = open();
        QVERIFY(window);
        auto* name = window->findChild<QLabel*>(QStringLiteral("lblProductName"));
        auto* notice = window->findChild<QLabel*>(QStringLiteral("lblCopyright"));
        QWidget* frame = part(window, QStringLiteral("Frame1"));
        QWidget* logo = part(window, QStringLiteral("Picture1"));
        QVERIFY(name && notice && frame && logo);

        QCOMPARE(name->text(), QStringLiteral("Lernspiel: 12 Kelvore (a.)"));
        const QFontMetrics nameMetrics(name->font());
        // The width must lie between the text's advance and 2 pixels more: an advance of 150
        // allows a label 150 to 152 wide.
        const int nameWidth = nameMetrics.horizontalAdvance(name->text());
        QVERIFY2(name->width() >= nameWidth && name->width() <= nameWidth + 2,
                 qPrintable(QStringLiteral("%1 for %2").arg(name->width()).arg(nameWidth)));
        QVERIFY(name->height() >= nameMetrics.height());

        QVERIFY(!notice->text().isEmpty());
        QVERIFY(!notice->text().contains(QLatin1Char('\n')));
        QVERIFY(QFontMetrics(notice->font()).horizontalAdvance(notice->text()) <= notice->width());

        // Geometry in window coordinates, so controls with different parents can be compared.
        const auto inWindow = [window](const QWidget* w) {
            return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        };
        const QStringList cut = visible::cutTexts(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY(!inWindow(name).intersects(inWindow(notice)));
        QVERIFY(!inWindow(notice).intersects(inWindow(logo)));
        QVERIFY(inWindow(frame).contains(inWindow(logo)));
        QCOMPARE(static_cast<QLabel*>(logo)->pixmap().size(), QSize(200, 45));
    }

    void fixedWindowOffTheTaskBar() {
        QWidget* window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Info"));
        // Minimum equal to maximum: the size is fixed.
        QCOMPARE(window->size(), QSize(271, 161));
        QCOMPARE(window->minimumSize(), window->maximumSize());
#ifdef Q_OS_WIN
        // Windows leaves a tool window out of the task bar.
        QCOMPARE(window->windowType(), Qt::Tool);
#else
        // X11 window managers keep a tool window above the main window; a plain one is marked to
        // skip the task bar instead, which the end-to-end tests see under a window manager.
        QCOMPARE(window->windowType(), Qt::Window);
#endif
        // It counts for "quit when the last window closes", whatever its type.
        QVERIFY(window->testAttribute(Qt::WA_QuitOnClose));
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // No parent widget, so it is a top-level window of its own.
        QVERIFY(!window->parentWidget());
    }

    // Centred when it opens, even after the user had moved the previous one.
    void centredAtEveryOpening() {
        // Two rounds: the second shows that moving the first window to 10, 10 does not carry over
        // to the next opening.
        for (int i = 0; i < 2; ++i) {
            QPointer<QWidget> window = open();
            QVERIFY(window);
            const QPoint offset =
                window->frameGeometry().center() - window->screen()->geometry().center();
            // Up to 2 pixels in x and y together are allowed, for the rounding when odd sizes are
            // halved.
            QVERIFY2(offset.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
            window->move(10, 10);
            // Space closes it, as closingKeys shows, so the next round opens a new window.
            QTest::keyClick(window, Qt::Key_Space);
            QTRY_VERIFY(!window);
        }
    }

    void secondOpeningKeepsTheWindow() {
        QPointer<QWidget> first = open();
        QVERIFY(first);
        QWidget other;
        // With another widget handed to windows::activateOther first, open() must still return the
        // same window, and exactly one window named frmInfo may exist.
        QVERIFY(windows::activateOther(other));

        QCOMPARE(open(), first.data());
        QCOMPARE(windows::named(QStringLiteral("frmInfo")).size(), 1);
    }
};

QTEST_MAIN(InfoWindowTest)
#include "info_window_test.moc"
