#include "ui/desktop/qt_private.h"

#include <QGuiApplication>
#include <QTest>

// The program's reach into Qt's private data, built as for a Qt it was not written for
// (KELVORE_QT_BRIDGE_UNKNOWN): it builds, reads the bridge as off and never links it, while Qt's
// own bridge runs as ever.
class QtPrivateFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void relinkIsCompiledOut() {
        static_assert(!desktop::qtprivate::kRelinkCompiledIn);
        QCOMPARE(desktop::qtprivate::bridgeState(), desktop::qtprivate::BridgeState::Off);
        QVERIFY(!desktop::qtprivate::linkBridge("unix:path=/nonexistent"));
        // Asked by name, Qt's platform interface works on any Qt: off Wayland there is nothing.
        QCOMPARE(desktop::qtprivate::waylandDisplay(), nullptr);
    }
};

QTEST_MAIN(QtPrivateFallbackTest)
#include "qt_private_fallback_test.moc"
