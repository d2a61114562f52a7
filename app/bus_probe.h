#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace tempolumen::app {

// Learns whether a bus answers, without ever waiting on it: one connection to a bus, each call
// bounded by a deadline, given up at once when the wake descriptor becomes readable. It starts
// nothing: addresses that would launch a process (autolaunch:, unixexec:) are refused before
// the library sees them, and its calls start no service unless a call says so.
class BusProbe {
public:
    using Clock = std::chrono::steady_clock;

    // One method call, with string arguments only.
    struct Call {
        std::string destination;
        std::string path;
        std::string interface;
        std::string member;
        std::vector<std::string> arguments;
        bool mayStartService = false;
    };

    // heard, if given, is called each time the bus has sent something: it is there, and busy.
    BusProbe(int wakeFd, Clock::time_point deadline, std::function<void()> heard = {});
    ~BusProbe();
    BusProbe(const BusProbe&) = delete;
    BusProbe& operator=(const BusProbe&) = delete;

    // Whether the list holds an address that open() would try at all.
    static bool triesAny(const std::string& addresses);
    // Connects to the first address of the list that takes the connection, authenticates and
    // says hello to the bus. False when none does in time.
    bool open(const std::string& addresses);
    // What a method returned, read each way the check asks for; all empty where it did not
    // return (an error reply, a broken connection, the deadline).
    struct Reply {
        bool returned = false;
        std::optional<bool> boolean;
        std::optional<std::string> text;
        std::optional<bool> property; // a variant holding a boolean
    };
    Reply ask(const Call& call);
    // Where the bus that open() reached listens, as the kernel names the peer: the very bus that
    // answered, without the address list read again.
    struct Peer {
        sockaddr_un address{};
        socklen_t length = 0;
    };
    std::optional<Peer> peer() const;
    // Sends all the calls at once and waits for every reply: one round trip for them all.
    std::vector<Reply> askAll(const std::vector<Call>& calls);

private:
    bool send(const Call& call, sd_bus_message** reply, sd_bus_slot** pending);
    // Runs the connection until done() holds; false on the deadline, a wake or a broken bus.
    template <typename Done> bool runUntil(Done done);

    int wakeFd_;
    Clock::time_point deadline_;
    std::function<void()> heard_;
    sd_bus* bus_ = nullptr;
};

} // namespace tempolumen::app
