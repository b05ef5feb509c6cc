#include "fakes.h"
#include "game/items.h"
#include "tests/ui/windows.h"
#include "ui/app/program.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/kelvor.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/locale.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <array>
#include <vector>

#ifdef Q_OS_WIN
// UI Automation readers take a drop-down's name for whose it is and its value for the choice; the
// program announces a change itself, with the person, in place of Qt's bare ordinal.
constexpr bool kReadByNameAndValue = true;
#else
// AT-SPI readers (Orca) take the list's name for whose it is and read the list's text; a change is
// new text with the person.
constexpr bool kReadByNameAndValue = false;
#endif

// What an assistive tool reads of the windows, and the game played with the keyboard alone.
class AccessibilityTest : public QObject {
    Q_OBJECT

    // The row each item is dealt to, items 1 to 12.
    using Deal = std::array<int, game::kItemCount>;
    static constexpr Deal kHome{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static constexpr Deal kFirstDeal{5, 12, 1, 7, 3, 10, 2, 9, 11, 4, 8, 6};
    static constexpr Deal kSecondDeal{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

    fakes::Random random_{{}};
    fakes::ManualCounter counter_;
    toolkit::QtNumberLocale german_{QLocale(QLocale::German, QLocale::Germany)};
    QPointer<Kelvor> window_;

    template <typename T = QWidget> T* child(QWidget* window, std::string_view name) const {
        T* widget = window->findChild<T*>(toolkit::text(name));
        if (!widget) {
            qFatal("no control named %s", std::string(name).c_str());
        }
        return widget;
    }
    QComboBox* list(int row) const {
        return child<QComboBox>(window_, game::kListNames[static_cast<std::size_t>(row - 1)]);
    }
    QLabel* itemLabel(int item) const { return child<QLabel>(window_, game::item(item).labelName); }
    QPushButton* button(const char* name) const { return child<QPushButton>(window_, name); }

    static QString name(QObject* object) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }

    // The objects that the row's list names as its labels.
    static QList<QObject*> labelsOf(QWidget* widget) {
        QList<QObject*> labels;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
            labels << other->object();
        }
        return labels;
    }

    // The label of the item dealt to a row says it labels the row's list, and no list names a
    // label of its own: a reader that keeps a label it has read (Orca 48) would read it with the
    // person who stood in the row before the deal. The list's name says whose it is.
    void checkLabelling(const Deal& rows) const {
        for (int item = 1; item <= game::kItemCount; ++item) {
            const int row = rows[static_cast<std::size_t>(item - 1)];
            QCOMPARE(labelsOf(list(row)), QList<QObject*>{});
            QList<QObject*> labelled;
            QAccessibleInterface* label = QAccessible::queryAccessibleInterface(itemLabel(item));
            for (const auto& [other, relation] : label->relations(QAccessible::Labelled)) {
                labelled << other->object();
            }
            QCOMPARE(labelled, QList<QObject*>{list(row)});
        }
    }

    // The roles of the controls; every visible one needs a name. Items in the rules list are its
    // lines (some blank), and a drop-down's popup list goes with its drop-down.
    static bool isControl(QAccessible::Role role) {
        switch (role) {
        case QAccessible::PushButton:
        case QAccessible::StaticText:
        case QAccessible::Graphic:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::MenuItem:
        case QAccessible::Border:
        case QAccessible::Grouping:
            return true;
        default:
            return false;
        }
    }

    static void collectUnnamed(QAccessibleInterface* iface, QStringList& unnamed) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || child->state().invisible) {
                continue;
            }
            const bool control = isControl(child->role());
            if (control && child->text(QAccessible::Name).trimmed().isEmpty()) {
                unnamed << QStringLiteral("%1 (role %2)")
                               .arg(child->object() ? child->object()->objectName()
                                                    : QStringLiteral("?"))
                               .arg(child->role());
            }
            if (child->role() != QAccessible::ComboBox) {
                collectUnnamed(child, unnamed);
            }
        }
    }

    static QStringList unnamedControls(QWidget* window) {
        QStringList unnamed;
        collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
        return unnamed;
    }

    void open() {
        window_ = program::openMainWindow({&random_, &german_, &counter_});
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    // A key press as the keyboard gives it: to the control with the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static bool hasFocus(QWidget* widget) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != widget) {
            qWarning("focus on %s, not on %s", focus ? qPrintable(focus->objectName()) : "nothing",
                     qPrintable(widget->objectName()));
        }
        return focus == widget;
    }

    // The text a screen reader reads for the row's list: on Linux the list's text; on Windows,
    // where a drop-down has none, what the program announces of it.
    QString spokenText(int row) const {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list(row));
        QAccessibleTextInterface* text = iface->textInterface();
        if (kReadByNameAndValue) {
            return text ? QStringLiteral("<a text>")
                        : qobject_cast<toolkit::ChoiceList*>(list(row))->spokenText();
        }
        return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
    }

    static QString value(QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Value);
    }

    // Every row's list says whose it is and what is chosen in it: its name is the person dealt to
    // its row, its value the choice.
    void checkNamesAndValues(const Deal& rows) const {
        for (int item = 1; item <= game::kItemCount; ++item) {
            QComboBox* rowList = list(rows[static_cast<std::size_t>(item - 1)]);
            const QString person = toolkit::text(game::item(item).caption);
            const QString chosen = rowList->currentText();
            QCOMPARE(name(rowList), person);
            QCOMPARE(value(rowList),
                     chosen.isEmpty() ? QStringLiteral("keine Zahl gewählt") : chosen);
        }
    }

    // Numbers the row that has the focus with the arrow keys alone.
    bool numberRow(int row, int ordinal) const {
        if (!hasFocus(list(row))) {
            return false;
        }
        while (list(row)->currentIndex() + 1 < ordinal) {
            press(Qt::Key_Down);
        }
        while (list(row)->currentIndex() + 1 > ordinal) {
            press(Qt::Key_Up);
        }
        return list(row)->currentText() == QStringLiteral("%1.").arg(ordinal);
    }

private slots:
    void initTestCase() { windows::ignoreRaiseWarnings(); }

    void init() {
        counter_.now = 0;
        random_ = fakes::drawing(kFirstDeal);
        open();
    }

    void cleanup() {
        delete window_;
        windows::closeAll();
    }

    void mainWindowNamesItsControls() {
        QCOMPARE(name(button("Start")), QStringLiteral("Spiel starten"));
        QCOMPARE(name(button("cmdStop")), QStringLiteral("Fertig"));
        QCOMPARE(name(button("cmdSpielregeln")), QStringLiteral("Spielregeln"));
        QCOMPARE(name(child(window_, "Picture2")),
                 QStringLiteral("Zierbild: Schriftzug 12 Kelvore"));
        QCOMPARE(name(child(window_, "Picture1")),
                 QStringLiteral("Zierbild: Lernspiel, die Zwölf Kelvore"));
        for (const game::Item& it : game::kItems) {
            QCOMPARE(name(itemLabel(it.number)), toolkit::text(it.caption));
        }
        QCOMPARE(name(window_), QStringLiteral("Lernspiel: 12 Kelvore (a.)"));

        QStringList menu;
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window_->menuBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            menu << bar->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(menu, (QStringList{"Spiel", "Info"}));
        QStringList entries;
        QAccessibleInterface* spiel =
            QAccessible::queryAccessibleInterface(window_->menuBar()->actions().first()->menu());
        for (int i = 0; i < spiel->childCount(); ++i) {
            entries << spiel->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(entries, (QStringList{"Spielregeln", "Beenden"}));

        QCOMPARE(unnamedControls(window_), QStringList());
    }

    // The status labels are read by their captions once they show.
    void statusLabelsAreReadByTheirCaptions() {
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(name(child(window_, "lblFehleranzahl")), QStringLiteral(" Noch 12 Fehler"));
        for (int row = 1; row <= game::kRowCount; ++row) {
            list(row)->setCurrentIndex(row - 1);
        }
        counter_.now = 2500;
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(name(child(window_, "lblrichtigfalsch")), QStringLiteral(" Richtig!"));
        QCOMPARE(name(child(window_, "Zeit")), QStringLiteral(" Zeit 2,50 s"));
        QCOMPARE(unnamedControls(window_), QStringList());
    }

    void secondaryWindowsNameTheirControls() {
        QWidget* rules = windows::openActive(&dialogs::openRules, QStringLiteral("frmSpielregeln"));
        QVERIFY(rules);
        QCOMPARE(name(rules), QStringLiteral("Spielregeln"));
        QCOMPARE(QAccessible::queryAccessibleInterface(rules)->role(), QAccessible::Window);
        QCOMPARE(name(child(rules, "List1")), QStringLiteral("Spielregeln"));
        QCOMPARE(name(child(rules, "Label1")), QStringLiteral(" Spielregeln"));
        QCOMPARE(unnamedControls(rules), QStringList());

        QWidget* info = windows::openActive(&dialogs::openInfo, QStringLiteral("frmInfo"));
        QVERIFY(info);
        QCOMPARE(name(info), QStringLiteral("Info"));
        QCOMPARE(QAccessible::queryAccessibleInterface(info)->role(), QAccessible::Dialog);
        QCOMPARE(name(child(info, "Frame1")), QStringLiteral("Produktinfo"));
        QCOMPARE(name(child(info, "Picture1")), QStringLiteral("Logo: 12 Kelvore"));
        QCOMPARE(name(child(info, "lblProductName")), QStringLiteral("Lernspiel: 12 Kelvore (a.)"));
        QCOMPARE(name(child(info, "lblCopyright")),
                 QStringLiteral("Copyright © 2003 Lindenhain Lernmedien"));
        QCOMPARE(unnamedControls(info), QStringList());
    }

    // The info window's tree as an assistive tool walks it, down and up: the window holds the
    // frame and the logo, the frame the notice and the product name, each a static text whose
    // name is its caption; and a point on a control leads to that control.
    void infoWindowTree() {
        QWidget* info = windows::openActive(&dialogs::openInfo, QStringLiteral("frmInfo"));
        QVERIFY(info);
        const auto children = [](QWidget* widget) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QStringList names;
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                names << child->object()->objectName();
                if (child->parent()->object() != widget || iface->indexOfChild(child) != i) {
                    names << QStringLiteral("(not led back)");
                }
            }
            return names;
        };
        QCOMPARE(children(info), (QStringList{"Frame1", "Picture1"}));
        QWidget* frame = child(info, "Frame1");
        QCOMPARE(children(frame), (QStringList{"lblCopyright", "lblProductName"}));
        QCOMPARE(QAccessible::queryAccessibleInterface(frame)->role(), QAccessible::Grouping);
        for (const char* name : {"lblCopyright", "lblProductName"}) {
            QLabel* label = child<QLabel>(info, name);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(iface->role(), QAccessible::StaticText);
            QCOMPARE(iface->text(QAccessible::Name), label->text());
            QCOMPARE(iface->rect().topLeft(), label->mapToGlobal(QPoint(0, 0)));
            QCOMPARE(iface->rect().size(), label->size());
            const QPoint middle = iface->rect().center();
            QAccessibleInterface* hit =
                QAccessible::queryAccessibleInterface(info)->childAt(middle.x(), middle.y());
            QVERIFY(hit);
            QCOMPARE(hit->object(), frame);
            QCOMPARE(hit->childAt(middle.x(), middle.y())->object(), label);
        }
    }

    // Each row's list is named after the item label standing in its row, from the start and
    // anew after every deal, whatever is chosen in it.
    void eachListIsNamedAfterTheItemInItsRow() {
        checkLabelling(kHome);
        if (QTest::currentTestFailed()) {
            return;
        }
        checkNamesAndValues(kHome);
        if (QTest::currentTestFailed()) {
            return;
        }

        QTest::mouseClick(button("Start"), Qt::LeftButton);
        QCOMPARE(window_->itemTop(1), static_cast<float>(game::rowTop(5)));
        checkLabelling(kFirstDeal);
        if (QTest::currentTestFailed()) {
            return;
        }
        checkNamesAndValues(kFirstDeal);
        if (QTest::currentTestFailed()) {
            return;
        }

        random_ = fakes::drawing(kSecondDeal);
        QTest::mouseClick(button("Start"), Qt::LeftButton);
        QCOMPARE(window_->itemTop(1), static_cast<float>(game::rowTop(12)));
        checkLabelling(kSecondDeal);
        if (QTest::currentTestFailed()) {
            return;
        }
        checkNamesAndValues(kSecondDeal);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (int row = 1; row <= game::kRowCount; ++row) {
            list(row)->setCurrentIndex(-1);
        }
        checkNamesAndValues(kSecondDeal);
    }

    // A reader reads a list's choice as its text: when the list gets the focus the ordinal alone
    // (its name is read with it), after a change by key the label and the ordinal. (The events
    // that tell a reader of the changes need a platform with accessibility; the Orca test sees
    // them.)
    void eachListSpeaksItsChoice() {
        QCOMPARE(QAccessible::queryAccessibleInterface(list(1))->role(), QAccessible::ComboBox);
        QCOMPARE(spokenText(1), QStringLiteral("keine Zahl gewählt"));
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        QVERIFY(hasFocus(list(1)));
        QCOMPARE(spokenText(1), QStringLiteral("1."));
        // Row 1 holds item 3 in this deal.
        press(Qt::Key_Down);
        QCOMPARE(spokenText(1), QStringLiteral("Kelvor Femrod (a.): 2."));
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        QCOMPARE(spokenText(1), QStringLiteral("Kelvor Femrod (a.): 2."));
        // A choice from the pop-up, too.
        list(1)->showPopup();
        QTRY_VERIFY(list(1)->view()->isVisible());
        QTest::keyClick(list(1)->view(), Qt::Key_Down);
        QTest::keyClick(list(1)->view(), Qt::Key_Return);
        QTRY_VERIFY(!list(1)->view()->isVisible());
        QCOMPARE(spokenText(1), QStringLiteral("Kelvor Femrod (a.): 3."));
        press(Qt::Key_Up);
        // Back on the list, its choice alone again; a choice made without the focus is read
        // alone, too.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(hasFocus(list(1)));
        QCOMPARE(spokenText(1), QStringLiteral("2."));
        list(2)->setCurrentIndex(6);
        QCOMPARE(spokenText(2), QStringLiteral("7."));
        list(2)->setCurrentIndex(-1);
        QCOMPARE(spokenText(2), QStringLiteral("keine Zahl gewählt"));
        // Still a drop-down with its pop-up list, named after its person.
        QCOMPARE(QAccessible::queryAccessibleInterface(list(1))->childCount(), 1);
        QCOMPARE(name(list(1)), toolkit::text(game::item(3).caption));
        QCOMPARE(value(list(1)), QStringLiteral("2."));
    }

    // Qt reports every change of a list's entry by itself, a deal's twelve too. The program tells
    // of the change itself, with the person, so Qt's report is held back: the list's interface is
    // not valid while Qt reports it, and Qt drops an event of an invalid interface. Whichever way
    // the change came, the interface is valid again afterwards, or the reader would hear nothing
    // more of the list.
    void qtsOwnReportOfAChangeIsHeldBack() {
        QObject watching;
        QList<bool> validWhileQtReports;
        for (int row = 1; row <= game::kRowCount; ++row) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list(row));
            // Emitted right before Qt's report.
            connect(list(row), &QComboBox::currentTextChanged, &watching,
                    [&validWhileQtReports, iface] { validWhileQtReports << iface->isValid(); });
        }
        const auto allValid = [this] {
            for (int row = 1; row <= game::kRowCount; ++row) {
                if (!QAccessible::queryAccessibleInterface(list(row))->isValid()) {
                    qWarning("row %d's list is not valid", row);
                    return false;
                }
            }
            return true;
        };
        const QList<bool> reported{false};

        QTest::mouseClick(button("Start"), Qt::LeftButton);
        QCOMPARE(validWhileQtReports, QList<bool>(game::kRowCount, false));
        QVERIFY(allValid());

        validWhileQtReports.clear();
        list(1)->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(validWhileQtReports, reported);
        QVERIFY(allValid());

        validWhileQtReports.clear();
        list(1)->showPopup();
        QTRY_VERIFY(list(1)->view()->isVisible());
        QTest::keyClick(list(1)->view(), Qt::Key_Down);
        QTest::keyClick(list(1)->view(), Qt::Key_Return);
        QTRY_VERIFY(!list(1)->view()->isVisible());
        QCOMPARE(validWhileQtReports, reported);
        QVERIFY(allValid());

        // A change made by any other call is over once the event loop runs.
        validWhileQtReports.clear();
        list(2)->setCurrentIndex(6);
        QCOMPARE(validWhileQtReports, reported);
        QTRY_VERIFY(allValid());
    }

    // Every check is announced as a notification in the words the screen shows.
    void checksAreAnnounced() {
        const auto* announcer = window_->findChild<toolkit::Announcer*>();
        QVERIFY(announcer);
        QAccessibleInterface* notification =
            QAccessible::queryAccessibleInterface(const_cast<toolkit::Announcer*>(announcer));
        QCOMPARE(notification->role(), QAccessible::Notification);
        QCOMPARE(notification->parent()->object(), window_.data());
        QCOMPARE(notification->text(QAccessible::Name), QString());

        QTest::mouseClick(button("Start"), Qt::LeftButton);
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral(" Noch 12 Fehler"));
        for (int item = 1; item <= game::kItemCount; ++item) {
            list(kFirstDeal[static_cast<std::size_t>(item - 1)])->setCurrentIndex(item - 1);
        }
        list(1)->setCurrentIndex(-1);
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral(" Noch 1 Fehler"));
        QCOMPARE(notification->text(QAccessible::Description), QString());
        list(1)->setCurrentIndex(2);
        counter_.now = 2500;
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral(" Richtig!"));
        QCOMPARE(notification->text(QAccessible::Description), QStringLiteral(" Zeit 2,50 s"));
        // It is no control of the window.
        QCOMPARE(unnamedControls(window_), QStringList());
        QAccessibleInterface* main = QAccessible::queryAccessibleInterface(window_);
        QCOMPARE(main->indexOfChild(notification), -1);
    }

    // The link adds no access key: no label caption holds a mnemonic, and Alt with a letter of a
    // caption moves no focus.
    void labellingAddsNoAccessKeys() {
        for (const game::Item& it : game::kItems) {
            QVERIFY(itemLabel(it.number)->buddy());
            QVERIFY(QKeySequence::mnemonic(itemLabel(it.number)->text()).isEmpty());
        }
        for (const Qt::Key key : {Qt::Key_K, Qt::Key_O, Qt::Key_B, Qt::Key_Y}) {
            press(key, Qt::AltModifier);
            QVERIFY(hasFocus(button("Start")));
        }
        for (QPushButton* b : window_->findChildren<QPushButton*>()) {
            QVERIFY(QKeySequence::mnemonic(b->text()).isEmpty());
        }
    }

    // Tab, the arrow keys in a list and Space on a button: a whole game without the mouse.
    void wholeGameByKeyboardAlone() {
        QVERIFY(hasFocus(button("Start")));
        press(Qt::Key_Space);
        QCOMPARE(window_->itemTop(1), static_cast<float>(game::rowTop(5)));

        // The item standing in each row, from the deal.
        std::array<int, game::kRowCount> itemInRow{};
        for (int item = 1; item <= game::kItemCount; ++item) {
            itemInRow.at(static_cast<std::size_t>(
                kFirstDeal.at(static_cast<std::size_t>(item - 1)) - 1)) = item;
        }
        const auto itemIn = [&](int row) {
            return itemInRow.at(static_cast<std::size_t>(row - 1));
        };

        // The focus walks through the lists, "Fertig" between the third and the fourth; the
        // first two rows get each other's numbers.
        for (int row = 1; row <= game::kRowCount; ++row) {
            press(Qt::Key_Tab);
            if (row == 4) {
                QVERIFY(hasFocus(button("cmdStop")));
                press(Qt::Key_Tab);
            }
            QVERIFY(numberRow(row, itemIn(row <= 2 ? 3 - row : row)));
        }
        // Back to "Fertig": nine steps back from the last list.
        for (int i = 0; i < 9; ++i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
        }
        QVERIFY(hasFocus(button("cmdStop")));
        press(Qt::Key_Space);
        QCOMPARE(child<QLabel>(window_, "lblFehleranzahl")->text(),
                 QStringLiteral(" Noch 2 Fehler"));
        QVERIFY(!child<QLabel>(window_, "lblrichtigfalsch")->isVisible());

        // Back to the second and the first list, to set them right.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(numberRow(2, itemIn(2)));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(numberRow(1, itemIn(1)));
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab);
        }
        QVERIFY(hasFocus(button("cmdStop")));
        counter_.now = 42420;
        press(Qt::Key_Space);
        QCOMPARE(child<QLabel>(window_, "lblrichtigfalsch")->text(), QStringLiteral(" Richtig!"));
        QVERIFY(child<QLabel>(window_, "lblrichtigfalsch")->isVisible());
        QCOMPARE(child<QLabel>(window_, "Zeit")->text(), QStringLiteral(" Zeit 42,42 s"));
        QVERIFY(!button("cmdStop")->isVisible());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
