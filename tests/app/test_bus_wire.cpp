// The start-up bus check reads what a session bus sends back with a parser of its own: whatever
// arrives, well formed or not, must end in an answer or a refusal, never in a read past the
// bytes received or in waiting on a message that cannot complete.

#include "app/bus_wire.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tempolumen::app::BusWire;
using namespace std::string_literals;

namespace {

// Writes the bytes one by one, so the result does not depend on the host's order: 0x01020304 gives
// 01 02 03 04 when big-endian and 04 03 02 01 otherwise.
void putU32(std::string& bytes, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

void pad(std::string& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0) {
        bytes.push_back('\0');
    }
}

// A message as a bus sends it: a reply (type 2), an error (3) or a signal (4) with the
// serial it answers, and a body of the given signature.
struct Message {
    char type = 2;
    std::uint32_t replyTo = 1;
    std::string signature;
    std::string body;
    bool bigEndian = false;

    // Builds the header fields first, because their length goes into the fixed header ahead of
    // them. A signal gets no reply-serial field, so replyTo is ignored for type 4.
    std::string bytes() const {
        std::string fields;
        if (type != 4) {
            // A field is its code, a one-character signature with length and terminator, then the
            // value. The braces keep the zero byte, at which a plain C string would end.
            fields += std::string{5, 1, 'u', '\0'};
            putU32(fields, replyTo, bigEndian);
        }
        if (!signature.empty()) {
            // Fields start on 8-byte boundaries. Padding this separate string works because it is
            // later placed at offset 16, itself a multiple of 8.
            pad(fields, 8);
            fields += std::string{8, 1, 'g', '\0'};
            fields.push_back(static_cast<char>(signature.size()));
            fields += signature;
            fields.push_back('\0');
        }
        // The fixed header opens with the byte-order mark, the type, no flags and protocol version
        // 1.
        std::string message = {bigEndian ? 'B' : 'l', type, '\0', 1};
        putU32(message, static_cast<std::uint32_t>(body.size()), bigEndian);
        // The message's own serial, which is distinct from replyTo, the serial of the call it
        // answers.
        putU32(message, 7, bigEndian);
        putU32(message, static_cast<std::uint32_t>(fields.size()), bigEndian);
        message += fields;
        // This padding is not part of the fields' length already written. With signature "s" the
        // fields take 15 bytes, so they end at 31 and one zero puts the body at 32.
        pad(message, 8);
        return message + body;
    }
};

// The length leaves out the terminator: ":1.7" is stored as 4 in four bytes, the four characters
// and a zero, 9 bytes in all.
std::string stringBody(const std::string& text, bool bigEndian = false) {
    std::string body;
    putU32(body, static_cast<std::uint32_t>(text.size()), bigEndian);
    return body + text + '\0';
}

// Overwrites as many bytes as `with` holds, so the message keeps its size and later offsets stay
// valid.
std::string replace(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

// A bus of one connection on a socket of its own: it takes the authentication as told, reads
// the client's Hello and answers it with the bytes given, then hangs up.
class ScriptedBus {
public:
    // Binds and listens before the thread starts, so a client can connect as soon as the
    // constructor returns, even if accept has not been reached yet.
    ScriptedBus(std::string authAnswer, std::string afterHello)
        : path_(dir_.filePath(QStringLiteral("bus")).toStdString()) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the structure was zeroed, so the path
        // stays terminated.
        std::strncpy(where.sun_path, path_.c_str(), sizeof where.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
            ::listen(listener_, 1) != 0) {
            qFatal("the scripted bus cannot listen");
        }
        // The thread owns its copies of the two answers but reaches listener_ through this, so the
        // object must stay in place until the join.
        server_ = std::thread([this, auth = std::move(authAnswer), reply = std::move(afterHello)] {
            serve(auth, reply);
        });
    }
    ~ScriptedBus() {
        // Joined before the listener is closed, since serve uses it. accept has no time limit, so
        // a client must have connected by now or this waits on.
        server_.join();
        ::close(listener_);
    }
    Q_DISABLE_COPY_MOVE(ScriptedBus)

    std::string address() const { return "unix:path=" + path_; }

private:
    // Reads until the bytes seen hold every marker in turn, or the client goes.
    static bool readUntil(int fd, std::string& seen, std::initializer_list<std::string> markers) {
        const auto holds = [&seen, &markers] {
            // Each search starts where the previous marker ended, so the markers must appear in
            // order. Searching the whole of `seen` also finds a marker split over two reads.
            std::size_t at = 0;
            for (const std::string& marker : markers) {
                at = seen.find(marker, at);
                if (at == std::string::npos) {
                    return false;
                }
                at += marker.size();
            }
            return true;
        };
        // Tested before the first wait, because an earlier call may already have read what this
        // one needs.
        while (!holds()) {
            pollfd ready{fd, POLLIN, 0};
            char buffer[512];
            // A silent client ends the wait after 20 s, which lets the thread finish and the
            // destructor return.
            if (::poll(&ready, 1, 20000) <= 0) {
                return false;
            }
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Serves a single client. If that client leaves after the authentication answer, the second
    // readUntil fails and the reply is never sent.
    void serve(const std::string& auth, const std::string& reply) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        std::string seen;
        if (readUntil(fd, seen, {"\r\n"})) {
            send(fd, auth);
            // The Hello's destination is its last header field and it has no body: once that
            // is in, the whole call is.
            if (readUntil(fd, seen, {"BEGIN\r\n", "Hello", "org.freedesktop.DBus"})) {
                send(fd, reply);
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    static void send(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // May accept only part of the bytes, hence the loop. MSG_NOSIGNAL makes a departed
            // client an error return instead of a SIGPIPE that would end the test program.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    // Must be declared before path_, whose initialiser asks it for a file name; members are
    // initialised in declaration order.
    QTemporaryDir dir_;
    std::string path_;
    int listener_ = -1;
    std::thread server_;
};

} // namespace

// Qt Test pairs each test with the slot of the same name ending in _data and runs it once per row
// of that table.
class TestBusWire : public QObject {
    Q_OBJECT

private slots:
    void whatTheBusSendsBack_data();
    void whatTheBusSendsBack();
    void replyValues_data();
    void replyValues();
};

void TestBusWire::whatTheBusSendsBack_data() {
    QTest::addColumn<QByteArray>("auth");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answered");

    const QByteArray ok = "OK 0123456789abcdef\r\n";
    const auto raw = [](const std::string& bytes) { return QByteArray::fromStdString(bytes); };
    // The valid reply that the damaged rows start from, 41 bytes: fixed header 0..15, reply-serial
    // field 16..23, signature field 24..30, one byte of padding and the body from 32.
    const std::string hello = Message{2, 1, "s", stringBody(":1.7")}.bytes();
    const std::string signal = Message{4, 0, "s", stringBody(":1.7")}.bytes();

    QTest::newRow("the reply") << ok << raw(hello) << true;
    QTest::newRow("a big-endian reply")
        << ok << raw(Message{2, 1, "s", stringBody(":1.7", true), true}.bytes()) << true;
    QTest::newRow("a signal, then the reply") << ok << raw(signal + hello) << true;
    QTest::newRow("a reply with no body") << ok << raw(Message{2, 1, "", ""}.bytes()) << true;
    QTest::newRow("authentication refused")
        << QByteArray("REJECTED EXTERNAL\r\n") << raw(hello) << false;
    // 600 bytes with no line end, so the client cannot find a complete answer to act on.
    QTest::newRow("an authentication line without end")
        << QByteArray(600, 'O') << raw(hello) << false;
    QTest::newRow("an error") << ok << raw(Message{3, 1, "s", stringBody("no")}.bytes()) << false;
    // Well formed, but it answers serial 9 where the accepted replies answer 1.
    QTest::newRow("a reply to another call only")
        << ok << raw(Message{2, 9, "s", stringBody(":1.7")}.bytes()) << false;
    QTest::newRow("nothing") << ok << QByteArray() << false;
    // Three cuts in three places: within the fixed header, after 4 of the 15 field bytes, and 3
    // bytes short of the body's end. The bus then hangs up, so the rest cannot arrive.
    QTest::newRow("half a fixed header") << ok << raw(hello.substr(0, 9)) << false;
    QTest::newRow("the fields cut short") << ok << raw(hello.substr(0, 20)) << false;
    QTest::newRow("the body cut short") << ok << raw(hello.substr(0, hello.size() - 3)) << false;
    QTest::newRow("neither byte order") << ok << raw(replace(hello, 0, "X")) << false;
    // Offset 4 holds the body's length; these little-endian bytes make it 2^31 - 1.
    QTest::newRow("a body longer than any reply")
        << ok << raw(replace(hello, 4, "\xff\xff\xff\x7f")) << false;
    // Offset 12 holds the fields' length, here 2^32 - 1, so adding anything to it in 32 bits would
    // wrap.
    QTest::newRow("fields longer than any reply")
        << ok << raw(replace(hello, 12, "\xff\xff\xff\xff")) << false;
    // Offset 17 is the length of the first field's signature, which becomes 2 instead of 1; the
    // next row changes the type character at 18.
    QTest::newRow("a field of a container type") << ok << raw(replace(hello, 17, "\x02")) << false;
    QTest::newRow("a field of an unknown type") << ok << raw(replace(hello, 18, "x")) << false;
    // The reply-serial field's type turned into a string whose length runs far past the fields.
    QTest::newRow("a string field longer than the fields")
        << ok << raw(replace(replace(hello, 18, "s"), 20, "\xff\xff\xff\x7f")) << false;
    // The fields' length cut just before the signature field's length byte.
    QTest::newRow("a signature past the fields' end")
        << ok << raw(replace(hello, 12, "\x0c"s + std::string(3, '\0'))) << false;
}

void TestBusWire::whatTheBusSendsBack() {
    QFETCH(QByteArray, auth);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answered);

    ScriptedBus bus(auth.toStdString(), reply.toStdString());
    int wake[2];
    // Nothing is written to this pipe and both ends stay open while wire exists, so its read end
    // does not become readable during the test.
    QVERIFY(::pipe(wake) == 0);
    {
        // The inner scope destroys wire before the pipe it was given is closed.
        BusWire wire(wake[0], BusWire::Clock::now() + std::chrono::seconds(20));
        QCOMPARE(wire.open(bus.address()), answered);
    }
    ::close(wake[0]);
    ::close(wake[1]);
}

void TestBusWire::replyValues_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QString>("asString"); // "-" for none
    QTest::addColumn<int>("asBool");       // -1 for none

    const auto raw = [](const std::string& bytes) { return QByteArray::fromStdString(bytes); };
    QTest::newRow("a string") << "s" << raw(stringBody("unix:path=/a")) << false << "unix:path=/a"
                              << -1;
    QTest::newRow("a big-endian string")
        << "s" << raw(stringBody("abc", true)) << true << "abc" << -1;
    // Keeps the four length bytes and "a", while the length still promises 3 characters.
    QTest::newRow("a string longer than the body")
        << "s" << raw(stringBody("abc").substr(0, 5)) << false << "-" << -1;
    // The literal is split so that the "a" of "abc" is not read as another hex digit of the last
    // escape.
    QTest::newRow("a string length of 2^32 - 1") << "s"
                                                 << raw("\xff\xff\xff\xff"
                                                        "abc"s)
                                                 << false << "-" << -1;
    // The explicit size keeps the zero byte, at which a plain C string would stop.
    QTest::newRow("a body too short for a length")
        << "s" << QByteArray("\x01\x00", 2) << false << "-" << -1;
    QTest::newRow("true") << "b" << QByteArray("\x01\x00\x00\x00", 4) << false << "-" << 1;
    QTest::newRow("big-endian true")
        << "b" << QByteArray("\x00\x00\x00\x01", 4) << true << "-" << 1;
    QTest::newRow("false") << "b" << QByteArray(4, '\0') << false << "-" << 0;
    QTest::newRow("a boolean cut short") << "b" << QByteArray(3, '\0') << false << "-" << -1;
    // The same text gives a string but no boolean: the signature decides, not what the characters
    // say.
    QTest::newRow("a string where a boolean was asked")
        << "s" << raw(stringBody("1")) << false << "1" << -1;
    QTest::newRow("another signature") << "v" << raw(stringBody("abc")) << false << "-" << -1;
}

void TestBusWire::replyValues() {
    QFETCH(QString, signature);
    QFETCH(QByteArray, body);
    QFETCH(bool, bigEndian);
    QFETCH(QString, asString);
    QFETCH(int, asBool);

    const BusWire::Reply reply{signature.toStdString(), body.toStdString(), bigEndian};
    const std::optional<std::string> text = reply.asString();
    // An absent value becomes a marker that the table can hold. No row may therefore expect the
    // text "-" itself.
    QCOMPARE(text ? QString::fromStdString(*text) : QStringLiteral("-"), asString);
    const std::optional<bool> flag = reply.asBool();
    QCOMPARE(flag ? int{*flag} : -1, asBool);
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestBusWire)
#include "test_bus_wire.moc"
