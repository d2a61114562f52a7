#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QString>

class QWidget;

namespace tempolumen::toolkit {

// A message that a window gives a screen reader to speak now, as a notification that comes into
// view: Qt's bridge sends a new name or description without its text, which a reader cannot
// speak, while a notification that shows is spoken with its name wherever the focus is. It has
// no widget and draws nothing; the window's tree does not list it.
class AccessibleAnnouncement : public QAccessibleInterface {
public:
    explicit AccessibleAnnouncement(QWidget* window);

    // Speaks the message: the window's announcement, made at its first message, takes it and
    // shows. Nothing happens while no reader listens.
    static void announce(QWidget* window, const QString& message);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override;

private:
    void say(const QString& message);

    QPointer<QWidget> window_;
    QString message_;
};

} // namespace tempolumen::toolkit
