/*
 * Polls from a timer until the window is up, modal and active, then runs the callback a single
 * time. The destructor fails the test if that moment neither came nor was cancelled.
 */
#include "tests/support/next_modal_showing.h"

#include <QTest>

namespace tempolumen::test {

// The failure text is built now, because the window may be gone by the time the destructor needs
// it.
NextModalShowing::NextModalShowing(toolkit::TForm& window, std::function<void()> whileUp)
    : window_(&window), failure_("no modal showing of " + window.objectName().toUtf8() + " came"),
      whileUp_(std::move(whileUp)) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

NextModalShowing::~NextModalShowing() {
    timer_.stop();
    // One failure per test is enough: a test that failed already may never have shown it.
    if (pending() && !QTest::currentTestFailed()) {
        QTest::qFail(failure_.constData(), __FILE__, __LINE__);
    }
}

void NextModalShowing::cancel() {
    cancelled_ = true;
    timer_.stop();
}

void NextModalShowing::poll() {
    if (window_ == nullptr || !window_->inModalShowing() || !window_->isActiveWindow()) {
        return;
    }
    // Stopped first, so that an event loop run by the callback cannot poll again and repeat it.
    timer_.stop();
    came_ = true;
    if (whileUp_) {
        whileUp_();
    }
}

} // namespace tempolumen::test
