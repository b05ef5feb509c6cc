#include "ui/desktop/accessibility_bus.h"
#include "ui/desktop/qt_private.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <dbus/dbus.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long a bus or a service may take to answer before it counts as silent. A working one
// answers within milliseconds, on a busy machine too; the start waits no longer than this for
// each step.
constexpr std::chrono::milliseconds answerWait{300};
// The worker's own wait runs out first; the start gives it this much more before it stops
// waiting on its own clock (a daemon stopped in the handshake keeps libdbus waiting for ever).
constexpr std::chrono::milliseconds startGrace{100};
// How often the link is looked at while it stands, and how soon, and then how seldom, the buses
// are asked again while it is down.
constexpr std::chrono::seconds checkEvery{2};
constexpr std::chrono::seconds firstRetry{1};
constexpr std::chrono::seconds lastRetry{8};

// Where Qt's bridge is sent while it is held off: an address of no transport, which fails at
// once, so the bridge stays off without waiting or complaining.
constexpr const char* nowhere = "off:";

const char* const launcherService = "org.a11y.Bus";
const char* const launcherPath = "/org/a11y/bus";
const char* const registryService = "org.a11y.atspi.Registry";
const char* const registryPath = "/org/a11y/atspi/registry";

// --- asking the buses, through libdbus in a thread of its own ---------------------------------

// The step under way, for whoever waits on its own clock.
enum class Step { SessionBus, Launcher, AccessibilityBus, Registry, Done };

// One round of questions, shared between the worker and whoever waits for it.
struct Round {
    std::mutex mutex;
    std::condition_variable changed;
    BusSurvey survey;
    Step step = Step::SessionBus;
    Clock::time_point since = Clock::now();
    // Nobody waits for the answers any more; the worker stops at its next step.
    bool abandoned = false;
    // Called by the worker at the end, unless abandoned.
    std::function<void(const BusSurvey&, const std::string&)> done;
};

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Sends the call and waits a short time for its reply. The reply is kept where it is not an
// error; an error reply from the other side still counts as an answer.
Reply ask(DBusConnection* connection, const Message& call, Message* reply = nullptr) {
    dbus_message_set_auto_start(call.get(), FALSE); // asking starts nothing
    DBusError error;
    dbus_error_init(&error);
    Message answer(dbus_connection_send_with_reply_and_block(
        connection, call.get(), static_cast<int>(answerWait.count()), &error));
    Reply result = Reply::Answered;
    if (!answer) {
        if (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
            dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT)) {
            result = Reply::Silent;
        } else if (dbus_error_has_name(&error, DBUS_ERROR_SERVICE_UNKNOWN) ||
                   dbus_error_has_name(&error, DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                   dbus_error_has_name(&error, DBUS_ERROR_DISCONNECTED)) {
            result = Reply::Missing;
        }
    }
    dbus_error_free(&error);
    if (reply) {
        *reply = std::move(answer);
    }
    return result;
}

Message methodCall(const char* service, const char* path, const char* interface,
                   const char* method) {
    return Message(dbus_message_new_method_call(service, path, interface, method));
}

// Opens a connection of its own to the bus at the address, and says hello as every client does
// first.
Reply open(const std::string& address, Connection& connection) {
    DBusError error;
    dbus_error_init(&error);
    connection.reset(dbus_connection_open_private(address.c_str(), &error));
    dbus_error_free(&error);
    if (!connection) {
        return Reply::Missing;
    }
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    return ask(connection.get(),
               methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
}

// The launcher's status: a screen reader, or accessibility as a whole, is on.
bool screenReaderWanted(DBusMessage* status) {
    bool wanted = false;
    DBusMessageIter reply;
    DBusMessageIter properties;
    if (!dbus_message_iter_init(status, &reply) ||
        dbus_message_iter_get_arg_type(&reply) != DBUS_TYPE_ARRAY) {
        return false;
    }
    dbus_message_iter_recurse(&reply, &properties);
    for (; dbus_message_iter_get_arg_type(&properties) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&properties)) {
        DBusMessageIter entry;
        DBusMessageIter value;
        const char* name = nullptr;
        dbus_bool_t on = FALSE;
        dbus_message_iter_recurse(&properties, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
            continue;
        }
        dbus_message_iter_get_basic(&entry, &name);
        dbus_message_iter_next(&entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
            continue;
        }
        dbus_message_iter_recurse(&entry, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN &&
            (std::string(name) == "IsEnabled" || std::string(name) == "ScreenReaderEnabled")) {
            dbus_message_iter_get_basic(&value, &on);
            wanted = wanted || on;
        }
    }
    return wanted;
}

// The questions Qt's bridge asks, in its order; stops at the first that gets no answer.
// enter() marks the start of a step and says whether anybody still waits.
void askAlong(const std::string& sessionAddress, bool askRegistry, BusSurvey& found,
              std::string& address, const std::function<bool(Step)>& enter) {
    if (sessionAddress.empty() || !enter(Step::SessionBus)) {
        return;
    }
    Connection session;
    found.sessionBus = open(sessionAddress, session);
    if (found.sessionBus != Reply::Answered || !enter(Step::Launcher)) {
        return;
    }
    Message status = methodCall(launcherService, launcherPath, DBUS_INTERFACE_PROPERTIES, "GetAll");
    const char* statusInterface = "org.a11y.Status";
    dbus_message_append_args(status.get(), DBUS_TYPE_STRING, &statusInterface, DBUS_TYPE_INVALID);
    Message reply;
    found.launcher = ask(session.get(), status, &reply);
    if (found.launcher != Reply::Answered) {
        return;
    }
    found.screenReaderWanted = reply && screenReaderWanted(reply.get());
    found.launcher =
        ask(session.get(), methodCall(launcherService, launcherPath, launcherService, "GetAddress"),
            &reply);
    const char* text = nullptr;
    if (found.launcher != Reply::Answered || !reply ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID)) {
        return;
    }
    address = text;
    if (address.empty() || !enter(Step::AccessibilityBus)) {
        return;
    }
    Connection accessibility;
    found.accessibilityBus = open(address, accessibility);
    if (found.accessibilityBus != Reply::Answered || !(askRegistry || found.screenReaderWanted) ||
        !enter(Step::Registry)) {
        return;
    }
    found.registry = ask(accessibility.get(), methodCall(registryService, registryPath,
                                                         registryService, "GetRegisteredEvents"));
}

void work(const std::shared_ptr<Round>& round, const std::string& sessionAddress,
          bool askRegistry) {
    BusSurvey found;
    std::string address;
    askAlong(sessionAddress, askRegistry, found, address, [&](Step step) {
        const std::lock_guard lock(round->mutex);
        round->survey = found;
        round->step = step;
        round->since = Clock::now();
        round->changed.notify_all();
        return !round->abandoned;
    });
    std::function<void(const BusSurvey&, const std::string&)> done;
    {
        const std::lock_guard lock(round->mutex);
        round->survey = found;
        round->step = Step::Done;
        round->changed.notify_all();
        if (!round->abandoned) {
            done = std::move(round->done);
        }
    }
    if (done) {
        done(found, address);
    }
}

// Starts a round of questions in a thread of its own. The thread is left to itself: it ends by
// itself, except while a bus daemon is stopped in the handshake, and then it ends once the daemon
// goes on (or with the program).
std::shared_ptr<Round> startRound(const std::string& sessionAddress, bool askRegistry,
                                  std::function<void(const BusSurvey&, const std::string&)> done) {
    auto round = std::make_shared<Round>();
    round->done = std::move(done);
    std::thread(work, round, sessionAddress, askRegistry).detach();
    return round;
}

// Waits for the round, but for each step no longer than a working bus takes; a step that takes
// longer counts as silent.
BusSurvey awaitRound(Round& round) {
    std::unique_lock lock(round.mutex);
    while (round.step != Step::Done) {
        const Clock::time_point deadline = round.since + answerWait + startGrace;
        const bool moved = round.changed.wait_until(lock, deadline, [&] {
            return round.step == Step::Done || round.since + answerWait + startGrace > deadline;
        });
        if (!moved) {
            round.abandoned = true;
            BusSurvey found = round.survey;
            switch (round.step) {
            case Step::SessionBus:
                found.sessionBus = Reply::Silent;
                break;
            case Step::Launcher:
                found.launcher = Reply::Silent;
                break;
            case Step::AccessibilityBus:
                found.accessibilityBus = Reply::Silent;
                break;
            case Step::Registry:
                found.registry = Reply::Silent;
                break;
            case Step::Done:
                break;
            }
            return found;
        }
    }
    return round.survey;
}

bool allAnswered(const BusSurvey& survey) {
    return survey.sessionBus == Reply::Answered && survey.launcher == Reply::Answered &&
           survey.accessibilityBus == Reply::Answered && survey.registry != Reply::Silent;
}

// Keeps the link: while it stands, looks now and then whether the bridge's bus is still there;
// while it is down, asks the buses again, less and less often, and links up once all answer.
class LinkWatch : public QObject {
public:
    LinkWatch(std::string sessionAddress, bool held)
        : QObject(QCoreApplication::instance()), sessionAddress_(std::move(sessionAddress)),
          down_(held), mailbox_(std::make_shared<Mailbox>()) {
        mailbox_->watch = this;
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &LinkWatch::look);
        timer_.start(down_ ? retry_ : checkEvery);
    }

    ~LinkWatch() override {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->watch = nullptr;
    }

private:
    // Where a round's answers go; the watch may be gone before they come.
    struct Mailbox {
        std::mutex mutex;
        LinkWatch* watch = nullptr;
    };

    void look() {
        if (!down_) {
            // Not linked because nobody wants it, or linked and the bus is there: nothing to do.
            if (qtprivate::bridgeState() != qtprivate::BridgeState::Lost) {
                timer_.start(checkEvery);
                return;
            }
            down_ = true;
            retry_ = firstRetry;
        }
        startRound(sessionAddress_, true,
                   [mailbox = mailbox_](const BusSurvey& survey, const std::string& address) {
                       const std::lock_guard lock(mailbox->mutex);
                       if (mailbox->watch) {
                           QMetaObject::invokeMethod(
                               mailbox->watch,
                               [watch = mailbox->watch, survey, address] {
                                   watch->answered(survey, address);
                               },
                               Qt::QueuedConnection);
                       }
                   });
    }

    void answered(const BusSurvey& survey, const std::string& address) {
        if (allAnswered(survey) && qtprivate::linkBridge(address)) {
            down_ = false;
            timer_.start(checkEvery);
            return;
        }
        timer_.start(retry_);
        retry_ = std::min(retry_ * 2, std::chrono::seconds(lastRetry));
    }

    std::string sessionAddress_;
    bool down_;
    std::chrono::seconds retry_ = firstRetry;
    QTimer timer_;
    std::shared_ptr<Mailbox> mailbox_;
};

// What the start found, for the watch.
struct Start {
    bool asked = false;
    std::string sessionAddress;
    LinkPlan plan;
};

Start& start() {
    static Start found;
    return found;
}

} // namespace

LinkPlan planScreenReaderLink(const BusSurvey& survey, bool alwaysOn, bool canRelink) {
    const char* silent = nullptr;
    if (survey.sessionBus == Reply::Silent) {
        silent = "the session bus";
    } else if (survey.launcher == Reply::Silent) {
        silent = "the accessibility bus's launcher (org.a11y.Bus)";
    } else if (survey.accessibilityBus == Reply::Silent) {
        silent = "the accessibility bus";
    } else if (survey.registry == Reply::Silent && (survey.screenReaderWanted || alwaysOn)) {
        silent = "the AT-SPI registry (org.a11y.atspi.Registry)";
    }
    if (!silent) {
        return {};
    }
    return {true, survey.sessionBus == Reply::Silent,
            std::string("Screen reader link off: ") + silent +
                (canRelink ? " does not answer; the game links up once it does.\n"
                           : " does not answer; start the game again once it does.\n")};
}

void prepareScreenReaderLink() {
    // A bus the user named for the bridge is left to Qt.
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) {
        return;
    }
    dbus_threads_init_default();
    Start& found = start();
    found.asked = true;
    found.sessionAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    const bool alwaysOn = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    const std::shared_ptr<Round> round = startRound(found.sessionAddress, alwaysOn, {});
    found.plan = planScreenReaderLink(awaitRound(*round), alwaysOn, qtprivate::kRelinkCompiledIn);
    if (found.plan.holdBridge) {
        // Qt's bridge goes straight to this address, and not to the session bus, and stays off.
        qputenv("AT_SPI_BUS_ADDRESS", nowhere);
    }
    if (found.plan.holdSessionBus) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", nowhere);
    }
    std::fputs(found.plan.message.c_str(), stderr);
}

void watchScreenReaderLink() {
    const Start& found = start();
    // Without the relinking there is nothing to watch for.
    if (qtprivate::kRelinkCompiledIn && found.asked && !found.sessionAddress.empty()) {
        new LinkWatch(found.sessionAddress, found.plan.holdBridge);
    }
}

} // namespace desktop
