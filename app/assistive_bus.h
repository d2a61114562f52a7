#pragma once

#include "app/bus_probe.h"
#include "app/bus_relay.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tempolumen::app {

// The buses serve the program for assistive technology only, and only where the desktop offers
// them. Qt would launch a session bus where there is none (dbus-launch --autolaunch), and waits
// on the main thread for each answer of a bus that is slow or silent, 25 s a call, its
// registration with a stopped registry included. So Qt is given no bus at first: a thread of this
// class asks the session bus for the accessibility bus and whether a reader wants it, then asks
// that bus and the registry on it whether they answer, while the program starts. Qt gets the
// buses back only if all of that answered by the time the first window is built, and then
// through relays of the program's own, one a bus, which cut Qt's connection to a bus that answered
// the check and then stalls Qt's own hello; the accessibility bridge's connection is opened here,
// before Qt's bridge would open its own. A failed round is tried again, each time a little later;
// buses that keep answering are given a moment to finish; a bus that falls silent costs the
// program its accessibility, and nothing else.
class AssistiveBus {
public:
    // Takes the addresses out of the environment and starts asking. Before any other thread.
    AssistiveBus();
    ~AssistiveBus();
    AssistiveBus(const AssistiveBus&) = delete;
    AssistiveBus& operator=(const AssistiveBus&) = delete;

    // Before the first window, after the application object: gives Qt the buses if they
    // answered, and opens the bridge's connection, waiting no longer than a relay lets a bus
    // keep silent; else stops asking. From here the relays' threads run until this object goes.
    void offer();

private:
    void ask();
    void stop();

    std::string session_;
    std::string accessibility_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::steady_clock::time_point lastWord_; // when a bus last said something
    bool done_ = false;
    bool usable_ = false;                       // the buses, the registry included, answered
    std::optional<BusProbe::Peer> sessionPeer_; // where the buses that answered listen
    std::optional<BusProbe::Peer> accessibilityPeer_;
    std::thread asking_;
    // Qt's ways to the buses: the session bus where it named the accessibility bus, and that one.
    std::optional<BusRelay> sessionRelay_;
    std::optional<BusRelay> accessibilityRelay_;
};

} // namespace tempolumen::app
