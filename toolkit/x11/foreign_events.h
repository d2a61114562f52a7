#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

namespace tempolumen::toolkit {

// What other X clients send the program's windows is not taken on trust. A synthetic
// ConfigureNotify (a window manager's word on where a window is) may move a top-level window,
// never resize it: its size stays the one the server has. Close requests and the other window
// manager protocols count only for top-level windows, not for the native windows inside them
// (a lamp's). Client messages of a type or protocol Qt does not know are dropped without a word.
class ForeignEventFilter final : public QAbstractNativeEventFilter {
public:
    ForeignEventFilter();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Messages of these types go on to Qt; the first is WM_PROTOCOLS.
    std::vector<std::uint32_t> known_;
    std::vector<std::uint32_t> protocols_;
};

} // namespace tempolumen::toolkit
