// Times programs from their start until the X server maps their main window, and reads their
// resident memory right then. It listens for the server's MapNotify on the root window instead of
// polling, so the time is that of the map itself. With no window manager a top-level window is a
// child of the root, and its MapNotify reaches whoever selected SubstructureNotify there.
//
// Usage: startup_bench [--runs N] [--log FILE] [--each] [--wine LOADER] NAME=PROGRAM...
// Runs every program N times, in turn, on the display in $DISPLAY, and prints one line each:
//   NAME <median ms> <median VmRSS KiB> <median CPU ms> <runs> <fastest ms> <slowest ms>
// The CPU time is what all the program's threads ran until the map: unlike the time until the
// map, it hardly grows when other work on the machine holds the program up.
// --each also prints every start to stderr; the programs' own output goes to FILE.
// --wine starts each program as `LOADER PROGRAM`: a Windows program under wine, which runs it in
// the process it starts. Wine maps the windows of a prefix without a window manager as
// override-redirect windows, which then count too.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;
    std::string path;
    std::vector<double> milliseconds;
    std::vector<double> rssKiB;
    std::vector<double> cpuMilliseconds;
};

struct FreeEvent {
    void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

class Display {
public:
    Display() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_) != 0) {
            throw std::runtime_error("cannot connect to the X display in $DISPLAY");
        }
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i) {
            xcb_screen_next(&screens);
        }
        root_ = screens.data->root;

        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const auto cookie =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            std::free(error);
            throw std::runtime_error("cannot listen to the root window");
        }
        const char name[] = "_NET_WM_PID";
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom == nullptr) {
            throw std::runtime_error("cannot look up _NET_WM_PID");
        }
        pidAtom_ = atom->atom;
        std::free(atom);
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    [[nodiscard]] xcb_window_t root() const { return root_; }

    // The next event, or null once the deadline or the slice, whichever comes first, has passed.
    Event next(Clock::time_point deadline, std::chrono::milliseconds slice) {
        if (Event event{xcb_poll_for_event(connection_)}) {
            return event;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(deadline - Clock::now(), Clock::duration(slice)));
        if (left.count() > 0) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()));
        }
        if (xcb_connection_has_error(connection_) != 0) {
            throw std::runtime_error("lost the X display");
        }
        return Event{xcb_poll_for_event(connection_)};
    }

    void drain() {
        while (Event event{xcb_poll_for_event(connection_)}) {
        }
    }

    // The process id the window's client gave it, if any.
    std::optional<pid_t> windowPid(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

std::uint8_t kind(const Event& event) {
    return static_cast<std::uint8_t>(event->response_type & 0x7f);
}

double residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr);
        }
    }
    throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
}

// The milliseconds all the process's threads have run, from the scheduler's own accounting.
double cpuMilliseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double nanoseconds = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double running = 0;
        if (schedstat >> running) {
            nanoseconds += running;
        }
    }
    return nanoseconds / 1e6;
}

class Child {
public:
    // With a loader: `loader path`.
    Child(const std::string& loader, const std::string& path, int outputFd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
        std::vector<std::string> args{path};
        if (!loader.empty()) {
            args.insert(args.begin(), loader);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int error =
            posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
        }
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }

    [[nodiscard]] bool exited() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
        }
        return pid_ == 0;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

private:
    pid_t pid_ = 0;
};

// One start: the milliseconds until the map and the resident KiB right after it.
void measure(Display& display, Program& program, const std::string& loader, int outputFd,
             bool each) {
    using namespace std::chrono_literals;
    display.drain();

    const Clock::time_point started = Clock::now();
    Child child(loader, program.path, outputFd);
    const Clock::time_point deadline = started + 30s;
    xcb_window_t mapped = XCB_NONE;
    while (mapped == XCB_NONE) {
        Event event = display.next(deadline, 50ms);
        if (!event) {
            if (child.exited()) {
                throw std::runtime_error(program.name + " ended before it showed a window");
            }
            if (Clock::now() >= deadline) {
                throw std::runtime_error(program.name + " showed no window within 30 s");
            }
            continue;
        }
        if (kind(event) != XCB_MAP_NOTIFY) {
            continue;
        }
        const Clock::time_point seen = Clock::now();
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->event != display.root() || (map->override_redirect != 0 && loader.empty())) {
            continue;
        }
        // Read at once, before the round trip that tells whose window it is.
        const double rss = residentKiB(child.pid());
        const double cpu = cpuMilliseconds(child.pid());
        if (display.windowPid(map->window) != child.pid()) {
            continue;
        }
        mapped = map->window;
        program.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(seen - started).count());
        program.rssKiB.push_back(rss);
        program.cpuMilliseconds.push_back(cpu);
        if (each) {
            std::fprintf(stderr, "%s %.2f ms %.0f KiB %.2f CPU ms\n", program.name.c_str(),
                         program.milliseconds.back(), rss, cpu);
        }
    }
    child.stop();

    // The server destroys the window once it sees the client gone; the next start waits for that.
    const Clock::time_point gone = Clock::now() + 5s;
    while (Clock::now() < gone) {
        Event event = display.next(gone, 50ms);
        if (event && kind(event) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == mapped) {
            break;
        }
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int usage() {
    std::fputs("usage: startup_bench [--runs N] [--log FILE] [--each] [--wine LOADER] "
               "NAME=PROGRAM...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    int runs = 21;
    std::string log = "/dev/null";
    bool each = false;
    std::string loader;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--log" && i + 1 < argc) {
            log = argv[++i];
        } else if (arg == "--each") {
            each = true;
        } else if (arg == "--wine" && i + 1 < argc) {
            loader = argv[++i];
        } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}, {}});
        } else {
            return usage();
        }
    }
    if (programs.empty() || runs < 1) {
        return usage();
    }

    try {
        const int outputFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (outputFd < 0) {
            throw std::runtime_error("cannot open " + log);
        }
        Display display;
        // One start each first, unrecorded, so that every measured start finds the files cached.
        for (Program& program : programs) {
            measure(display, program, loader, outputFd, each);
            program.milliseconds.clear();
            program.rssKiB.clear();
            program.cpuMilliseconds.clear();
        }
        // In turn, so that whatever else the machine does falls on all programs alike.
        for (int run = 0; run < runs; ++run) {
            for (Program& program : programs) {
                measure(display, program, loader, outputFd, each);
            }
        }
        ::close(outputFd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }

    for (const Program& program : programs) {
        const auto [fastest, slowest] =
            std::minmax_element(program.milliseconds.begin(), program.milliseconds.end());
        std::printf("%s %.1f %.0f %.1f %zu %.1f %.1f\n", program.name.c_str(),
                    median(program.milliseconds), median(program.rssKiB),
                    median(program.cpuMilliseconds), program.milliseconds.size(), *fastest,
                    *slowest);
    }
    return 0;
}
