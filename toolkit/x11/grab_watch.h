#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace tempolumen::toolkit {

// Waits for the sign that the window manager took a request to move a window by the keyboard:
// it grabs the keyboard from the window, or puts a window of its own under the pointer. No word
// comes from a manager that drops the request; after a short while without the sign,
// `otherwise` runs. Deletes itself when done.
class GrabWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static void start(std::uint32_t window, std::function<void()> otherwise);
    ~GrabWatch() override;
    Q_DISABLE_COPY_MOVE(GrabWatch)

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    GrabWatch(std::uint32_t window, std::function<void()> otherwise);

    std::uint32_t window_;
    std::function<void()> otherwise_;
    QTimer patience_;
};

} // namespace tempolumen::toolkit
