#include "toolkit/x11/server_look_painter.h"

#include "toolkit/x11/server_looks.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tempolumen::toolkit {
namespace {

// The painters whose look changed since the last showChanges.
std::vector<ServerLookPainter*>& changed() {
    static std::vector<ServerLookPainter*> painters;
    return painters;
}

void watchForChanges() {
    static bool watching = false;
    if (watching) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        watching = true;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                         &ServerLookPainter::showChanges);
    }
}

} // namespace

std::unique_ptr<LookPainter> ServerLookPainter::make(QWidget& figure) {
    ServerLooks* looks = ServerLooks::instance();
    if (looks == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<LookPainter>(new ServerLookPainter(figure, *looks));
}

ServerLookPainter::ServerLookPainter(QWidget& figure, ServerLooks& looks)
    : figure_(figure), looks_(looks) {
    // A window of its own: Qt paints nothing here and its backing store never covers it. Its
    // siblings become windows too, so that the panels over lamp 1's edge stay over it.
    figure.setAttribute(Qt::WA_NativeWindow);
    figure.setAttribute(Qt::WA_PaintOnScreen);
    figure.setAttribute(Qt::WA_NoSystemBackground);
    watchForChanges();
}

ServerLookPainter::~ServerLookPainter() {
    std::erase(changed(), this);
}

LookPainter::Picture ServerLookPainter::keep(const Key& key, QPixmap drawn) {
    // Shared by every figure of the same look; the client keeps no copy.
    Picture picture;
    picture.onServer = looks_.pixmap(key, drawn.toImage());
    picture.size = drawn.size();
    return picture;
}

void ServerLookPainter::show(const Picture& look) {
    shown_ = look;
    if (!pending_) {
        pending_ = true;
        changed().push_back(this);
    }
}

void ServerLookPainter::paint(const Picture& look, const QRegion&) {
    // An expose: the server has left the window as it was, and the look goes there now.
    shown_ = look;
    copy();
    looks_.flush();
}

void ServerLookPainter::copy() {
    // Not on the server yet: the window gets its look at its first expose.
    if (!figure_.testAttribute(Qt::WA_WState_Created) || figure_.internalWinId() == 0) {
        return;
    }
    looks_.show(static_cast<std::uint32_t>(figure_.internalWinId()), shown_.onServer, shown_.size);
}

void ServerLookPainter::showChanges() {
    std::vector<ServerLookPainter*>& painters = changed();
    if (painters.empty()) {
        return;
    }
    for (ServerLookPainter* painter : painters) {
        painter->pending_ = false;
        painter->copy();
    }
    painters.clear();
    ServerLooks::instance()->flush();
}

} // namespace tempolumen::toolkit
