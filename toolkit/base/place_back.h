#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tempolumen::toolkit {

class WindowManager;

// Brings a window made or shown anew back to its old outer place once the manager has placed
// it, by its own policy or where it was asked, offset by its frame or not, in one step or in
// several while it settles the window. A manager may take a requested place for the client's
// or for its frame's (or its shadow's): the first request moves the window by how far it is off,
// and where that lands off again, the second one asks for the place that the first one showed
// to come out right. Deletes itself once the window has settled, or when the window goes.
class PlaceBack final : public QObject {
    Q_OBJECT
public:
    static void whenShown(WindowManager& manager, QWidget& window, QPoint outer,
                          std::function<void()> placed = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceBack(WindowManager& manager, QWidget& window, QPoint outer, std::function<void()> placed);
    // One look at where the window is, and a request where the manager has put it off.
    void correct();
    void notePlaced();
    void finish();

    WindowManager& manager_;
    QPointer<QWidget> window_;
    QPoint outer_;
    std::optional<QPoint> asked_; // the client place last asked for
    QPoint askedFrom_;            // the outer place it was at then
    int requests_ = 0;
    std::function<void()> placed_;
    bool finished_ = false;
    QTimer settle_;
    QTimer look_;
};

} // namespace tempolumen::toolkit
