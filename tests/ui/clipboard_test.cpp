#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/kelvor.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

// Where the focus is when the key comes.
enum class Place { RulesList, ChoiceList, OpenDropDown, InfoWindow };
Q_DECLARE_METATYPE(Place)

// The program writes only to the screen: no key in any of its windows puts anything into the
// clipboard or the primary selection, not even the keys that copy elsewhere.
class ClipboardTest : public QObject {
    Q_OBJECT

private:
    // Opens the window, puts the focus where the key goes, and returns that widget.
    static QWidget* focusOn(Place place) {
        if (place == Place::RulesList) {
            QWidget* rules =
                windows::openActive(&dialogs::openRules, QStringLiteral("frmSpielregeln"));
            auto* list = rules ? rules->findChild<QListWidget*>(QStringLiteral("List1")) : nullptr;
            if (list) {
                // A chosen line, which a list would copy.
                list->setCurrentRow(29);
            }
            return list;
        }
        if (place == Place::InfoWindow) {
            QWidget* info = windows::openActive(&dialogs::openInfo, QStringLiteral("frmInfo"));
            return info ? info->focusWidget() : nullptr;
        }
        Kelvor* main = program::openMainWindow();
        if (!QTest::qWaitForWindowActive(main)) {
            return nullptr;
        }
        auto* list = main->findChild<QComboBox*>(QStringLiteral("cbo1"));
        if (!list) {
            return nullptr;
        }
        list->setCurrentIndex(6);
        list->setFocus();
        if (place == Place::ChoiceList) {
            return list;
        }
        list->showPopup();
        return QTest::qWaitForWindowExposed(list->view()->window()) ? list->view() : nullptr;
    }

private slots:
    void initTestCase() { windows::ignoreRaiseWarnings(); }
    void cleanup() { windows::closeAll(); }

    void keysLeaveTheClipboardAlone_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const struct {
            const char* name;
            Place place;
        } places[] = {{"rules list", Place::RulesList},
                      {"row list", Place::ChoiceList},
                      {"open drop-down", Place::OpenDropDown},
                      {"info window", Place::InfoWindow}};
        const struct {
            const char* name;
            int key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
                    {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
                    {"Copy key", Qt::Key_Copy, Qt::NoModifier},
                    {"F16", Qt::Key_F16, Qt::NoModifier},
                    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
                    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
                    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier}};
        for (const auto& place : places) {
            for (const auto& key : keys) {
                QTest::addRow("%s, %s", place.name, key.name)
                    << place.place << key.key << key.modifiers;
            }
        }
    }

    void keysLeaveTheClipboardAlone() {
        QFETCH(Place, place);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString before = QStringLiteral("what another program copied");
        QSignalSpy ownChanges(clipboard, &QClipboard::changed);
        clipboard->setText(before);
        if (clipboard->supportsSelection()) {
            clipboard->setText(before, QClipboard::Selection);
        }
        // Windows tells of a change of the clipboard later, by a message; wait for that of our own.
        QTRY_VERIFY(!ownChanges.isEmpty());
        QSignalSpy changes(clipboard, &QClipboard::changed);

        QWidget* target = focusOn(place);
        QVERIFY(target);
        // Without a text: QTest has none for the copy key.
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(key), QString(), modifiers);
        QCoreApplication::processEvents();

        QCOMPARE(changes.count(), 0);
        QCOMPARE(clipboard->text(), before);
        if (clipboard->supportsSelection()) {
            QCOMPARE(clipboard->text(QClipboard::Selection), before);
        }
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
