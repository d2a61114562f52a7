#include "toolkit/x11/x11_window_manager.h"

#include "toolkit/x11/atoms.h"
#include "toolkit/x11/grab_watch.h"
#include "toolkit/x11/x11_screen.h"
#include "toolkit/x11/xcb_reply.h"

#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tempolumen::toolkit {
namespace {

// _NET_WM_MOVERESIZE's direction for a move by the pointer, and the source of a normal
// application.
constexpr std::uint32_t MoveByPointer = 8;
constexpr std::uint32_t MoveByKeyboard = 10;
constexpr std::uint32_t CancelMove = 11;
constexpr std::uint32_t FromApplication = 1;
// _NET_MOVERESIZE_WINDOW's word for a request that stands for the user's own action (a pager's),
// its flags for x and y given, and the gravity that places the client itself at the point.
constexpr std::uint32_t FromUser = 2U << 12U;
constexpr std::uint32_t XAndYGiven = (1U << 8U) | (1U << 9U);
constexpr std::uint32_t ClientAtPoint = XCB_GRAVITY_STATIC;

bool made(const QWidget& window) {
    return window.testAttribute(Qt::WA_WState_Created) && window.internalWinId() != 0;
}

xcb_window_t idOf(const QWidget& window) {
    return static_cast<xcb_window_t>(window.internalWinId());
}

// A 32-bit property's values, empty where it is unset or of another form.
std::vector<std::uint32_t> values32(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type) {
    const auto reply = xcbReply(xcb_get_property_reply, connection,
                                xcb_get_property(connection, 0, window, property, type, 0, 4096));
    if (reply == nullptr || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(first,
                                      first + xcb_get_property_value_length(reply.get()) / 4);
}

// A position in Qt's coordinates, in the X server's pixels (which differ under a scale factor).
QPoint nativePoint(const QWidget& window, QPoint point) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return point;
    }
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPoint offset = point - origin;
    return origin + QPoint(static_cast<int>(std::lround(offset.x() * ratio)),
                           static_cast<int>(std::lround(offset.y() * ratio)));
}

} // namespace

X11WindowManager::X11WindowManager(const X11Screen& screen, const Atoms& atoms)
    : screen_(screen), atoms_(atoms) {}

std::optional<ScreenPlace> X11WindowManager::placeOf(const QWidget& window) const {
    if (!made(window)) {
        return std::nullopt;
    }
    xcb_connection_t* connection = screen_.connection;
    const xcb_window_t id = idOf(window);
    xcb_window_t outer = id;
    xcb_window_t root = XCB_WINDOW_NONE;
    // Up to the child of the root (a virtual root's child is taken as the frame as well).
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree =
            xcbReply(xcb_query_tree_reply, connection, xcb_query_tree(connection, outer));
        if (tree == nullptr) {
            return std::nullopt;
        }
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        outer = tree->parent;
    }
    const auto geometry =
        xcbReply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, outer));
    const auto client = xcbReply(xcb_translate_coordinates_reply, connection,
                                 xcb_translate_coordinates(connection, id, root, 0, 0));
    if (geometry == nullptr || client == nullptr) {
        return std::nullopt;
    }
    return ScreenPlace{QPoint(geometry->x, geometry->y), QPoint(client->dst_x, client->dst_y)};
}

bool X11WindowManager::placedByManager(const QWidget& window) const {
    if (!made(window) || !managerRuns()) {
        return true;
    }
    // A manager frames the windows it manages; one that maps a window before it frames it (and
    // places it then) has not placed it while it is still the root's child.
    xcb_connection_t* connection = screen_.connection;
    const auto tree =
        xcbReply(xcb_query_tree_reply, connection, xcb_query_tree(connection, idOf(window)));
    if (tree == nullptr) {
        return true;
    }
    if (tree->parent == tree->root) {
        return false;
    }
    // Nor while its frame is not yet where it puts the window (one made at the root's corner and
    // moved there after): no frame's edge is as wide as the window it holds.
    const std::optional<ScreenPlace> place = placeOf(window);
    if (!place) {
        return true;
    }
    const QPoint edge = place->client - place->outer;
    return edge.x() >= 0 && edge.y() >= 0 && edge.x() < window.width() &&
           edge.y() < window.height();
}

void X11WindowManager::askPlace(QWidget& window, QPoint client) {
    if (!made(window)) {
        QtWindowManager::askPlace(window, client);
        return;
    }
    const std::array<std::uint32_t, 2> place{static_cast<std::uint32_t>(client.x()),
                                             static_cast<std::uint32_t>(client.y())};
    xcb_configure_window(screen_.connection, idOf(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    xcb_flush(screen_.connection);
}

void X11WindowManager::moveByUser(QWidget& window, QPoint client) {
    const xcb_atom_t moveWindow = atoms_[Atom::_NET_MOVERESIZE_WINDOW];
    if (!made(window) || !managerSupports(moveWindow)) {
        askPlace(window, client); // none, or one that knows no other way: a request it is
        return;
    }
    sendToManager(idOf(window), moveWindow,
                  {ClientAtPoint | XAndYGiven | FromUser, static_cast<std::uint32_t>(client.x()),
                   static_cast<std::uint32_t>(client.y()), 0, 0});
}

void X11WindowManager::sendToManager(std::uint32_t window, std::uint32_t type,
                                     const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(screen_.connection, 0, screen_.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(screen_.connection);
}

void X11WindowManager::askSize(QWidget& window, QSize size) {
    if (!made(window)) {
        QtWindowManager::askSize(window, size);
        return;
    }
    const std::array<std::uint32_t, 2> extent{static_cast<std::uint32_t>(size.width()),
                                              static_cast<std::uint32_t>(size.height())};
    xcb_configure_window(screen_.connection, idOf(window),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent.data());
    xcb_flush(screen_.connection);
}

bool X11WindowManager::managerRuns() const {
    xcb_connection_t* connection = screen_.connection;
    // A manager that went leaves its _NET_SUPPORTED behind; its check window goes with it.
    const std::vector<std::uint32_t> check =
        values32(connection, screen_.root, atoms_[Atom::_NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW);
    return !check.empty() && !values32(connection, check.front(),
                                       atoms_[Atom::_NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW)
                                  .empty();
}

bool X11WindowManager::managerSupports(std::uint32_t atom) const {
    if (!managerRuns()) {
        return false;
    }
    xcb_connection_t* connection = screen_.connection;
    const std::vector<std::uint32_t> supported =
        values32(connection, screen_.root, atoms_[Atom::_NET_SUPPORTED], XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

bool X11WindowManager::beginSystemMove(QWidget& window, QPoint pressRoot) {
    const xcb_atom_t moveResize = atoms_[Atom::_NET_WM_MOVERESIZE];
    if (!made(window) || !managerSupports(moveResize)) {
        return false;
    }
    xcb_connection_t* connection = screen_.connection;
    const QPoint press = nativePoint(window, pressRoot);
    // The press grabbed the pointer for this client; the manager cannot take it while it holds.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // The press's position, from which the manager measures the pointer's moves: not where the
    // window is (Qt's own request from a press in a native child window names that).
    sendToManager(idOf(window), moveResize,
                  {static_cast<std::uint32_t>(press.x()), static_cast<std::uint32_t>(press.y()),
                   MoveByPointer, XCB_BUTTON_INDEX_1, FromApplication});
    return true;
}

void X11WindowManager::beginKeyboardMove(QWidget& window, std::function<void()> otherwise) {
    // A manager that offers no Move of its own (a tiling one) takes the request and does
    // nothing; so do some that offer one (a manager that knows only the pointer's moves).
    const xcb_atom_t moveResize = atoms_[Atom::_NET_WM_MOVERESIZE];
    if (!made(window) || !managerSupports(moveResize) ||
        !managerSupports(atoms_[Atom::_NET_WM_ACTION_MOVE])) {
        otherwise();
        return;
    }
    const QPoint pointer = nativePoint(window, QCursor::pos());
    sendToManager(idOf(window), moveResize,
                  {static_cast<std::uint32_t>(pointer.x()), static_cast<std::uint32_t>(pointer.y()),
                   MoveByKeyboard, 0, FromApplication});
    // A manager that did not take the keyboard may still hold the pointer for a move it will not
    // make: it lets go at the cancel, before the window moves itself.
    GrabWatch::start(idOf(window),
                     [this, id = idOf(window), moveResize, otherwise = std::move(otherwise)] {
                         sendToManager(id, moveResize, {0, 0, CancelMove, 0, FromApplication});
                         otherwise();
                     });
}

void X11WindowManager::giveKeyboard(QWidget& window) {
    // Qt asks with the time of the last event it saw, and the X server ignores a request older
    // than the last change of the focus: one made by another client since would keep the
    // keyboard away.
    if (!made(window)) {
        return;
    }
    xcb_set_input_focus(screen_.connection, XCB_INPUT_FOCUS_PARENT, idOf(window), XCB_CURRENT_TIME);
    xcb_flush(screen_.connection);
}

void X11WindowManager::markModalDialog(QWidget& dialog, const QWidget* owner) {
    QtWindowManager::markModalDialog(dialog, owner);
    setModalState(dialog, true);
    // Qt writes the owner when it maps the window; for a dialog on the screen already it is
    // written here.
    if (made(dialog) && dialog.isVisible() && owner != nullptr && owner->isVisible() &&
        made(*owner)) {
        const xcb_window_t ownerId = idOf(*owner);
        xcb_change_property(screen_.connection, XCB_PROP_MODE_REPLACE, idOf(dialog),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
        xcb_flush(screen_.connection);
    }
}

void X11WindowManager::unmarkModalDialog(QWidget& dialog) {
    QtWindowManager::unmarkModalDialog(dialog);
    setModalState(dialog, false);
}

// Adds or removes _NET_WM_STATE_MODAL in the window's _NET_WM_STATE, keeping the rest. Qt sets
// it only for a window with a Qt modality, which would also block the other windows on Qt's
// terms; ShowModal disables them itself and enables them again however the showing ends, so the
// window has none, and the state is set here.
void X11WindowManager::setModalState(const QWidget& window, bool modal) {
    if (!made(window) || window.windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = screen_.connection;
    const xcb_atom_t state = atoms_[Atom::_NET_WM_STATE];
    const xcb_atom_t modalState = atoms_[Atom::_NET_WM_STATE_MODAL];
    if (state == XCB_ATOM_NONE || modalState == XCB_ATOM_NONE) {
        return;
    }
    std::vector<std::uint32_t> states = values32(connection, idOf(window), state, XCB_ATOM_ATOM);
    std::erase(states, modalState);
    if (modal) {
        states.push_back(modalState);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, idOf(window), state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace tempolumen::toolkit
