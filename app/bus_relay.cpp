#include "app/bus_relay.h"

#include "app/owned_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

namespace tempolumen::app {
namespace {

using Clock = std::chrono::steady_clock;

// What one direction holds before its source is read no more: messages of any size stream
// through, and a side that reads slowly holds up only the side that writes to it.
constexpr std::size_t MostQueued = 256 * 1024;
constexpr std::size_t ReadAtOnce = 64 * 1024; // on the relay thread's stack
// The kernel's most descriptors in one message (SCM_MAX_FD).
constexpr std::size_t MostDescriptors = 253;
constexpr std::size_t ControlSpace = CMSG_SPACE(MostDescriptors * sizeof(int));
// The client's last line of the authentication. libdbus waits for the bus's answer to each line
// before it sends the next, so what the bus sends after this line answers the hello.
constexpr char BeginLine[] = "\nBEGIN\r\n";
constexpr std::size_t BeginLength = sizeof BeginLine - 1;

// Bytes read in one go and the descriptors that came with them, which go on with the first of
// these bytes to be sent: the receiver's library ties them to the message they arrive in.
struct Chunk {
    std::vector<char> bytes;
    std::size_t sent = 0;
    std::vector<OwnedFd> descriptors;
};

// One direction of a connection.
struct Flow {
    std::deque<Chunk> queue;
    std::size_t queued = 0;
    bool ended = false; // its source has hung up

    bool full() const { return queued >= MostQueued; }
    // Its source has hung up and all it said has gone on: the connection is over.
    bool finished() const { return ended && queue.empty(); }
};

// A connection of the client's, and the one made for it to the bus.
struct Link {
    OwnedFd client;
    OwnedFd bus;
    Flow up;                      // what the client says to the bus
    Flow down;                    // what the bus says back
    std::string lastBytes = "\n"; // the client's, until its BEGIN line
    bool begun = false;           // the client has ended its authentication
    bool greeted = false;         // and the bus has answered since
    Clock::time_point lastWord;
};

enum class Io { Moved, Blocked, Ended, Failed };

// Reads what `from` has into the flow; *got is then what was read, as queued.
Io receive(int from, Flow& flow, std::string_view* got) {
    char buffer[ReadAtOnce];
    iovec where{buffer, sizeof buffer};
    alignas(cmsghdr) std::array<char, ControlSpace> control{};
    msghdr message{};
    message.msg_iov = &where;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t read = 0;
    do {
        read = ::recvmsg(from, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Blocked : Io::Failed;
    }
    std::vector<OwnedFd> descriptors;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            descriptors.emplace_back(fd);
        }
    }
    // A descriptor lost would hand every later one to the wrong message.
    if ((message.msg_flags & MSG_CTRUNC) != 0) {
        return Io::Failed;
    }
    if (read == 0) {
        return Io::Ended;
    }
    // Bytes without descriptors join the chunk ahead of them while none of it has gone: many
    // small reads make few chunks, and a chunk being sent stops growing.
    if (flow.queue.empty() || !descriptors.empty() || flow.queue.back().sent > 0) {
        flow.queue.emplace_back();
        flow.queue.back().descriptors = std::move(descriptors);
    }
    std::vector<char>& bytes = flow.queue.back().bytes;
    const auto size = static_cast<std::size_t>(read);
    bytes.insert(bytes.end(), buffer, buffer + size);
    flow.queued += size;
    *got = std::string_view(bytes.data() + bytes.size() - size, size); // until the flow changes
    return Io::Moved;
}

// Sends as much of the flow as `to` takes now.
Io send(int to, Flow& flow) {
    while (!flow.queue.empty()) {
        Chunk& chunk = flow.queue.front();
        iovec what{chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent};
        alignas(cmsghdr) std::array<char, ControlSpace> control{};
        msghdr message{};
        message.msg_iov = &what;
        message.msg_iovlen = 1;
        if (!chunk.descriptors.empty()) {
            const std::size_t size = chunk.descriptors.size() * sizeof(int);
            message.msg_control = control.data();
            message.msg_controllen = CMSG_SPACE(size);
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(size);
            for (std::size_t i = 0; i < chunk.descriptors.size(); ++i) {
                std::memcpy(CMSG_DATA(header) + i * sizeof(int), &chunk.descriptors[i].fd,
                            sizeof(int));
            }
        }
        ssize_t sent = 0;
        do {
            sent = ::sendmsg(to, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Blocked : Io::Failed;
        }
        chunk.descriptors.clear(); // the receiver holds copies of its own now
        chunk.sent += static_cast<std::size_t>(sent);
        flow.queued -= static_cast<std::size_t>(sent);
        if (chunk.sent == chunk.bytes.size()) {
            flow.queue.pop_front();
        }
    }
    return Io::Moved;
}

// What to wait for on a side: what it says while there is room for it, a chance to write what
// the other side said. A side that has hung up is not watched (its hang-up would be reported
// on every turn); its connection ends once what it said has gone on.
pollfd watch(const OwnedFd& side, const Flow& from, const Flow& to) {
    if (from.ended) {
        return {-1, 0, 0};
    }
    const short events =
        static_cast<short>((from.full() ? 0 : POLLIN) | (to.queue.empty() ? 0 : POLLOUT));
    return {side.fd, events, 0};
}

bool readable(short revents) {
    // A side that has hung up is read even where its flow is full: what is left is finite.
    return (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Until the client's BEGIN line has been seen: whether it is in what the client just said.
void lookForBegin(Link& link, std::string_view said) {
    if (link.begun) {
        return;
    }
    link.lastBytes.append(said);
    if (link.lastBytes.find(BeginLine) != std::string::npos) {
        link.begun = true;
        link.lastBytes.clear();
        return;
    }
    link.lastBytes.erase(0, link.lastBytes.size() - std::min(link.lastBytes.size(), BeginLength));
}

// Carries what each side has said to the other; false once the connection is over.
bool carryLink(Link& link, short clientEvents, short busEvents, Clock::time_point now) {
    std::string_view said;
    if (readable(clientEvents) && !link.up.ended) {
        switch (receive(link.client.fd, link.up, &said)) {
        case Io::Moved:
            lookForBegin(link, said);
            link.lastWord = now;
            break;
        case Io::Ended:
            link.up.ended = true;
            break;
        case Io::Failed:
            return false;
        case Io::Blocked:
            break;
        }
    }
    if (readable(busEvents) && !link.down.ended) {
        switch (receive(link.bus.fd, link.down, &said)) {
        case Io::Moved:
            link.greeted = link.greeted || link.begun;
            link.lastWord = now;
            break;
        case Io::Ended:
            link.down.ended = true;
            break;
        case Io::Failed:
            return false;
        case Io::Blocked:
            break;
        }
    }
    // A side that has hung up takes nothing more; what it said before still goes on.
    if ((!link.down.ended && send(link.bus.fd, link.up) == Io::Failed) ||
        (!link.up.ended && send(link.client.fd, link.down) == Io::Failed)) {
        return false;
    }
    return !link.up.finished() && !link.down.finished();
}

// Only this very process may connect: an abstract socket has no permissions of its own, and its
// name is listed for all to see in /proc/net/unix.
bool isThisProcess(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.pid == ::getpid() && peer.uid == ::geteuid();
}

} // namespace

BusRelay::BusRelay(const sockaddr_un& bus, socklen_t busLength,
                   std::chrono::milliseconds greetingSilence)
    : bus_(bus), busLength_(busLength), greetingSilence_(greetingSilence) {
    if (!listen()) {
        closeAll();
        return;
    }
    try {
        carrying_ = std::thread([this] { carry(); });
    } catch (const std::system_error&) {
        closeAll(); // no thread to spare (ulimit -u): no bus for the client, as with a silent one
    }
}

BusRelay::~BusRelay() {
    if (carrying_.joinable()) {
        ssize_t written = 0;
        do {
            written = ::write(wake_[1], "x", 1);
        } while (written < 0 && errno == EINTR);
        carrying_.join();
    }
    closeAll();
}

bool BusRelay::listen() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        return false;
    }
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        return false;
    }
    // The random part keeps two instances apart and one taken name from stopping this one.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::array<unsigned char, 16> random{};
        if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
            static_cast<ssize_t>(random.size())) {
            return false;
        }
        std::string name = "tempolumen-bus-";
        for (const unsigned char byte : random) {
            std::array<char, 3> digits{};
            std::snprintf(digits.data(), digits.size(), "%02x", byte);
            name += digits.data();
        }
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::memcpy(where.sun_path + 1, name.data(), name.size()); // sun_path[0] '\0': abstract
        // As libdbus connects: the name's own length, no terminating '\0'.
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&where), length) == 0) {
            if (::listen(listener_, 16) != 0) {
                return false;
            }
            address_ = "unix:abstract=" + name;
            return true;
        }
        if (errno != EADDRINUSE) {
            return false;
        }
    }
    return false;
}

void BusRelay::closeAll() {
    for (int* fd : {&wake_[0], &wake_[1], &listener_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    if (!carrying_.joinable()) {
        address_.clear();
    }
}

void BusRelay::carry() {
    std::vector<Link> links;
    std::vector<pollfd> watched;
    int listener = listener_;
    for (;;) {
        watched.clear();
        watched.push_back({wake_[0], POLLIN, 0});
        watched.push_back({listener, POLLIN, 0});
        Clock::time_point now = Clock::now();
        int timeout = -1;
        for (const Link& link : links) {
            watched.push_back(watch(link.client, link.up, link.down));
            watched.push_back(watch(link.bus, link.down, link.up));
            if (!link.greeted) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    link.lastWord + greetingSilence_ - now);
                const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                    0, std::min<std::chrono::milliseconds::rep>(left.count(), 60000)));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // every connection closed with the links: the clients fail at once
        }
        if (watched[0].revents != 0) {
            return;
        }
        now = Clock::now();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            const bool carried =
                carryLink(link, watched[2 + 2 * i].revents, watched[3 + 2 * i].revents, now);
            // Not yet greeted: the client waits on the bus, so a silence is the bus's.
            if (carried && (link.greeted || now - link.lastWord < greetingSilence_)) {
                if (kept != i) {
                    links[kept] = std::move(link);
                }
                ++kept;
            }
        }
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(kept), links.end());
        if (watched[1].revents == 0) {
            continue;
        }
        for (;;) {
            OwnedFd client(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (client.fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    // Out of descriptors: no more connections, rather than a thread that
                    // spins on one it cannot take.
                    listener = -1;
                }
                break;
            }
            if (!isThisProcess(client.fd)) {
                continue; // refused: closed at once
            }
            OwnedFd bus(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (bus.fd < 0 ||
                ::connect(bus.fd, reinterpret_cast<const sockaddr*>(&bus_), busLength_) != 0) {
                continue; // the client finds its connection closed, and fails at once
            }
            Link link;
            link.client = std::move(client);
            link.bus = std::move(bus);
            link.lastWord = now;
            links.push_back(std::move(link));
        }
    }
}

} // namespace tempolumen::app
