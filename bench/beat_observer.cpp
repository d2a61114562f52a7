// Watches the beat from outside, as the X server sees it: a connection of its own asks for a
// report of every rectangle drawn on the screen (XDamage, raw rectangles on the root window) and
// notes when each arrives on the monotonic clock, the same clock the clients' ticks use.
// Usage:
//   beat_observer watch --seconds S --out FILE       records arrivals (one ns figure a line)
//   beat_observer analyse --period-ms P --arrivals FILE [--ticks FILE]
//       prints "beats=.. onset_p50=.. onset_p99=.. matched=.. t2p_p50=.. t2p_p99=.." (ms)
//   beat_observer launch --window NAME --out FILE -- PROGRAM ARGS...
//       becomes PROGRAM (same process id), and writes to FILE the milliseconds from its exec to
//       the X server mapping a top-level window called NAME

#include "bench/server_beats.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tempolumen::bench;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "beat_observer: %s\n", what.c_str());
    std::exit(1);
}

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::vector<std::int64_t> readTimes(const std::string& path) {
    std::vector<std::int64_t> times;
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        fail("cannot read " + path);
    }
    long long t = 0;
    while (std::fscanf(file, "%lld", &t) == 1) {
        times.push_back(t);
    }
    std::fclose(file);
    std::sort(times.begin(), times.end());
    return times;
}

int watch(double seconds, const std::string& outPath) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        fail("cannot connect to the X server");
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0) {
        fail("the X server has no DAMAGE extension");
    }
    free(xcb_damage_query_version_reply(
        connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A new damage object reports the whole window at once: a round trip puts that report in
    // the queue, to be dropped with whatever else came before it.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        std::free(event);
    }
    const std::uint8_t notify = extension->first_event + XCB_DAMAGE_NOTIFY;

    std::vector<std::int64_t> arrivals;
    arrivals.reserve(1 << 16);
    const std::int64_t end = nowNs() + static_cast<std::int64_t>(seconds * 1e9);
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (std::int64_t now = nowNs(); now < end; now = nowNs()) {
        const int waitMs = static_cast<int>((end - now) / 1'000'000) + 1;
        if (poll(&fd, 1, waitMs) < 0 && errno != EINTR) {
            fail("poll failed");
        }
        const std::int64_t seen = nowNs();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == notify) {
                arrivals.push_back(seen);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection) != 0) {
            fail("the X connection broke");
        }
    }
    xcb_disconnect(connection);

    FILE* file = std::fopen(outPath.c_str(), "w");
    if (file == nullptr) {
        fail("cannot write " + outPath);
    }
    for (const std::int64_t t : arrivals) {
        std::fprintf(file, "%lld\n", static_cast<long long>(t));
    }
    std::fclose(file);
    return 0;
}

int analyse(double periodMs, const std::string& arrivalsPath, const std::string& ticksPath) {
    const std::vector<std::int64_t> arrivals = readTimes(arrivalsPath);
    const std::vector<std::int64_t> ticks =
        ticksPath.empty() ? std::vector<std::int64_t>{} : readTimes(ticksPath);
    // A beat's reports come within a fraction of a millisecond of each other; beats are at
    // least 20 ms apart.
    const auto gapNs = static_cast<std::int64_t>(std::min(2.0, periodMs / 4) * 1e6);
    const ServerBeatFigures f = serverBeatFigures(groupIntoBeats(arrivals, gapNs), periodMs, ticks);
    std::printf("beats=%d onset_p50=%.4f onset_p99=%.4f matched=%d t2p_p50=%.4f t2p_p99=%.4f\n",
                f.beats, f.onsetP50, f.onsetP99, f.matched, f.tickToPixelsP50, f.tickToPixelsP99);
    return 0;
}

std::string windowName(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr);
    std::string name;
    if (reply != nullptr) {
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return name;
}

// The watch over the start-up, in a process of its own that nobody waits for: it is listening
// before the program is started, and the program's exec is stamped by the process that becomes
// it.
[[noreturn]] void watchStartup(const std::string& name, const std::string& outPath, int ready,
                               int stamp) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        fail("cannot connect to the X server");
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (write(ready, "r", 1) != 1) {
        _exit(1);
    }
    std::int64_t execNs = 0;
    if (read(stamp, &execNs, sizeof execNs) != sizeof execNs) {
        _exit(1); // the program was not started
    }
    const std::int64_t end = execNs + 30'000'000'000LL;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (nowNs() < end) {
        poll(&fd, 1, 100);
        const std::int64_t seen = nowNs();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && windowName(connection, window) == name) {
                if (FILE* file = std::fopen(outPath.c_str(), "w")) {
                    std::fprintf(file, "%.3f\n", static_cast<double>(seen - execNs) / 1e6);
                    std::fclose(file);
                }
                _exit(0);
            }
        }
        if (xcb_connection_has_error(connection) != 0) {
            _exit(1);
        }
    }
    _exit(1);
}

int launch(const std::string& name, const std::string& outPath, char** program) {
    int ready[2];
    int stamp[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(stamp, O_CLOEXEC) != 0) {
        fail("cannot make a pipe");
    }
    const pid_t child = fork();
    if (child < 0) {
        fail("cannot fork");
    }
    if (child == 0) {
        if (fork() == 0) {
            watchStartup(name, outPath, ready[1], stamp[0]);
        }
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    close(ready[1]);
    close(stamp[0]);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) {
        fail("the start-up watch did not come up");
    }
    const std::int64_t execNs = nowNs();
    if (write(stamp[1], &execNs, sizeof execNs) != sizeof execNs) {
        fail("the start-up watch went away");
    }
    execvp(program[0], program);
    fail(std::string("cannot run ") + program[0]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fail("usage: beat_observer watch|analyse|launch OPTIONS");
    }
    if (std::string(argv[1]) == "launch") {
        int end = 2;
        while (end < argc && std::string(argv[end]) != "--") {
            ++end;
        }
        std::map<std::string, std::string> launchOptions;
        for (int i = 2; i + 1 < end; i += 2) {
            launchOptions[argv[i]] = argv[i + 1];
        }
        if (end + 1 >= argc || launchOptions.count("--window") == 0 ||
            launchOptions.count("--out") == 0) {
            fail("usage: beat_observer launch --window NAME --out FILE -- PROGRAM ARGS...");
        }
        return launch(launchOptions["--window"], launchOptions["--out"], argv + end + 1);
    }
    const std::string mode = argv[1];
    std::map<std::string, std::string> options;
    for (int i = 2; i + 1 < argc; i += 2) {
        options[argv[i]] = argv[i + 1];
    }
    const auto option = [&](const char* name, bool required) {
        const auto it = options.find(name);
        if (it == options.end()) {
            if (required) {
                fail(std::string("missing ") + name);
            }
            return std::string();
        }
        return it->second;
    };
    if (mode == "watch") {
        return watch(std::stod(option("--seconds", true)), option("--out", true));
    }
    if (mode == "analyse") {
        return analyse(std::stod(option("--period-ms", true)), option("--arrivals", true),
                       option("--ticks", false));
    }
    fail("unknown mode " + mode);
}
