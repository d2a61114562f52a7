#pragma once

#include "toolkit/base/window_manager.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tempolumen::test {

// A window manager for the unit tests, in place of the program's while it lives. It keeps
// Qt's idea of a window's place as the window's client place and draws a frame of `frame`
// around it; what it is asked it notes, and answers as the X server reports: through Qt's window
// system interface, as a configure notification would.
class FakeWindowManager final : public toolkit::WindowManager {
    Q_OBJECT
public:
    FakeWindowManager();
    ~FakeWindowManager() override;
    Q_DISABLE_COPY_MOVE(FakeWindowManager)

    // How it behaves.
    QPoint frame;                               // its frame's left and top edge
    QPoint qtOffBy;                             // how far Qt's idea of a place is off the real
    std::optional<QPoint> placesShownWindowsAt; // its own policy for a window that comes on
    std::optional<QSize> insistsOn;             // gives this size back, whatever is asked
    bool takesMoves = false;                    // makes the pointer's and the keyboard's moves
    QRect primary{0, 0, 1024, 768};
    // A manager that keeps a window it has shown where it puts it (weston's Xwayland): it takes
    // no request to move one, shows one again `shiftsShownAgain` from where it was hidden, and
    // puts a dialog that comes named as a dialog of a window on the screen at
    // `placesOwnedDialogsAt`; a window new to it, it puts where the window asks.
    bool keepsShownWindows = false;
    QPoint shiftsShownAgain;
    std::optional<QPoint> placesOwnedDialogsAt;

    // What it was asked.
    std::vector<QPoint> placesAsked;
    std::vector<QPoint> userMoves;
    std::vector<QSize> sizesAsked;
    std::vector<QPoint> systemMovePresses;
    int keyboardMoves = 0;
    std::map<const QWidget*, const QWidget*> ownerOf; // the owner each dialog was last named for
    // A manager slow to answer the keyboard's move: it keeps the request here until the test
    // answers for it (runs it to drop the move, resets it to take the move).
    bool answersLater = false;
    std::function<void()> unanswered;

    // As the server reports a size or a client place it gave the window.
    static void giveSize(QWidget& window, QSize size);
    static void givePlace(QWidget& window, QPoint client);

    QRect primaryMonitor() const override { return primary; }
    std::optional<toolkit::ScreenPlace> placeOf(const QWidget& window) const override;
    void askPlace(QWidget& window, QPoint client) override;
    void moveByUser(QWidget& window, QPoint client) override;
    void askSize(QWidget& window, QSize size) override;
    bool beginSystemMove(QWidget& window, QPoint pressRoot) override;
    void beginKeyboardMove(QWidget& window, std::function<void()> otherwise) override;
    void giveKeyboard(QWidget&) override {}
    void markModalDialog(QWidget& dialog, const QWidget* owner) override {
        ownerOf[&dialog] = owner;
    }
    void unmarkModalDialog(QWidget& dialog) override { ownerOf.erase(&dialog); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the manager placed a window that comes on the screen, if it does.
    std::optional<QPoint> placeOnShowing(const QWidget& window) const;

    // The windows it has shown, with the client place each was hidden at.
    std::vector<std::pair<QPointer<QWindow>, QPoint>> hiddenAt_;
};

} // namespace tempolumen::test
