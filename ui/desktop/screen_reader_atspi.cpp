#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/desktop/screen_reader.h"

#include <QAccessible>

namespace toolkit::reader {
namespace {

void notify(QObject* object, QAccessible::Event type) {
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

const ListReading kListReading = ListReading::TextAndLabel;

void announce(const Announcer& announcer) {
    auto* object = const_cast<Announcer*>(&announcer);
    // Readers keep names and descriptions they have read; the changes come first, so that the
    // appearance is read with the new text.
    notify(object, QAccessible::NameChanged);
    notify(object, QAccessible::DescriptionChanged);
    notify(object, QAccessible::ObjectShow);
}

void choiceChanged(ChoiceList& list) {
    // Reported as inserted only: a reader announces a removal of selected text as such.
    QAccessibleTextInsertEvent event(&list, 0, list.spokenText());
    QAccessible::updateAccessibility(&event);
}

void windowOpened(QWidget& /*window*/) {
    // Orca reads a dialog's title and labels as it becomes active.
}

} // namespace toolkit::reader
