// Opening and closing the secondary windows keeps nothing: ten thousand cycles of each leave as
// many live widgets as before and the process's resident memory within 1 MB.

#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/main/kelvor.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <unistd.h>

namespace {

constexpr int kCycles = 10000;
// Caches of fonts, glyphs and pictures fill at the first openings; growth is counted after.
constexpr int kWarmUp = 200;
constexpr long kAllowedGrowth = 1024 * 1024;

// Resident memory of this process in bytes, from the kernel's own count.
long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : -1;
}

// The idle event loop: deferred deletions done.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class GrowthTest : public QObject {
    Q_OBJECT

    QPointer<Kelvor> main_;

    // Opens the window with the main window's button or menu entry and closes it the given way;
    // false if it did not open or did not close.
    bool cycle(const QString& opener, const QString& name, const QString& closing) {
        if (auto* button = main_->findChild<QPushButton*>(opener)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            main_->findChild<QAction*>(opener)->trigger();
        }
        QPointer<QWidget> window = windows::shown(name);
        if (!window) {
            return false;
        }
        if (closing == QLatin1String("close button")) {
            window->windowHandle()->close();
        } else if (closing == QLatin1String("character key")) {
            QTest::keyClick(window->windowHandle(), Qt::Key_A);
        } else {
            QWidget* frame = window->findChild<QWidget*>(QStringLiteral("Frame1"));
            QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 4, 4));
        }
        settle();
        return !window;
    }

private slots:
    void initTestCase() {
        windows::ignoreRaiseWarnings();
        main_ = program::openMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(main_));
    }
    void cleanupTestCase() { windows::closeAll(); }

    void openAndCloseKeepsNothing_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("closing");
        QTest::newRow("rules") << "cmdSpielregeln"
                               << "frmSpielregeln"
                               << "close button";
        QTest::newRow("rules from the menu") << "mnuSpielSpielregeln"
                                             << "frmSpielregeln"
                                             << "close button";
        QTest::newRow("info, a key") << "mnuInfo"
                                     << "frmInfo"
                                     << "character key";
        QTest::newRow("info, its frame") << "mnuInfo"
                                         << "frmInfo"
                                         << "frame click";
    }

    void openAndCloseKeepsNothing() {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QFETCH(QString, closing);
        settle();
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        for (int i = 0; i < kWarmUp; ++i) {
            QVERIFY2(cycle(opener, window, closing), qPrintable(QString::number(i)));
        }
        QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
        const long residentBefore = residentBytes();
        QVERIFY(residentBefore > 0);

        for (int i = 0; i < kCycles; ++i) {
            QVERIFY2(cycle(opener, window, closing), qPrintable(QString::number(i)));
        }

        QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
        const long growth = residentBytes() - residentBefore;
        qInfo("%d cycles: %lld widgets before and after, resident memory %+ld bytes", kCycles,
              static_cast<long long>(widgetsBefore), growth);
        QVERIFY2(growth < kAllowedGrowth, qPrintable(QString::number(growth)));
    }
};

QTEST_MAIN(GrowthTest)
#include "growth_test.moc"
