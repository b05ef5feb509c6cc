#pragma once

// The platform's side of what a screen reader hears, for the toolkit's accessibility.cpp and
// controls.cpp alone: screen_reader_atspi.cpp on Linux (AT-SPI, as Orca reads it),
// screen_reader_uia.cpp on Windows (UI Automation, as NVDA and Narrator read it).

class QObject;
class QString;
class QWidget;

namespace desktop::reader {

// How the platform's readers read a drop-down. On both the list's name says whose list it is (the
// person's caption, renewed at every deal: nameChanged()), and a change is told by the program,
// with the person (choiceChanged()), in place of Qt's own report.
enum class ListReading {
    // AT-SPI: the list's text is read as its value.
    NameAndText,
    // UI Automation: the value is the choice.
    NameAndValue,
};
extern const ListReading kListReading;

// Speaks a message and its detail about the window. The announcer is the accessible object whose
// name and description are the message and the detail.
void announce(QObject& announcer, const QWidget& window, const QString& message,
              const QString& detail);

// The focused list's choice was changed by the user; its spoken text says so.
void choiceChanged(QWidget& list, const QString& spokenText);

// What a reader may have kept of the controls below the widget is out of date: a choice or the
// labels' places changed. (Orca 48 keeps the relations and attributes it has read until it hears
// of a change of the tree.)
void controlsChanged(QWidget& widget);

// The control's name changed without Qt's knowing: it is named after a label that moved. Readers
// that keep the names they have read hear of it; the others read the new name when they next ask.
void nameChanged(QWidget& control);

// The window has opened and is active; the reader hears its title and its text, where it does
// not read a dialog by itself.
void windowOpened(QWidget& window);

} // namespace desktop::reader
