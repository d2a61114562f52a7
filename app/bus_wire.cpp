/*
 * Speaks the client side of the D-Bus protocol over a non-blocking unix socket. Opening walks an
 * address list, connects, authenticates and sends Hello; after that each call marshals a request,
 * sends it and reads messages until the one answering its serial arrives. Sending and receiving
 * share one wait, which watches the socket and the wake descriptor against a single deadline, so
 * that deadline covers the whole life of the object and not each step. Received bytes gather in
 * in_, from which the handshake line and then whole messages are cut off the front.
 */
#include "app/bus_wire.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tempolumen::app {
namespace {

constexpr char MethodCall = 1;
constexpr char MethodReturn = 2;
constexpr char NoAutoStart = 0x2;
constexpr std::size_t MessageLimit = 1 << 20; // far more than any reply asked for here

void pad(std::string& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0) {
        bytes.push_back('\0');
    }
}

void putU32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// Rounds up to the next multiple: aligned(125, 8) is 132 / 8 * 8 = 128, and an offset already on a
// multiple stays put.
std::size_t aligned(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

// Builds the value from its most significant byte down, so little-endian bytes are read last to
// first: 10 01 00 00 (hex) gives 0x110, or 272. Nothing is returned when fewer than four bytes
// remain at the offset.
std::optional<std::uint32_t> getU32(const std::string& bytes, std::size_t at, bool bigEndian) {
    if (at + 4 > bytes.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The socket of one address ("unix:path=/run/user/1000/bus,guid=..."), with %xx undone.
std::optional<std::string> unixSocketName(const std::string& address) {
    const std::string prefix = "unix:";
    if (address.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt; // tcp, autolaunch, unixexec, ...: not a local socket to try
    }
    std::size_t at = prefix.size();
    while (at < address.size()) {
        // With no further comma find gives npos, which min turns into the end of the address, so
        // the last pair needs no case of its own.
        const std::size_t end = std::min(address.find(',', at), address.size());
        const std::string pair = address.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        at = end + 1;
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = pair.substr(0, equals);
        std::string value;
        for (std::size_t i = equals + 1; i < pair.size(); ++i) {
            // An escape counts only if both digits lie inside the pair and are hexadecimal:
            // "a%20b" becomes "a b", while "%zz" or a trailing "%2" is kept as written.
            const int high = i + 2 < pair.size() && pair[i] == '%' ? hexDigit(pair[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(pair[i + 2]) : -1;
            if (low >= 0) {
                value.push_back(static_cast<char>(high * 16 + low));
                i += 2;
            } else {
                value.push_back(pair[i]);
            }
        }
        if (key == "path") {
            return value;
        }
        if (key == "abstract") {
            // A leading zero byte is how Linux marks an abstract socket name; connectTo tells the
            // two kinds apart by it.
            return std::string(1, '\0') + value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> BusWire::Reply::asBool() const {
    if (signature != "b") {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> value = getU32(body, 0, bigEndian);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

std::optional<std::string> BusWire::Reply::asString() const {
    const std::optional<std::uint32_t> length = getU32(body, 0, bigEndian);
    // The length comes from the peer, so it is checked against the body before use; widening it
    // first keeps the addition from wrapping around at 32 bits.
    if (signature != "s" || !length || 4 + std::size_t{*length} > body.size()) {
        return std::nullopt;
    }
    return body.substr(4, *length);
}

BusWire::BusWire(int wakeFd, Clock::time_point deadline, std::atomic<bool>* heard)
    : wakeFd_(wakeFd), deadline_(deadline), heard_(heard) {}

BusWire::~BusWire() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Hello shows the layout: its four fields end at 30, 61, 78 and 109, each but the first starting
// at the next multiple of 8. The fixed part makes that 125 bytes, and padding brings the message
// to 128, where a body would begin.
std::string BusWire::marshal(std::uint32_t serial, const Call& call) {
    std::string fields;
    const auto field = [&fields](char code, char type, const std::string& value) {
        pad(fields, 8); // the fields start at offset 16, so offsets here align as in the message
        fields.push_back(code);
        fields.push_back(1);
        fields.push_back(type);
        fields.push_back('\0');
        // A signature has a one-byte length and so needs no alignment; strings and paths have a
        // four-byte length on a multiple of 4.
        if (type == 'g') {
            fields.push_back(static_cast<char>(value.size()));
        } else {
            pad(fields, 4);
            putU32(fields, static_cast<std::uint32_t>(value.size()));
        }
        fields += value;
        fields.push_back('\0');
    };
    field(1, 'o', call.path);
    field(2, 's', call.interface);
    field(3, 's', call.member);
    field(6, 's', call.destination);
    std::string body;
    if (call.argument) {
        field(8, 'g', "s");
        putU32(body, static_cast<std::uint32_t>(call.argument->size()));
        body += *call.argument;
        body.push_back('\0');
    }
    std::string message = {'l', MethodCall, NoAutoStart, 1};
    putU32(message, static_cast<std::uint32_t>(body.size()));
    putU32(message, serial);
    // Taken before the padding is added: the length field counts the header fields without the gap
    // that follows them.
    putU32(message, static_cast<std::uint32_t>(fields.size()));
    message += fields;
    pad(message, 8);
    return message + body;
}

// True when the socket is worth trying again, false on the deadline, a wake or a poll failure. The
// time left is worked out anew on each turn, so interrupting signals cannot stretch the deadline.
bool BusWire::wait(short events) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // The wake wins even if the socket is ready too. Its byte is never read here, so every
        // later wait on the same descriptor gives up as well.
        if (ready <= 0 || fds[1].revents != 0) {
            return false;
        }
        // A hang-up or error counts as ready: the next send or recv then reports what happened.
        return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

bool BusWire::sendAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the bus into an error return instead of
        // SIGPIPE. A partial send moves the offset on and the loop sends the rest.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!wait(POLLOUT)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool BusWire::receiveMore() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            in_.append(buffer, static_cast<std::size_t>(n));
            if (heard_ != nullptr) {
                *heard_ = true;
            }
            // Checked after appending, so this bounds everything buffered, whatever lengths a
            // message claims.
            return in_.size() <= MessageLimit;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (!wait(POLLIN)) {
            return false;
        }
    }
}

bool BusWire::connectTo(const std::string& address) {
    const std::optional<std::string> name = unixSocketName(address);
    sockaddr_un where{};
    // The strict comparison leaves room for a path's terminating zero, which the zeroed structure
    // already supplies.
    if (!name || name->empty() || name->size() >= sizeof where.sun_path) {
        return false;
    }
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path, name->data(), name->size());
    // A path is counted with its terminator. An abstract name is not, because there every counted
    // byte is part of the name and an extra zero would name another socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name->size() +
                                               ((*name)[0] == '\0' ? 0 : 1));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&where), length) == 0) {
        return true;
    }
    if (errno == EINPROGRESS || errno == EAGAIN) {
        int error = 0;
        socklen_t size = sizeof error;
        return wait(POLLOUT) && ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
               error == 0;
    }
    return false;
}

bool BusWire::authenticate() {
    static const char hex[] = "0123456789abcdef";
    std::string uid;
    // The user id goes out as the hex codes of its decimal digits: 1000 becomes "31303030".
    for (const char digit : std::to_string(::geteuid())) {
        uid.push_back(hex[(digit >> 4) & 0xf]);
        uid.push_back(hex[digit & 0xf]);
    }
    if (!sendAll(std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n")) {
        return false;
    }
    std::size_t end = std::string::npos;
    while ((end = in_.find("\r\n")) == std::string::npos) {
        // A peer that sends over 512 bytes without ending the line is given up.
        if (in_.size() > 512 || !receiveMore()) {
            return false;
        }
    }
    const bool accepted = in_.compare(0, 3, "OK ") == 0;
    // Removes the answer line, so that in_ starts at a message boundary when call first parses it.
    in_.erase(0, end + 2);
    return accepted && sendAll("BEGIN\r\n");
}

bool BusWire::open(const std::string& addresses) {
    std::size_t at = 0;
    while (at <= addresses.size()) {
        const std::size_t end = std::min(addresses.find(';', at), addresses.size());
        const std::string address = addresses.substr(at, end - at);
        at = end + 1;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        // Leftover bytes and serials belong to the previous connection and would confuse the
        // parsing of the next.
        in_.clear();
        serial_ = 0;
        if (connectTo(address) && authenticate()) {
            // Hello must be the first call on a bus connection. The first address that
            // authenticates decides the result: if Hello fails there, later addresses are not
            // tried.
            return call({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "Hello", std::nullopt})
                .has_value();
        }
    }
    return false;
}

std::optional<BusWire::Reply> BusWire::call(const Call& call) {
    // Incremented before use, so the first serial is 1; D-Bus does not allow zero.
    const std::uint32_t serial = ++serial_;
    if (fd_ < 0 || !sendAll(marshal(serial, call))) {
        return std::nullopt;
    }
    for (;;) {
        // A whole message: the fixed part, the header fields, padding, the body.
        while (in_.size() < 16) {
            if (!receiveMore()) {
                return std::nullopt;
            }
        }
        const bool bigEndian = in_[0] == 'B';
        if (!bigEndian && in_[0] != 'l') {
            return std::nullopt;
        }
        const std::uint32_t bodyLength = *getU32(in_, 4, bigEndian);
        const std::uint32_t fieldsLength = *getU32(in_, 12, bigEndian);
        if (bodyLength > MessageLimit || fieldsLength > MessageLimit) {
            return std::nullopt;
        }
        const std::size_t fieldsEnd = 16 + std::size_t{fieldsLength};
        // With 109 bytes of fields and a body of 4, the fields end at 125, the body starts at 128
        // and the message takes 132.
        const std::size_t total = aligned(fieldsEnd, 8) + bodyLength;
        while (in_.size() < total) {
            if (!receiveMore()) {
                return std::nullopt;
            }
        }
        const char type = in_[1];
        std::optional<std::uint32_t> replyTo;
        std::string signature;
        std::size_t at = 16;
        while (at < fieldsEnd) {
            at = aligned(at, 8);
            if (at + 3 > fieldsEnd) {
                return std::nullopt;
            }
            const char code = in_[at];
            const auto typeLength = static_cast<unsigned char>(in_[at + 1]);
            if (typeLength != 1) {
                return std::nullopt; // header fields hold single basic types only
            }
            const char valueType = in_[at + 2];
            at += 4;
            if (valueType == 'u') {
                at = aligned(at, 4);
                if (code == 5) {
                    replyTo = getU32(in_, at, bigEndian);
                }
                at += 4;
            } else if (valueType == 's' || valueType == 'o') {
                at = aligned(at, 4);
                const std::optional<std::uint32_t> length = getU32(in_, at, bigEndian);
                if (!length) {
                    return std::nullopt;
                }
                // Skips the length, the text and its terminator. An overlong length carries the
                // offset past the fields, which ends the loop.
                at += 4 + std::size_t{*length} + 1;
            } else if (valueType == 'g') {
                if (at >= fieldsEnd) {
                    return std::nullopt;
                }
                const auto length = static_cast<unsigned char>(in_[at]);
                if (code == 8) {
                    signature = in_.substr(at + 1, length);
                }
                at += 1 + std::size_t{length} + 1;
            } else {
                return std::nullopt;
            }
        }
        std::string body = in_.substr(aligned(fieldsEnd, 8), bodyLength);
        // Cuts off exactly one message; bytes of the next one may already be behind it and must
        // stay.
        in_.erase(0, total);
        // A message without a reply serial leaves replyTo empty, which equals no serial, so it is
        // passed over.
        if (replyTo == serial) {
            if (type != MethodReturn) {
                return std::nullopt; // an error: no such name, no such method
            }
            return Reply{signature, std::move(body), bigEndian};
        }
        // A signal (NameAcquired after Hello) or someone else's message: read on.
    }
}

} // namespace tempolumen::app
