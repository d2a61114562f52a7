/*
 * Drives one sd-bus connection by hand, so that the waiting is done in a poll bounded by the
 * deadline and the wake descriptor. Connecting and asking both start work without blocking, then
 * turn the same loop until their condition holds or it gives up. Replies are parked by a callback
 * in vectors local to the asking method, and read only once the loop has ended. A connection has
 * to be opened first: without one, no call is sent and the replies come back empty.
 */
#include "app/bus_probe.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <utility>

namespace tempolumen::app {
namespace {

// Only a local socket is tried: the one kind a desktop offers, and one that starts nothing.
bool isUnixSocket(const std::string& address) {
    return address.compare(0, 5, "unix:") == 0;
}

// sd_bus_get_timeout() gives an absolute CLOCK_MONOTONIC time in microseconds, so this has to read
// the same clock in the same unit.
std::uint64_t monotonicMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Runs inside sd_bus_process(), for error replies too. The library drops its own reference after
// the callback, so one is taken here, and askAll() releases it.
int keepReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    *static_cast<sd_bus_message**>(userdata) = sd_bus_message_ref(reply);
    return 0;
}

// Drops one reference at the end of the scope; null is accepted, as for a call without a reply. A
// copy would drop it twice.
struct MessageRef {
    sd_bus_message* message;
    ~MessageRef() { sd_bus_message_unref(message); }
};

} // namespace

BusProbe::BusProbe(int wakeFd, Clock::time_point deadline, std::function<void()> heard)
    : wakeFd_(wakeFd), deadline_(deadline), heard_(std::move(heard)) {}

BusProbe::~BusProbe() {
    sd_bus_close_unref(bus_); // closes without flushing: nothing is waited for here either
}

template <typename Done> bool BusProbe::runUntil(Done done) {
    for (;;) {
        // Asked before the deadline is, so an answer handled in the last turn still counts.
        if (done()) {
            return true;
        }
        // Checked on every turn: a bus that sends without end must not keep the check here.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        pollfd wake{wakeFd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wake, 1, 0) != 0) {
            return false;
        }
        const int processed = sd_bus_process(bus_, nullptr);
        if (processed < 0) {
            return false;
        }
        if (processed > 0) {
            continue; // more may be queued already
        }
        const int events = sd_bus_get_events(bus_);
        std::uint64_t until = UINT64_MAX;
        if (events < 0 || sd_bus_get_timeout(bus_, &until) < 0) {
            return false;
        }
        long long timeout = left.count();
        if (until != UINT64_MAX) {
            // Rounded up, or poll would return just short of the library's timer and spin: 1000 µs
            // left give 1 ms, 1001 give 2, a time already past gives 0.
            const std::uint64_t now = monotonicMicroseconds();
            timeout = std::min<long long>(
                timeout, until > now ? static_cast<long long>((until - now + 999) / 1000) : 0);
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(events), 0},
                         {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(timeout)) < 0 && errno != EINTR) {
            return false;
        }
        // Only incoming data counts as a word from the bus, not room to write. After an
        // interrupted poll revents is still 0.
        if ((fds[0].revents & POLLIN) != 0 && heard_) {
            heard_();
        }
    }
}

// Splits as open() does: "autolaunch:;unix:path=/a" is refused at 0, then accepted at 12. An empty
// list is one empty piece, and gives false.
bool BusProbe::triesAny(const std::string& addresses) {
    for (std::size_t at = 0; at <= addresses.size();) {
        const std::size_t end = std::min(addresses.find(';', at), addresses.size());
        if (isUnixSocket(addresses.substr(at, end - at))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// sd_bus_start() only begins the connection; the loop carries it through authentication and hello
// until it is ready. All addresses share the one deadline. After a failure bus_ is null again.
bool BusProbe::open(const std::string& addresses) {
    std::size_t at = 0;
    while (at <= addresses.size()) {
        const std::size_t end = std::min(addresses.find(';', at), addresses.size());
        const std::string address = addresses.substr(at, end - at);
        at = end + 1;
        bus_ = sd_bus_close_unref(bus_);
        if (!isUnixSocket(address) || sd_bus_new(&bus_) < 0) {
            continue;
        }
        // With file descriptors offered, a bus that does not agree to them would cost a round
        // trip more; the check sends none.
        if (sd_bus_set_address(bus_, address.c_str()) >= 0 && sd_bus_set_bus_client(bus_, 1) >= 0 &&
            sd_bus_negotiate_fds(bus_, 0) >= 0 && sd_bus_start(bus_) >= 0 &&
            runUntil([this] { return sd_bus_is_ready(bus_) > 0; })) {
            return true;
        }
    }
    bus_ = sd_bus_close_unref(bus_);
    return false;
}

// On success the caller owns the slot in *pending. The time left must be above zero, since sd-bus
// takes a timeout of 0 as its long default.
bool BusProbe::send(const Call& call, sd_bus_message** reply, sd_bus_slot** pending) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
    sd_bus_message* message = nullptr;
    if (bus_ == nullptr || left.count() <= 0 ||
        sd_bus_message_new_method_call(bus_, &message, call.destination.c_str(), call.path.c_str(),
                                       call.interface.c_str(), call.member.c_str()) < 0) {
        return false;
    }
    const MessageRef sent{message};
    return sd_bus_message_set_auto_start(message, call.mayStartService ? 1 : 0) >= 0 &&
           std::none_of(call.arguments.begin(), call.arguments.end(),
                        [message](const auto& text) {
                            return sd_bus_message_append_basic(message, 's', text.c_str()) < 0;
                        }) &&
           sd_bus_call_async(bus_, pending, message, keepReply, reply,
                             static_cast<std::uint64_t>(left.count())) >= 0;
}

std::vector<BusProbe::Reply> BusProbe::askAll(const std::vector<Call>& calls) {
    // Never resized while calls are pending: the library holds the address of each element for
    // keepReply().
    std::vector<sd_bus_message*> received(calls.size(), nullptr);
    std::vector<sd_bus_slot*> pending(calls.size(), nullptr);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!send(calls[i], &received[i], &pending[i])) {
            // A null slot marks a call that was not sent, so the loop below does not wait for it.
            pending[i] = sd_bus_slot_unref(pending[i]);
        }
    }
    // The result is not needed: replies that came before a deadline or a wake are still read.
    runUntil([&] {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (pending[i] != nullptr && received[i] == nullptr) {
                return false;
            }
        }
        return true;
    });
    std::vector<Reply> replies(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        sd_bus_slot_unref(pending[i]); // a call still waiting is forgotten with it
        const MessageRef reply{received[i]};
        if (reply.message == nullptr ||
            sd_bus_message_is_method_error(reply.message, nullptr) > 0) {
            continue;
        }
        Reply& read = replies[i];
        read.returned = true;
        // An int, not a bool: sd-bus writes a whole int for type "b".
        int flag = 0;
        if (sd_bus_message_rewind(reply.message, 1) >= 0 &&
            sd_bus_message_read(reply.message, "b", &flag) > 0) {
            read.boolean = flag != 0;
        }
        const char* text = nullptr;
        if (sd_bus_message_rewind(reply.message, 1) >= 0 &&
            sd_bus_message_read(reply.message, "s", &text) > 0) {
            // Copied, because the text lies inside the message, which is released at the end of
            // this turn.
            read.text = std::string(text);
        }
        if (sd_bus_message_rewind(reply.message, 1) >= 0 &&
            sd_bus_message_read(reply.message, "v", "b", &flag) > 0) {
            read.property = flag != 0;
        }
    }
    return replies;
}

BusProbe::Reply BusProbe::ask(const Call& call) {
    return askAll({call}).front();
}

// The length is kept with the address because an abstract name has no terminator. One longer than
// the structure was cut short by the kernel, and is refused.
std::optional<BusProbe::Peer> BusProbe::peer() const {
    Peer peer;
    peer.length = sizeof peer.address;
    const int fd = bus_ == nullptr ? -1 : sd_bus_get_fd(bus_);
    if (fd < 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer.address), &peer.length) != 0 ||
        peer.address.sun_family != AF_UNIX || peer.length > sizeof peer.address) {
        return std::nullopt;
    }
    return peer;
}

} // namespace tempolumen::app
