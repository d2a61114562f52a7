#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tempolumen::app {

// The session bus serves the program for assistive technology only, and only where the desktop
// offers one (DBUS_SESSION_BUS_ADDRESS set). Qt would otherwise launch a bus where there is
// none (dbus-launch --autolaunch) and wait for each answer of one that does not answer, 25 s a
// call, before the first window shows. So Qt is given no bus at first; a thread asks the
// desktop's buses (the session bus, and the accessibility bus it names) whether they answer,
// while the program starts, and Qt gets the addresses back only if they all did by the time the
// first window is built (a bus that has begun to answer by then is given a moment to finish). A
// bus that does not answer costs the program its accessibility, and nothing else.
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
    std::atomic<bool> heard_ = false;    // the bus has said something
    std::atomic<bool> answered_ = false; // and everything asked
    bool done_ = false;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::thread asking_;
};

} // namespace tempolumen::app
