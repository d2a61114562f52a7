#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tempolumen::app {

// Just enough of a D-Bus client to learn whether a bus answers, without ever waiting on it: it
// speaks over a unix socket (the only kind a desktop offers locally), authenticates as the
// process's user and makes method calls, each bounded by a deadline, and gives up at once when
// its wake descriptor becomes readable. It starts nothing: addresses that would launch a
// process (autolaunch:, unixexec:) are not tried, and no call may start a service.
class BusWire {
public:
    using Clock = std::chrono::steady_clock;

    // One method call, with at most one string argument.
    struct Call {
        std::string destination;
        std::string path;
        std::string interface;
        std::string member;
        std::optional<std::string> argument;
    };
    // A method's return: its signature and body, as the bus sent them.
    struct Reply {
        std::string signature;
        std::string body;
        bool bigEndian = false;

        std::optional<bool> asBool() const;
        std::optional<std::string> asString() const;
    };

    // heard, if given, is set once the bus has sent anything back: it is there and answers.
    BusWire(int wakeFd, Clock::time_point deadline, std::atomic<bool>* heard = nullptr);
    ~BusWire();
    BusWire(const BusWire&) = delete;
    BusWire& operator=(const BusWire&) = delete;

    // Connects to the first address of the list that takes the connection and authenticates,
    // and says hello to the bus. False when none does in time.
    bool open(const std::string& addresses);
    // The method's return, or nothing for an error reply, a broken connection or the deadline.
    std::optional<Reply> call(const Call& call);

    // The bytes of a method call as the wire carries them (little-endian).
    static std::string marshal(std::uint32_t serial, const Call& call);

private:
    bool connectTo(const std::string& address);
    bool authenticate();
    bool sendAll(const std::string& bytes);
    // Reads more bytes into in_; false on the deadline, a wake, or a closed connection.
    bool receiveMore();
    bool wait(short events);

    int wakeFd_;
    Clock::time_point deadline_;
    std::atomic<bool>* heard_;
    int fd_ = -1;
    std::uint32_t serial_ = 0;
    std::string in_;
};

} // namespace tempolumen::app
