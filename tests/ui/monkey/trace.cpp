/*
 * Logs a monkey run through qInfo in two kinds of entry: a line per input with the program state
 * at that moment, and indented lines for selected events and changed timers. Nothing here alters
 * the program or consumes an event. Because state is read when input() is called, it has to run
 * before the input is delivered for the line to show what that input found.
 */
#include "tests/ui/monkey/trace.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace tempolumen::test::monkey {

// The form and dialog are bound as references here, so the fixture and both windows must outlive
// this object.
Trace::Trace(ProgramFixture& program)
    : program_(program), form_(program.form()), about_(program.about()) {}

void Trace::event(QObject* watched, QEvent* event, const QObject* driver) const {
    if ((event->type() == QEvent::ToolTip || event->type() == QEvent::ContextMenu ||
         (event->type() == QEvent::Timer && watched != driver))) {
        qInfo("      %s %s gets event %d", watched->metaObject()->className(),
              qPrintable(watched->objectName()), static_cast<int>(event->type()));
    }
    // QWindow objects pass this test and widgets do not, so one click can be logged twice: here as
    // it reaches the native window, and below as it reaches a widget.
    if (watched->isWindowType() && (event->type() == QEvent::MouseButtonPress ||
                                    event->type() == QEvent::MouseButtonRelease)) {
        const auto* me = static_cast<const QMouseEvent*>(event);
        qInfo("      window %s \"%s\" gets mouse event %d at %s, buttons %d, button %d",
              watched->metaObject()->className(),
              qPrintable(static_cast<QWindow*>(watched)->title()), static_cast<int>(event->type()),
              qPrintable(describePoint(me->position().toPoint())), me->buttons().toInt(),
              int(me->button()));
    }
    // Positions are relative to the receiver. Moves are logged for SpinButton1 alone.
    if (watched->isWidgetType() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick ||
         (event->type() == QEvent::MouseMove && watched == form_.SpinButton1))) {
        const auto* mouseEvent = static_cast<const QMouseEvent*>(event);
        qInfo("      %s gets mouse event %d at %s, buttons %d",
              qPrintable(describeWidget(static_cast<QWidget*>(watched))),
              static_cast<int>(event->type()),
              qPrintable(describePoint(mouseEvent->position().toPoint())),
              mouseEvent->buttons().toInt());
    }
}

void Trace::input(const QString& line) {
    QStringList timed;
    // Only timers owned by widgets are found; one registered on a plain QObject does not appear.
    for (QWidget* widget : QApplication::allWidgets()) {
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(widget)) {
            timed << QStringLiteral("%1/%2 %3ms")
                         .arg(QString::fromLatin1(widget->metaObject()->className()),
                              widget->objectName())
                         .arg(timer.interval);
        }
    }
    // allWidgets() promises no order, so without sorting an unchanged set of timers could compare
    // as different. Two timers with equal text both stay in the list.
    timed.sort();
    // lastTimed_ starts empty, so nothing is printed until a first timer appears; when the last
    // one goes, the list prints empty.
    if (timed != lastTimed_) {
        qInfo("      timers now: %s", qPrintable(timed.join(QStringLiteral(", "))));
        lastTimed_ = timed;
    }
    // The four widget queries can each yield null, for example when no popup is open.
    qInfo("%s   [tempo %d, arrow %d, dialog %d/%d, popup %s, grabber %s, buttons %d, active "
          "%s, focus %s]",
          qPrintable(line), program_.state.Bpm, static_cast<int>(form_.SpinButton1->pressedHalf()),
          about_.inModalShowing(), about_.ModalResult(),
          qPrintable(describeWidget(QApplication::activePopupWidget())),
          qPrintable(describeWidget(QWidget::mouseGrabber())),
          QGuiApplication::mouseButtons().toInt(),
          qPrintable(describeWidget(QApplication::activeWindow())),
          qPrintable(describeWidget(QApplication::focusWidget())));
}

} // namespace tempolumen::test::monkey
