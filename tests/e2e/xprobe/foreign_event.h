#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

// Sends a window the events any other client may send it, on a connection of its own.
class ForeignEvent {
public:
    // Connects to the display in $DISPLAY; sends nothing yet.
    ForeignEvent();
    ~ForeignEvent();
    ForeignEvent(const ForeignEvent&) = delete;
    ForeignEvent& operator=(const ForeignEvent&) = delete;

    bool connected() const;
    // A synthetic ConfigureNotify that says the window is at X,Y with size W x H.
    bool configure(std::uint32_t window, int x, int y, int width, int height);
    // `count` client messages of the type named `type`, the first datum the atom named `datum`
    // (none when empty).
    bool message(std::uint32_t window, const std::string& type, const std::string& datum,
                 int count);

private:
    std::uint32_t atom(const std::string& name);
    bool sent(unsigned int sequence);

    xcb_connection_t* connection_ = nullptr;
};
