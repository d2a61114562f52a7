// Measures the beat of the real main window under an X server (see run.sh): onset error against
// the ideal grid beside two references, tick-to-pixels latency, CPU cost, memory, start-up time.
// With --serve-bpm it only runs the strip at that tempo for --serve-seconds and writes its ticks
// (monotonic ns, one a line) to --ticks, for an observer outside the process (run.sh).

#include "app/platform.h"
#include "bench/onset_stats.h"
#include "engine/tempo_control.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/tapplication.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tempolumen;

// The clock is the one the sleeping thread in measureTempo() waits on, so readings from either
// thread can be subtracted. 2 s and 5 ns give 2'000'000'005.
std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// User and system time of all the process's threads since it started; only the difference of two
// calls measures a stretch of work.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Notes when the window's pending repaint has been painted and flushed to the X server.
class BenchApplication : public toolkit::TApplication {
public:
    using TApplication::TApplication;

    // The base class handles the event first, so the clock is read after the painting. Repaints
    // with no tick pending are not counted, and the first one after a tick ends its measurement.
    bool notify(QObject* receiver, QEvent* event) override {
        const bool result = TApplication::notify(receiver, event);
        if ((event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater) &&
            tickNs != 0) {
            latenciesMs.push_back(static_cast<double>(nowNs() - tickNs) / 1e6);
            tickNs = 0;
        }
        return result;
    }

    // The tick still waiting for its repaint, 0 when there is none. A second tick before the
    // repaint replaces the first, so the latency then counts from the later one.
    std::int64_t tickNs = 0;
    std::vector<double> latenciesMs;
};

// Runs a nested event loop instead of sleeping, so the beat timer and the repaints go on
// meanwhile.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Changes the tempo through the form's own handlers, as its controls would. The loops end only
// when state.Bpm equals bpm, so state must be the one Form1 was created with and bpm a tempo the
// handlers can reach.
void stepTempoTo(std::uint16_t bpm, engine::EngineState& state) {
    while (state.Bpm < bpm) {
        ui::Form1->upp(nullptr);
    }
    while (state.Bpm > bpm) {
        ui::Form1->ner(nullptr);
    }
}

struct TempoRow {
    int bpm;
    bench::OnsetStats program, qtimer, nanosleep;
};

// Runs three timers of the same period side by side until each has its onsets: the form's beat and
// a plain QTimer on this thread, and a sleeping thread. They meet the same machine load, so their
// errors can be compared. 1000 beats take 1001 onsets, the first one opening the first interval.
TempoRow measureTempo(std::uint16_t bpm, int beats, engine::EngineState& state,
                      BenchApplication& app) {
    stepTempoTo(bpm, state);
    const int period = engine::BeatInterval(bpm);
    const std::size_t wanted = static_cast<std::size_t>(beats) + 1;

    std::vector<std::int64_t> program, qtimer, sleeper;
    // Room for every onset is made beforehand, so that no reallocation falls between two beats.
    program.reserve(wanted);
    qtimer.reserve(wanted);
    sleeper.reserve(wanted);

    QEventLoop loop;
    std::atomic<bool> sleeperDone{false};
    // Asks the flag and not sleeper.size(), because the other thread is still appending to that
    // vector; the other two vectors are touched on this thread alone.
    const auto checkDone = [&] {
        if (program.size() >= wanted && qtimer.size() >= wanted && sleeperDone) {
            loop.quit();
        }
    };
    // The time is taken before any other work, so blinka() does not count into the onset. Ticks
    // beyond the wanted number still drive the window while the other timers finish, but are not
    // recorded.
    ui::Form1->Timer1->setOnTimer([&](toolkit::TObject* sender) {
        const std::int64_t t = nowNs();
        if (program.size() < wanted) {
            program.push_back(t);
        }
        app.tickNs = t;
        ui::Form1->blinka(sender);
        checkDone();
    });
    QTimer reference; // what a typical Qt program gets: the default, coarse timer type
    reference.setInterval(period);
    QObject::connect(&reference, &QTimer::timeout, [&] {
        if (qtimer.size() < wanted) {
            qtimer.push_back(nowNs());
        }
        checkDone();
    });
    reference.start();
    std::thread floor([&] {
        // The machine's own wake-up floor: absolute deadlines on the monotonic clock.
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        // Each deadline is the previous deadline plus one period, not the wake-up time plus one,
        // so a late wake-up does not push the later ones back.
        for (std::size_t i = 0; i < wanted; ++i) {
            next.tv_nsec += static_cast<long>(period) * 1'000'000L;
            // clock_nanosleep() refuses nanoseconds of a full second or more. With a period of 500
            // ms, 900'000'000 becomes 1'400'000'000 and is carried to 400'000'000 and one second
            // more; a period above a second may need several rounds.
            while (next.tv_nsec >= 1'000'000'000L) {
                next.tv_nsec -= 1'000'000'000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            sleeper.push_back(nowNs());
        }
        sleeperDone = true;
    });
    // The sleeping thread does not touch the event loop; this timer notices its end within about
    // 50 ms, even when the beats are far apart.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, checkDone);
    poll.start(50);
    loop.exec();
    // Only after the join may this thread read sleeper.
    floor.join();
    reference.stop();

    return {bpm, bench::onsetStats(program, period), bench::onsetStats(qtimer, period),
            bench::onsetStats(sleeper, period)};
}

struct CpuRow {
    int bpm;
    int beats;
    double cpuPerBeatUs;
    double share;
};

// Counts beats and processor time over the same stretch, with no reference timers running, so the
// cost is that of the window and its beat.
CpuRow measureCpu(std::uint16_t bpm, int seconds, engine::EngineState& state,
                  BenchApplication& app) {
    stepTempoTo(bpm, state);
    int beats = 0;
    ui::Form1->Timer1->setOnTimer([&](toolkit::TObject* sender) {
        ++beats;
        app.tickNs = nowNs();
        ui::Form1->blinka(sender);
    });
    // The first second covers the change of tempo and is left out: beats goes back to zero and
    // both clocks are read only after it.
    runFor(1000); // settle
    beats = 0;
    const double cpu0 = cpuSeconds();
    const std::int64_t wall0 = nowNs();
    runFor(seconds * 1000);
    const double cpu = cpuSeconds() - cpu0;
    const double wall = static_cast<double>(nowNs() - wall0) / 1e9;
    // 0.06 s of processor time for 60 beats in 30 s gives 1000 us a beat and a share of 0.2 %.
    // Without a beat the cost is given as 0 instead of dividing by zero.
    return {bpm, beats, beats > 0 ? cpu / beats * 1e6 : 0, cpu / wall * 100};
}

// Time from exec of the program to its about dialog being mapped, as the X server sees it.
double measureStartup(const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return -1;
    }
    const Window root = DefaultRootWindow(display);
    // The root window reports the mapping of its children only to clients that asked. XSync()
    // makes sure the server has the request before the child is started, so no early window is
    // missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const std::int64_t start = nowNs();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        // Reached only if exec failed. _exit() leaves the output buffers copied from the parent
        // unflushed, which exit() would write a second time.
        _exit(127);
    }
    double result = -1;
    const std::int64_t deadline = start + 20'000'000'000LL;
    while (result < 0 && nowNs() < deadline) {
        // XNextEvent() would block past the deadline if no window came, so the queue is polled
        // first; the short sleep keeps the wait from taking a whole core and adds little to the
        // result.
        while (XPending(display) == 0 && nowNs() < deadline) {
            usleep(200);
        }
        if (XPending(display) == 0) {
            break;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) {
            continue;
        }
        char* name = nullptr;
        // A window may have no name, or be gone by the time it is asked; it is then passed over
        // and the wait goes on until the title matches or 20 s have passed, which leaves -1.
        if (XFetchName(display, event.xmap.window, &name) != 0 && name != nullptr) {
            if (std::string(name) == "About Tempolumen") {
                result = static_cast<double>(nowNs() - start) / 1e6;
            }
            XFree(name);
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}

// Resident memory split into what is shared with other processes and what is this one's own.
std::string residentBreakdown() {
    FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (file == nullptr) {
        return "unknown";
    }
    long rss = 0, pss = 0, sharedClean = 0, privateClean = 0, anonymous = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Each pattern matches only a line that begins with its label, colon included, so the
        // other calls leave their values alone: "Pss_Anon:" does not change pss. The figures are
        // in kB.
        std::sscanf(line, "Rss: %ld", &rss);
        std::sscanf(line, "Pss: %ld", &pss);
        std::sscanf(line, "Shared_Clean: %ld", &sharedClean);
        std::sscanf(line, "Private_Clean: %ld", &privateClean);
        std::sscanf(line, "Anonymous: %ld", &anonymous);
    }
    std::fclose(file);
    // Clean pages are the libraries' code and read-only data, read from their files; they are
    // shared with every other process that maps the same libraries.
    char text[240];
    std::snprintf(text, sizeof text,
                  "resident %.1f MB, of which %.1f MB clean library pages and %.1f MB the "
                  "process's own memory; proportional share %.1f MB",
                  rss / 1024.0, (sharedClean + privateClean) / 1024.0, anonymous / 1024.0,
                  pss / 1024.0);
    return text;
}

void serve(std::uint16_t bpm, int seconds, const std::string& ticksPath,
           engine::EngineState& state) {
    stepTempoTo(bpm, state);
    std::vector<std::int64_t> ticks;
    // Enough for 60 beats a second, or 3600 BPM: 10 seconds reserve 664 entries. A faster beat
    // would only make the vector grow.
    ticks.reserve(static_cast<std::size_t>(seconds) * 60 + 64);
    ui::Form1->Timer1->setOnTimer([&](toolkit::TObject* sender) {
        ticks.push_back(nowNs());
        ui::Form1->blinka(sender);
    });
    runFor(seconds * 1000);
    // The ticks are written after the run, so that no file access disturbs the beat being
    // observed.
    FILE* file = std::fopen(ticksPath.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "beat_bench: cannot write %s\n", ticksPath.c_str());
        std::exit(1);
    }
    for (const std::int64_t tick : ticks) {
        std::fprintf(file, "%lld\n", static_cast<long long>(tick));
    }
    std::fclose(file);
}

void printOnsetRow(const char* what, int bpm, const bench::OnsetStats& s) {
    std::printf("| %-24s | %4d | %5d | %7.3f | %7.3f | %7.3f | %+8.3f |\n", what, bpm, s.beats,
                s.p50, s.p99, s.max, s.drift);
}

} // namespace

int main(int argc, char** argv) {
    int beats = 1000;
    int cpuSecondsPerTempo = 30;
    std::vector<int> tempos = {120, 320, 960, 1600, 3000};
    const char* program = nullptr;
    int serveBpm = 0;
    int serveSeconds = 10;
    std::string ticksPath;
    // Options come in pairs of name and value. An unknown name is skipped along with its value,
    // and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--beats") {
            beats = std::stoi(argv[i + 1]);
        } else if (option == "--cpu-seconds") {
            cpuSecondsPerTempo = std::stoi(argv[i + 1]);
        } else if (option == "--program") {
            program = argv[i + 1];
        } else if (option == "--serve-bpm") {
            serveBpm = std::stoi(argv[i + 1]);
        } else if (option == "--serve-seconds") {
            serveSeconds = std::stoi(argv[i + 1]);
        } else if (option == "--ticks") {
            ticksPath = argv[i + 1];
        } else if (option == "--tempos") {
            tempos.clear();
            std::string list = argv[i + 1];
            // For "120,320" the first comma is at 3, so "120" is read and at becomes 4; no comma
            // follows, so the rest is read and at is set to the size, which ends the loop.
            for (std::size_t at = 0; at < list.size();) {
                const std::size_t comma = list.find(',', at);
                tempos.push_back(std::stoi(list.substr(at, comma - at)));
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        }
    }

    std::vector<double> startups;
    // Done before the lines below change the environment, which the started program inherits: it
    // has to make its own choices, as it does when a user starts it.
    if (program != nullptr && serveBpm == 0) {
        for (int i = 0; i < 5; ++i) {
            startups.push_back(measureStartup(program));
        }
    }

    // The same platform and event dispatcher as the program itself, chosen before the application
    // object, with which Qt reads them.
    app::preferX11Platform();
    app::preferQtEventDispatcher();
    BenchApplication app(argc, argv);
    engine::EngineState state;
    engine::FixedStartRandom random;
    app.setTitle(QStringLiteral("Tempolumen"));
    app.CreateForm(ui::Form1, state, random);
    app.CreateForm(ui::Abouttrelvane);
    // Presses the about dialog's OK button so that no hand is needed. It runs from just before
    // Show() until Show() returns, looking every 10 ms.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (ui::Abouttrelvane->inModalShowing()) {
            ui::Abouttrelvane->OKButton->button()->click();
        }
    });
    dismiss.start(10);
    ui::Form1->Show();
    dismiss.stop();
    runFor(500);
    if (serveBpm != 0) {
        serve(static_cast<std::uint16_t>(serveBpm), serveSeconds, ticksPath, state);
        app.DestroyForms();
        return 0;
    }

    std::printf(
        "Beat onset error against the ideal grid (ms; drift = signed error of the last beat)\n\n");
    std::printf("| %-24s | %4s | %5s | %7s | %7s | %7s | %8s |\n", "timer", "BPM", "beats", "p50",
                "p99", "max", "drift");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::vector<TempoRow> rows;
    for (const int bpm : tempos) {
        // The application collects latencies without knowing the tempo, so those of the previous
        // one must go before the next row.
        app.latenciesMs.clear();
        rows.push_back(measureTempo(static_cast<std::uint16_t>(bpm), beats, state, app));
        const TempoRow& row = rows.back();
        printOnsetRow("Tempolumen beat", bpm, row.program);
        printOnsetRow("plain QTimer (default)", bpm, row.qtimer);
        printOnsetRow("clock_nanosleep floor", bpm, row.nanosleep);
        std::printf("| %-24s | %4d | %5zu | %7.3f | %7.3f | %7.3f | %8s |\n",
                    "tick to pixels flushed", bpm, app.latenciesMs.size(),
                    bench::percentile(app.latenciesMs, 50), bench::percentile(app.latenciesMs, 99),
                    bench::percentile(app.latenciesMs, 100), "");
        std::fflush(stdout);
    }

    std::printf("\nCPU cost of the beat (program only, %d s each)\n\n", cpuSecondsPerTempo);
    std::printf("| BPM | beats | CPU per beat (us) | share of one core |\n|---|---|---|---|\n");
    // These two tempos are fixed, whatever --tempos says.
    for (const int bpm : {120, 3000}) {
        const CpuRow row =
            measureCpu(static_cast<std::uint16_t>(bpm), cpuSecondsPerTempo, state, app);
        std::printf("| %d | %d | %.1f | %.3f %% |\n", row.bpm, row.beats, row.cpuPerBeatUs,
                    row.share);
        std::fflush(stdout);
    }

    rusage usage{};
    // ru_maxrss is the highest value so far, in kB, so it includes the vectors of the measurements
    // above.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak resident memory of this process (program windows + measurement): %.1f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    // Most resident pages are the libraries' code.
    std::printf("Of which now: %s\n", residentBreakdown().c_str());
    if (!startups.empty()) {
        std::printf("Start-up, exec to the about dialog mapped (5 runs, ms):");
        std::vector<double> seen;
        // A run whose dialog was not seen is -1; it is printed as such and kept out of the median,
        // which it would pull down.
        for (const double ms : startups) {
            if (ms < 0) {
                std::printf(" (not seen)");
            } else {
                std::printf(" %.1f", ms);
                seen.push_back(ms);
            }
        }
        std::printf("  median %.1f\n", bench::percentile(seen, 50));
    }
    app.DestroyForms();
    return 0;
}
