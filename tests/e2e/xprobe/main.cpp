// xprobe: reads the screen of an X server for the end-to-end tests.
//
//   xprobe pixels X,Y [X,Y ...]             the colour of each point, RRGGBB, on one line
//   xprobe watch [--ms N] [--every M] X,Y...
//                                           samples the points every M ms (default 10) for N ms
//                                           (default 5000); prints "T RRGGBB ..." with T the
//                                           monotonic time in ms, first at once, then whenever
//                                           any of the points changed
//   xprobe hash X,Y,W,H                     a digest of the area's pixels, to compare pictures
//   xprobe save X,Y,W,H FILE.png            the area as a picture, for a failure report
//   xprobe now                              the monotonic time in ms
//   xprobe close [--wm] ID                  asks the window to close: WM_DELETE_WINDOW to it,
//                                           or with --wm _NET_CLOSE_WINDOW to the window manager
//   xprobe ping [--ms N] ID                 pings the window (_NET_WM_PING); succeeds when its
//                                           program answers within N ms (default 5000)
#include "close_request.h"
#include "ping.h"
#include "screen_probe.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

int usage() {
    std::fputs("usage: xprobe pixels X,Y... | watch [--ms N] [--every M] X,Y... | hash X,Y,W,H"
               " | save X,Y,W,H FILE | now | close [--wm] ID | ping [--ms N] ID\n",
               stderr);
    return 2;
}

std::optional<std::vector<int>> numbers(const QString& text, int count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) {
        return std::nullopt;
    }
    std::vector<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        values.push_back(part.toInt(&ok));
        if (!ok) {
            return std::nullopt;
        }
    }
    return values;
}

std::optional<QPoint> point(const QString& text) {
    const auto v = numbers(text, 2);
    return v ? std::optional<QPoint>(QPoint((*v)[0], (*v)[1])) : std::nullopt;
}

std::optional<QRect> rect(const QString& text) {
    const auto v = numbers(text, 4);
    return v ? std::optional<QRect>(QRect((*v)[0], (*v)[1], (*v)[2], (*v)[3])) : std::nullopt;
}

std::optional<std::vector<QPoint>> points(const QStringList& args) {
    std::vector<QPoint> result;
    for (const QString& arg : args) {
        const auto p = point(arg);
        if (!p) {
            return std::nullopt;
        }
        result.push_back(*p);
    }
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

void printLine(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int watch(const ScreenProbe& probe, QStringList args) {
    int durationMs = 5000;
    int everyMs = 10;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            return usage();
        }
        bool ok = false;
        const int value = args.takeFirst().toInt(&ok);
        if (!ok || value <= 0) {
            return usage();
        }
        if (option == QLatin1String("--ms")) {
            durationMs = value;
        } else if (option == QLatin1String("--every")) {
            everyMs = value;
        } else {
            return usage();
        }
    }
    const auto where = points(args);
    if (!where) {
        return usage();
    }
    const std::int64_t end = ScreenProbe::nowMs() + durationMs;
    std::vector<QString> last;
    for (std::int64_t next = ScreenProbe::nowMs(); next < end; next += everyMs) {
        const std::int64_t now = ScreenProbe::nowMs();
        if (next > now) {
            QThread::msleep(static_cast<unsigned long>(next - now));
        }
        const std::vector<QString> seen = probe.pixels(*where);
        if (seen != last) {
            printLine(QString::number(ScreenProbe::nowMs()) + QLatin1Char(' ') +
                      QStringList(seen.begin(), seen.end()).join(QLatin1Char(' ')));
            last = seen;
        }
    }
    return 0;
}

// A request of its own connection, without Qt's, so that it reaches the server at once.
int close(QStringList args) {
    CloseRequest::Route route = CloseRequest::Route::Direct;
    if (!args.isEmpty() && args.first() == QLatin1String("--wm")) {
        route = CloseRequest::Route::WindowManager;
        args.removeFirst();
    }
    bool ok = false;
    const std::uint32_t window = args.size() == 1 ? args.first().toUInt(&ok, 0) : 0;
    if (!ok) {
        return usage();
    }
    CloseRequest request;
    return request.send(window, route) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "close") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i) {
            args << QString::fromLocal8Bit(argv[i]);
        }
        return close(args);
    }
    if (argc >= 3 && std::strcmp(argv[1], "ping") == 0) {
        int ms = 5000;
        int at = 2;
        if (argc >= 5 && std::strcmp(argv[2], "--ms") == 0) {
            ms = std::atoi(argv[3]);
            at = 4;
        }
        char* end = nullptr;
        const unsigned long id = at < argc ? std::strtoul(argv[at], &end, 0) : 0;
        if (id == 0 || end == nullptr || *end != '\0') {
            return usage();
        }
        return pingWindow(static_cast<std::uint32_t>(id), ms) ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QStringList args = QGuiApplication::arguments().mid(1);
    if (args.isEmpty()) {
        return usage();
    }
    const ScreenProbe probe(QGuiApplication::primaryScreen());
    const QString command = args.takeFirst();

    if (command == QLatin1String("pixels")) {
        const auto where = points(args);
        if (!where) {
            return usage();
        }
        const std::vector<QString> seen = probe.pixels(*where);
        printLine(QStringList(seen.begin(), seen.end()).join(QLatin1Char(' ')));
        return 0;
    }
    if (command == QLatin1String("watch")) {
        return watch(probe, args);
    }
    if (command == QLatin1String("hash") && args.size() == 1) {
        const auto area = rect(args.first());
        if (!area) {
            return usage();
        }
        const QImage image = probe.area(*area);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (int y = 0; y < image.height(); ++y) {
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                          image.width() * 4));
        }
        printLine(QString::fromLatin1(digest.result().toHex()));
        return 0;
    }
    if (command == QLatin1String("save") && args.size() == 2) {
        const auto area = rect(args.first());
        if (!area) {
            return usage();
        }
        return probe.area(*area).save(args.at(1)) ? 0 : 1;
    }
    if (command == QLatin1String("now") && args.isEmpty()) {
        printLine(QString::number(ScreenProbe::nowMs()));
        return 0;
    }
    return usage();
}
