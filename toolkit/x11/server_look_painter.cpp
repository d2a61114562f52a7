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

std::unique_ptr<LookPainter> ServerLookPainter::make(QWidget& figure, Source look) {
    ServerLooks* looks = ServerLooks::instance();
    if (looks == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<LookPainter>(new ServerLookPainter(figure, std::move(look), *looks));
}

ServerLookPainter::ServerLookPainter(QWidget& figure, Source look, ServerLooks& looks)
    : figure_(figure), look_(std::move(look)), looks_(looks) {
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

void ServerLookPainter::show() {
    if (!pending_) {
        pending_ = true;
        changed().push_back(this);
    }
}

void ServerLookPainter::paint(const QRegion&) {
    // An expose: the server has left the window as it was, and the look goes there now.
    copy();
    looks_.flush();
}

void ServerLookPainter::copy() {
    // Not on the server yet: the window gets its look at its first expose. Nor drawn yet, at a
    // size it may only pass through while the window is laid out.
    if (!figure_.testAttribute(Qt::WA_WState_Created) || figure_.internalWinId() == 0 ||
        figure_.size().isEmpty()) {
        return;
    }
    const Picture& look = look_();
    looks_.show(static_cast<std::uint32_t>(figure_.internalWinId()), look.onServer, look.size);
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
