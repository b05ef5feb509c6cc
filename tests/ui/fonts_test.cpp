#include "ui/toolkit/fonts.h"
#include "ui/toolkit/twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

// The fonts the windows ask for: the size Qt takes of a bitmap font, and, where the program asks
// for that size instead of its own, the very font the size given resolves to.
class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void nearestBitmapSize_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("nearest");
        // Wine's "MS Sans Serif", whose cell heights GDI lists in this order.
        const QList<int> sans{13, 16, 20};
        QTest::newRow("8.25 pt, below every size") << sans << 11 << 13;
        QTest::newRow("12 pt, a size of its own") << sans << 16 << 16;
        QTest::newRow("13.5 pt, a smaller size counts a pixel further off") << sans << 18 << 20;
        QTest::newRow("a smaller size nearer still") << sans << 17 << 16;
        QTest::newRow("above every size") << sans << 24 << 20;
        QTest::newRow("the first of equals, larger") << QList<int>{17, 14, 13} << 15 << 17;
        QTest::newRow("the first of equals, smaller") << QList<int>{13, 14, 17} << 15 << 14;
        QTest::newRow("a scalable font, no sizes") << QList<int>{} << 11 << 11;
    }
    void nearestBitmapSize() {
        QFETCH(QList<int>, sizes);
        QFETCH(int, pixels);
        QFETCH(int, nearest);
        QCOMPARE(toolkit::nearestBitmapSize(sizes, pixels), nearest);
    }

    // Every font of the three windows.
    void resolvesAsTheSizeGiven_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("windows") << "MS Sans Serif" << 8.25 << false;
        QTest::newRow("rules list") << "MS Sans Serif" << 9.75 << false;
        QTest::newRow("items") << "MS Sans Serif" << 12.0 << true;
        QTest::newRow("status") << "MS Sans Serif" << 13.5 << false;
        QTest::newRow("time") << "MS Sans Serif" << 13.5 << true;
        QTest::newRow("copyright") << "Arial" << 8.25 << false;
        QTest::newRow("product name") << "Arial" << 15.75 << true;
    }
    void resolvesAsTheSizeGiven() {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont font = toolkit::font(family, points, bold);
        QFont asGiven = font;
        asGiven.setPixelSize(toolkit::pointsToPixels(points));

        const QFontInfo info(font);
        const QFontInfo expected(asGiven);
        QCOMPARE(info.family(), expected.family());
        QCOMPARE(info.pixelSize(), expected.pixelSize());
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.weight(), expected.weight());
        const QFontMetrics metrics(font);
        const QFontMetrics expectedMetrics(asGiven);
        QCOMPARE(metrics.height(), expectedMetrics.height());
        QCOMPARE(metrics.ascent(), expectedMetrics.ascent());
        const QString text = QStringLiteral("Lernspiel: 12 Kelvore (a.) – Zwölf, Noch 12 Fehler");
        QCOMPARE(metrics.horizontalAdvance(text), expectedMetrics.horizontalAdvance(text));
#ifdef Q_OS_WIN
        // There the named fonts themselves; under wine, "MS Sans Serif" is a bitmap font.
        QCOMPARE(info.family(), family);
#endif
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
