/*
 * Holds one descriptor and closes it exactly once: a move leaves -1 in the source, which reset()
 * passes over.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace tempolumen::app {

// A descriptor closed with its owner.
struct OwnedFd {
    int fd = -1;

    OwnedFd() = default;
    explicit OwnedFd(int owned) : fd(owned) {}
    OwnedFd(OwnedFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        // Without this test a self-move would close the descriptor and be left with -1.
        if (this != &other) {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { reset(); }

    void reset() {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
    }
};

} // namespace tempolumen::app
