/*
 * Tests desktop::choosePlatform, which picks the Qt platform plugin to ask for, or a problem text
 * for the user. It decides from three environment values and from whether the Wayland plugin is
 * present. Each data row gives QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, the plugin flag, and the
 * expected platform and problem. choice() feeds these in through two lambdas and compares the
 * result.
 */
#include "ui/desktop/platform.h"

#include <QTest>
#include <map>

// Which platform the program asks Qt for, or what it tells the user, for each environment.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data() {
        QTest::addColumn<QString>("qpa");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("problem");

        // A null QString; its empty std::string stands for an unset variable.
        const QString none;
        // X11 desktops, and Wayland sessions with Xwayland (GNOME, Plasma): xcb, so Qt does not
        // try its Wayland plugin first, nor warn where it is missing.
        QTest::newRow("X11 session") << none << ":0" << none << false << "xcb" << none;
        QTest::newRow("Wayland session with Xwayland, no plugin")
            << none << ":0"
            << "wayland-0" << false << "xcb" << none;
        QTest::newRow("Wayland session with Xwayland and plugin")
            << none << ":1"
            << "wayland-0" << true << "xcb" << none;
        // Wayland alone.
        QTest::newRow("Wayland only, plugin")
            << none << none << "wayland-0" << true << "wayland" << none;
        QTest::newRow("Wayland only, no plugin")
            << none << none << "wayland-0" << false << none << "Install the package qt6-wayland";
        // The user's choice stands, whatever else is there.
        QTest::newRow("chosen wayland beside X") << "wayland"
                                                 << ":0"
                                                 << "wayland-0" << true << none << none;
        QTest::newRow("chosen xcb on Wayland only")
            << "xcb" << none << "wayland-0" << false << none << none;
        QTest::newRow("chosen offscreen, no display")
            << "offscreen" << none << none << false << none << none;
        // No display at all.
        QTest::newRow("nothing") << none << none << none << true << none
                                 << "No display found: neither DISPLAY nor WAYLAND_DISPLAY";
        // Empty strings reach choosePlatform just like missing names do, since the lookup lambda
        // also returns an empty string for a name it lacks.
        QTest::newRow("empty values count as unset") << ""
                                                     << ""
                                                     << "" << true << none << "No display found";
    }

    void choice() {
        QFETCH(QString, qpa);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(bool, plugin);
        QFETCH(QString, platform);
        QFETCH(QString, problem);
        const std::map<std::string, std::string> environment{
            {"QT_QPA_PLATFORM", qpa.toStdString()},
            {"DISPLAY", display.toStdString()},
            {"WAYLAND_DISPLAY", wayland.toStdString()},
            // Ignored: Qt reads them, the choice does not.
            {"XDG_SESSION_TYPE", "wayland"},
            {"XDG_CURRENT_DESKTOP", "GNOME"},
        };
        // The first lambda looks names up in the map in place of the real environment; the second
        // answers whether the Wayland plugin is present.
        const desktop::PlatformChoice choice = desktop::choosePlatform(
            [&](const char* name) {
                const auto found = environment.find(name);
                return found == environment.end() ? std::string() : found->second;
            },
            [plugin] { return plugin; });
        QCOMPARE(QString::fromStdString(choice.platform), platform);
        // A problem matches by substring only, so the text may say more. It must end with a
        // newline.
        if (problem.isEmpty()) {
            QCOMPARE(QString::fromStdString(choice.problem), QString());
        } else {
            QVERIFY2(QString::fromStdString(choice.problem).contains(problem),
                     choice.problem.c_str());
            QVERIFY(choice.problem.ends_with('\n'));
        }
    }
};

// No application object is created, as the choice needs only the two lambdas.
QTEST_APPLESS_MAIN(PlatformTest)
#include "platform_test.moc"
