#pragma once

// Linux: the link between the program and a screen reader, over the AT-SPI accessibility bus.
//
// Qt's accessibility bridge asks the session bus about the accessibility bus, and then the AT-SPI
// registry on it, on the GUI thread and with libdbus's wait of 25 seconds a question (none at all
// while a bus daemon is stopped). Where one of them is there but does not answer, the program
// would show nothing, or a black window, for that long. So the program asks the same questions
// first, in a thread of its own and with a short wait; where something does not answer it keeps
// Qt's bridge off the buses, says so on the standard error output, and links up later, once
// everything answers. It also links up again when the accessibility bus starts anew while the
// program runs, which Qt's bridge does not do by itself. The linking up reaches into Qt's private
// data (qt_private.h); built with a Qt it was not written for, the program still holds the bridge
// off, and it stays off for that run.

#include <string>

namespace desktop {

// How a bus or a service met a question.
enum class Reply {
    Missing,  // not there: no address, nobody at it, nobody owning the name
    Silent,   // there, but no answer within the short wait
    Answered, // answered
};

// What the program found, asking along the way Qt's bridge goes.
struct BusSurvey {
    // The session bus (DBUS_SESSION_BUS_ADDRESS).
    Reply sessionBus = Reply::Missing;
    // The accessibility bus's launcher on the session bus (org.a11y.Bus): its status, and the
    // accessibility bus's address.
    Reply launcher = Reply::Missing;
    // The launcher's status says that a screen reader, or accessibility as a whole, is on.
    bool screenReaderWanted = false;
    // The accessibility bus itself, at the launcher's address.
    Reply accessibilityBus = Reply::Missing;
    // The AT-SPI registry on it (org.a11y.atspi.Registry); asked only where Qt's bridge would
    // ask it. Missing where it is not running yet: the bridge's first question starts it.
    Reply registry = Reply::Missing;
};

// What the program does about it before Qt starts.
struct LinkPlan {
    // Qt's bridge stays off the accessibility bus until the program links it up itself.
    bool holdBridge = false;
    // Qt stays off the session bus for the program's whole run: its bridge, and its other
    // questions at the start (a global menu bar), would wait for it.
    bool holdSessionBus = false;
    // One line for the standard error output, with its newline; empty where all is well.
    std::string message;
};

// The plan for what was found. alwaysOn: QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, so Qt's bridge
// links up whatever the launcher's status says. canRelink: the program can link Qt's bridge up
// later by itself (not on a Qt whose private data it was not written for); where it cannot, a
// bridge held off stays off for the run.
LinkPlan planScreenReaderLink(const BusSurvey& survey, bool alwaysOn, bool canRelink);

// Asks the buses, each within a short wait, and acts on the plan: sets Qt's environment and
// writes the message. Call it before the application object is built.
void prepareScreenReaderLink();

// Once the application object is built: links Qt's bridge up once everything answers, where it
// was held off, and again whenever its accessibility bus goes away and another one answers.
void watchScreenReaderLink();

} // namespace desktop
