// The floor for putting a beat on an X screen: a plain xcb client with a window shaped like the
// strip that, per beat, copies two pre-rendered lamp pixmaps (the lamp going dark and the next one
// lit) on an absolute-deadline timerfd loop. Nothing else runs, so what it costs is what any
// client must pay for the beat.
// Usage: xcb_floor --bpm N --seconds S --ticks FILE

#include "bench/lamp_layout.h"
#include "bench/reference_options.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

using namespace tempolumen::bench;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "xcb_floor: %s\n", what);
    std::exit(1);
}

// Reads the same clock as the timerfd, so its values can serve as absolute deadlines and be
// compared with the recorded ticks.
std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Splits a non-negative time into the two fields: 1'500'000'000 becomes 1 s and 500'000'000 ns.
timespec fromNs(std::int64_t ns) {
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// The server-side ids that painting needs, plus the lamp now lit. litLamp is the whole picture
// state, so the window can be rebuilt from it at any moment.
struct Floor {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    xcb_pixmap_t dark = 0;
    xcb_pixmap_t lit = 0;
    int litLamp = -1; // none before the first beat

    // Only queues the request; the caller flushes once after its last copy, so the two copies of a
    // beat can leave together.
    void copy(xcb_pixmap_t look, int lamp) const {
        xcb_copy_area(connection, look, window, gc, 0, 0, static_cast<int16_t>(lampX(lamp)),
                      static_cast<int16_t>(LampTop), LampSize, LampSize);
    }

    // Redraws each lamp from litLamp. While that is -1 no index matches and all the lamps come out
    // dark.
    void paintAll() const {
        for (int lamp = 0; lamp < LampCount; ++lamp) {
            copy(lamp == litLamp ? lit : dark, lamp);
        }
    }
};

// A look drawn once on the server: the strip's black box with a filled, outlined circle.
xcb_pixmap_t makeLook(xcb_connection_t* connection, const xcb_screen_t* screen,
                      std::uint32_t fill) {
    // The pixmap takes the root's depth because xcb_copy_area needs source and destination of
    // equal depth, and the window copies its depth from the root too.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, LampSize, LampSize);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    std::uint32_t black = 0;
    xcb_create_gc(connection, gc, pixmap, XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t box{0, 0, LampSize, LampSize};
    xcb_poly_fill_rectangle(connection, pixmap, gc, 1, &box);
    // Arc angles count in 64ths of a degree, so 360 * 64 is the full circle. An outline of width w
    // touches w + 1 pixels, hence LampSize - 1 to stay inside the pixmap.
    const xcb_arc_t circle{0, 0, LampSize - 1, LampSize - 1, 0, 360 * 64};
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &fill);
    xcb_poly_fill_arc(connection, pixmap, gc, 1, &circle);
    xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &black);
    // The outline comes after the fill, which would otherwise paint over part of it.
    xcb_poly_arc(connection, pixmap, gc, 1, &circle);
    xcb_free_gc(connection, gc);
    return pixmap;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<ReferenceOptions> options = readReferenceOptions(argc, argv, "xcb_floor");
    if (!options) {
        return 2;
    }
    const auto [bpm, seconds, ticksPath] = *options;
    // Checked before the period is worked out, as a bpm of 0 would divide by zero there.
    if (bpm <= 0 || seconds <= 0) {
        fail("--bpm and --seconds must be positive");
    }

    Floor floor;
    floor.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(floor.connection) != 0) {
        fail("cannot connect to the X server");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(floor.connection)).data;
    floor.window = xcb_generate_id(floor.connection);
    // The values must stand in the order of their mask bits: the background pixel's bit is lower
    // than the event mask's, so it comes first.
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(floor.connection, XCB_COPY_FROM_PARENT, floor.window, screen->root, 3, 295,
                      StripWidth, StripHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "xcb floor";
    xcb_change_property(floor.connection, XCB_PROP_MODE_REPLACE, floor.window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    floor.gc = xcb_generate_id(floor.connection);
    // With graphics exposures on, each copy from a pixmap would make the server send an event
    // back, adding traffic and wake-ups to every beat.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(floor.connection, floor.gc, floor.window, XCB_GC_GRAPHICS_EXPOSURES,
                  &noExposures);
    floor.dark = makeLook(floor.connection, screen, 0x000000);
    floor.lit = makeLook(floor.connection, screen, 0xff0000);
    xcb_map_window(floor.connection, floor.window);
    // Requests wait in xcb's buffer until flushed; without this the window might not appear before
    // the first beat flushes.
    xcb_flush(floor.connection);

    // Absolute deadlines on the monotonic clock: beat k is due at start + k periods, whatever
    // the wake-ups before it cost.
    const std::int64_t periodNs =
        static_cast<std::int64_t>(std::nearbyint(60000.0 / bpm)) * 1'000'000;
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0) {
        fail("timerfd_create failed");
    }
    const std::int64_t start = nowNs();
    // The interval comes first, then the first expiry. At 120 bpm the period is 500 ms, so the
    // timer fires at start + 500 ms and every 500 ms after that.
    const itimerspec schedule{fromNs(periodNs), fromNs(start + periodNs)};
    if (timerfd_settime(timer, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
        fail("timerfd_settime failed");
    }
    const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
    std::vector<std::int64_t> ticks;
    // Room for the expected ticks and 16 more, so that the vector need not grow during the run: 10
    // s at 500 ms reserves 20 + 16 = 36.
    ticks.reserve(static_cast<std::size_t>(seconds * 1e9 / static_cast<double>(periodNs)) + 16);

    pollfd fds[] = {{xcb_get_file_descriptor(floor.connection), POLLIN, 0}, {timer, POLLIN, 0}};
    // The end is tested only between wake-ups. poll has no timeout, so it is the timer that brings
    // the loop back here when the X connection is quiet.
    while (nowNs() < end) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("poll failed");
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t expirations = 0;
            // The read also clears the timer's readiness. If several expirations have piled up
            // they come as one count, which gives one tick and one lamp step.
            if (read(timer, &expirations, sizeof expirations) == sizeof expirations) {
                // Stamped before any drawing, so a latency measured from this tick includes the
                // cost of the copies.
                ticks.push_back(nowNs());
                if (floor.litLamp >= 0) {
                    floor.copy(floor.dark, floor.litLamp);
                }
                // From -1 the first beat gives lamp 0, and the last lamp wraps round to 0 again.
                floor.litLamp = (floor.litLamp + 1) % LampCount;
                floor.copy(floor.lit, floor.litLamp);
                xcb_flush(floor.connection);
            }
        }
        // Runs on every wake-up, whatever fds[0] reports: xcb may have read events into its own
        // queue during a flush, and poll cannot see those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(floor.connection)) {
            // The top bit marks an event sent by another client, so it is masked off before the
            // type is compared.
            if ((event->response_type & 0x7f) == XCB_EXPOSE) {
                floor.paintAll();
                xcb_flush(floor.connection);
            }
            // xcb hands over each event as allocated memory that the caller must free.
            std::free(event);
        }
        // A broken connection leaves its descriptor ready, so without this test poll would keep
        // returning at once.
        if (xcb_connection_has_error(floor.connection) != 0) {
            fail("the X connection broke");
        }
    }
    close(timer);
    xcb_disconnect(floor.connection);

    // Written only after the run, so file output cannot disturb the timing.
    if (!ticksPath.empty()) {
        FILE* file = std::fopen(ticksPath.c_str(), "w");
        if (file == nullptr) {
            fail("cannot write the ticks file");
        }
        for (const std::int64_t tick : ticks) {
            std::fprintf(file, "%lld\n", static_cast<long long>(tick));
        }
        std::fclose(file);
    }
    return 0;
}
