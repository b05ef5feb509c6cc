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

const ListReading kListReading = ListReading::TextAndLabel;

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
    // Reported as inserted only: a reader announces a removal of selected text as such.
    QAccessibleTextInsertEvent event(&list, 0, spokenText);
    QAccessible::updateAccessibility(&event);
}

void controlsChanged(QWidget& widget) {
    // Reported as the children's new order: a reader drops what it kept of the tree.
    notify(&widget, QAccessible::ObjectReorder);
}

void windowOpened(QWidget& /*window*/) {
    // Orca reads a dialog's title and labels as it becomes active.
}

} // namespace desktop::reader
