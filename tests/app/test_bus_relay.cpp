// The relay between Qt and the session bus carries every byte and descriptor both ways, closes a
// connection whose bus falls silent before it has answered the hello, and never one that is
// only slow or has been greeted; it serves this process alone, and ends when told.

#include "app/bus_relay.h"
#include "app/owned_fd.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using tempolumen::app::BusRelay;
using tempolumen::app::OwnedFd;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// False where the other end has gone.
bool sendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void sendWithDescriptor(int fd, const std::string& bytes, int descriptor) {
    iovec what{const_cast<char*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &what;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    if (::sendmsg(fd, &message, MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        qFatal("sendmsg failed");
    }
}

// What arrives within `within`, until `size` bytes or the end of the stream (then *ended); the
// descriptors that come with it in *descriptors, if given.
std::string receive(int fd, std::size_t size, milliseconds within, bool* ended = nullptr,
                    OwnedFd* descriptor = nullptr) {
    std::string got;
    const Clock::time_point until = Clock::now() + within;
    while (got.size() < size) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[65536];
        iovec where{buffer, std::min(sizeof buffer, size - got.size())};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &where;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
        if (n <= 0) {
            if (ended != nullptr) {
                *ended = true;
            }
            break;
        }
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (header != nullptr && header->cmsg_type == SCM_RIGHTS && descriptor != nullptr) {
            std::memcpy(&descriptor->fd, CMSG_DATA(header), sizeof(int));
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Whether the other end closes within `within`; what comes before the end is dropped.
bool closedWithin(int fd, milliseconds within) {
    bool ended = false;
    receive(fd, SIZE_MAX, within, &ended);
    return ended;
}

sockaddr_un abstractAddress(const std::string& address, socklen_t& length) {
    const std::string prefix = "unix:abstract=";
    if (address.compare(0, prefix.size(), prefix) != 0) {
        qFatal("not an abstract socket: %s", address.c_str());
    }
    const std::string name = address.substr(prefix.size());
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return where;
}

// The bus behind the relay: a socket of its own that the test answers from.
class Bus {
public:
    Bus() : listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        address_.sun_family = AF_UNIX;
        const std::string path = dir_.filePath(QStringLiteral("bus")).toStdString();
        std::strncpy(address_.sun_path, path.c_str(), sizeof address_.sun_path - 1);
        if (::bind(listener_.fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) !=
                0 ||
            ::listen(listener_.fd, 4) != 0) {
            qFatal("the test's bus cannot listen");
        }
    }
    const sockaddr_un& address() const { return address_; }
    // The next connection the relay made, if one comes within `within`.
    OwnedFd accept(milliseconds within) {
        pollfd readable{listener_.fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(within.count())) <= 0) {
            return OwnedFd();
        }
        return OwnedFd(::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    QTemporaryDir dir_;
    OwnedFd listener_;
    sockaddr_un address_{};
};

OwnedFd connectTo(const BusRelay& relay) {
    socklen_t length = 0;
    const sockaddr_un where = abstractAddress(relay.address(), length);
    OwnedFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (::connect(client.fd, reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        qFatal("cannot connect to the relay");
    }
    return client;
}

// A client of the relay and the bus's end of the connection the relay made for it.
struct Connection {
    OwnedFd client;
    OwnedFd bus;
};

Connection connectThrough(const BusRelay& relay, Bus& bus) {
    Connection made;
    made.client = connectTo(relay);
    made.bus = bus.accept(5s);
    return made;
}

// The exchanges of a client's authentication and hello, each answered by the bus in turn.
struct Exchange {
    std::string said;
    std::string answer;
};
const Exchange Greeting[] = {
    {std::string(1, '\0') + "AUTH EXTERNAL 30\r\n", "OK 0123456789abcdef0123456789abcdef\r\n"},
    {"NEGOTIATE_UNIX_FD\r\n", "AGREE_UNIX_FD\r\n"},
    {"BEGIN\r\nl\1\1\1hello", "l\2\1\1hello's answer"},
};
constexpr std::size_t GreetingSteps = sizeof Greeting / sizeof Greeting[0];

} // namespace

class TestBusRelay : public QObject {
    Q_OBJECT

private slots:
    void carriesBytesAndDescriptors_data();
    void carriesBytesAndDescriptors();
    void carriesMoreThanItHolds();
    void holdsUpASideTheOtherDoesNotRead();
    void cutsOnlyABusSilentBeforeItsHello_data();
    void cutsOnlyABusSilentBeforeItsHello();
    void passesHangUps_data();
    void passesHangUps();
    void refusesOtherProcesses();
    void endsWhenTold();
};

void TestBusRelay::carriesBytesAndDescriptors_data() {
    QTest::addColumn<bool>("fromClient");
    QTest::newRow("from the client to the bus") << true;
    QTest::newRow("from the bus to the client") << false;
}

void TestBusRelay::carriesBytesAndDescriptors() {
    QFETCH(bool, fromClient);
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), 60s);
    QVERIFY(!relay.address().empty());
    Connection connection = connectThrough(relay, bus);
    QVERIFY(connection.bus.fd >= 0);
    const int from = fromClient ? connection.client.fd : connection.bus.fd;
    const int to = fromClient ? connection.bus.fd : connection.client.fd;

    int pipeEnds[2] = {-1, -1};
    QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
    const OwnedFd reading(pipeEnds[0]);
    {
        const OwnedFd writing(pipeEnds[1]);
        sendWithDescriptor(from, "with a descriptor", writing.fd);
    }
    OwnedFd passed;
    QCOMPARE(receive(to, 17, 5s, nullptr, &passed), std::string("with a descriptor"));
    QVERIFY2(passed.fd >= 0, "the descriptor came with its bytes");
    // The same pipe: what is written through the passed copy comes out of the test's own end.
    QCOMPARE(::write(passed.fd, "through", 7), ssize_t{7});
    passed = OwnedFd();
    pollfd readable{reading.fd, POLLIN, 0};
    QCOMPARE(::poll(&readable, 1, 5000), 1);
    char through[8] = {};
    QCOMPARE(::read(reading.fd, through, sizeof through), ssize_t{7});
    QCOMPARE(std::string(through), std::string("through"));

    const char raw[] = "\0 a nul, CR LF\r\n and high bytes \xff\x80";
    const std::string bytes(raw, sizeof raw - 1);
    QVERIFY(sendAll(from, bytes));
    QCOMPARE(receive(to, bytes.size(), 5s), bytes);
}

// Far more than the relay holds, sent one way while the other way answers: nothing is lost,
// nothing reordered, and a side that reads slowly only holds up the one that writes to it.
void TestBusRelay::carriesMoreThanItHolds() {
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), 60s);
    Connection connection = connectThrough(relay, bus);
    QVERIFY(connection.bus.fd >= 0);
    std::string large(8 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    }
    bool sentAll = false;
    std::thread sender([&] { sentAll = sendAll(connection.client.fd, large); });
    QVERIFY(sendAll(connection.bus.fd, "an answer meanwhile"));
    QCOMPARE(receive(connection.client.fd, 19, 5s), std::string("an answer meanwhile"));
    const std::string got = receive(connection.bus.fd, large.size(), 30s);
    sender.join();
    QVERIFY(sentAll);
    QCOMPARE(got.size(), large.size());
    QVERIFY(got == large);
}

// A client that reads nothing: the relay takes a bounded amount of what the bus sends, then the
// bus's writes block, and all of it still arrives once the client reads.
void TestBusRelay::holdsUpASideTheOtherDoesNotRead() {
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), 60s);
    Connection connection = connectThrough(relay, bus);
    QVERIFY(connection.bus.fd >= 0);
    QVERIFY(::fcntl(connection.bus.fd, F_SETFL, O_NONBLOCK) == 0);
    const std::string block(64 * 1024, 'x');
    const std::size_t unbounded = 64 * 1024 * 1024;
    std::size_t taken = 0;
    for (Clock::time_point moved = Clock::now();
         taken < unbounded && Clock::now() - moved < 500ms;) {
        const ssize_t n = ::send(connection.bus.fd, block.data(), block.size(), MSG_NOSIGNAL);
        if (n > 0) {
            taken += static_cast<std::size_t>(n);
            moved = Clock::now();
        } else {
            pollfd writable{connection.bus.fd, POLLOUT, 0};
            ::poll(&writable, 1, 50);
        }
    }
    // The socket buffers of both connections and what the relay holds: well under a few MiB.
    QVERIFY2(taken < 8 * 1024 * 1024, std::to_string(taken).c_str());
    QCOMPARE(receive(connection.client.fd, taken, 30s).size(), taken);
}

void TestBusRelay::cutsOnlyABusSilentBeforeItsHello_data() {
    QTest::addColumn<int>("answered");       // exchanges of the greeting the bus answers
    QTest::addColumn<double>("answerDelay"); // each answer this part of the bound late
    QTest::addColumn<double>("quietAfter");  // then silent for this part of the bound
    QTest::addColumn<bool>("cut");
    QTest::newRow("silent from the start") << 0 << 0.0 << 0.0 << true;
    QTest::newRow("silent after the authentication") << 2 << 0.0 << 0.0 << true;
    QTest::newRow("every answer slow, none too slow") << 3 << 0.6 << 0.0 << false;
    QTest::newRow("greeted, then quiet") << 3 << 0.0 << 4.0 << false;
}

void TestBusRelay::cutsOnlyABusSilentBeforeItsHello() {
    QFETCH(int, answered);
    QFETCH(double, answerDelay);
    QFETCH(double, quietAfter);
    QFETCH(bool, cut);
    const milliseconds bound = 300ms;
    const auto part = [&](double times) {
        return milliseconds(static_cast<milliseconds::rep>(times * bound.count()));
    };
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), bound);
    Connection connection = connectThrough(relay, bus);
    QVERIFY(connection.bus.fd >= 0);

    Clock::time_point lastSaid = Clock::now();
    for (std::size_t step = 0; step < GreetingSteps; ++step) {
        const Exchange& exchange = Greeting[step];
        lastSaid = Clock::now();
        QVERIFY(sendAll(connection.client.fd, exchange.said));
        QCOMPARE(receive(connection.bus.fd, exchange.said.size(), 5s), exchange.said);
        if (static_cast<int>(step) == answered) {
            break;
        }
        std::this_thread::sleep_for(part(answerDelay));
        QVERIFY(sendAll(connection.bus.fd, exchange.answer));
        QCOMPARE(receive(connection.client.fd, exchange.answer.size(), 5s), exchange.answer);
    }
    if (cut) {
        QVERIFY2(closedWithin(connection.client.fd, 10s), "the client's side is closed");
        const milliseconds after =
            std::chrono::duration_cast<milliseconds>(Clock::now() - lastSaid);
        // Against this process's own clock, wide: not before the bound, well before libdbus's
        // own 25 s.
        QVERIFY2(after >= bound && after < bound + 5s, std::to_string(after.count()).c_str());
        QVERIFY2(closedWithin(connection.bus.fd, 5s), "and the bus's with it");
        return;
    }
    std::this_thread::sleep_for(part(quietAfter));
    QVERIFY(sendAll(connection.bus.fd, "a signal"));
    QCOMPARE(receive(connection.client.fd, 8, 5s), std::string("a signal"));
    QVERIFY(sendAll(connection.client.fd, "a call"));
    QCOMPARE(receive(connection.bus.fd, 6, 5s), std::string("a call"));
}

void TestBusRelay::passesHangUps_data() {
    QTest::addColumn<bool>("busHangsUp");
    QTest::newRow("the bus hangs up") << true;
    QTest::newRow("the client hangs up") << false;
}

// What a side said before it hung up still arrives, and then the other side is closed too.
void TestBusRelay::passesHangUps() {
    QFETCH(bool, busHangsUp);
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), 60s);
    Connection connection = connectThrough(relay, bus);
    QVERIFY(connection.bus.fd >= 0);
    OwnedFd& leaving = busHangsUp ? connection.bus : connection.client;
    const int staying = busHangsUp ? connection.client.fd : connection.bus.fd;
    QVERIFY(sendAll(leaving.fd, "last words"));
    leaving = OwnedFd();
    bool ended = false;
    QCOMPARE(receive(staying, 64, 5s, &ended), std::string("last words"));
    QVERIFY(ended || closedWithin(staying, 5s));
}

// An abstract socket is open to every process: another one's connection is closed at once, and
// never reaches the bus.
void TestBusRelay::refusesOtherProcesses() {
    Bus bus;
    BusRelay relay(bus.address(), sizeof bus.address(), 60s);
    socklen_t length = 0;
    const sockaddr_un where = abstractAddress(relay.address(), length);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only what may be called after fork() in a threaded process.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) != 0) {
            ::_exit(2);
        }
        [[maybe_unused]] const ssize_t sent = ::write(fd, "\0AUTH EXTERNAL 30\r\n", 19);
        pollfd readable{fd, POLLIN, 0};
        char byte = 0;
        const bool closed = ::poll(&readable, 1, 5000) == 1 && ::read(fd, &byte, 1) <= 0;
        ::_exit(closed ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY2(bus.accept(0ms).fd < 0, "the bus saw no connection");
    // This process is still served.
    QVERIFY(connectThrough(relay, bus).bus.fd >= 0);
}

void TestBusRelay::endsWhenTold() {
    Bus bus;
    // A bus silent in the middle of a greeting that may take an hour: only the wake ends the
    // thread.
    std::optional<BusRelay> relay;
    relay.emplace(bus.address(), sizeof bus.address(), std::chrono::hours(1));
    const Connection connection = connectThrough(*relay, bus);
    QVERIFY(connection.bus.fd >= 0);
    QVERIFY(sendAll(connection.client.fd, Greeting[0].said));
    QCOMPARE(receive(connection.bus.fd, Greeting[0].said.size(), 5s), Greeting[0].said);
    const Clock::time_point told = Clock::now();
    relay.reset();
    QVERIFY(Clock::now() - told < 5s);
    QVERIFY2(closedWithin(connection.client.fd, 1s), "the connection closed with the relay");
}

QTEST_GUILESS_MAIN(TestBusRelay)
#include "test_bus_relay.moc"
