// A minimal Qt Widgets program of the strip's shape: seven opaque lamp widgets that each copy a
// look drawn once, and per beat the lamp going dark and the next one lit repainted through
// Qt's usual update() path, on the same absolute-deadline timerfd loop. It shows what Qt's
// widget path costs before anything the program adds.
// Usage: qt_reference --bpm N --seconds S --ticks FILE

#include "bench/lamp_layout.h"
#include "bench/reference_options.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

using namespace tempolumen::bench;

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

timespec fromNs(std::int64_t ns) {
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// The 1-pixel pen reaches one pixel past the rectangle on the right and bottom, so a side of
// LampSize - 1 makes the disc fill the pixmap without being cut off.
QPixmap makeLook(const QColor& fill) {
    QPixmap look(LampSize, LampSize);
    look.fill(Qt::black);
    QPainter painter(&look);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRect(0, 0, LampSize - 1, LampSize - 1));
    return look;
}

// Keeps references to the two looks, not copies, so both pixmaps must outlive every lamp.
class Lamp : public QWidget {
public:
    Lamp(QWidget* parent, const QPixmap& dark, const QPixmap& lit)
        : QWidget(parent), dark_(dark), lit_(lit) {
        // Qt no longer clears the background before paintEvent, which must then cover the whole
        // widget; the looks do, as their corners are filled black.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setLit(bool lit) {
        isLit_ = lit;
        // Only queues a repaint: the drawing happens once control is back in the event loop, so
        // two lamps changed in one tick can be painted in the same pass.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawPixmap(0, 0, isLit_ ? lit_ : dark_);
    }

private:
    const QPixmap& dark_;
    const QPixmap& lit_;
    bool isLit_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::optional<ReferenceOptions> options =
        readReferenceOptions(argc, argv, "qt_reference");
    if (!options) {
        return 2;
    }
    const auto [bpm, seconds, ticksPath] = *options;
    // As the program runs: the xcb platform and Qt's own event dispatcher.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_NO_GLIB", "1");
    // Qt is shown the program name alone, so the benchmark's options never reach its own parser.
    // QApplication keeps a reference to this variable, which has to live as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // Pixmaps need the application object first. Declared ahead of strip, they are destroyed after
    // it and its child lamps.
    const QPixmap dark = makeLook(Qt::black);
    const QPixmap lit = makeLook(Qt::red);
    QWidget strip;
    strip.setWindowTitle(QStringLiteral("Qt reference"));
    strip.setFixedSize(StripWidth, StripHeight);
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, Qt::black);
    strip.setPalette(palette);
    strip.setAutoFillBackground(true);
    std::array<Lamp*, LampCount> lamps{};
    for (int n = 0; n < LampCount; ++n) {
        lamps[static_cast<std::size_t>(n)] = new Lamp(&strip, dark, lit);
        lamps[static_cast<std::size_t>(n)]->setGeometry(lampX(n), LampTop, LampSize, LampSize);
    }
    strip.move(3, 295);
    strip.show();

    // The period is rounded to whole milliseconds: 130 bpm gives 461.54, so 462 ms.
    const std::int64_t periodNs =
        static_cast<std::int64_t>(std::nearbyint(60000.0 / bpm)) * 1'000'000;
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) {
        std::fprintf(stderr, "qt_reference: timerfd_create failed\n");
        return 1;
    }
    // Interval first, then the first deadline, one period from now on the clock the timer was made
    // with. Later expirations are counted from that deadline, so a slow handler does not push the
    // following beats back.
    const itimerspec schedule{fromNs(periodNs), fromNs(nowNs() + periodNs)};
    if (timerfd_settime(timer, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
        std::fprintf(stderr, "qt_reference: timerfd_settime failed\n");
        return 1;
    }
    std::vector<std::int64_t> ticks;
    int litLamp = -1;
    QSocketNotifier notifier(timer, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        std::uint64_t expirations = 0;
        // Reading also clears the descriptor's readiness, without which the notifier would keep
        // firing. Several expirations collected in one read still make one tick and one lamp step.
        if (read(timer, &expirations, sizeof expirations) != sizeof expirations) {
            return;
        }
        // Stamped before any lamp changes, so a tick-to-pixels figure includes the repaint.
        ticks.push_back(nowNs());
        // On the first tick litLamp is still -1 and there is no lamp to darken; the step below
        // then gives 0, and after lamp 6 it wraps to 0 again.
        if (litLamp >= 0) {
            lamps[static_cast<std::size_t>(litLamp)]->setLit(false);
        }
        litLamp = (litLamp + 1) % LampCount;
        lamps[static_cast<std::size_t>(litLamp)]->setLit(true);
    });
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    const int result = app.exec();
    close(timer);

    // Written only after the loop has ended, so file output never falls between beats.
    if (!ticksPath.empty()) {
        FILE* file = std::fopen(ticksPath.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "qt_reference: cannot write the ticks file\n");
            return 1;
        }
        for (const std::int64_t tick : ticks) {
            std::fprintf(file, "%lld\n", static_cast<long long>(tick));
        }
        std::fclose(file);
    }
    return result;
}
