#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace tempolumen::toolkit {

class WindowManager;

// Brings a window made anew back to its old outer place once it is on the screen: by then the
// manager has placed it, by its own policy or where it was asked, offset by its frame or not.
// Moving by how far it is off holds whatever the manager takes a requested place for (the
// client's, or the frame's). Deletes itself when done, or when the window goes.
class PlaceBack final : public QObject {
    Q_OBJECT
public:
    static void whenShown(WindowManager& manager, QWidget& window, QPoint outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceBack(WindowManager& manager, QWidget& window, QPoint outer);

    WindowManager& manager_;
    QPointer<QWidget> window_;
    QPoint outer_;
};

} // namespace tempolumen::toolkit
