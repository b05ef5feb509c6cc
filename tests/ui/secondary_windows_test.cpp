/*
 * Drives the program's main window the way a user does, by clicking its buttons and triggering its
 * menu actions, and checks the rules and info windows this opens. The windows helpers find those
 * windows by object name. Each test opens a fresh main window through openMain. Cleanup closes
 * every window and flushes deferred deletions, so the next test starts with none. The data-driven
 * cases supply either a sequence of controls to use or one opener with the window it should show.
 * The last test runs the application's own event loop and expects it to end by itself when the
 * last window closes.
 */
#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/main/kelvor.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The rules and the info window as the main window opens them, and how they outlive it.
class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private:
    // Returns null instead of failing, so each caller can QVERIFY it; later focus and key checks
    // only mean something once the main window is active.
    static Kelvor* openMain() {
        Kelvor* main = program::openMainWindow();
        if (!QTest::qWaitForWindowActive(main)) {
            return nullptr;
        }
        return main;
    }

    // Clicks the main window's button or menu entry of that name.
    static void use(Kelvor* main, const QString& control) {
        // Buttons are looked up before actions, so a name that both a button and an action carry
        // always clicks the button.
        if (auto* button = main->findChild<QPushButton*>(control)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* action = main->findChild<QAction*>(control)) {
            action->trigger();
        } else {
            QFAIL(qPrintable(QStringLiteral("no control %1").arg(control)));
        }
    }

private slots:
    // Installed once before any test, so the message that the offscreen platform cannot raise a
    // window does not fill the log at every opening.
    void initTestCase() { windows::ignoreRaiseWarnings(); }
    void cleanup() { windows::closeAll(); }

    // For example, "rules: button twice" clicks cmdSpielregeln twice and still expects exactly one
    // frmSpielregeln.
    void oneWindowFromEveryOpener_data() {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("window");
        QTest::newRow("rules: button, then menu")
            << QStringList{"cmdSpielregeln", "mnuSpielSpielregeln"} << "frmSpielregeln";
        QTest::newRow("rules: button twice")
            << QStringList{"cmdSpielregeln", "cmdSpielregeln"} << "frmSpielregeln";
        QTest::newRow("info: menu twice") << QStringList{"mnuInfo", "mnuInfo"} << "frmInfo";
    }

    void oneWindowFromEveryOpener() {
        QFETCH(QStringList, controls);
        QFETCH(QString, window);
        Kelvor* main = openMain();
        QVERIFY(main);
        for (const QString& control : controls) {
            // The user goes back to the main window for the next opening.
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            use(main, control);
            QWidget* opened = windows::shown(window);
            QVERIFY(opened);
            QVERIFY(QTest::qWaitForWindowActive(opened));
        }
        // named also counts hidden windows, so a second window that was opened and then hidden
        // still fails this count.
        QCOMPARE(windows::named(window).size(), 1);
        QVERIFY(main->isVisible());
        QVERIFY(main->isEnabled());
    }

    void keyInTheMainWindowLeavesInfoOpen() {
        Kelvor* main = openMain();
        QVERIFY(main);
        use(main, QStringLiteral("mnuInfo"));
        QPointer<QWidget> info = windows::shown(QStringLiteral("frmInfo"));
        QVERIFY(info);
        QVERIFY(QTest::qWaitForWindowActive(info));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // QTRY_VERIFY retries because focus may land on a widget only after the activation events
        // are handled.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Flushes deferred deletions, so an info window the keys had scheduled for deletion would
        // already be gone and the QPointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(info);
        QVERIFY(info->isVisible());
    }

    // A closed window is destroyed, not hidden.
    void openCloseCyclesLeaveNoWidgets() {
        Kelvor* main = openMain();
        QVERIFY(main);
        // Counted once the main window is open, so all twenty open-close cycles together must
        // return to exactly these totals.
        const qsizetype widgets = QApplication::allWidgets().size();
        const qsizetype topLevels = QApplication::topLevelWidgets().size();
        for (int i = 0; i < 20; ++i) {
            use(main, QStringLiteral("cmdSpielregeln"));
            use(main, QStringLiteral("mnuInfo"));
            QWidget* rules = windows::shown(QStringLiteral("frmSpielregeln"));
            QWidget* info = windows::shown(QStringLiteral("frmInfo"));
            QVERIFY(rules && info);
            rules->close();
            QTest::keyClick(info, Qt::Key_Escape);
        }
        // QTRY_COMPARE waits because closed windows are deleted through deferred deletion, which
        // only happens while events are processed.
        QTRY_COMPARE(QApplication::allWidgets().size(), widgets);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
    }

    // Closing the main window leaves an open rules or info window open; the program ends when
    // that one closes too. Runs the program's event loop, so it comes last.
    void outlivesTheMainWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        QTest::newRow("rules") << "cmdSpielregeln"
                               << "frmSpielregeln";
        QTest::newRow("info") << "mnuInfo"
                              << "frmInfo";
    }

    void outlivesTheMainWindow() {
        QFETCH(QString, control);
        QFETCH(QString, window);
        QPointer<Kelvor> main = openMain();
        QVERIFY(main);
        use(main, control);
        QPointer<QWidget> secondary = windows::shown(window);
        QVERIFY(secondary);
        QVERIFY(QTest::qWaitForWindowActive(secondary));

        // openAfterMain requires the spy to be empty right after the main window closes, so the
        // one expected signal must come from the secondary window.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        bool openAfterMain = false;
        // Queued so that the closes happen inside exec, where closing the last window can end the
        // loop.
        QTimer::singleShot(0, qApp, [&] {
            main->close();
            openAfterMain = lastClosed.isEmpty() && secondary && secondary->isVisible();
            // The info window closes itself at a character key.
            if (window == QStringLiteral("frmInfo")) {
                QTest::keyClick(secondary, Qt::Key_Q);
            } else {
                secondary->close();
            }
        });
        // If the loop has not ended within five seconds, exec returns 1 and the comparison fails.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(openAfterMain);
        QCOMPARE(lastClosed.size(), 1);
        // Both windows must end up deleted, not merely closed.
        QTRY_VERIFY(!main && !secondary);
    }
};

QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
