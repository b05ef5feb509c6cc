#include "ui/desktop/accessibility_bus.h"
#include "ui/desktop/qt_private.h"

#include <QTest>

using desktop::Reply;

Q_DECLARE_METATYPE(desktop::Reply)

// What the program does before Qt starts, for what it found of the buses on the way to a screen
// reader: where something does not answer, Qt's bridge is held off, and the line says what.
class AccessibilityBusTest : public QObject {
    Q_OBJECT

private slots:
    void plan_data() {
        QTest::addColumn<Reply>("session");
        QTest::addColumn<Reply>("launcher");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<Reply>("bus");
        QTest::addColumn<Reply>("registry");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("holdBridge");
        QTest::addColumn<bool>("holdSessionBus");
        QTest::addColumn<QString>("cause");

        constexpr Reply missing = Reply::Missing;
        constexpr Reply silent = Reply::Silent;
        constexpr Reply answered = Reply::Answered;
        const QString none;
        // Where everything answers, or nothing is there to wait for, Qt goes its own way.
        QTest::newRow("all answer") << answered << answered << true << answered << answered << false
                                    << false << false << none;
        QTest::newRow("no session bus")
            << missing << missing << false << missing << missing << false << false << false << none;
        QTest::newRow("no accessibility bus")
            << answered << missing << false << missing << missing << true << false << false << none;
        QTest::newRow("accessibility bus refuses") << answered << answered << true << missing
                                                   << missing << false << false << false << none;
        // The registry is not running yet: the bridge's first question starts it.
        QTest::newRow("registry not started") << answered << answered << true << answered << missing
                                              << false << false << false << none;
        // A silent registry matters only where the bridge would ask it.
        QTest::newRow("registry silent, nobody asks") << answered << answered << false << answered
                                                      << silent << false << false << false << none;
        // Something there does not answer.
        QTest::newRow("session bus silent")
            << silent << missing << false << missing << missing << false << true << true
            << "the session bus does not answer";
        QTest::newRow("launcher silent")
            << answered << silent << false << missing << missing << false << true << false
            << "the accessibility bus's launcher (org.a11y.Bus) does not answer";
        QTest::newRow("accessibility bus silent")
            << answered << answered << false << silent << missing << false << true << false
            << "the accessibility bus does not answer";
        QTest::newRow("registry silent, screen reader wanted")
            << answered << answered << true << answered << silent << false << true << false
            << "the AT-SPI registry (org.a11y.atspi.Registry) does not answer";
        QTest::newRow("registry silent, bridge always on")
            << answered << answered << false << answered << silent << true << true << false
            << "the AT-SPI registry (org.a11y.atspi.Registry) does not answer";
    }

    // The same plan whether or not the program can link the bridge up later: a silent bus holds
    // the bridge off all the same. Only what the line promises differs.
    void plan() {
        QFETCH(Reply, session);
        QFETCH(Reply, launcher);
        QFETCH(bool, wanted);
        QFETCH(Reply, bus);
        QFETCH(Reply, registry);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, holdBridge);
        QFETCH(bool, holdSessionBus);
        QFETCH(QString, cause);
        for (const bool canRelink : {true, false}) {
            const desktop::LinkPlan plan = desktop::planScreenReaderLink(
                {session, launcher, wanted, bus, registry}, alwaysOn, canRelink);
            QCOMPARE(plan.holdBridge, holdBridge);
            QCOMPARE(plan.holdSessionBus, holdSessionBus);
            if (cause.isEmpty()) {
                QCOMPARE(QString::fromStdString(plan.message), QString());
            } else {
                QCOMPARE(QString::fromStdString(plan.message),
                         "Screen reader link off: " + cause +
                             (canRelink ? "; the game links up once it does.\n"
                                        : "; start the game again once it does.\n"));
            }
        }
    }

    // The relinking reaches into Qt's private data, and is compiled in only for the Qt versions
    // it was written for: a patch release or a later minor release may lay that data out anew.
    void relinkOnlyForKnownQt_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("known");
        QTest::newRow("6.4.2") << QT_VERSION_CHECK(6, 4, 2) << true;
        QTest::newRow("6.8.2") << QT_VERSION_CHECK(6, 8, 2) << true;
        QTest::newRow("6.4.1") << QT_VERSION_CHECK(6, 4, 1) << false;
        QTest::newRow("6.4.3") << QT_VERSION_CHECK(6, 4, 3) << false;
        QTest::newRow("6.5.0") << QT_VERSION_CHECK(6, 5, 0) << false;
        QTest::newRow("6.8.3") << QT_VERSION_CHECK(6, 8, 3) << false;
        QTest::newRow("6.9.0") << QT_VERSION_CHECK(6, 9, 0) << false;
        QTest::newRow("7.0.0") << QT_VERSION_CHECK(7, 0, 0) << false;
    }

    void relinkOnlyForKnownQt() {
        QFETCH(int, version);
        QFETCH(bool, known);
        QCOMPARE(desktop::qtprivate::bridgeKnown(version), known);
    }
};

QTEST_APPLESS_MAIN(AccessibilityBusTest)
#include "accessibility_bus_test.moc"
