#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tempolumen::app {

// The session bus serves the program for assistive technology only, and only where the desktop
// offers one (DBUS_SESSION_BUS_ADDRESS set). Qt would otherwise launch a bus where there is
// none (dbus-launch --autolaunch) and wait for each answer of one that does not answer, 25 s a
// call, before the first window shows. So Qt is given no bus at first; a thread asks the
// desktop's buses (the session bus, and the accessibility bus it names) whether they answer,
// while the program starts, and Qt gets the addresses back only if they all did by the time the
// first window is built. A bus that answers late or never costs the program its accessibility,
// and nothing else.
class AssistiveBus {
public:
    // Takes the addresses out of the environment and starts asking. Before any other thread.
    AssistiveBus();
    ~AssistiveBus();
    AssistiveBus(const AssistiveBus&) = delete;
    AssistiveBus& operator=(const AssistiveBus&) = delete;

    // Before the first window: gives Qt the buses if they answered; else stops asking.
    void offer();

private:
    void stop();

    std::string session_;
    std::string accessibility_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> done_ = false;
    std::atomic<bool> answered_ = false;
    std::thread asking_;
};

} // namespace tempolumen::app
