#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace tempolumen::toolkit {

// Where a top-level window is on the screen: its client (the window itself) and the outermost
// window that holds it, the window manager's frame or the window itself where nothing frames it.
struct ScreenPlace {
    QPoint outer;
    QPoint client;
    bool operator==(const ScreenPlace&) const = default;
};

// Everything the windows ask of the window manager, or of the X server where none runs, and what
// they learn from it. The program has one (current()): on X11 the one in toolkit/x11, which
// speaks to the server past Qt; elsewhere (the offscreen platform) a fallback on Qt's own calls;
// a test installs a fake. The rules built on it (the fixed size, the place kept across a
// re-creation, the moves) live with the windows, so that they run the same against each.
//
//   primaryMonitor    the primary monitor's geometry on the screen (RandR's primary output; the
//                     screen's first monitor, or the whole screen, where none is marked primary)
//   monitorsChanged   emitted when the screen's size or its monitors change
//   placeOf           where the window is now, asked of the server rather than of Qt, whose idea
//                     goes wrong under a manager that does not say where it put a window or how
//                     wide its frame is; none for a window not made yet
//   askPlace          asks for the window's client at this place, past Qt, which drops a request
//                     for where it believes the window already is
//   moveByUser        asks for the window's client at this place for a move the user makes (the
//                     window following the pointer), which a manager lets go as far as its own
//                     moves, where it holds a window's own request on the screen
//   askSize           asks for the window's client at this size, its place left as it is
//   beginSystemMove   hands a drag begun by a press of the first button (at this root position)
//                     over to the manager; false where no manager takes it, and the window then
//                     follows the pointer itself
//   beginKeyboardMove hands the system menu's Move (no button held) over to the manager, which
//                     then moves the window by the keys and the pointer until a click or Return;
//                     where no manager takes it, `otherwise` runs (at once, or once it is clear)
//   giveKeyboard      gives the window the keyboard now, whatever changed the focus since
//   markModalDialog   the hints that make a window a modal dialog of `owner`, and their removal
//   placedByManager   whether the window stands where a manager put it: framed by one, or
//                     none runs; a window just mapped may not be yet
//   placeBackWhenShown
//                     once the window is next on the screen, moves it so that its outer corner is
//                     at `outer` again: for a window made anew, which a manager may place by its
//                     own policy or offset by its frame; `placed` runs once it stands there (or
//                     the place-back gives up)
class WindowManager : public QObject {
    Q_OBJECT
public:
    WindowManager() = default;
    ~WindowManager() override;
    Q_DISABLE_COPY_MOVE(WindowManager)

    // The installed one, else the platform's (made at first use).
    static WindowManager& current();
    // Makes `manager` the program's until it is destroyed or another is installed; nullptr goes
    // back to the platform's. The caller keeps ownership.
    static void install(WindowManager* manager);
    // The platform's: `x11` is the X11 implementation when the program runs on X11 (nullptr
    // elsewhere); the application object hands it over when it is made.
    static void setPlatform(WindowManager* x11);

    virtual QRect primaryMonitor() const = 0;
    virtual std::optional<ScreenPlace> placeOf(const QWidget& window) const = 0;
    virtual void askPlace(QWidget& window, QPoint client) = 0;
    virtual void moveByUser(QWidget& window, QPoint client) = 0;
    virtual void askSize(QWidget& window, QSize size) = 0;
    virtual bool beginSystemMove(QWidget& window, QPoint pressRoot) = 0;
    virtual void beginKeyboardMove(QWidget& window, std::function<void()> otherwise) = 0;
    virtual void giveKeyboard(QWidget& window) = 0;
    virtual void markModalDialog(QWidget& dialog, const QWidget* owner) = 0;
    virtual void unmarkModalDialog(QWidget& dialog) = 0;
    // Where no manager frames windows, wherever a window is, it is placed.
    virtual bool placedByManager(const QWidget&) const { return true; }

    void placeBackWhenShown(QWidget& window, QPoint outer, std::function<void()> placed = {});

signals:
    void monitorsChanged();
};

} // namespace tempolumen::toolkit
