#include "ui/desktop/screen_reader.h"

#include <QAccessible>
#include <QWidget>

namespace desktop::reader {
namespace {

void notify(QObject* object, QAccessible::Event type) {
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

const ListReading kListReading = ListReading::NameAndText;

void announce(QObject& announcer, const QWidget& /*window*/, const QString& /*message*/,
              const QString& /*detail*/) {
    QObject* object = &announcer;
    // Readers keep names and descriptions they have read; the changes come first, so that the
    // appearance is read with the new text.
    notify(object, QAccessible::NameChanged);
    notify(object, QAccessible::DescriptionChanged);
    notify(object, QAccessible::ObjectShow);
}

void choiceChanged(QWidget& list, const QString& spokenText) {
    // Reported as inserted only: a reader announces a removal of selected text as such. Orca 43
    // reads the new text; Orca 48 reads new text only where it can be edited, and takes the
    // announcement that Qt 6.8 can make (the list's name, the person, stays as it was).
    QAccessibleTextInsertEvent event(&list, 0, spokenText);
    QAccessible::updateAccessibility(&event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(&list, spokenText);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void controlsChanged(QWidget& widget) {
    // Reported as the widget's coming into the tree anew: a reader then drops what it kept of the
    // tree. Qt 6.8's report of a new order of children is malformed, and libatspi drops it.
    notify(&widget, QAccessible::ObjectCreated);
}

void nameChanged(QWidget& control) {
    // Qt's bridge sends the new name along, which replaces the one libatspi keeps for the reader.
    notify(&control, QAccessible::NameChanged);
}

void windowOpened(QWidget& /*window*/) {
    // Orca reads a dialog's title and labels as it becomes active.
}

} // namespace desktop::reader
