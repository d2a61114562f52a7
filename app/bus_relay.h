#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>

namespace tempolumen::app {

// Qt connects to a bus on the main thread, and libdbus waits up to 25 s there for the bus to
// answer the connection's hello: no bound on that wait is offered to a caller. So Qt is handed a
// socket of the program's own instead, and a thread of this class carries each connection made
// to it on to the bus, byte for byte, passed descriptors included. Until the bus has answered the
// connection's hello, a silence longer than the bound closes the connection, and libdbus fails
// at once; a greeted connection is carried with no timer at all, however quiet it stays.
class BusRelay {
public:
    // Listens for this process alone and carries its connections to the bus listening at `bus`
    // (a unix socket address as getpeername() gives it). address() is empty where no socket or
    // thread could be had.
    BusRelay(const sockaddr_un& bus, socklen_t busLength,
             std::chrono::milliseconds greetingSilence);
    // Wakes the thread and joins it; every connection is closed with it.
    ~BusRelay();
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // The D-Bus address of the socket to connect to.
    const std::string& address() const { return address_; }

private:
    bool listen();
    void carry();
    void closeAll();

    sockaddr_un bus_;
    socklen_t busLength_;
    std::chrono::milliseconds greetingSilence_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::string address_;
    std::thread carrying_;
};

} // namespace tempolumen::app
