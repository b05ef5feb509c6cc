#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

class QAbstractItemView;
class QFrame;
class QLabel;
class QWidget;

// What assistive tools are told beyond what Qt tells them by itself.
namespace toolkit {

// Makes Qt use this program's accessible interfaces: for ChoiceList, for the Announcer below and
// for windows given a role. Called by each of them; it takes effect once.
void installAccessibleInterfaces();

// Gives a top-level widget the role a screen reader reads it by, e.g. a dialog. Qt reports a
// plain QWidget window as a mere filler. Call it before the widget is first shown.
void setAccessibleRole(QWidget* window, QAccessible::Role role);

// Has assistive tools find the label as a child of the frame, after the frame's own children,
// although Qt parents it elsewhere (ClickFrame::drawUnclipped). Call it before either is first
// shown.
void standOnFrame(QLabel* label, QFrame* frame);

// Names the control after the label for assistive tools, in place of the label that named it
// before, and the control the label named before no longer after it; readers hear of both. No
// other relation links the two: a reader may keep a relation it has read for good. The label
// takes no access key from it where its text has no '&'.
void nameAfter(QLabel* label, QWidget* control);

// Tells assistive tools that what they kept of the controls below the widget is out of date: the
// labels' places, and so which list each one labels, or a list's choice.
void reportControlsChanged(QWidget* widget);

// Has a screen reader read the view's current item whenever the view gets the focus. Qt reports
// the item's focus before the view's, and a reader then reads the view alone.
void readCurrentItemOnFocus(QAbstractItemView* view);

// Has a screen reader read the window's title and its texts, top down, each time it opens, where
// the reader does not do so by itself (a Windows reader with Qt 6.4, which reports a dialog's
// opening only as the focus of its control). Call it before the window is first shown.
void readOnOpening(QWidget* window);

// Has a screen reader speak a message without anything changing on screen. Qt 6.4 has no
// announcement event. On Linux the message is an object of the notification role, reported as
// shown each time; it lies in no window's tree of controls. On Windows it is a UI Automation
// notification raised by the program itself.
class Announcer : public QObject {
    Q_OBJECT
public:
    // The window the messages belong to, which owns the announcer.
    explicit Announcer(QWidget* window);

    // The message is the notification's name, the detail its description.
    void announce(const QString& message, const QString& detail = {});

    [[nodiscard]] QWidget* window() const;
    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

} // namespace toolkit
