// The windows' colours under the player's colour scheme: text that reads on every back colour the
// windows fix, whatever the desktop's palette, also when it changes while the game runs; and the
// system's colours throughout where the player asked for High Contrast.
#include "fakes.h"
#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/desktop/colour_scheme.h"
#include "ui/desktop/control_style.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/locale.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QPalette scheme(const QColor& text, const QColor& window, const QColor& base) {
    QPalette palette(window);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, window);
    return palette;
}

// How well a text reads where a control shows it, measured on the control as drawn: the most
// frequent colour of the region is the face, the text's pixels stand out from it, and its ink is
// the third strongest of them (a stray pixel does not count), as tests/contrast.py reads the
// screen. A region without text reads at 1 : 1.
double drawnTextContrast(QWidget* control, const QRect& region) {
    const QImage image = control->grab(region).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const QRgb face =
        std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    QList<double> strengths;
    for (auto it = counts.keyValueBegin(); it != counts.keyValueEnd(); ++it) {
        const double ratio = toolkit::contrastRatio(QColor(it->first), QColor(face));
        // Shades close to the face, such as a gradient's, are face.
        if (ratio >= 1.25) {
            strengths.append(QList<double>(it->second, ratio));
        }
    }
    if (strengths.size() < 3) {
        return 1.0;
    }
    std::sort(strengths.begin(), strengths.end(), std::greater<>());
    return strengths.at(2);
}

// Where a text of the font stands when drawn into the rectangle so aligned, with a pixel around
// it, within the rectangle.
QRect textRegion(const QWidget* control, const QRect& inside, int alignment, const QString& text) {
    const QRect bounds =
        control->fontMetrics().boundingRect(inside, alignment | Qt::TextShowMnemonic, text);
    return bounds.adjusted(-1, -1, 1, 1).intersected(inside);
}

// Every widget of the windows that shows text on a back colour of its own.
struct TextWidget {
    QWidget* widget;
    QPalette::ColorRole text;
    QPalette::ColorRole back;
};

} // namespace

class ColourSchemeTest : public QObject {
    Q_OBJECT

    fakes::Random random_{{}};
    fakes::ManualCounter counter_;
    toolkit::QtNumberLocale german_{QLocale(QLocale::German, QLocale::Germany)};
    QPointer<Kelvor> main_;
    QPalette system_;
    // The style Qt chose for the desktop, before the windows opened.
    QString desktopStyle_;
    // Gives the system its colours back where a case changed them.
    std::function<void()> restoreSysColours_;

    QWidget* rules() const { return windows::shown(QStringLiteral("frmSpielregeln")); }

    // The labels and lists whose back colour the windows fix; status labels shown.
    QList<TextWidget> fixedBackTexts() const {
        QList<TextWidget> found;
        for (QWidget* window : {static_cast<QWidget*>(main_), rules()}) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->autoFillBackground() && !label->text().isEmpty()) {
                    found.append({label, label->foregroundRole(), label->backgroundRole()});
                }
            }
        }
        found.append({main_->findChild<QComboBox*>(QStringLiteral("cbo1")), QPalette::ButtonText,
                      QPalette::Button});
        found.append({rules()->findChild<QListWidget*>(), QPalette::Text, QPalette::Base});
        return found;
    }

    // Every widget of the window takes the system's colours, and the window draws no colour of
    // its own: no pixel of the windows' yellows, greens, reds or blue.
    static void showsTheSystemColoursOnly(QWidget* window) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            for (const QPalette::ColorRole role :
                 {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                  QPalette::Button, QPalette::ButtonText}) {
                // In the colour group the widget is drawn in: an inactive window's may differ.
                const QColor system = QApplication::palette(widget).color(
                    widget->palette().currentColorGroup(), role);
                QVERIFY2(
                    widget->palette().color(role) == system,
                    qPrintable(QStringLiteral("%1 (%2): %3 is %4, not %5")
                                   .arg(widget->objectName(),
                                        QString::fromLatin1(widget->metaObject()->className()))
                                   .arg(QString::fromLatin1(
                                       QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role)))
                                   .arg(widget->palette().color(role).name(), system.name())));
            }
        }
        const QImage image = window->grab().toImage();
        for (const std::uint32_t bgr :
             {toolkit::kYellow, toolkit::kLightYellow, toolkit::kLightGreen, toolkit::kDarkBlue,
              std::uint32_t{0x0000FF00}}) {
            const QRgb form = toolkit::colour(bgr).rgb();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == form) {
                        QFAIL(qPrintable(QStringLiteral("%1 shows %2 at %3, %4")
                                             .arg(window->objectName(), toolkit::colour(bgr).name())
                                             .arg(x)
                                             .arg(y)));
                    }
                }
            }
        }
    }

private slots:
    void initTestCase() {
        windows::ignoreRaiseWarnings();
        system_ = QApplication::palette();
        desktopStyle_ = QApplication::style()->name();
    }

    void init() {
        random_ = fakes::drawing({2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        main_ = program::openMainWindow({&random_, &german_, &counter_});
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        // Every status label with its text: a check with errors, then a win.
        QTest::mouseClick(main_->findChild<QWidget*>(QStringLiteral("Start")), Qt::LeftButton);
        main_->findChild<QComboBox*>(QStringLiteral("cbo1"))->setCurrentIndex(1);
        QTest::mouseClick(main_->findChild<QWidget*>(QStringLiteral("cmdStop")), Qt::LeftButton);
        for (const char* name : {"lblrichtigfalsch", "lblFehleranzahl", "Zeit"}) {
            main_->findChild<QLabel*>(QString::fromLatin1(name))->show();
        }
        dialogs::openRules();
        QVERIFY(rules());
    }

    void cleanup() {
        if (restoreSysColours_) {
            std::exchange(restoreSysColours_, nullptr)();
        }
        desktop::replaceHighContrastQuery(nullptr);
        QApplication::setPalette(system_);
        delete rules();
        delete main_;
    }

    void readableTextColour_data() {
        QTest::addColumn<QColor>("systemText");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("expected");
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        const QColor paleText(0xFC, 0xFC, 0xFC);
        const QColor yellow(0xFF, 0xFF, 0x00);
        const QColor darkRed(0xC0, 0x00, 0x00);
        const QColor darkBlue(0x00, 0x00, 0x40);
        QTest::newRow("black on yellow stands") << black << yellow << black;
        QTest::newRow("a dark scheme's text on yellow") << paleText << yellow << black;
        QTest::newRow("a dark scheme's text on light green")
            << paleText << QColor(0x80, 0xFF, 0x80) << black;
        QTest::newRow("white on dark red stands") << white << darkRed << white;
        QTest::newRow("black on dark red, 3.2 : 1") << black << darkRed << white;
        QTest::newRow("a dark scheme's text on dark blue stands")
            << paleText << darkBlue << paleText;
        QTest::newRow("grey on white, 3.9 : 1") << QColor(0x80, 0x80, 0x80) << white << black;
        QTest::newRow("a coloured text that reads stands")
            << QColor(0x00, 0x00, 0xA0) << white << QColor(0x00, 0x00, 0xA0);
        // Black reads at 4.7 : 1 and white at 4.5 : 1 on this grey: the better one.
        QTest::newRow("mid grey takes the better one")
            << paleText << QColor(0x77, 0x77, 0x77) << black;
    }
    void readableTextColour() {
        QFETCH(QColor, systemText);
        QFETCH(QColor, back);
        QFETCH(QColor, expected);
        QCOMPARE(toolkit::readableTextColour(systemText, back), expected);
    }

    void contrastRatio() {
        QCOMPARE(toolkit::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(toolkit::contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(toolkit::contrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0);
        // Pure yellow against black, as WCAG 2 computes it: (0.9278 + 0.05) / 0.05.
        QVERIFY(qAbs(toolkit::contrastRatio(QColor(0xFF, 0xFF, 0x00), Qt::black) - 19.56) < 0.01);
    }

    // The desktop's palette changes while both windows are open: every text on a fixed back
    // colour reads, in the system's own colour where that reads; the back colours stay; the
    // lists whose back colour is the system's keep the system's pair.
    void textReadsUnderEveryScheme_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << scheme(Qt::black, QColor(0xEF, 0xEF, 0xEF), Qt::white);
        QTest::newRow("dark") << scheme(QColor(0xFC, 0xFC, 0xFC), QColor(0x31, 0x36, 0x3B),
                                        QColor(0x23, 0x26, 0x29));
        QTest::newRow("high contrast black") << scheme(Qt::white, Qt::black, Qt::black);
        QTest::newRow("coloured text") << scheme(QColor(0x00, 0x60, 0x00), Qt::white, Qt::white);
    }
    void textReadsUnderEveryScheme() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        const QList<TextWidget> texts = fixedBackTexts();
        QCOMPARE(texts.size(), 12 + 3 + 1 + 1 + 1);
        for (const TextWidget& t : texts) {
            const QColor text = t.widget->palette().color(t.text);
            const QColor back = t.widget->palette().color(t.back);
            const QByteArray name = t.widget->objectName().toUtf8();
            QVERIFY2(toolkit::contrastRatio(text, back) >= 4.5, name);
            if (toolkit::contrastRatio(palette.color(QPalette::Text), back) >= 4.5) {
                QVERIFY2(text == palette.color(QPalette::Text), name);
            }
        }
        QCOMPARE(
            main_->findChild<QLabel*>(QStringLiteral("lblOrun"))->palette().color(QPalette::Window),
            toolkit::colour(toolkit::kYellow));
        // Qt hands the new palette on to the windows through their event queues.
        const auto* cbo2 = main_->findChild<QComboBox*>(QStringLiteral("cbo2"));
        QTRY_COMPARE(cbo2->palette().color(QPalette::Base), palette.color(QPalette::Base));
        QTRY_COMPARE(cbo2->palette().color(QPalette::Text), palette.color(QPalette::Text));
    }

    // The style that draws the controls: the desktop's, unless that draws its faces in a visual
    // style's own light colours, which the text of a dark palette does not read on.
    void controlStyle_data() {
        QTest::addColumn<QString>("desktopStyle");
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("expected");
        const QPalette windowsDefault =
            scheme(Qt::black, QColor(0xF0, 0xF0, 0xF0), QColor(0xFF, 0xFF, 0xFF));
        const QPalette highContrastBlack = scheme(Qt::white, Qt::black, Qt::black);
        const QPalette breezeDark =
            scheme(QColor(0xFC, 0xFC, 0xFC), QColor(0x31, 0x36, 0x3B), QColor(0x23, 0x26, 0x29));
        const QString vista = QStringLiteral("windowsvista");
        const QString windows = QStringLiteral("windows");
        QTest::newRow("Windows' default colours keep the visual style")
            << vista << windowsDefault << vista;
        QTest::newRow("High Contrast White keeps it")
            << vista << scheme(Qt::black, Qt::white, Qt::white) << vista;
        QTest::newRow("dark text in colour keeps it")
            << vista << scheme(QColor(0x00, 0x60, 0x00), Qt::white, Qt::white) << vista;
        QTest::newRow("High Contrast Black's colours") << vista << highContrastBlack << windows;
        QTest::newRow("a dark scheme") << vista << breezeDark << windows;
        QTest::newRow("a later visual style")
            << QStringLiteral("windows11") << breezeDark << windows;
        // Light text on the buttons alone, or in the fields alone, vanishes all the same.
        QPalette lightButtonText = windowsDefault;
        lightButtonText.setColor(QPalette::ButtonText, Qt::white);
        lightButtonText.setColor(QPalette::Button, QColor(0x00, 0x00, 0x80));
        QTest::newRow("light text on dark buttons") << vista << lightButtonText << windows;
        QPalette darkFields = windowsDefault;
        darkFields.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x00));
        darkFields.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        QTest::newRow("light text in dark fields") << vista << darkFields << windows;
        // Styles that draw every face in the palette's colours stay as the desktop has them.
        QTest::newRow("Fusion, dark")
            << QStringLiteral("Fusion") << breezeDark << QStringLiteral("Fusion");
        QTest::newRow("Breeze, High Contrast Black")
            << QStringLiteral("Breeze") << highContrastBlack << QStringLiteral("Breeze");
        QTest::newRow("the classic style, dark") << windows << breezeDark << windows;
    }
    void controlStyle() {
        QFETCH(QString, desktopStyle);
        QFETCH(QPalette, palette);
        QFETCH(QString, expected);
        QCOMPARE(desktop::controlStyle(desktopStyle, palette), expected);
    }

    // The desktop's palette changes while the windows are open, or is the system's: the text of
    // every button, every drop-down and the menu bar reads on the face the style draws for it,
    // also where a visual style draws the faces in colours of its own (on Windows). Under a light
    // palette the controls keep the desktop's style.
    void controlTextReadsOnItsFace_data() {
        textReadsUnderEveryScheme_data();
        // As the program starts with them: under wine, those the prefix gives.
        QTest::newRow("system") << system_;
    }
    void controlTextReadsOnItsFace() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        const auto* cbo2 = main_->findChild<QComboBox*>(QStringLiteral("cbo2"));
        QTRY_COMPARE(cbo2->palette().color(QPalette::ButtonText),
                     palette.color(QPalette::ButtonText));
        if (!desktop::isDarkPalette(palette)) {
            QCOMPARE(QApplication::style()->name(), desktopStyle_);
        }
        // A focus frame, drawn in a text colour, would count as text.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        QList<std::pair<QString, double>> readings;
        for (QPushButton* button : main_->findChildren<QPushButton*>()) {
            readings.append(
                {button->objectName(),
                 drawnTextContrast(button, textRegion(button, button->rect().adjusted(3, 3, -3, -3),
                                                      Qt::AlignCenter, button->text()))});
        }
        for (QComboBox* list : main_->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            readings.append(
                {list->objectName(),
                 drawnTextContrast(list, textRegion(list, field, Qt::AlignLeft | Qt::AlignVCenter,
                                                    list->currentText()))});
        }
        QMenuBar* bar = main_->menuBar();
        for (QAction* menu : bar->actions()) {
            readings.append(
                {menu->text(), drawnTextContrast(bar, textRegion(bar, bar->actionGeometry(menu),
                                                                 Qt::AlignCenter, menu->text()))});
        }
        QCOMPARE(readings.size(), 3 + 12 + 2);
        QStringList low;
        for (const auto& [name, ratio] : readings) {
            if (ratio < 4.5) {
                low.append(QStringLiteral("%1 at %2 : 1").arg(name).arg(ratio, 0, 'f', 2));
            }
        }
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("under %1: %2")
                                               .arg(QApplication::style()->name(),
                                                    low.join(QStringLiteral(", ")))));
    }

    // With High Contrast on, every widget of every window takes the system's colours, and
    // draws no colour of the windows' own; with it off again, the windows' colours come back.
    // The system's colours are a high-contrast scheme's: set here, or the theme's own where the
    // environment says the system has them.
    void highContrastGivesTheSystemColours() {
        if (qEnvironmentVariable("KELVORE_SYSTEM_COLOURS") ==
            QLatin1String("high-contrast-black")) {
            // Under wine with the system colours of Windows' "High Contrast Black"
            // (tests/windows/wine-prefix.sh): Qt's palette is that theme's.
            const QPalette theme = QApplication::palette();
            const std::pair<QPalette::ColorRole, QColor> expected[] = {
                {QPalette::Window, Qt::black},         {QPalette::WindowText, Qt::white},
                {QPalette::Base, Qt::black},           {QPalette::Text, Qt::white},
                {QPalette::Button, Qt::black},         {QPalette::ButtonText, Qt::white},
                {QPalette::Highlight, {26, 235, 255}}, {QPalette::HighlightedText, Qt::black}};
            for (const auto& [role, colour] : expected) {
                QVERIFY2(
                    theme.color(role) == colour,
                    qPrintable(QStringLiteral("%1 is %2, not %3")
                                   .arg(QString::fromLatin1(
                                       QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role)))
                                   .arg(theme.color(role).name(), colour.name())));
            }
        } else {
            QApplication::setPalette(scheme(Qt::white, Qt::black, Qt::black));
        }
        dialogs::openInfo();
        QWidget* info = windows::shown(QStringLiteral("frmInfo"));
        QVERIFY(info);
        QTRY_COMPARE(main_->palette().color(QPalette::WindowText), QColor(Qt::white));
        desktop::replaceHighContrastQuery([] { return true; });
        for (QWidget* window : {static_cast<QWidget*>(main_), rules(), info}) {
            showsTheSystemColoursOnly(window);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        desktop::replaceHighContrastQuery([] { return false; });
        QCOMPARE(
            main_->findChild<QLabel*>(QStringLiteral("lblOrun"))->palette().color(QPalette::Window),
            toolkit::colour(toolkit::kYellow));
        QCOMPARE(rules()->palette().color(QPalette::Window), toolkit::colour(toolkit::kDarkBlue));
        delete info;
    }

#ifdef Q_OS_WIN
    // High Contrast turned on and off while the game runs, as Windows tells a program: the
    // system's colours change (WM_SYSCOLORCHANGE) and every top-level window hears
    // WM_SETTINGCHANGE for SPI_SETHIGHCONTRAST. The query's answer changes unannounced, so only
    // those messages can tell the windows.
    void highContrastToggledByWindowsMessages() {
        // Wine keeps a program's system colours to itself; Windows would recolour the desktop.
        if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
            QSKIP("changes the system's colours: under wine only");
        }
        static bool on = false;
        desktop::replaceHighContrastQuery([] { return on; });
        const auto* orun = main_->findChild<QLabel*>(QStringLiteral("lblOrun"));
        const auto* cbo2 = main_->findChild<QComboBox*>(QStringLiteral("cbo2"));
        const auto tell = [](bool highContrast) {
            on = highContrast;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible()) {
                    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_SETTINGCHANGE,
                                 SPI_SETHIGHCONTRAST, 0);
                }
            }
        };
        // High Contrast Black's system colours (as in tests/windows/high-contrast-black.reg);
        // Windows sends WM_SYSCOLORCHANGE itself.
        const std::pair<int, COLORREF> colours[] = {{COLOR_SCROLLBAR, RGB(0, 0, 0)},
                                                    {COLOR_BACKGROUND, RGB(0, 0, 0)},
                                                    {COLOR_ACTIVECAPTION, RGB(0, 0, 0)},
                                                    {COLOR_INACTIVECAPTION, RGB(0, 0, 0)},
                                                    {COLOR_MENU, RGB(0, 0, 0)},
                                                    {COLOR_WINDOW, RGB(0, 0, 0)},
                                                    {COLOR_WINDOWFRAME, RGB(255, 255, 255)},
                                                    {COLOR_MENUTEXT, RGB(255, 255, 255)},
                                                    {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
                                                    {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
                                                    {COLOR_ACTIVEBORDER, RGB(255, 255, 255)},
                                                    {COLOR_INACTIVEBORDER, RGB(255, 255, 255)},
                                                    {COLOR_APPWORKSPACE, RGB(0, 0, 0)},
                                                    {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
                                                    {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
                                                    {COLOR_BTNFACE, RGB(0, 0, 0)},
                                                    {COLOR_BTNSHADOW, RGB(128, 128, 128)},
                                                    {COLOR_GRAYTEXT, RGB(63, 242, 63)},
                                                    {COLOR_BTNTEXT, RGB(255, 255, 255)},
                                                    {COLOR_INACTIVECAPTIONTEXT, RGB(63, 242, 63)},
                                                    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                                                    {COLOR_3DDKSHADOW, RGB(255, 255, 255)},
                                                    {COLOR_3DLIGHT, RGB(255, 255, 255)},
                                                    {COLOR_INFOTEXT, RGB(255, 255, 255)},
                                                    {COLOR_INFOBK, RGB(0, 0, 0)},
                                                    {COLOR_HOTLIGHT, RGB(255, 255, 0)},
                                                    {COLOR_GRADIENTACTIVECAPTION, RGB(0, 0, 0)},
                                                    {COLOR_GRADIENTINACTIVECAPTION, RGB(0, 0, 0)},
                                                    {COLOR_MENUHILIGHT, RGB(26, 235, 255)},
                                                    {COLOR_MENUBAR, RGB(0, 0, 0)}};
        constexpr int count = static_cast<int>(std::size(colours));
        int elements[count];
        COLORREF theme[count];
        COLORREF before[count];
        for (int i = 0; i < count; ++i) {
            elements[i] = colours[i].first;
            theme[i] = colours[i].second;
            before[i] = GetSysColor(elements[i]);
        }
        QVERIFY(SetSysColors(count, elements, theme));
        restoreSysColours_ = [elements, before] {
            SetSysColors(count, elements, before);
        };
        QTRY_COMPARE(cbo2->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(orun->palette().color(QPalette::Window), toolkit::colour(toolkit::kYellow));
        QCOMPARE(orun->palette().color(QPalette::WindowText), QColor(Qt::black));

        tell(true);
        QTRY_COMPARE(orun->palette().color(QPalette::Window), QColor(Qt::black));
        for (QWidget* window : {static_cast<QWidget*>(main_), rules()}) {
            showsTheSystemColoursOnly(window);
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        tell(false);
        QTRY_COMPARE(orun->palette().color(QPalette::Window), toolkit::colour(toolkit::kYellow));
        QCOMPARE(rules()->palette().color(QPalette::Window), toolkit::colour(toolkit::kDarkBlue));
    }
#endif
};

QTEST_MAIN(ColourSchemeTest)
#include "colour_scheme_test.moc"
