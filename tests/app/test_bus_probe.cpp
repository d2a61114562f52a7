// The start-up bus check reads what a bus sends back: whatever arrives, well formed or not, and
// however much of it, must end in an answer or a refusal by the check's deadline or its wake,
// never in waiting on a message that cannot complete or in reading without end.

#include "app/bus_probe.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tempolumen::app::BusProbe;
using namespace std::string_literals;

namespace {

void putU32(std::string& bytes, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

std::uint32_t getU32(const std::string& bytes, std::size_t at) {
    const bool bigEndian = bytes[0] == 'B';
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]);
    }
    return value;
}

void pad(std::string& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0) {
        bytes.push_back('\0');
    }
}

// A message as a bus sends it: a reply (type 2), an error (3) or a signal (4), with the serial
// it answers, a body of the given signature and any extra header fields (already marshalled,
// each starting at an 8-byte boundary).
struct Message {
    char type;
    std::uint32_t replyTo;
    std::string signature;
    std::string body;
    bool bigEndian;
    std::string extraFields;

    Message(char type, std::uint32_t replyTo, std::string signature, std::string body,
            bool bigEndian = false, std::string extraFields = {})
        : type(type), replyTo(replyTo), signature(std::move(signature)), body(std::move(body)),
          bigEndian(bigEndian), extraFields(std::move(extraFields)) {}

    std::string bytes() const {
        std::string fields;
        const auto text = [&](char code, char kind, const std::string& value) {
            pad(fields, 8);
            fields += std::string{code, 1, kind, '\0'};
            putU32(fields, static_cast<std::uint32_t>(value.size()), bigEndian);
            fields += value + '\0';
        };
        if (type == 4) {
            text(1, 'o', "/org/freedesktop/DBus");
            text(2, 's', "org.freedesktop.DBus");
            text(3, 's', "NameAcquired");
        } else {
            fields += std::string{5, 1, 'u', '\0'};
            putU32(fields, replyTo, bigEndian);
        }
        if (type == 3) {
            text(4, 's', "org.freedesktop.DBus.Error.Failed");
        }
        if (!signature.empty()) {
            pad(fields, 8);
            fields += std::string{8, 1, 'g', '\0'};
            fields.push_back(static_cast<char>(signature.size()));
            fields += signature;
            fields.push_back('\0');
        }
        if (!extraFields.empty()) {
            pad(fields, 8);
            fields += extraFields;
        }
        std::string message = {bigEndian ? 'B' : 'l', type, '\0', 1};
        putU32(message, static_cast<std::uint32_t>(body.size()), bigEndian);
        putU32(message, 7, bigEndian);
        putU32(message, static_cast<std::uint32_t>(fields.size()), bigEndian);
        message += fields;
        pad(message, 8);
        return message + body;
    }
};

std::string stringBody(const std::string& text, bool bigEndian = false) {
    std::string body;
    putU32(body, static_cast<std::uint32_t>(text.size()), bigEndian);
    return body + text + '\0';
}

std::string helloReply(std::uint32_t serial = 1) {
    return Message(2, serial, "s", stringBody(":1.7")).bytes();
}

std::string replace(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

// The bus's answer to an EXTERNAL authentication that sends its credentials over the socket.
const std::string Ok = "DATA\r\nOK 0123456789abcdef0123456789abcdef\r\n";

// A bus of one connection on a socket of its own: it takes the authentication as told, then
// answers the client's n-th message (the first is the hello) with answers[n - 1] and hangs up
// after the last (at once if there are none); flood, if set, is sent over and over after the
// last answer instead.
class ScriptedBus {
public:
    ScriptedBus(std::string authAnswer, std::vector<std::string> answers, std::string flood = {})
        : path_(dir_.filePath(QStringLiteral("bus")).toStdString()) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::strncpy(where.sun_path, path_.c_str(), sizeof where.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
            ::listen(listener_, 1) != 0) {
            qFatal("the scripted bus cannot listen");
        }
        server_ = std::thread([this, auth = std::move(authAnswer), answers = std::move(answers),
                               flood = std::move(flood)] { serve(auth, answers, flood); });
    }
    ~ScriptedBus() {
        server_.join();
        ::close(listener_);
    }
    Q_DISABLE_COPY_MOVE(ScriptedBus)

    std::string address() const { return "unix:path=" + path_; }

private:
    // Reads more; false once the client has gone (or after 20 s of nothing).
    static bool readMore(int fd, std::string& seen) {
        pollfd ready{fd, POLLIN, 0};
        char buffer[512];
        if (::poll(&ready, 1, 20000) <= 0) {
            return false;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        seen.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    // Takes one whole message off the front of seen, once it is in.
    static bool nextMessage(int fd, std::string& seen) {
        while (seen.size() < 16) {
            if (!readMore(fd, seen)) {
                return false;
            }
        }
        const std::size_t fieldsEnd = 16 + std::size_t{getU32(seen, 12)};
        const std::size_t total = (fieldsEnd + 7) / 8 * 8 + getU32(seen, 4);
        while (seen.size() < total) {
            if (!readMore(fd, seen)) {
                return false;
            }
        }
        seen.erase(0, total);
        return true;
    }

    void serve(const std::string& auth, const std::vector<std::string>& answers,
               const std::string& flood) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        std::string seen;
        while (seen.find("\r\n") == std::string::npos && readMore(fd, seen)) {
        }
        send(fd, auth);
        while (!answers.empty() && seen.find("BEGIN\r\n") == std::string::npos &&
               readMore(fd, seen)) {
        }
        const std::size_t begin = seen.find("BEGIN\r\n");
        if (begin != std::string::npos) {
            seen.erase(0, begin + 7);
            std::size_t answered = 0;
            while (answered < answers.size() && nextMessage(fd, seen) &&
                   send(fd, answers[answered])) {
                ++answered;
            }
            while (answered == answers.size() && !flood.empty() && send(fd, flood)) {
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    static bool send(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    QTemporaryDir dir_;
    std::string path_;
    int listener_ = -1;
    std::thread server_;
};

struct WakePipe {
    int fds[2] = {-1, -1};
    WakePipe() {
        if (::pipe(fds) != 0) {
            qFatal("no pipe");
        }
    }
    ~WakePipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    Q_DISABLE_COPY_MOVE(WakePipe)
};

} // namespace

class TestBusProbe : public QObject {
    Q_OBJECT

private slots:
    void whatTheBusSendsBack_data();
    void whatTheBusSendsBack();
    void aBusThatSendsWithoutEnd_data();
    void aBusThatSendsWithoutEnd();
    void replyValues_data();
    void replyValues();
};

void TestBusProbe::whatTheBusSendsBack_data() {
    QTest::addColumn<QByteArray>("auth");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answered");

    const QByteArray ok = QByteArray::fromStdString(Ok);
    const auto raw = [](const std::string& bytes) { return QByteArray::fromStdString(bytes); };
    const std::string hello = helloReply();
    const std::string signal = Message(4, 0, "s", stringBody(":1.7")).bytes();
    // A field of a code the wire format does not know, of a type the check never reads: a
    // 64-bit number, an array of strings.
    std::string int64Field = {100, 1, 'x', '\0', 0, 0, 0, 0};
    putU32(int64Field, 1, false);
    putU32(int64Field, 2, false);
    std::string arrayField = {101, 2, 'a', 's', '\0', 0, 0, 0};
    putU32(arrayField, 6, false);
    arrayField += std::string{1, 0, 0, 0, 'a', '\0'};

    QTest::newRow("the reply") << ok << raw(hello) << true;
    QTest::newRow("a big-endian reply")
        << ok << raw(Message(2, 1, "s", stringBody(":1.7", true), true).bytes()) << true;
    QTest::newRow("the reply, then a signal") << ok << raw(hello + signal) << true;
    // A bus sends the hello's reply before anything else.
    QTest::newRow("a signal before the reply") << ok << raw(signal + hello) << false;
    QTest::newRow("a field of an unknown code and a 64-bit type")
        << ok << raw(Message(2, 1, "s", stringBody(":1.7"), false, int64Field).bytes()) << true;
    QTest::newRow("a field of an unknown code and an array type")
        << ok << raw(Message(2, 1, "s", stringBody(":1.7"), false, arrayField).bytes()) << true;
    // A hello answered without the name the bus gives the connection is no hello.
    QTest::newRow("a reply with no body") << ok << raw(Message(2, 1, "", "").bytes()) << false;
    QTest::newRow("a reply naming no connection")
        << ok << raw(Message(2, 1, "s", stringBody("nobody")).bytes()) << false;
    QTest::newRow("authentication refused")
        << QByteArray("REJECTED EXTERNAL\r\n") << QByteArray() << false;
    QTest::newRow("an authentication line without end")
        << QByteArray(600, 'O') << QByteArray() << false;
    QTest::newRow("an authentication without the bus's id")
        << QByteArray("DATA\r\nOK 0123\r\n") << raw(hello) << false;
    QTest::newRow("an error") << ok << raw(Message(3, 1, "s", stringBody("no")).bytes()) << false;
    QTest::newRow("a reply to another call only") << ok << raw(helloReply(9)) << false;
    QTest::newRow("nothing") << ok << QByteArray() << false;
    QTest::newRow("half a fixed header") << ok << raw(hello.substr(0, 9)) << false;
    QTest::newRow("the fields cut short") << ok << raw(hello.substr(0, 20)) << false;
    QTest::newRow("the body cut short") << ok << raw(hello.substr(0, hello.size() - 3)) << false;
    QTest::newRow("neither byte order") << ok << raw(replace(hello, 0, "X")) << false;
    QTest::newRow("a body longer than any reply")
        << ok << raw(replace(hello, 4, "\xff\xff\xff\x7f")) << false;
    QTest::newRow("fields longer than any reply")
        << ok << raw(replace(hello, 12, "\xff\xff\xff\xff")) << false;
    QTest::newRow("a field of a container type") << ok << raw(replace(hello, 17, "\x02")) << false;
    QTest::newRow("the reply's serial of another type")
        << ok << raw(replace(hello, 18, "x")) << false;
    // The reply-serial field's type turned into a string whose length runs far past the fields.
    QTest::newRow("a string field longer than the fields")
        << ok << raw(replace(replace(hello, 18, "s"), 20, "\xff\xff\xff\x7f")) << false;
    // The fields' length cut just before the signature field's length byte.
    QTest::newRow("a signature past the fields' end")
        << ok << raw(replace(hello, 12, "\x0c"s + std::string(3, '\0'))) << false;
}

void TestBusProbe::whatTheBusSendsBack() {
    QFETCH(QByteArray, auth);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answered);

    // Nothing to answer: the bus hangs up once it has answered the authentication.
    ScriptedBus bus(auth.toStdString(), reply.isEmpty() ? std::vector<std::string>{}
                                                        : std::vector{reply.toStdString()});
    const WakePipe wake;
    BusProbe probe(wake.fds[0], BusProbe::Clock::now() + std::chrono::seconds(20));
    QCOMPARE(probe.open(bus.address()), answered);
}

// Valid signals without end after the hello: the check still ends, at its deadline or at its
// wake, whichever comes first.
void TestBusProbe::aBusThatSendsWithoutEnd_data() {
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("wakeMs"); // -1: no wake

    QTest::newRow("to the deadline") << 500 << -1;
    QTest::newRow("to the wake") << 60000 << 300;
}

void TestBusProbe::aBusThatSendsWithoutEnd() {
    QFETCH(int, deadlineMs);
    QFETCH(int, wakeMs);

    std::string flood;
    for (int i = 0; i < 4096; ++i) {
        flood += Message(4, 0, "s", stringBody(":1.7")).bytes();
    }
    ScriptedBus bus(Ok, {helloReply()}, flood);
    const WakePipe wake;
    std::thread waker;
    if (wakeMs >= 0) {
        waker = std::thread([&wake, wakeMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(wakeMs));
            [[maybe_unused]] const ssize_t written = ::write(wake.fds[1], "x", 1);
        });
    }
    {
        BusProbe probe(wake.fds[0], BusProbe::Clock::now() + std::chrono::milliseconds(deadlineMs));
        if (probe.open(bus.address())) { // unless the flood came first
            QVERIFY(!probe
                         .ask({"org.freedesktop.DBus",
                               "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.Peer",
                               "Ping",
                               {}})
                         .returned);
        }
    } // the connection closed: the bus stops sending
    if (waker.joinable()) {
        waker.join();
    }
}

// The value a call returns, read each way the check asks for; a reply of another kind, an error
// or a reply that is not there is no value.
void TestBusProbe::replyValues_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("asString"); // "-" for none
    QTest::addColumn<int>("asBool");       // -1 for none
    QTest::addColumn<int>("asVariantBool");

    const auto raw = [](const std::string& bytes) { return QByteArray::fromStdString(bytes); };
    const QByteArray yes("\x01\x00\x00\x00", 4);
    QTest::newRow("a string") << QByteArray("s") << raw(stringBody("unix:path=/a")) << false << 2
                              << "unix:path=/a" << -1 << -1;
    QTest::newRow("a big-endian string")
        << QByteArray("s") << raw(stringBody("abc", true)) << true << 2 << "abc" << -1 << -1;
    QTest::newRow("true") << QByteArray("b") << yes << false << 2 << "-" << 1 << -1;
    QTest::newRow("big-endian true")
        << QByteArray("b") << QByteArray("\x00\x00\x00\x01", 4) << true << 2 << "-" << 1 << -1;
    QTest::newRow("false") << QByteArray("b") << QByteArray(4, '\0') << false << 2 << "-" << 0
                           << -1;
    QTest::newRow("true in a variant") << QByteArray("v")
                                       << QByteArray("\x01"
                                                     "b\0\0",
                                                     4) +
                                              yes
                                       << false << 2 << "-" << -1 << 1;
    QTest::newRow("a string in a variant") << QByteArray("v")
                                           << QByteArray("\x01"
                                                         "s\0\0",
                                                         4) +
                                                  raw(stringBody("1"))
                                           << false << 2 << "-" << -1 << -1;
    QTest::newRow("a boolean that is neither, read as true")
        << QByteArray("b") << QByteArray("\x02\x00\x00\x00", 4) << false << 2 << "-" << 1 << -1;
    QTest::newRow("a string without its end")
        << QByteArray("s") << raw(stringBody("abc").substr(0, 7) + "d") << false << 2 << "-" << -1
        << -1;
    QTest::newRow("an error") << QByteArray("s") << raw(stringBody("no")) << false << 3 << "-" << -1
                              << -1;
}

void TestBusProbe::replyValues() {
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, body);
    QFETCH(bool, bigEndian);
    QFETCH(int, type);
    QFETCH(QString, asString);
    QFETCH(int, asBool);
    QFETCH(int, asVariantBool);

    std::vector<std::string> answers = {helloReply()};
    for (std::uint32_t serial = 2; serial <= 4; ++serial) {
        answers.push_back(Message(static_cast<char>(type), serial, signature.toStdString(),
                                  body.toStdString(), bigEndian)
                              .bytes());
    }
    ScriptedBus bus(Ok, answers);
    const WakePipe wake;
    BusProbe probe(wake.fds[0], BusProbe::Clock::now() + std::chrono::seconds(20));
    QVERIFY(probe.open(bus.address()));
    // Three calls at once, each answered with its own reply of the row.
    const BusProbe::Call call{"org.example", "/", "org.example", "Value", {}};
    const std::vector<BusProbe::Reply> replies = probe.askAll({call, call, call});
    QCOMPARE(replies.size(), std::size_t{3});
    for (const BusProbe::Reply& reply : replies) {
        QCOMPARE(reply.returned, type == 2);
        QCOMPARE(reply.text ? QString::fromStdString(*reply.text) : QStringLiteral("-"), asString);
        QCOMPARE(reply.boolean ? int{*reply.boolean} : -1, asBool);
        QCOMPARE(reply.property ? int{*reply.property} : -1, asVariantBool);
    }
}

QTEST_GUILESS_MAIN(TestBusProbe)
#include "test_bus_probe.moc"
