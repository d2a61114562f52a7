#pragma once

#include "engine/lamp_colour.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace tempolumen::engine {

inline constexpr int LampCount = 7;

// One lamp colour change: lamp 1 (leftmost) .. 7 gets a new colour.
struct LampAssignment {
    int lamp = 0;
    ColourValue colour = Dark;

    friend constexpr bool operator==(const LampAssignment&, const LampAssignment&) = default;
};

// The ordered changes of one beat; never more than four, so they live inline (no allocation on
// the beat path).
class BeatStep {
public:
    static constexpr std::size_t Capacity = 4;

    void push(LampAssignment assignment) {
        if (size_ == Capacity) {
            throw std::length_error("BeatStep holds at most four assignments");
        }
        items_[size_++] = assignment;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LampAssignment* begin() const { return items_.data(); }
    const LampAssignment* end() const { return items_.data() + size_; }
    const LampAssignment& operator[](std::size_t i) const {
        if (i >= size_) {
            throw std::out_of_range("BeatStep index out of range");
        }
        return items_[i];
    }

private:
    std::array<LampAssignment, Capacity> items_{};
    std::size_t size_ = 0;
};

} // namespace tempolumen::engine
