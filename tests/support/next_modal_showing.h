#pragma once

#include "toolkit/forms/tform.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace tempolumen::test {

// Acts inside the next modal showing (ShowModal) of a window. Armed before the input that shows the
// window, it runs `whileUp` from within the window's own modal loop, once the window is up, modal
// and active (keys sent to the focus then reach it; activation comes as an event of its own, which
// a slow machine may deliver late). A showing that never came fails the running test when the
// helper ends, unless it was cancelled.
class NextModalShowing {
public:
    NextModalShowing(toolkit::TForm& window, std::function<void()> whileUp);
    ~NextModalShowing();
    NextModalShowing(const NextModalShowing&) = delete;
    NextModalShowing& operator=(const NextModalShowing&) = delete;
    NextModalShowing(NextModalShowing&&) = delete;
    NextModalShowing& operator=(NextModalShowing&&) = delete;

    bool came() const { return came_; }
    bool pending() const { return !came_ && !cancelled_; }
    // No showing is expected any more: it ended before its loop turned, or the test knows it
    // will not come.
    void cancel();

private:
    void poll();

    QPointer<toolkit::TForm> window_;
    QByteArray failure_;
    std::function<void()> whileUp_;
    // Polls from the event loop, so that it also runs inside the window's modal loop.
    QTimer timer_;
    bool came_ = false;
    bool cancelled_ = false;
};

} // namespace tempolumen::test
