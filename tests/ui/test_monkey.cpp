// The monkey: a long seeded run of random user input thrown at the real windows, in-process, on
// the driven clock. After every single input it checks what must always hold of the program,
// and a model of the tempo, the marks, the lamps and the about dialog's showings says what that
// input should have done.
//
// TEMPOLUMEN_MONKEY_SEED picks the seed (decimal or 0x...), TEMPOLUMEN_MONKEY_INPUTS how many
// inputs to throw. A failure prints the seed, the input's number and the inputs before it, so
// the run can be replayed: the same seed always gives the same run. To look closer at a replay:
// TEMPOLUMEN_MONKEY_TRACE=1 logs every input with the state before it and the mouse events and
// wall-clock timers it led to (run with -maxwarnings 0), TEMPOLUMEN_MONKEY_DIGESTS=n the run's
// digest every n inputs (where two runs part), TEMPOLUMEN_MONKEY_MIX=1 how many inputs of each
// kind were thrown.
//
// The tests before the long run replay, by hand, what the monkey has found.

#include "engine/lamp_assignment.h"
#include "engine/lamp_colour.h"
#include "engine/lamp_pattern.h"
#include "engine/tempo_control.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/caption_bar.h"
#include "toolkit/colours.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/timage.h"
#include "toolkit/tlabel.h"
#include "toolkit/tmemo.h"
#include "toolkit/tmenuitem.h"
#include "toolkit/tpanel.h"
#include "toolkit/tpopupmenu.h"
#include "toolkit/tshape.h"
#include "toolkit/tspinbutton.h"
#include "toolkit/ttimer.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <vector>

using namespace tempolumen;
using toolkit::TForm;
using toolkit::TMenuItem;
using toolkit::TSpinButton;
using Half = TSpinButton::Half;

namespace {

// About 10 s here, 30 s in the sanitizer build.
constexpr qint64 DefaultInputs = 100'000;
constexpr quint64 DefaultSeed = 20260611;
// The screen the program lays itself out for, and the pointer's bounds.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// Base 0 lets the prefix choose the base: 0x1F reads as 31, 31 as itself, and a leading zero means
// octal, so 010 gives seed 8. An unset, empty or malformed variable leaves ok false and falls back
// to DefaultSeed. Seed 0 is accepted like any other number.
quint64 seedFromEnvironment() {
    const QByteArray text = qgetenv("TEMPOLUMEN_MONKEY_SEED");
    bool ok = false;
    const quint64 seed = text.toULongLong(&ok, 0);
    return ok ? seed : DefaultSeed;
}

// Reads the count with the same prefix rules as the seed, but also demands a positive number: 0, a
// negative value or unreadable text gives DefaultInputs.
qint64 inputsFromEnvironment() {
    const QByteArray text = qgetenv("TEMPOLUMEN_MONKEY_INPUTS");
    bool ok = false;
    const qint64 inputs = text.toLongLong(&ok, 0);
    return ok && inputs > 0 ? inputs : DefaultInputs;
}

// The offscreen platform says so on every popup and every modal showing; nothing to see.
bool isPlatformChatter(const QString& message) {
    return message.startsWith(QLatin1String("This plugin does not support"));
}

// The handler that was in place before initTestCase() put messageFilter in. The filter calls it
// without a check, so it must be set before any message can come through.
QtMessageHandler previousHandler = nullptr;
// Filled by messageFilter and emptied by Monkey::afterInput(), which turns what it finds into a
// failure of the input just thrown. The long run clears it before building its Monkey, so that
// warnings from setting the program up are not blamed on the first input.
QStringList unexpectedMessages;

// Drops the platform's chatter entirely, records warnings and criticals for the monkey, and hands
// everything that is left, recorded or not, on to the previous handler, so the test log still
// shows it. Info and debug messages are passed on without being recorded.
void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isPlatformChatter(message)) {
        return;
    }
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        unexpectedMessages << message;
    }
    previousHandler(type, context, message);
}

// The modifiers that decide what a key does here. Masking with it strips any others, such as the
// keypad flag, before keys are compared or printed.
const Qt::KeyboardModifiers ShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

QString describeKey(int key, Qt::KeyboardModifiers mods) {
    return QKeySequence(QKeyCombination(mods & ShiftCtrlAlt, static_cast<Qt::Key>(key)))
        .toString(QKeySequence::PortableText);
}

QString describeWidget(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("none");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

QString describePoint(QPoint p) {
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// The text an X server attaches to a key press: Ctrl turns a letter into its control code.
QString textFor(int key, Qt::KeyboardModifiers mods) {
    // The control code is the letter's place in the alphabet: Ctrl+X gives 23 + 1 = 24 and Ctrl+Y
    // gives 25, the two characters effectOf() looks for. Ctrl is tested before Shift, so
    // Ctrl+Shift+X still yields 24.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (mods & Qt::ControlModifier) {
            return QString(QChar(key - Qt::Key_A + 1));
        }
        const QChar letter(key - Qt::Key_A + 'a');
        return QString((mods & Qt::ShiftModifier) ? letter.toUpper() : letter);
    }
    // The Qt key codes of the digits equal their character codes, so no conversion is needed.
    // Shift is ignored: Shift+5 still carries the text 5.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return QString(QChar(key));
    }
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    // Arrows, function keys and the rest carry no text, so effectOf() judges them by their key
    // code alone.
    default:
        return {};
    }
}

// What the program, as documented, does with a key that reaches the strip with the arrow
// buttons focused and the menu closed.
struct KeyEffect {
    // A plain key changes the tempo by at most one step. Ctrl+X and Ctrl+Y come in through their
    // text, Up, Down and Space through their code, and no key matches both ways.
    int tempo = 0;             // steps up (+) or down (-)
    TMenuItem* item = nullptr; // the menu item whose shortcut it is
    bool close = false;        // Alt+F4
    bool systemMenu = false;   // Alt+Space
};

// One entry of a random mix. Weights are relative, not percentages: pickWeighted() adds them up
// first, so an entry can be added without adjusting the others, though it still changes what a
// given seed does.
struct Weighted {
    int weight;
    // Kept as a bare pointer in kind_ while the input runs, so it must outlive the entry. The
    // string literals used here do.
    const char* kind; // for the tally of the input mix
    std::function<void()> input;
};

// Holding the left button on an arrow: the model of the auto-repeat.
struct Hold {
    // Active from the moment the arrows are seen to have taken a left press until that button
    // comes up, even if the press is lost in between. A lost hold stays lost until the release
    // resets the whole struct.
    bool active = false;
    Half half = Half::None;
    // Whether the pointer is over the pressed half. Repeats that fall due while it is false are
    // used up without a step.
    bool over = false;
    bool first = true;
    // The time on the driven clock, in milliseconds, at which the next repeat is due.
    qint64 due = 0;
    bool lost = false; // the arrow lost the mouse (a menu, the dialog, the window went away)
};

// These values are printed as numbers in failure reports, where Red is 0 and Random is 4. They are
// one lower than the program's ColourIndex, which counts the four fixed colours from 1.
enum class Colour { Red, Green, Yellow, Blue, Random };

// Drives one program through its windows. run() repeats step(), which throws one input, lets the
// event loop catch up and calls afterInput() to compare the program with the model. Inputs that
// open a modal loop do not return until it ends, so onLoop(), queued beforehand, answers that loop
// from within. The model (bpm_, hold_, the marks) is updated by the input methods, and the records
// kept by note() make up the failure report.
class Monkey : public QObject {
public:
    // Takes its model and its baselines from the running program, so the program must be created
    // and shown, with its start-up events handled, before this runs. Otherwise late changes would
    // look like the result of the first input.
    Monkey(test::ProgramFixture& program, quint64 seed)
        : program_(program), form_(program.form()), about_(program.about()), rng_(seed),
          seed_(seed) {
        // Exactly one of the two filters goes in. The application-wide one sees the dialog's
        // events as well, so installing both would count each showing twice.
        if (trace_) {
            qApp->installEventFilter(this); // sees the dialog's events too
        } else {
            about_.installEventFilter(this);
        }
        pointer_ = QPoint(5, 5);
        // Read from the program rather than assumed, so the model starts in step whatever tempo
        // the fixture left.
        bpm_ = program_.state.Bpm;
        resyncMarks();
        lastBeatCount_ = program_.state.BeatCount;
        lastLamps_ = lamps();
        lastCool_ = form_.Cool->Checked();
        lastBack_ = form_.Back1->Checked();
    }

    // Quit can be used once in a process, since the program can only end once. Stay lets several
    // runs follow one another, as sameSeedSameRun() does.
    enum class End { Quit, Stay };

    // Throws `inputs` inputs, then quits the program as the very last one, or leaves it running
    // with the buttons up and the menu closed. Empty when every check held, otherwise what
    // failed, with what is needed to replay it.
    QString run(qint64 inputs, End end = End::Quit) {
        QElapsedTimer clock;
        clock.start();
        // count_ counts noted inputs, not steps, and one step can note several: a command that
        // brings up the dialog also notes the inputs thrown into it and the OK. A run of 3000
        // whose last step starts at 2999 may therefore finish a little past 3000.
        while (count_ < inputs && failure_.isEmpty()) {
            step([this] { mainInput(); });
        }
        if (failure_.isEmpty() && end == End::Stay) {
            step([this] { settle(); });
        }
        if (failure_.isEmpty() && end == End::Quit) {
            // Set before the quitting input, because it lifts the guards that turn Quit away and
            // stops afterInput() from treating the end of the program as a failure.
            quitting_ = true;
            const int before = showings_;
            step([this] { quitInput(); });
            // Compared after step() has returned, when the modal showing is over, so the dialog's
            // part of quitting is complete by now.
            expect(showings_ == before + 1,
                   QStringLiteral("quitting showed the about dialog %1 times")
                       .arg(showings_ - before));
            expect(toolkit::TApplication::instance()->Terminated(),
                   QStringLiteral("quitting did not end the program"));
        }
        qInfo("monkey: %lld inputs (%d about dialog showings, %d menu openings) in %lld ms, "
              "run digest %016llx",
              count_, showings_, menuOpenings_, clock.elapsed(),
              static_cast<unsigned long long>(digest_));
        if (qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_MIX") != 0) {
            for (const auto& [kind, count] : tally_) {
                qInfo("monkey:   %7lld %s", count, qPrintable(kind));
            }
        }
        // The first failure ends the loop above, so the last lines of recent_ lead straight up to
        // it.
        if (!failure_.isEmpty()) {
            QString report = failure_;
            report +=
                QStringLiteral("\n  replay with TEMPOLUMEN_MONKEY_SEED=%1; the last inputs were:")
                    .arg(seed_);
            for (const QString& line : recent_) {
                report += QStringLiteral("\n    ") + line;
            }
            return report;
        }
        return {};
    }

    // A hash of the state after every input: one seed, one digest.
    quint64 digest() const { return digest_; }

protected:
    // Counts showings from the dialog's own Show event, whichever command caused them. It returns
    // false, so watching does not keep any event from its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &about_ && event->type() == QEvent::Show) {
            ++showings_;
        }
        if (trace_) {
            traceEvent(watched, event);
        }
        return false;
    }

private:
    // ---------------------------------------------------------------- the trace

    void traceEvent(QObject* watched, QEvent* event) const {
        // The program's timers run on the driven clock, so a real timer event is tied to the wall
        // clock and can make two runs of one seed part. Tool tips and context menus are logged
        // alongside.
        if ((event->type() == QEvent::ToolTip || event->type() == QEvent::ContextMenu ||
             (event->type() == QEvent::Timer && watched != this))) {
            qInfo("      %s %s gets event %d", watched->metaObject()->className(),
                  qPrintable(watched->objectName()), static_cast<int>(event->type()));
        }
        // The window's event shows where the pointer input was sent; the widget's event logged
        // further down shows where Qt delivered it. Comparing the two explains a press that went
        // to an unexpected widget.
        if (watched->isWindowType() && (event->type() == QEvent::MouseButtonPress ||
                                        event->type() == QEvent::MouseButtonRelease)) {
            const auto* me = static_cast<const QMouseEvent*>(event);
            qInfo("      window %s \"%s\" gets mouse event %d at %s, buttons %d, button %d",
                  watched->metaObject()->className(),
                  qPrintable(static_cast<QWindow*>(watched)->title()),
                  static_cast<int>(event->type()),
                  qPrintable(describePoint(me->position().toPoint())), me->buttons().toInt(),
                  int(me->button()));
        }
        // Moves are logged for the arrows alone, where they decide whether a held press goes on
        // repeating. Presses and releases are logged for every widget.
        if (watched->isWidgetType() &&
            (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonRelease ||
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

    // The input just noted, with the state it found, and the wall-clock timers when they change.
    void traceInput() {
        QStringList timed;
        for (QWidget* widget : QApplication::allWidgets()) {
            for (const auto& timer :
                 QAbstractEventDispatcher::instance()->registeredTimers(widget)) {
                timed << QStringLiteral("%1/%2 %3ms")
                             .arg(QString::fromLatin1(widget->metaObject()->className()),
                                  widget->objectName())
                             .arg(timer.interval);
            }
        }
        // allWidgets() promises no order. Without the sort, the same timers listed in another
        // order would be logged as a change.
        timed.sort();
        if (timed != lastTimed_) {
            qInfo("      timers now: %s", qPrintable(timed.join(QStringLiteral(", "))));
            lastTimed_ = timed;
        }
        // Needs recent_ to hold the current input, so note() calls this after adding its line.
        qInfo("%s   [tempo %d, arrow %d, dialog %d/%d, popup %s, grabber %s, buttons %d, active "
              "%s, focus %s]",
              qPrintable(recent_.back()), program_.state.Bpm,
              static_cast<int>(form_.SpinButton1->pressedHalf()), about_.isModal(),
              about_.ModalResult(), qPrintable(describeWidget(QApplication::activePopupWidget())),
              qPrintable(describeWidget(QWidget::mouseGrabber())),
              QGuiApplication::mouseButtons().toInt(),
              qPrintable(describeWidget(QApplication::activeWindow())),
              qPrintable(describeWidget(QApplication::focusWidget())));
    }

    // ---------------------------------------------------------------- randomness and records

    int below(int n) { return static_cast<int>(rng_() % static_cast<quint64>(n)); }
    // Both ends are included: between(1, 120) is 1 + below(120), so 1 to 120. hi must not be less
    // than lo, since below() divides by hi - lo + 1. Every random choice draws from the same rng_,
    // so adding, dropping or moving a draw changes all that follows for a given seed.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // percent(0) is never true and percent(100) always is, but both still use up a draw.
    bool percent(int p) { return below(100) < p; }

    // Rolls a number below the sum of the weights and walks down the list, taking each weight off
    // until the roll fits. In the main mix the sum is 875: a roll of 230 is not below the clock's
    // 220, leaves 10, and 10 is below the key's 240, so a key is thrown.
    void pickWeighted(const std::vector<Weighted>& choices) {
        int total = 0;
        for (const Weighted& choice : choices) {
            total += choice.weight;
        }
        int roll = below(total);
        for (const Weighted& choice : choices) {
            if (roll < choice.weight) {
                // An input can lead to others with kinds of their own, such as the dialog's.
                // Restoring the outer kind keeps whatever is noted afterwards in the right row of
                // the tally.
                const char* outer = kind_;
                kind_ = choice.kind;
                choice.input();
                kind_ = outer;
                return;
            }
            roll -= choice.weight;
        }
    }

    // One input: counted, remembered for the replay report.
    void note(const QString& what) {
        // Called before the input is sent, so that a check failing during the input reports its
        // number and finds it last in the list. "[inside]" marks inputs thrown while a nested
        // event loop is being answered.
        ++count_;
        ++tally_[QString::fromLatin1(kind_)];
        recent_.push_back(QStringLiteral("#%1%2 %3")
                              .arg(count_)
                              .arg(drivenLevel_ > 0 ? QStringLiteral(" [inside]") : QString())
                              .arg(what));
        // Keeps the last 20 inputs.
        if (recent_.size() > 20) {
            recent_.pop_front();
        }
        if (trace_) {
            traceInput();
        }
    }

    // Keeps the first failure only; later ones are often its consequences. It does not stop
    // anything by itself: the loops that throw inputs watch failure_ and end when it is set, while
    // the input in progress runs on to its end.
    void fail(const QString& what) {
        if (failure_.isEmpty()) {
            failure_ = QStringLiteral("seed %1, input #%2: %3").arg(seed_).arg(count_).arg(what);
        }
    }

    // Records the failure and carries on. The message is built by the caller whether or not the
    // condition holds, so it must not rely on the condition having failed.
    bool expect(bool condition, const QString& what) {
        if (!condition) {
            fail(what);
        }
        return condition;
    }

    // Runs one top-level input with a watch on any nested event loop it opens, lets the event
    // loop catch up as it would before the user's next move, then checks.
    void step(const std::function<void()>& input) {
        // The order matters. The watch is set before the input because an input that opens a modal
        // loop does not come back until something inside answers it. The checks come after
        // processEvents(), so that work the input queued has been done.
        beforeInput();
        arm();
        input();
        QCoreApplication::processEvents();
        // Taking the watch off makes the call still waiting in the queue harmless. onLoop() queues
        // itself again each time, so there is normally one left over.
        disarm();
        afterInput();
        // Compares whole multiples rather than testing for a remainder of zero, because a step can
        // jump over the multiple. With n = 1000, a step going from 998 to 1003 changes the
        // quotient from 0 to 1 and prints the digest once.
        if (digestEvery_ > 0 && count_ / digestEvery_ != lastDigestReport_) {
            lastDigestReport_ = count_ / digestEvery_;
            qInfo("monkey: digest %016llx after input #%lld",
                  static_cast<unsigned long long>(digest_), count_);
        }
    }

    // ---------------------------------------------------------------- nested event loops

    // A queued call runs as soon as any event loop takes its posted events: inside a modal
    // showing of the dialog or a menu run by exec(), it is the user answering it.
    void arm() {
        // Each call takes a new generation number and carries it along. When it arrives it acts
        // only if no later arm() or disarm() has happened, so at most one queued call is live at a
        // time.
        const int generation = ++generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_) {
                    onLoop();
                }
            },
            Qt::QueuedConnection);
    }
    void disarm() { ++generation_; }

    // Tells a new loop by its depth. With nothing open the level equals drivenLevel_ and the call
    // returns. The dialog's loop raises the level by one, so it is answered, with drivenLevel_
    // raised to match; the same call arriving again inside that loop returns at once. A system
    // menu opened from the dialog raises the level once more and is answered in turn.
    void onLoop() {
        const int level = QThread::currentThread()->loopLevel();
        // Queued before anything is answered, because the answer itself may open another loop, and
        // that loop needs a call waiting in the queue to be noticed.
        arm(); // for whatever nested loop comes next
        if (level <= drivenLevel_) {
            return; // not a new loop: just the one being answered, or none at all
        }
        const int outer = drivenLevel_;
        const char* outerKind = kind_;
        drivenLevel_ = level;
        QWidget* popup = QApplication::activePopupWidget();
        // The strip's own menu does not count as the reason for the loop: it is driven by ordinary
        // inputs while it is open. Any other popup is taken to be the one being run.
        if (popup != nullptr && popup != form_.PopupMenu1->menu()) {
            answerMenuLoop(qobject_cast<QMenu*>(popup));
        } else if (about_.isModal() && about_.ModalResult() == TForm::mrNone) {
            answerDialog();
        } else {
            fail(
                QStringLiteral("a nested event loop came up with nothing on the screen to answer"));
            // Asks the running event loops to end. Without it the input that opened the loop would
            // not return, and the test would hang instead of reporting.
            QCoreApplication::exit(1);
        }
        // Put back so that the loop outside, if there is one, is again the one being answered and
        // its inputs are tallied under their own kind.
        drivenLevel_ = outer;
        kind_ = outerKind;
    }

    // A menu run by exec(): the system menu of a caption bar.
    void answerMenuLoop(QMenu* menu) {
        const char* outer = kind_;
        kind_ = "system menu answer";
        answerSystemMenu(menu);
        kind_ = outer;
    }

    void answerSystemMenu(QMenu* menu) {
        // The caller passes the result of a qobject_cast, which is null when the popup is not a
        // QMenu.
        if (menu == nullptr) {
            fail(QStringLiteral("a nested loop runs a popup that is not a menu"));
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::processEvents(); // as the dialog: the menu is up before anyone answers it
        // The menu takes the mouse from a held arrow, so the model must stop its repeat before any
        // answer is sent.
        noteLostHold();
        // Decides what Close means: in the dialog's system menu it may be chosen, in the strip's
        // it is left out until the run is quitting.
        const bool ofDialog = about_.isModal();
        std::vector<QAction*> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isEnabled()) {
                continue;
            }
            const bool isClose = action->text().startsWith(QLatin1String("&Close"));
            if (isClose && !ofDialog && !quitting_) {
                continue; // closing the strip ends the program: only as the last input
            }
            items.push_back(action);
        }
        const int roll = below(100);
        // Escape takes 45 in 100, a press outside 15 and a click on an item 40. Escape is also
        // used when no item is left to choose or a check has already failed, as it is the plainest
        // way to end the loop.
        if (roll < 45 || items.empty() || failure_.size() > 0) {
            note(QStringLiteral("Escape into the system menu"));
            key(menu->windowHandle(), Qt::Key_Escape, {});
        } else if (roll < 60) {
            const QPoint outside =
                menu->geometry().bottomRight() + QPoint(between(5, 40), between(5, 40));
            note(QStringLiteral("left press outside the system menu at %1")
                     .arg(describePoint(outside)));
            // The left button has to come up before it can go down again; otherwise the press
            // would change nothing in the state of the buttons.
            if (held_ & Qt::LeftButton) {
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
                QCoreApplication::processEvents();
            }
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, outside);
        } else {
            QAction* action =
                items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
            note(QStringLiteral("click \"%1\" in the system menu").arg(action->text()));
            releaseAllButtons(at); // a button held since the menu came up chooses as it comes up
            // Visibility is asked again before each event, because the event before may already
            // have chosen an item and closed the menu.
            if (menu->isVisible()) {
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            }
            if (menu->isVisible()) {
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
            }
        }
        if (menu->isVisible() && QApplication::activePopupWidget() == menu) {
            menu->close(); // whatever happened, the loop must end
            fail(QStringLiteral("the system menu stayed open after the answer"));
        }
    }

    // The modal about dialog: a few inputs into it, Escape among them, then OK.
    void answerDialog() {
        noteLostHold();
        const int before = showings_;
        // Let the window system catch up first, as it has by the time anyone sees the dialog.
        QCoreApplication::processEvents();
        // showings_ was read before the events were handled, so a second Show event arriving as
        // the dialog settles is caught here.
        expect(before == showings_,
               QStringLiteral("the dialog was shown twice in one modal showing"));
        checkDialogUp(QStringLiteral("as the about dialog came up"));
        const int inside = between(0, 6);
        // Between 0 and 6 inputs. The loop stops early when a check fails or when an input
        // dismisses the dialog, as Return on the focused OK can do.
        for (int i = 0; i < inside && failure_.isEmpty() && !dismissed(); ++i) {
            dialogInput();
            QCoreApplication::processEvents();
            // Runs here with drivenLevel_ above zero, so the marks are not compared with the
            // model: the command that opened the dialog is still under way.
            afterInput();
        }
        // An open popup takes all keys and clicks, so OK could not be reached through it.
        closeDialogPopups();
        if (!dismissed()) {
            dismissWithOk();
            QCoreApplication::processEvents();
        }
        if (!dismissed()) {
            fail(QStringLiteral("OK did not dismiss the about dialog"));
            // After the failure is recorded the dialog is dismissed by force. Otherwise its modal
            // loop would go on and the report would not be printed.
            about_.setModalResult(TForm::mrOk);
        }
    }

    bool dismissed() const { return about_.ModalResult() != TForm::mrNone; }

    void dismissWithOk() {
        kind_ = "dialog: dismissed with OK";
        const int how = below(10);
        toolkit::TBitBtn* ok = about_.OKButton;
        // Keeps at least three pixels away from each edge of the button.
        const QPoint at =
            ok->mapToGlobal(QPoint(between(3, ok->width() - 4), between(3, ok->height() - 4)));
        // A click is used when nothing has grabbed the mouse and the point is really on the
        // screen, since mouse() would pull an outside point back and miss the button. If that
        // fails, a roll below 8 tries Space on the focused OK. The direct click at the end needs
        // neither pointer nor focus, so there is always a way out.
        if (how < 6 && QWidget::mouseGrabber() == nullptr && onScreen(at) == at) {
            note(QStringLiteral("click OK at %1").arg(describePoint(at)));
            releaseAllButtons(at);
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents();
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        } else if (how < 8 && QApplication::focusWidget() == ok->button()) {
            note(QStringLiteral("Space on the focused OK"));
            key(about_.windowHandle(), Qt::Key_Space, {});
        } else {
            note(QStringLiteral("OK clicked"));
            ok->button()->click();
        }
    }

    // A non-blocking popup inside the dialog (the notice's context menu) goes before OK.
    void closeDialogPopups() {
        kind_ = "dialog: popup closed";
        // At most five Escapes, so a popup that ignores them cannot hold the run here. If one
        // stays open, the dismissal still goes ahead.
        for (int guard = 0; QApplication::activePopupWidget() != nullptr && guard < 5; ++guard) {
            note(QStringLiteral("Escape into the popup over the dialog"));
            key(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape, {});
            QCoreApplication::processEvents();
        }
    }

    void dialogInput() {
        QWindow* window = about_.windowHandle();
        kind_ = "dialog: popup";
        // While a popup is open it gets all input, so the choices below would not reach the
        // dialog.
        if (QApplication::activePopupWidget() != nullptr) {
            QWidget* popup = QApplication::activePopupWidget();
            if (percent(60)) {
                note(QStringLiteral("Escape into the popup over the dialog"));
                key(popup->windowHandle(), Qt::Key_Escape, {});
            } else {
                const QPoint outside =
                    popup->geometry().topLeft() - QPoint(between(2, 30), between(2, 30));
                note(QStringLiteral("left press outside the popup at %1")
                         .arg(describePoint(outside)));
                // A button held from earlier is let go first, so that the press that follows is a
                // fresh one.
                releaseAllButtons(outside);
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, outside);
                QCoreApplication::processEvents();
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
            }
            return;
        }
        // The weights add up to 94, so advancing the clock is a little over a quarter of the
        // inputs and Alt+F4 about one in 94.
        const std::vector<Weighted> choices = {
            {25, "dialog: clock", [this] { advanceInput(); }},
            {12, "dialog: Escape",
             [this, window] { dialogKey(window, Qt::Key_Escape, randomMods(20)); }},
            {12, "dialog: Tab",
             [this, window] {
                 dialogKey(window, percent(70) ? Qt::Key_Tab : Qt::Key_Backtab, {});
             }},
            {10, "dialog: letter",
             [this, window] { dialogKey(window, randomLetter(), randomMods(50)); }},
            {8, "dialog: function key",
             [this, window] { dialogKey(window, Qt::Key_F1 + below(12), randomMods(50)); }},
            {5, "dialog: arrow key",
             [this, window] {
                 const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End,  Qt::Key_PageDown};
                 dialogKey(window, keys[below(7)], randomMods(40));
             }},
            {3, "dialog: Return, Space",
             [this, window] {
                 dialogKey(window, percent(50) ? Qt::Key_Return : Qt::Key_Space, {});
             }},
            {2, "dialog: Alt+Space",
             [this, window] { dialogKey(window, Qt::Key_Space, Qt::AltModifier); }},
            {1, "dialog: Alt+F4",
             [this, window] { dialogKey(window, Qt::Key_F4, Qt::AltModifier); }},
            {8, "dialog: mouse", [this] { dialogMouse(); }},
            {8, "dialog: at the strip behind", [this] { inputAtDisabledStrip(); }},
        };
        pickWeighted(choices);
    }

    void dialogKey(QWindow* window, int code, Qt::KeyboardModifiers mods) {
        note(QStringLiteral("key %1 into the about dialog").arg(describeKey(code, mods)));
        // Worked out before the key is sent. With a popup open, Escape belongs to the popup, and
        // once the key has been handled the popup is gone and the difference can no longer be
        // seen.
        const bool escape = code == Qt::Key_Escape && QApplication::activePopupWidget() == nullptr;
        key(window, code, mods);
        if (escape) {
            expect(!dismissed() && about_.isVisible(),
                   QStringLiteral("Escape dismissed the about dialog"));
        }
    }

    void dialogMouse() {
        QWidget* targets[] = {about_.Memo1->editor()->viewport(), about_.Panel1, about_.Image1,
                              about_.Copyright, about_.OKButton};
        QWidget* target = targets[below(5)];
        // max() keeps the range valid for a widget of zero width or height: it then gives offset 0
        // rather than an upper bound of -1.
        const QPoint at =
            target->mapToGlobal(QPoint(between(0, std::max(0, target->width() - 1)),
                                       between(0, std::max(0, target->height() - 1))));
        const int roll = below(10);
        if (roll < 4) {
            Qt::MouseButton button = percent(60) ? Qt::LeftButton : Qt::RightButton;
            // The notice takes right presses here. When the right button is already down, a left
            // press may still be picked, and mouse() then moves it to the side of the notice.
            if (target == targets[0] && !(held_ & Qt::RightButton)) {
                button = Qt::RightButton; // see mouse(): no left presses into the notice
            }
            if (held_ & button) {
                note(QStringLiteral("release %1 over the about dialog at %2")
                         .arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonRelease, button, at);
            } else {
                note(QStringLiteral("press %1 on the about dialog at %2")
                         .arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonPress, button, at);
            }
        } else if (roll < 7) {
            note(QStringLiteral("move over the about dialog to %1").arg(describePoint(at)));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        } else {
            note(QStringLiteral("release all buttons over the about dialog at %1")
                     .arg(describePoint(at)));
            // With no button down releaseAllButtons() sends nothing, so a move is sent to make
            // sure the noted input does something.
            if (held_ == Qt::NoButton) {
                mouse(QEvent::MouseMove, Qt::NoButton, at);
            }
            releaseAllButtons(at);
        }
    }

    // Input aimed at the strip while the dialog is up: the strip must not take any of it.
    void inputAtDisabledStrip() {
        // The strip can be hidden or minimised while the dialog is up; there is then no strip to
        // aim at, and the clock is advanced instead.
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        const int bpmBefore = program_.state.Bpm;
        if (percent(50)) {
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_F1, Qt::Key_F5,
                                Qt::Key_F6, Qt::Key_F7,   Qt::Key_F9,    Qt::Key_Y};
            const int code = keys[below(9)];
            // Y means a tempo step only together with Ctrl, so it is sent that way. The other keys
            // are sent bare, as the strip would act on them if it were enabled.
            const Qt::KeyboardModifiers mods =
                code == Qt::Key_Y ? Qt::ControlModifier : Qt::KeyboardModifiers();
            note(QStringLiteral("key %1 at the strip behind the dialog")
                     .arg(describeKey(code, mods)));
            // Sent straight to the strip's window, past keyboardWindow(), which would choose the
            // dialog.
            key(form_.windowHandle(), code, mods);
        } else {
            const QPoint at = randomStripPoint();
            note(QStringLiteral("right press on the strip behind the dialog at %1")
                     .arg(describePoint(at)));
            if (!(held_ & Qt::RightButton)) {
                mouse(QEvent::MouseButtonPress, Qt::RightButton, at);
                QCoreApplication::processEvents();
                mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
            }
            expect(!form_.PopupMenu1->isOpen(),
                   QStringLiteral("the menu opened over the disabled strip"));
        }
        expect(program_.state.Bpm == bpmBefore,
               QStringLiteral("the tempo changed from input at the disabled strip"));
    }

    // ---------------------------------------------------------------- the main mix

    void mainInput() {
        kind_ = "other";
        // About two thirds of the inputs go into an open menu. The rest fall through to the usual
        // mix, so keys, clock and mouse also meet the program with its menu open.
        if (form_.PopupMenu1->isOpen() && percent(65)) {
            kind_ = "into the open menu";
            menuInput();
            return;
        }
        // The pointer cannot leave the screen, so arrows dragged off it would stay out of reach
        // for the rest of the run. The strip is brought back only when no button, popup or grab
        // would get in the way, and only one time in five, so the program also runs for a while
        // partly off the screen.
        if (!armsOnScreen() && held_ == Qt::NoButton &&
            QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr &&
            percent(20)) {
            kind_ = "strip dragged back";
            dragStripBack();
            return;
        }
        // Most of the mouse and key inputs do nothing to a minimised strip, so it is brought back
        // soon, but not at once.
        if (form_.isMinimized() && percent(30)) {
            kind_ = "restore";
            note(QStringLiteral("restore the strip from the task bar"));
            form_.windowHandle()->showNormal();
            return;
        }
        // The weights add up to 875: the clock, the keys and the arrows take about three quarters
        // of the inputs, and showing the strip anew comes about once in 290.
        const std::vector<Weighted> choices = {
            {220, "clock", [this] { advanceInput(); }},
            {240, "key", [this] { keyInput(); }},
            {8, "key auto-repeat", [this] { autoRepeatInput(); }},
            {200, "mouse on the arrows", [this] { spinMouseInput(); }},
            {60, "mouse elsewhere", [this] { otherMouseInput(); }},
            {60, "right press", [this] { rightPressInput(); }},
            {80, "menu command", [this] { menuCommandInput(); }},
            {3, "strip shown anew", [this] { showAnewInput(); }},
            {4, "system-menu box", [this] { systemBoxInput(); }},
        };
        pickWeighted(choices);
    }

    void advanceInput() {
        // Seven times in ten the step is short, up to 120 ms; otherwise up to 700 ms, which is
        // long enough to pass the first repeat of a held arrow at 400 ms and several after it.
        const int ms = below(10) < 7 ? between(1, 120) : between(1, 700);
        note(QStringLiteral("advance the clock %1 ms").arg(ms));
        advance(ms);
    }

    void advance(int ms) {
        // The start time is read before the clock moves, and the model is taken to the same end
        // time as the program. The monkey must move the clock through here alone, or the model
        // would miss the steps of a held arrow.
        const qint64 from = program_.timers.nowMs();
        modelHoldUntil(from + ms);
        program_.timers.advance(ms);
    }

    // chanceOfAny is in percent. When it comes up, one of the seven non-empty combinations is
    // chosen with equal chance.
    Qt::KeyboardModifiers randomMods(int chanceOfAny) {
        if (!percent(chanceOfAny)) {
            return {};
        }
        const Qt::KeyboardModifiers all[] = {Qt::ShiftModifier,
                                             Qt::ControlModifier,
                                             Qt::AltModifier,
                                             Qt::ShiftModifier | Qt::ControlModifier,
                                             Qt::ShiftModifier | Qt::AltModifier,
                                             Qt::ControlModifier | Qt::AltModifier,
                                             Qt::ShiftModifier | Qt::ControlModifier |
                                                 Qt::AltModifier};
        return all[below(7)];
    }

    int randomLetter() { return Qt::Key_A + below(26); }

    void randomKey(int& code, Qt::KeyboardModifiers& mods) {
        // Out of 100 keys, 25 are tempo keys, 12 are X or Y mostly with Ctrl, 13 are letters, 30
        // function keys, 15 are Escape, Return, Enter or Tab, and 5 come from the last group,
        // where Space stands for Alt+Space.
        const int roll = below(100);
        if (roll < 25) {
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space};
            code = keys[below(3)];
            mods = randomMods(40);
        } else if (roll < 37) {
            code = percent(50) ? Qt::Key_X : Qt::Key_Y;
            mods = percent(75) ? Qt::ControlModifier : randomMods(90);
        } else if (roll < 50) {
            code = randomLetter();
            mods = randomMods(50);
        } else if (roll < 80) {
            code = Qt::Key_F1 + below(12);
            mods = randomMods(50);
        } else if (roll < 95) {
            const int keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};
            code = keys[below(4)];
            mods = randomMods(30);
        } else {
            const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                Qt::Key_0,    Qt::Key_5,     Qt::Key_Space};
            code = keys[below(6)];
            mods = code == Qt::Key_Space ? Qt::AltModifier : randomMods(30);
        }
        // Qt reports Shift+Tab as its own key, Backtab.
        if (code == Qt::Key_Tab && (mods & Qt::ShiftModifier)) {
            code = Qt::Key_Backtab;
        }
        // Quitting waits for the end of the run.
        const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
        // Adding Shift is enough to disarm both keys: F12 acts only with no modifier, and Alt+F4
        // only with Alt alone. The key is still thrown, so the strip also sees these combinations.
        if (!quitting_ && ((code == Qt::Key_F12 && state == Qt::NoModifier) ||
                           (code == Qt::Key_F4 && state == Qt::AltModifier))) {
            mods |= Qt::ShiftModifier;
        }
    }

    // Where the keyboard goes: the dialog while it is up, otherwise the strip, unless the strip
    // is minimised (then the keys go to some other program).
    QWindow* keyboardWindow() const {
        if (about_.isVisible()) {
            return about_.windowHandle();
        }
        if (form_.isVisible() && !form_.isMinimized()) {
            return form_.windowHandle();
        }
        return nullptr;
    }

    void keyInput() {
        int code = 0;
        Qt::KeyboardModifiers mods;
        randomKey(code, mods);
        QWindow* window = keyboardWindow();
        // The key is noted although it is not sent, so it counts as an input and shows up in the
        // replay report.
        if (window == nullptr) {
            note(QStringLiteral("key %1 while the strip is minimised (goes elsewhere)")
                     .arg(describeKey(code, mods)));
            return;
        }
        // An open menu takes the key and may choose an item with it, so it goes through menuKey(),
        // which does not predict the outcome.
        if (form_.PopupMenu1->isOpen()) {
            menuKey(code, mods);
            return;
        }
        note(QStringLiteral("key %1").arg(describeKey(code, mods)));
        keyToStrip(code, mods, false, true);
    }

    // A key at the strip, with what it should do.
    void keyToStrip(int code, Qt::KeyboardModifiers mods, bool autorep, bool release) {
        const KeyEffect effect = effectOf(code, mods);
        const bool spinFocused = form_.focusWidget() == form_.SpinButton1;
        // focusWidget() is the strip's own record of its focus child and does not depend on the
        // strip being the active window.
        expect(spinFocused, QStringLiteral("the arrow buttons do not have the keyboard focus"));
        const int showingsBefore = showings_;
        bool dialogExpected = false;
        if (effect.item != nullptr) {
            // The model is updated before the key is sent. A key that opens the dialog does not
            // return until the dialog is dismissed, and afterInput() compares the tempo in the
            // meantime.
            dialogExpected = expectItem(effect.item);
        } else if (!effect.systemMenu && !effect.close) {
            modelTempo(effect.tempo);
        }
        key(form_.windowHandle(), code, mods, autorep, release);
        // About and stay on top must show the dialog exactly as often as expectItem() said. Other
        // keys must not show it. Alt+Space is left out of the check, because what follows depends
        // on what is chosen in the system menu.
        if (effect.item == form_.About1 || effect.item == form_.stp) {
            expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
                   QStringLiteral("%1 showed the about dialog %2 times")
                       .arg(describeKey(code, mods))
                       .arg(showings_ - showingsBefore));
        } else if (!effect.systemMenu) {
            expect(showings_ == showingsBefore,
                   QStringLiteral("%1 showed the about dialog").arg(describeKey(code, mods)));
        }
    }

    KeyEffect effectOf(int code, Qt::KeyboardModifiers mods) const {
        KeyEffect effect;
        const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
        // The shortcuts hold with no modifier at all. The table runs from F1 to F12, so F3 is
        // index 2, Yellow1; F11 has no item and falls through to the tempo rules, where it has no
        // effect.
        if (state == Qt::NoModifier) {
            TMenuItem* const byKey[] = {form_.Red1,      form_.Green1, form_.Yellow1, form_.Blue1,
                                        form_.Ran,       form_.Cool,   form_.Back1,   form_.stp,
                                        form_.Minimize1, form_.About1, nullptr,       form_.Quit1};
            if (code >= Qt::Key_F1 && code <= Qt::Key_F12 && byKey[code - Qt::Key_F1] != nullptr) {
                effect.item = byKey[code - Qt::Key_F1];
                return effect;
            }
        }
        if (state == Qt::AltModifier && code == Qt::Key_F4) {
            effect.close = true;
            return effect;
        }
        if (state == Qt::AltModifier && code == Qt::Key_Space) {
            effect.systemMenu = true;
            return effect;
        }
        // Judged by the text rather than the key, so Ctrl+Shift+X also steps down: its text is
        // still character 24.
        const QString text = textFor(code, mods);
        if (text.size() == 1) {
            if (text[0] == QChar(24)) {
                effect.tempo -= 1; // Ctrl+X
            } else if (text[0] == QChar(25)) {
                effect.tempo += 1; // Ctrl+Y
            }
        }
        // These work with any modifiers that get this far: Shift+Up steps the tempo too. Alt+Space
        // alone has already returned above.
        if (code == Qt::Key_Up || code == Qt::Key_Space) {
            effect.tempo += 1;
        } else if (code == Qt::Key_Down) {
            effect.tempo -= 1;
        }
        return effect;
    }

    // A key held down: the first press, presses the keyboard repeats, one release.
    void autoRepeatInput() {
        QWindow* window = keyboardWindow();
        // Falls back to advancing the clock when the strip would not be the one to get the keys.
        if (window == nullptr || form_.PopupMenu1->isOpen() || about_.isVisible()) {
            advanceInput();
            return;
        }
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Y,
                            Qt::Key_X,  Qt::Key_A,    Qt::Key_F3};
        const int code = keys[below(7)];
        const Qt::KeyboardModifiers mods =
            (code == Qt::Key_X || code == Qt::Key_Y) ? Qt::ControlModifier : randomMods(20);
        const int repeats = between(2, 25);
        note(
            QStringLiteral("key %1 held for %2 repeats").arg(describeKey(code, mods)).arg(repeats));
        // Pressed without a release: the key stays down through the repeats, and the one release
        // comes at the end.
        keyToStrip(code, mods, false, false);
        // Stops early if a check fails or the strip no longer has the keyboard, since further
        // repeats would go to another window.
        for (int i = 0;
             i < repeats && failure_.isEmpty() && keyboardWindow() == form_.windowHandle(); ++i) {
            // Goes through advance(), so an arrow held with the mouse at the same time keeps
            // stepping in the model as well.
            advance(between(25, 40));
            checkTempo(QStringLiteral("during the key's auto-repeat"));
            // Each repeat counts as an input of its own, so one call notes between 3 and 26 of
            // them.
            note(QStringLiteral("auto-repeat of %1").arg(describeKey(code, mods)));
            keyToStrip(code, mods, true, false);
            checkTempo(QStringLiteral("after an auto-repeated key"));
        }
        sendKeyRaw(form_.windowHandle(), QEvent::KeyRelease, code, mods, false);
    }

    // ---------------------------------------------------------------- the menu

    void menuKey(int code, Qt::KeyboardModifiers mods) {
        QMenu* menu = form_.PopupMenu1->menu();
        // The Quit item stays out of reach until the end.
        const bool activates = code == Qt::Key_Return || code == Qt::Key_Enter ||
                               code == Qt::Key_Space || code == Qt::Key_Select;
        // Both ways of choosing Quit are turned into Up: an activating key while Quit is
        // highlighted, and the letter Q.
        if (!quitting_ &&
            ((activates && menu->activeAction() == form_.Quit1->action()) || code == Qt::Key_Q)) {
            code = Qt::Key_Up;
        }
        note(QStringLiteral("key %1 into the open menu").arg(describeKey(code, mods)));
        // The key may choose any item, by highlight or by letter, and the model does not follow
        // which. afterInput() then skips comparing the marks once and takes them over from the
        // program.
        marksKnown_ = false;
        key(menu->windowHandle(), code, mods);
    }

    // The open menu: keys, clicks on its items, clicks beside it, or a command straight away.
    void menuInput() {
        QMenu* menu = form_.PopupMenu1->menu();
        // Escape and keys take 20 in 100 each, clicks on items 30, and presses beside the menu and
        // direct commands 15 each.
        const int roll = below(100);
        if (roll < 20) {
            note(QStringLiteral("Escape into the open menu"));
            key(menu->windowHandle(), Qt::Key_Escape, {});
            expect(!form_.PopupMenu1->isOpen(), QStringLiteral("Escape did not close the menu"));
        } else if (roll < 40) {
            const int keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space,
                                Qt::Key_R,    Qt::Key_G,  Qt::Key_Y,      Qt::Key_B,
                                Qt::Key_A,    Qt::Key_C,  Qt::Key_W,      Qt::Key_S,
                                Qt::Key_M,    Qt::Key_Q,  Qt::Key_F5,     Qt::Key_Tab};
            menuKey(keys[below(16)], randomMods(20));
        } else if (roll < 70) {
            clickMenuItem();
        } else if (roll < 85) {
            pressBesideMenu();
        } else {
            menuCommandInput();
        }
    }

    std::vector<TMenuItem*> commandItems() const {
        // Leaves out separators, and Quit as well until the run is quitting. The callers index
        // into the result with below(size), so it must not be empty.
        std::vector<TMenuItem*> items;
        for (TMenuItem* item : form_.PopupMenu1->items()) {
            if (!item->isSeparator() && (quitting_ || item != form_.Quit1)) {
                items.push_back(item);
            }
        }
        return items;
    }

    void clickMenuItem() {
        QMenu* menu = form_.PopupMenu1->menu();
        const std::vector<TMenuItem*> items = commandItems();
        TMenuItem* item = items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
        const QRect box = menu->actionGeometry(item->action());
        const QPoint at =
            menu->mapToGlobal(QPoint(between(box.left() + 1, box.right() - 1), box.center().y()));
        note(QStringLiteral("click %1 in the open menu at %2")
                 .arg(item->objectName(), describePoint(at)));
        const int showingsBefore = showings_;
        // A button still down from before chooses the item as it comes up over it.
        releaseAllButtons(at);
        // Each event is sent only while the menu is still open: releasing a held button may
        // already have chosen the item, and a second click would then land on whatever is
        // underneath.
        if (form_.PopupMenu1->isOpen()) {
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents();
        }
        if (form_.PopupMenu1->isOpen()) {
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        }
        // A release inside the menu makes mouse() clear marksKnown_, so the marks are not compared
        // after this input. What matters here is the answer: whether the item should have shown
        // the dialog.
        const bool dialogExpected = expectItem(item);
        expect(!form_.PopupMenu1->isOpen(),
               QStringLiteral("the menu stayed open after a click on an item"));
        if (item == form_.About1 || item == form_.stp) {
            expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
                   QStringLiteral("%1 showed the about dialog %2 times")
                       .arg(item->objectName())
                       .arg(showings_ - showingsBefore));
        }
    }

    void pressBesideMenu() {
        QMenu* menu = form_.PopupMenu1->menu();
        const QRect box = menu->geometry();
        QPoint at;
        switch (below(3)) {
        case 0:
            at = randomStripPoint();
            break;
        case 1:
            at = box.topRight() + QPoint(between(1, 60), between(0, box.height()));
            break;
        default:
            at = QPoint(between(0, 200), between(0, 40)); // off every window
            break;
        }
        // A random point on the strip can lie under the menu, where the press would choose an
        // item. It is then moved to just below the menu's lower left corner.
        if (box.contains(at)) {
            at = box.bottomLeft() + QPoint(0, 5);
        }
        // Left 60 in 100, right 28 and middle 12, as the second roll splits the remaining 40.
        const Qt::MouseButton button =
            percent(60) ? Qt::LeftButton : (percent(70) ? Qt::RightButton : Qt::MiddleButton);
        note(QStringLiteral("%1 press beside the open menu at %2")
                 .arg(buttonName(button), describePoint(at)));
        if (held_ & button) {
            mouse(QEvent::MouseButtonRelease, button, at);
            QCoreApplication::processEvents(); // no hand is faster than the event loop
        }
        mouse(QEvent::MouseButtonPress, button, at);
    }

    // A command straight from the menu, as if chosen: the menu closes first.
    void menuCommandInput() {
        const std::vector<TMenuItem*> items = commandItems();
        TMenuItem* item = items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
        note(QStringLiteral("menu command %1").arg(item->objectName()));
        // A trigger from code does not close the menu as a real choice does, so it is hidden by
        // hand first.
        if (form_.PopupMenu1->isOpen()) {
            form_.PopupMenu1->menu()->hide();
        }
        const int showingsBefore = showings_;
        // Asked before the trigger, which does not return until a dialog it opens is dismissed.
        // For stay on top the answer depends on the strip being visible at this moment.
        const bool dialogExpected = expectItem(item);
        item->action()->trigger();
        expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
               QStringLiteral("%1 showed the about dialog %2 times")
                   .arg(item->objectName())
                   .arg(showings_ - showingsBefore));
    }

    // Updates the model for a chosen item; true when it must show the about dialog.
    bool expectItem(TMenuItem* item) {
        // Choosing a colour replaces the one before, and choosing the same one again changes
        // nothing. The cool effect, backwards and stay on top switch over each time.
        if (item == form_.Red1) {
            colour_ = Colour::Red;
        } else if (item == form_.Green1) {
            colour_ = Colour::Green;
        } else if (item == form_.Yellow1) {
            colour_ = Colour::Yellow;
        } else if (item == form_.Blue1) {
            colour_ = Colour::Blue;
        } else if (item == form_.Ran) {
            colour_ = Colour::Random;
        } else if (item == form_.Cool) {
            cool_ = !cool_;
        } else if (item == form_.Back1) {
            back_ = !back_;
        } else if (item == form_.stp) {
            onTop_ = !onTop_;
            // Switching stay on top shows the dialog only when the strip is visible. Qt still
            // counts a minimised window as visible.
            return form_.isVisible();
        } else if (item == form_.About1) {
            return true;
        } else if (item == form_.Quit1) {
            return true;
        }
        return false;
    }

    // ---------------------------------------------------------------- the mouse

    static QString buttonName(Qt::MouseButton button) {
        switch (button) {
        case Qt::LeftButton:
            return QStringLiteral("left");
        case Qt::RightButton:
            return QStringLiteral("right");
        default:
            return QStringLiteral("middle");
        }
    }

    // Where pointer input lands while no button is held: an open popup or a mouse grab takes
    // it all; otherwise the topmost of the program's windows under the pointer, or none.
    QWindow* windowUnder(QPoint global) const {
        // The order is the order of precedence: popup, then mouse grab, then the dialog, which
        // lies above the strip, then the strip. Null means that the pointer is over none of the
        // program's windows.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup->windowHandle();
        }
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            return grabber->window()->windowHandle();
        }
        if (about_.isVisible() && about_.frameGeometry().contains(global)) {
            return about_.windowHandle();
        }
        if (form_.isVisible() && !form_.isMinimized() && form_.frameGeometry().contains(global)) {
            return form_.windowHandle();
        }
        return nullptr;
    }

    // The last valid pixel is one less than the size: (1030, -4) becomes (1023, 0).
    static QPoint onScreen(QPoint global) {
        return {std::clamp(global.x(), 0, ScreenWidth - 1),
                std::clamp(global.y(), 0, ScreenHeight - 1)};
    }

    // Sends one pointer event; gives back where the pointer really is (it cannot leave the screen).
    QPoint mouse(QEvent::Type type, Qt::MouseButton button, QPoint global) {
        // The point may be moved several times below: onto the screen, off the Quit item, off the
        // notice. A caller that judges the result by position must use the returned point, as
        // spinMouseInput() does.
        global = onScreen(global);
        if (!quitting_ && type == QEvent::MouseButtonRelease && form_.PopupMenu1->isOpen()) {
            // A release over Quit chooses it; that waits for the end of the run.
            QMenu* menu = form_.PopupMenu1->menu();
            const QRect quit =
                menu->actionGeometry(form_.Quit1->action()).translated(menu->geometry().topLeft());
            // The two-pixel margin also keeps the release off the very edge of Quit. The new point
            // is to the right of the menu, where no item lies.
            if (quit.adjusted(-2, -2, 2, 2).contains(global)) {
                global = QPoint(menu->geometry().right() + 8, global.y());
            }
            if (menu->geometry().contains(global)) {
                marksKnown_ = false; // it may choose the item under it
            }
        }
        if (type == QEvent::MouseButtonPress && button == Qt::LeftButton && about_.isVisible()) {
            // Not the left button into the notice: a text box that thinks a selection drag is on
            // scrolls itself on the wall clock, and the run would no longer replay. Just beside it.
            QWidget* notice = about_.Memo1;
            const QRect box(notice->mapToGlobal(QPoint(0, 0)), notice->size());
            if (box.contains(global)) {
                global = QPoint(box.right() + 3, global.y());
            }
        }
        QWindow* window = nullptr;
        // An open popup overrides the press window. So does a press window that has been destroyed
        // or hidden: the event then goes to whatever lies under the pointer.
        if (held_ != Qt::NoButton && pressWindow_ != nullptr && pressWindow_->isVisible() &&
            QApplication::activePopupWidget() == nullptr) {
            window = pressWindow_; // the press window keeps the pointer until every button is up
        } else {
            window = windowUnder(global);
        }
        // What a release or a move does to a held arrow: the release steps when it is over the
        // pressed half, a move decides whether the auto-repeat goes on.
        noteLostHold();
        // Worked out before the event is sent, because the event itself can change who gets the
        // mouse. noteLostHold() must come first, as it may have just marked the hold lost.
        const bool reachesArrows = hold_.active && !hold_.lost && stripTakesPointer();
        const QPoint spinLocal = form_.SpinButton1->mapFromGlobal(global);
        // A release over the pressed half counts as one step, so a quick click on the upper arrow
        // takes 120 to 140. A release elsewhere, or after the arrow lost the mouse, gives none.
        // Either way the hold is over.
        if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton && hold_.active) {
            if (reachesArrows && expectedOver(hold_.half, spinLocal)) {
                modelTempo(hold_.half == Half::Up ? 1 : -1);
            }
            hold_ = Hold{};
        } else if (type == QEvent::MouseMove && reachesArrows) {
            hold_.over = expectedOver(hold_.half, spinLocal);
        }
        // The first button down fixes the press window; further buttons do not change it. All this
        // state is updated before the event is sent, because a press can open a system menu whose
        // loop is answered inside the call, and that answer sends pointer events of its own.
        if (type == QEvent::MouseButtonPress) {
            if (held_ == Qt::NoButton) {
                pressWindow_ = window;
            }
            held_ |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            held_ &= ~button;
        }
        pointer_ = global;
        // Off the program's windows nothing is sent, but the held buttons and the pointer have
        // still been updated.
        if (window != nullptr) {
            const QPointF local = window->mapFromGlobal(QPointF(global));
            // Qt gets the state of the buttons after the change, as from a real window system. The
            // time stamp comes from the driven clock, so whether two presses make a double click
            // depends on the run and not on how fast the test executes.
            qt_handleMouseEvent(window, local, QPointF(global), held_, button, type, Qt::NoModifier,
                                static_cast<int>(program_.timers.nowMs()));
        }
        if (held_ == Qt::NoButton) {
            pressWindow_ = nullptr;
        }
        if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
            observeHold();
        }
        return global;
    }

    // A left press the arrows took starts the model's auto-repeat: 400 ms, then every 100 ms.
    void observeHold() {
        // Asks the program which half it took instead of predicting it. A hold already running is
        // left alone, so calling this again after the same press does not put off its first
        // repeat. A press at 5000 sets due to 5400.
        const Half pressed = form_.SpinButton1->pressedHalf();
        if (!hold_.active && (held_ & Qt::LeftButton) && pressed != Half::None) {
            hold_ = Hold{
                true, pressed, true, true, program_.timers.nowMs() + TSpinButton::FirstRepeatMs,
                false};
        }
    }

    void releaseAllButtons(QPoint at) {
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            // Each button is checked just before its release, and events are handled between
            // releases, so each one is a separate action for the program.
            if (held_ & button) {
                mouse(QEvent::MouseButtonRelease, button, at);
                QCoreApplication::processEvents();
            }
        }
    }

    // Places around the arrows, with extra weight on the boundaries, where the two halves meet and
    // where the control ends.
    enum class SpinSpot { Upper, Shared, Lower, LeftEdge, RightOff, Above, Below, Panel, Lamp };

    // Returns the point on the screen and leaves the same point in the arrows' own coordinates in
    // local, for the note. With a height of 40, Upper covers rows 0 to 18, Shared is row 19 and
    // Lower covers rows 20 to 39.
    QPoint spinPoint(SpinSpot spot, QPoint& local) {
        TSpinButton* spin = form_.SpinButton1;
        const int w = spin->width();
        const int h = spin->height();
        switch (spot) {
        case SpinSpot::Upper:
            local = QPoint(between(0, w - 1), between(0, h / 2 - 2));
            break;
        case SpinSpot::Shared:
            local = QPoint(between(0, w - 1), h / 2 - 1);
            break;
        case SpinSpot::Lower:
            local = QPoint(between(0, w - 1), between(h / 2, h - 1));
            break;
        case SpinSpot::LeftEdge:
            // Either of the two outer columns, left or right.
            local = QPoint(percent(50) ? 0 : w - 1, between(0, h - 1));
            break;
        case SpinSpot::RightOff:
            // Column w is the first one past the right edge, so an offset of 0 is already outside.
            local = QPoint(w + between(0, 12), between(0, h - 1));
            break;
        case SpinSpot::Above:
            local = QPoint(between(0, w - 1), -between(1, 20));
            break;
        case SpinSpot::Below:
            local = QPoint(between(0, w - 1), h + between(0, 8));
            break;
        case SpinSpot::Panel: {
            toolkit::TPanel* panel = percent(50) ? form_.Panel1 : form_.Panel2;
            local = spin->mapFromGlobal(panel->mapToGlobal(
                QPoint(between(0, panel->width() - 1), between(0, panel->height() - 1))));
            break;
        }
        case SpinSpot::Lamp: {
            toolkit::TShape* lamp = form_.lamp(between(1, 7));
            local = spin->mapFromGlobal(lamp->mapToGlobal(lamp->rect().center()));
            break;
        }
        }
        return spin->mapToGlobal(local);
    }

    SpinSpot randomSpinSpot() {
        // The upper and lower arrows take 30 in 100 each, the shared row 10, the edges 6, and the
        // remaining 24 are spread evenly over five places off the arrows.
        const int roll = below(100);
        if (roll < 30) {
            return SpinSpot::Upper;
        }
        if (roll < 40) {
            return SpinSpot::Shared;
        }
        if (roll < 70) {
            return SpinSpot::Lower;
        }
        if (roll < 76) {
            return SpinSpot::LeftEdge;
        }
        const SpinSpot off[] = {SpinSpot::RightOff, SpinSpot::Above, SpinSpot::Below,
                                SpinSpot::Panel, SpinSpot::Lamp};
        return off[below(5)];
    }

    static QString spotName(SpinSpot spot) {
        switch (spot) {
        case SpinSpot::Upper:
            return QStringLiteral("upper arrow");
        case SpinSpot::Shared:
            return QStringLiteral("shared row");
        case SpinSpot::Lower:
            return QStringLiteral("lower arrow");
        case SpinSpot::LeftEdge:
            return QStringLiteral("arrow edge");
        case SpinSpot::RightOff:
            return QStringLiteral("right of the arrows");
        case SpinSpot::Above:
            return QStringLiteral("above the arrows");
        case SpinSpot::Below:
            return QStringLiteral("below the arrows");
        case SpinSpot::Panel:
            return QStringLiteral("readout");
        case SpinSpot::Lamp:
            return QStringLiteral("lamp");
        }
        return {};
    }

    // The half that a point in the arrows' own coordinates lies over, as documented: the upper
    // half is rows 0 .. H/2-1, the lower H/2-1 .. H-1, the shared row counts as the lower one.
    Half expectedHalfAt(QPoint local) const {
        // For a height of 40 the boundary is row 19: row 18 belongs to the upper half, rows 19 to
        // 39 to the lower. This is the rule for a new press; expectedOver() is the one for a press
        // already held.
        const int w = form_.SpinButton1->width();
        const int h = form_.SpinButton1->height();
        if (local.x() < 0 || local.x() >= w || local.y() < 0 || local.y() >= h) {
            return Half::None;
        }
        return local.y() >= h / 2 - 1 ? Half::Down : Half::Up;
    }

    // The shared row belongs to both halves here. With a height of 40, a press on the upper arrow
    // stays over it in rows 0 to 19 and one on the lower arrow in rows 19 to 39, although a new
    // press in row 19 takes the lower one.
    bool expectedOver(Half half, QPoint local) const {
        const int w = form_.SpinButton1->width();
        const int h = form_.SpinButton1->height();
        if (local.x() < 0 || local.x() >= w) {
            return false;
        }
        return half == Half::Up ? local.y() >= 0 && local.y() <= h / 2 - 1
                                : local.y() >= h / 2 - 1 && local.y() < h;
    }

    // True when a press on the strip would reach its controls. noteLostHold() uses the same test
    // in reverse: whatever makes this false also ends a held press.
    bool stripTakesPointer() const {
        return form_.isVisible() && !form_.isMinimized() && form_.isEnabled() &&
               QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr &&
               !about_.isVisible();
    }

    void spinMouseInput() {
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        const SpinSpot spot = randomSpinSpot();
        QPoint local;
        const QPoint at = spinPoint(spot, local);
        const bool leftHeld = held_ & Qt::LeftButton;
        // With the left button up, three quarters of the inputs are presses and the rest moves.
        // With it down, half are releases and half moves, so holds last long enough to repeat.
        const int roll = below(100);
        if (!leftHeld && roll < 75) {
            note(QStringLiteral("left press on the %1 at %2")
                     .arg(spotName(spot), describePoint(local)));
            // Taken before the press, which changes the held buttons and may change the rest. Only
            // a press with no other button down and nothing in its way is held to the predicted
            // half.
            const bool lands = stripTakesPointer() && held_ == Qt::NoButton && !hold_.active;
            // Mapped back from the place mouse() really used, since a point off the screen is
            // pulled in and may then lie over the other half or none.
            local = form_.SpinButton1->mapFromGlobal(
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, at));
            QCoreApplication::processEvents(); // a press that closed a popup is replayed
            const Half pressed = form_.SpinButton1->pressedHalf();
            const Half expected = expectedHalfAt(local);
            if (lands) {
                expect(pressed == expected,
                       QStringLiteral("a press at %1 took the %2 half, not the %3")
                           .arg(describePoint(local))
                           .arg(static_cast<int>(pressed))
                           .arg(static_cast<int>(expected)));
            }
            // Needed again after the events have been handled: a press replayed once a popup has
            // closed reaches the arrows after mouse() has already looked.
            observeHold();
        } else if (leftHeld && roll < 50) {
            note(QStringLiteral("left release on the %1 at %2")
                     .arg(spotName(spot), describePoint(local)));
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        } else {
            note(QStringLiteral("move to the %1 at %2%3")
                     .arg(spotName(spot), describePoint(local),
                          leftHeld ? QStringLiteral(", left held") : QString()));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        }
    }

    QPoint randomStripPoint() {
        QWidget* targets[] = {
            form_.lamp(between(1, 7)), form_.Panel1,       form_.Panel2,
            form_.SpinButton1,         form_.clientArea(), form_.findChild<toolkit::CaptionBar*>()};
        QWidget* target = targets[below(6)];
        QPoint local(between(0, target->width() - 1), between(0, target->height() - 1));
        // The box is as wide as the bar is high. A point inside it is shifted right by that width;
        // a press there would open the system menu.
        if (target == targets[5] && local.x() < toolkit::CaptionBar::BarHeight) {
            local.rx() += toolkit::CaptionBar::BarHeight; // not the system-menu box
        }
        return target->mapToGlobal(local);
    }

    // Presses, releases and moves elsewhere on the strip: lamps, readout, caption bar (a drag
    // there moves the window), the frame, and off the program's windows.
    void otherMouseInput() {
        QPoint at = below(10) < 8 ? randomStripPoint() : QPoint(between(0, 300), between(0, 60));
        const int roll = below(100);
        Qt::MouseButton button = roll < 70 ? Qt::LeftButton : Qt::MiddleButton;
        if (roll < 35) {
            if (held_ & button) {
                note(QStringLiteral("%1 release at %2").arg(buttonName(button), describePoint(at)));
                releaseTracked(button, at);
            } else {
                note(QStringLiteral("%1 press at %2").arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonPress, button, at);
            }
        } else if (roll < 70) {
            note(QStringLiteral("move to %1").arg(describePoint(at)));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        } else {
            // Favours letting go of a button that is already down, left before middle before
            // right. With none down it sends a move.
            button = held_ & Qt::LeftButton
                         ? Qt::LeftButton
                         : (held_ & Qt::MiddleButton ? Qt::MiddleButton : Qt::RightButton);
            if (held_ & button) {
                note(QStringLiteral("%1 release at %2").arg(buttonName(button), describePoint(at)));
                releaseTracked(button, at);
            } else {
                note(QStringLiteral("move to %1").arg(describePoint(at)));
                mouse(QEvent::MouseMove, Qt::NoButton, at);
            }
        }
    }

    void releaseTracked(Qt::MouseButton button, QPoint at) {
        mouse(QEvent::MouseButtonRelease, button, at);
    }

    // Also true for a hidden or minimised strip, so that mainInput() does not try to drag a window
    // that is not there.
    bool armsOnScreen() const {
        const QRect arrows(form_.SpinButton1->mapToGlobal(QPoint(0, 0)), form_.SpinButton1->size());
        return QRect(0, 0, ScreenWidth, ScreenHeight).contains(arrows) || !form_.isVisible() ||
               form_.isMinimized();
    }

    // The strip dragged by a visible bit of its caption bar until its left end is back on the
    // screen: three inputs.
    void dragStripBack() {
        auto* bar = form_.findChild<toolkit::CaptionBar*>();
        const QRect screen(0, 0, ScreenWidth, ScreenHeight);
        // The part of the caption bar that can be grabbed: without the system-menu box, and cut to
        // what is on the screen.
        const QRect caption =
            QRect(bar->mapToGlobal(QPoint(toolkit::CaptionBar::BarHeight, 0)),
                  QSize(bar->width() - toolkit::CaptionBar::BarHeight, bar->height()))
                .intersected(screen);
        // No part of the bar can be reached with the pointer, so the window is moved directly.
        if (caption.isEmpty()) {
            note(QStringLiteral("the strip put back in its place, as a window manager would"));
            form_.move(0, 274);
            return;
        }
        const QPoint grab = caption.center();
        // The distance from the strip's present place to a new one with x from 0 to 40 and y from
        // 100 to 400. With the strip at (-300, 50) and the target (20, 200) it is (320, 150), so a
        // grab at (100, 55) is dragged to (420, 205).
        const QPoint delta = QPoint(between(0, 40), between(100, 400)) - form_.pos();
        note(QStringLiteral("left press on the caption bar at %1, to drag the strip back")
                 .arg(describePoint(grab)));
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, grab);
        QCoreApplication::processEvents();
        // The three inputs run within one step(), which checks only at its end, so the checks
        // between them are made here.
        afterInput();
        note(QStringLiteral("drag to %1").arg(describePoint(grab + delta)));
        mouse(QEvent::MouseMove, Qt::NoButton, grab + delta);
        QCoreApplication::processEvents();
        afterInput();
        note(QStringLiteral("left release at %1").arg(describePoint(grab + delta)));
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, grab + delta);
    }

    // A right press opens the menu wherever it lands on the strip.
    void rightPressInput() {
        // Brought onto the screen here already, so that windowUnder() below judges the same point
        // that mouse() will use.
        const QPoint at = onScreen(randomStripPoint());
        if (held_ & Qt::RightButton) {
            note(QStringLiteral("right release at %1").arg(describePoint(at)));
            mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
            return;
        }
        // With a button already down the press goes where that one went.
        const bool opens = stripTakesPointer() && !form_.PopupMenu1->isOpen() &&
                           held_ == Qt::NoButton && windowUnder(at) == form_.windowHandle();
        note(QStringLiteral("right press at %1").arg(describePoint(at)));
        mouse(QEvent::MouseButtonPress, Qt::RightButton, at);
        if (opens) {
            ++menuOpenings_;
            expect(form_.PopupMenu1->isOpen(),
                   QStringLiteral("a right press on the strip did not open the menu"));
        }
        // Three times in ten the right button stays down, so later inputs also run with it held.
        if (percent(70)) {
            QCoreApplication::processEvents();
            note(QStringLiteral("right release at %1").arg(describePoint(at)));
            mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
        }
    }

    // A left press on the caption bar's system-menu box: the system menu, run modally.
    void systemBoxInput() {
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        auto* bar = form_.findChild<toolkit::CaptionBar*>();
        const QPoint at = bar->mapToGlobal(bar->systemMenuBox().center());
        note(QStringLiteral("left press on the system-menu box"));
        // The box must get a fresh press, so a left button still down is released first.
        if (held_ & Qt::LeftButton) {
            releaseTracked(Qt::LeftButton, at);
            QCoreApplication::processEvents();
        }
        // Opens a menu that runs its own event loop, so this call may not return until onLoop()
        // has answered it.
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
    }

    void showAnewInput() {
        note(QStringLiteral("the strip hidden and shown anew"));
        const int before = showings_;
        form_.Hide();
        form_.Show();
        expect(showings_ == before + 1,
               QStringLiteral("showing the strip anew showed the about dialog %1 times")
                   .arg(showings_ - before));
    }

    // Leaves the program as a user walking away would: the menu closed, the buttons up, the
    // strip on the screen.
    void settle() {
        kind_ = "settle";
        // The menu goes first, because while it is open it would take the releases that follow and
        // could choose an item.
        if (form_.PopupMenu1->isOpen()) {
            note(QStringLiteral("Escape into the open menu"));
            key(form_.PopupMenu1->menu()->windowHandle(), Qt::Key_Escape, {});
        }
        if (held_ != Qt::NoButton) {
            note(QStringLiteral("release all buttons"));
            releaseAllButtons(onScreen(QPoint(2, 2)));
        }
        // The strip or the dialog can still be in a move started from its system menu, which holds
        // the mouse until a click ends it.
        if (QWidget::mouseGrabber() != nullptr) {
            note(QStringLiteral("a click to end a window move"));
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
            QCoreApplication::processEvents();
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
        }
        if (form_.isMinimized()) {
            note(QStringLiteral("restore the strip from the task bar"));
            form_.windowHandle()->showNormal();
        }
    }

    // The last input: quitting, one way or another.
    void quitInput() {
        kind_ = "quit";
        if (form_.PopupMenu1->isOpen()) {
            // The menu, held buttons and a minimised strip could each keep the quitting input from
            // arriving, so all three are cleared first.
            form_.PopupMenu1->menu()->hide();
        }
        releaseAllButtons(pointer_);
        if (form_.isMinimized()) {
            form_.windowHandle()->showNormal();
        }
        // The key and the menu command go straight to the program and not through the methods with
        // a model; run() checks the outcome.
        switch (below(4)) {
        case 0:
            note(QStringLiteral("quit with F12"));
            key(form_.windowHandle(), Qt::Key_F12, {});
            break;
        case 1:
            note(QStringLiteral("quit with Alt+F4"));
            key(form_.windowHandle(), Qt::Key_F4, Qt::AltModifier);
            break;
        case 2:
            note(QStringLiteral("menu command Quit1"));
            form_.Quit1->action()->trigger();
            break;
        default:
            note(QStringLiteral("the window closed"));
            form_.Close();
            break;
        }
    }

    // ---------------------------------------------------------------- keys

    void sendKeyRaw(QWindow* window, QEvent::Type type, int code, Qt::KeyboardModifiers mods,
                    bool autorep) {
        if (window != nullptr) {
            qt_handleKeyEvent(window, type, code, mods, textFor(code, mods), autorep);
        }
    }

    void key(QWindow* window, int code, Qt::KeyboardModifiers mods, bool autorep = false,
             bool release = true) {
        // The press can close the window and even destroy it. The QPointer then turns null and the
        // release is dropped rather than sent to a dead window.
        QPointer<QWindow> target(window);
        sendKeyRaw(window, QEvent::KeyPress, code, mods, autorep);
        if (release && target != nullptr) {
            sendKeyRaw(target, QEvent::KeyRelease, code, mods, autorep);
        }
    }

    // ---------------------------------------------------------------- the model

    void modelTempo(int steps) {
        // The limit is applied at each step: a step up at MaxBpm or down at MinBpm leaves the
        // tempo where it is, and a step back from there counts in full.
        for (; steps > 0; --steps) {
            bpm_ = std::min<int>(engine::MaxBpm, bpm_ + engine::BpmStep);
        }
        for (; steps < 0; ++steps) {
            bpm_ = std::max<int>(engine::MinBpm, bpm_ - engine::BpmStep);
        }
    }

    void modelHoldUntil(qint64 target) {
        noteLostHold();
        if (!hold_.active) {
            return;
        }
        // Works through all repeats due up to and including target. A press at 1000 is first due
        // at 1400; moving the clock to 1650 gives steps at 1400, 1500 and 1600, so 120 becomes
        // 180, and leaves 1700 as the next. While the pointer is off the half, or the press is
        // lost, the schedule runs on without steps.
        while (hold_.due <= target) {
            const qint64 tick = hold_.due;
            hold_.due = tick + TSpinButton::RepeatMs;
            hold_.first = false;
            if (hold_.over && !hold_.lost) {
                modelTempo(hold_.half == Half::Up ? 1 : -1);
            }
        }
    }

    void resyncMarks() {
        // Takes the program's marks over as the new expectation. Random is what remains when none
        // of the four fixed colours is checked. Called after the comparison in afterInput(), or
        // each mistake would be adopted before it was noticed.
        colour_ = form_.Red1->Checked()      ? Colour::Red
                  : form_.Green1->Checked()  ? Colour::Green
                  : form_.Yellow1->Checked() ? Colour::Yellow
                  : form_.Blue1->Checked()   ? Colour::Blue
                                             : Colour::Random;
        cool_ = form_.Cool->Checked();
        back_ = form_.Back1->Checked();
        onTop_ = form_.stp->Checked();
        marksKnown_ = true;
    }

    std::vector<QColor> lamps() const {
        std::vector<QColor> colours;
        // Lamps are numbered from 1, the result from 0: lamp n is at index n - 1.
        for (int n = 1; n <= engine::LampCount; ++n) {
            colours.push_back(form_.lamp(n)->BrushColor());
        }
        return colours;
    }

    // ---------------------------------------------------------------- the checks

    void beforeInput() { noteLostHold(); }

    // The arrows lose a held press when something else takes the mouse.
    void noteLostHold() {
        // Called before and after inputs and before the clock moves, so that a short loss of the
        // mouse is not missed. Getting the mouse back does not revive the hold.
        if (hold_.active && !stripTakesPointer()) {
            hold_.lost = true;
        }
    }

    void checkTempo(const QString& when) {
        expect(program_.state.Bpm == bpm_, QStringLiteral("the tempo is %1, the model says %2 (%3)")
                                               .arg(program_.state.Bpm)
                                               .arg(bpm_)
                                               .arg(when));
        bpm_ = program_.state.Bpm; // one report is enough
    }

    void checkDialogUp(const QString& when) {
        expect(about_.isVisible(),
               QStringLiteral("the modal dialog is not on the screen (%1)").arg(when));
        // Hidden counts as well as disabled: the strip may be off the screen altogether while the
        // dialog is up.
        expect(!form_.isVisible() || !form_.isEnabled(),
               QStringLiteral("the strip takes input while the dialog is up (%1)").arg(when));
        expect(!form_.PopupMenu1->isOpen(),
               QStringLiteral("the menu is open over the modal dialog (%1)").arg(when));
    }

    void afterInput() {
        // Runs after each step and also between the inputs inside the dialog. It compares first
        // and then takes over the new baselines, so a single fault is reported at the input that
        // caused it.
        noteLostHold();
        observeHold(); // a press replayed after a popup closed
        const engine::EngineState& state = program_.state;
        const bool dialogUp = about_.isModal();
        auto mark = [](TMenuItem* item) { return item->Checked(); };

        // Tempo, timer, readout.
        expect(state.Bpm % 20 == 0 && state.Bpm >= 20 && state.Bpm <= 3000,
               QStringLiteral("the tempo is %1").arg(state.Bpm));
        // The interval must follow the tempo at once, not at the next beat.
        expect(form_.Timer1->Interval() == engine::BeatInterval(state.Bpm),
               QStringLiteral("the beat timer runs at %1 ms for %2 a minute")
                   .arg(form_.Timer1->Interval())
                   .arg(state.Bpm));
        expect(form_.Timer1->running(), QStringLiteral("the beat timer stopped"));
        expect(form_.Panel2->Caption() == QString::number(state.Bpm),
               QStringLiteral("the readout shows %1 for %2")
                   .arg(form_.Panel2->Caption())
                   .arg(state.Bpm));
        checkTempo(QStringLiteral("after the input"));

        // The marks.
        const int colourMarks = mark(form_.Red1) + mark(form_.Green1) + mark(form_.Yellow1) +
                                mark(form_.Blue1) + mark(form_.Ran);
        expect(colourMarks == 1, QStringLiteral("%1 colour items are checked").arg(colourMarks));
        expect(state.ColourIndex >= 1 && state.ColourIndex <= 4,
               QStringLiteral("ColourIndex is %1").arg(state.ColourIndex));
        // With the random colour chosen any index from 1 to 4 is right; otherwise it must match
        // the checked item.
        if (!form_.Ran->Checked()) {
            const int shown = form_.Red1->Checked()      ? 1
                              : form_.Green1->Checked()  ? 2
                              : form_.Yellow1->Checked() ? 3
                                                         : 4;
            expect(state.ColourIndex == shown,
                   QStringLiteral("ColourIndex is %1 with colour item %2 checked")
                       .arg(state.ColourIndex)
                       .arg(shown));
        }
        for (TMenuItem* item : form_.PopupMenu1->items()) {
            if (!item->isSeparator()) {
                // The menu item's own flag and the mark the user sees on its action are two states
                // that must agree.
                expect(
                    item->action()->isChecked() == item->Checked(),
                    QStringLiteral("the menu shows %1's mark otherwise").arg(item->objectName()));
            }
        }
        // Inside a modal showing the command that brought the dialog up has not finished yet.
        if (marksKnown_ && drivenLevel_ == 0) {
            const Colour shownColour = form_.Red1->Checked()      ? Colour::Red
                                       : form_.Green1->Checked()  ? Colour::Green
                                       : form_.Yellow1->Checked() ? Colour::Yellow
                                       : form_.Blue1->Checked()   ? Colour::Blue
                                                                  : Colour::Random;
            expect(shownColour == colour_,
                   QStringLiteral("colour item %1 is checked, %2 was chosen")
                       .arg(static_cast<int>(shownColour))
                       .arg(static_cast<int>(colour_)));
            expect(form_.Cool->Checked() == cool_, QStringLiteral("the cool effect mark is wrong"));
            expect(form_.Back1->Checked() == back_, QStringLiteral("the backwards mark is wrong"));
            expect(form_.stp->Checked() == onTop_, QStringLiteral("the stay-on-top mark is wrong"));
        }
        // Left alone inside a dialog, so that the model keeps what was chosen until the command
        // that opened it has finished and can be compared.
        if (drivenLevel_ == 0) {
            resyncMarks();
        }

        checkLamps();

        // Windows.
        if (!dialogUp) {
            const bool onTop = form_.FormStyle() == toolkit::TFormStyle::fsStayOnTop;
            expect(onTop == form_.stp->Checked(),
                   QStringLiteral("stay on top is %1 with its mark %2")
                       .arg(onTop)
                       .arg(form_.stp->Checked()));
            expect(form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop,
                   QStringLiteral("the window's stay-on-top flag disagrees with its style"));
            expect(form_.isEnabled(), QStringLiteral("the strip is disabled with no dialog up"));
            expect(form_.isVisible(),
                   QStringLiteral("the strip is off the screen with no dialog up"));
            expect(!about_.isVisible(),
                   QStringLiteral("the about dialog is on the screen but not modal"));
            // The focus is not checked while a popup is open or the strip is minimised.
            if (form_.isVisible() && !form_.isMinimized() &&
                QApplication::activePopupWidget() == nullptr) {
                expect(form_.focusWidget() == form_.SpinButton1,
                       QStringLiteral(
                           "the arrow buttons lost the keyboard focus (to %1; active window %2)")
                           .arg(describeWidget(form_.focusWidget()),
                                describeWidget(QApplication::activeWindow())));
            }
        } else {
            checkDialogUp(QStringLiteral("after an input inside it"));
        }
        // isVisibleTo() asks whether a frame would show if the panel did, so the check also holds
        // while the dialog is off the screen. Exactly one of the two must be set.
        expect(about_.ProgramIcon->isVisibleTo(about_.Panel1) !=
                   about_.Image2->isVisibleTo(about_.Panel1),
               QStringLiteral("the turning icon shows both frames or neither"));

        // The arrows hold a press only while the left button is down.
        if (!(held_ & Qt::LeftButton)) {
            expect(form_.SpinButton1->pressedHalf() == Half::None,
                   QStringLiteral("an arrow stays pressed with the mouse button up"));
        }

        expect(program_.errors.isEmpty(),
               QStringLiteral("an error box: %1").arg(program_.errors.join(QStringLiteral(" | "))));
        // Cleared so that one error is not found again after the next input.
        program_.errors.clear();
        if (!quitting_) {
            expect(!toolkit::TApplication::instance()->Terminated(),
                   QStringLiteral("the program ended"));
        }
        if (!unexpectedMessages.isEmpty()) {
            fail(QStringLiteral("a warning: %1")
                     .arg(unexpectedMessages.join(QStringLiteral(" | "))));
            unexpectedMessages.clear();
        }

        // The run's digest, to see that one seed always gives one run.
        for (const quint64 value :
             {quint64(state.Bpm), quint64(state.BeatCount), quint64(state.ColourIndex),
              quint64(program_.timers.nowMs()), quint64(showings_), quint64(held_.toInt())}) {
            // Each value is mixed in by exclusive or and then multiplied, so the order of the
            // values counts as well as the values themselves. Adding one here changes the digests
            // of all seeds, but not the runs.
            digest_ = (digest_ ^ value) * 0x100000001b3ULL;
        }
        for (const QColor& colour : lastLamps_) {
            digest_ = (digest_ ^ colour.rgb()) * 0x100000001b3ULL;
        }
    }

    // At most two lamps lit (one in a chase), all in one lamp colour. Lamps change only on a
    // beat, which leaves exactly the step's lamps lit, or when the pattern switches, which
    // darkens them all.
    void checkLamps() {
        const engine::EngineState& state = program_.state;
        const std::vector<QColor> now = lamps();
        const QColor dark = toolkit::colourFromValue(engine::Dark);
        std::vector<int> lit;
        for (int n = 1; n <= engine::LampCount; ++n) {
            if (now[static_cast<std::size_t>(n - 1)] != dark) {
                lit.push_back(n);
            }
        }
        const bool cool = form_.Cool->Checked();
        const bool back = form_.Back1->Checked();
        // The cool effect may light two lamps at a time, a chase only one.
        expect(lit.size() <= (cool ? 2U : 1U), QStringLiteral("%1 lamps are lit").arg(lit.size()));
        if (!lit.empty()) {
            const QColor colour = now[static_cast<std::size_t>(lit.front() - 1)];
            bool known = false;
            for (const engine::ColourValue value : engine::LampColour) {
                known = known || toolkit::colourFromValue(value) == colour;
            }
            expect(known, QStringLiteral("a lamp is lit in %1").arg(colour.name()));
            for (const int n : lit) {
                expect(now[static_cast<std::size_t>(n - 1)] == colour,
                       QStringLiteral("the lit lamps differ in colour"));
            }
        }
        // Several beats can pass in one move of the clock. Only the last one is visible in the
        // lamps, and BeatCount points to its row however many there were.
        const bool beat = state.BeatCount != lastBeatCount_;
        const bool switched = cool != lastCool_ || back != lastBack_;
        if (beat && !switched) {
            const engine::BeatOptions options{form_.Ran->Checked(), cool, back};
            const auto rows = engine::patternRows(engine::patternFor(options));
            const auto length = static_cast<std::int32_t>(rows.size());
            // BeatCount has already moved on past the beat just shown, hence the - 1. The double
            // remainder keeps the index from going negative: with 6 rows, a count of 1 gives row
            // 0, and a count of 0 gives (-1 + 6) % 6 = 5.
            const engine::PatternRow& row =
                rows[static_cast<std::size_t>(((state.BeatCount - 1) % length + length) % length)];
            std::vector<int> expected(row.lighted().begin(), row.lighted().end());
            // lit was collected in ascending order, while a row may list its lamps in any order.
            std::sort(expected.begin(), expected.end());
            expect(
                lit == expected,
                QStringLiteral("after beat %1 the wrong lamps are lit").arg(state.BeatCount - 1));
            if (!lit.empty()) {
                expect(now[static_cast<std::size_t>(lit.front() - 1)] ==
                           toolkit::colourFromValue(*engine::lampColourFor(state.ColourIndex)),
                       QStringLiteral("the lamps are lit in another colour than ColourIndex %1")
                           .arg(state.ColourIndex));
            }
        } else if (switched && !beat) {
            // When a beat and a switch fall between the same two checks, neither rule is applied,
            // because it is not known here which came last.
            expect(lit.empty(), QStringLiteral("switching the pattern left lamps lit"));
        } else if (!beat && !switched) {
            expect(now == lastLamps_, QStringLiteral("the lamps changed without a beat"));
        }
        // The baselines move on at each check, including those inside a dialog, so the next
        // comparison covers just one input.
        lastBeatCount_ = state.BeatCount;
        lastCool_ = cool;
        lastBack_ = back;
        lastLamps_ = now;
    }

    // ---------------------------------------------------------------- state

    test::ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    // The standard fixes the output of this generator for a given seed. The draws take remainders
    // of it directly rather than using the library's distributions, whose results may differ
    // between implementations.
    std::mt19937_64 rng_;
    const quint64 seed_;

    qint64 count_ = 0;
    const char* kind_ = "other";
    std::map<QString, qint64> tally_;
    std::deque<QString> recent_;
    const bool trace_ = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_TRACE") != 0;
    // TEMPOLUMEN_MONKEY_DIGESTS=n prints the run's digest every n inputs, to find where two runs
    // of one seed part.
    const qint64 digestEvery_ = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_DIGESTS");
    qint64 lastDigestReport_ = 0;
    QStringList lastTimed_;
    QString failure_;
    int showings_ = 0;
    int menuOpenings_ = 0;
    bool quitting_ = false;
    // Raised by arm() and disarm(); a queued call carrying an older number does nothing.
    int generation_ = 0;
    // The depth of the event loop now being answered, or 0 when none is. Inputs noted while it is
    // above 0 are marked as inside.
    int drivenLevel_ = 0;
    quint64 digest_ = 0xcbf29ce484222325ULL;

    QPoint pointer_;
    // The buttons down as the window system sees them, not as the program believes. It is kept up
    // even for events that reach no window.
    Qt::MouseButtons held_;
    // The window that got the first button of the current press, null when no button is down. A
    // QPointer, because popups can be destroyed while a button is held.
    QPointer<QWindow> pressWindow_;

    int bpm_ = 120;
    Hold hold_;
    Colour colour_ = Colour::Red;
    bool cool_ = false;
    bool back_ = false;
    bool onTop_ = false;
    // False after an input that may have chosen a menu item without the model knowing which.
    // resyncMarks() sets it again.
    bool marksKnown_ = true;
    std::int32_t lastBeatCount_ = 1;
    std::vector<QColor> lastLamps_;
    bool lastCool_ = false;
    bool lastBack_ = false;
};

// Pointer and keys through the window system, as the monkey sends them, for the replays of what
// it found.
class Hand {
public:
    // Keeps a reference, so the fixture must outlive the hand. Unlike the monkey it has no model
    // and makes no checks; each test states its own expectations.
    explicit Hand(test::ProgramFixture& program) : program_(program) {}

    static QPoint on(const QWidget* widget, QPoint local) { return widget->mapToGlobal(local); }

    void press(QPoint global, Qt::MouseButton button) {
        send(global, QEvent::MouseButtonPress, button);
    }
    void release(QPoint global, Qt::MouseButton button) {
        send(global, QEvent::MouseButtonRelease, button);
    }
    void move(QPoint global) { send(global, QEvent::MouseMove, Qt::NoButton); }

    // A key press and release at a window, or at the open popup, which takes every key.
    void key(QWidget* window, int code, Qt::KeyboardModifiers mods = {}) {
        // A key can close the popup it went to, hence the QPointer and the check before the
        // release.
        QWidget* popup = QApplication::activePopupWidget();
        QPointer<QWindow> target =
            popup != nullptr ? popup->windowHandle() : window->windowHandle();
        qt_handleKeyEvent(target, QEvent::KeyPress, code, mods, textFor(code, mods));
        if (target != nullptr) {
            qt_handleKeyEvent(target, QEvent::KeyRelease, code, mods, textFor(code, mods));
        }
        QCoreApplication::processEvents();
    }

private:
    void send(QPoint global, QEvent::Type type, Qt::MouseButton button) {
        // Chooses the receiver much as the monkey does, but without moving the point, and with the
        // strip as the fallback even for a point outside it. A press window that is hidden no
        // longer gets the events.
        QWindow* window = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            window = popup->windowHandle();
        } else if (held_ != Qt::NoButton && pressWindow_ != nullptr && pressWindow_->isVisible()) {
            window = pressWindow_;
        } else if (program_.about().isVisible() &&
                   program_.about().frameGeometry().contains(global)) {
            window = program_.about().windowHandle(); // it stays on top of the strip
        } else {
            window = program_.form().windowHandle();
        }
        // As in Monkey::mouse(), the state changes before the event is sent, since handling it may
        // run code that uses the hand again.
        if (type == QEvent::MouseButtonPress) {
            if (held_ == Qt::NoButton) {
                pressWindow_ = window;
            }
            held_ |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            held_ &= ~button;
        }
        qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), held_,
                            button, type, Qt::NoModifier,
                            static_cast<int>(program_.timers.nowMs()));
        QCoreApplication::processEvents();
    }

    test::ProgramFixture& program_;
    Qt::MouseButtons held_;
    QPointer<QWindow> pressWindow_;
};

// Counts the presses a widget gets.
class PressCounter : public QObject {
public:
    // Watches from outside without taking anything: the filter returns false. The second press of
    // a double click arrives as an event type of its own, so it is counted too.
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            ++presses;
        }
        return false;
    }
};

QPoint upperArrow(const ui::TForm1& form) {
    return Hand::on(form.SpinButton1, QPoint(form.SpinButton1->width() / 2, 4));
}

} // namespace

// Qt Test runs the slots in the order they are declared, which matters here: the replays and the
// seed comparison leave the program running, while the last test ends it for the whole process.
class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(messageFilter); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    // What the monkey found, each replayed by hand.

    // F10 with an arrow held: the strip is disabled behind the dialog, which ends the press, so
    // neither the time the dialog is up nor the late release steps the tempo.
    void heldArrowEndsWhenTheDialogComesUp() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::Up);

        int tempoBehindTheDialog = 0;
        // Set before the key, because the key call returns only after the dialog has gone. Were
        // the arrow still held, 1000 ms would bring repeats at 400 and then every 100 ms, seven
        // steps, and the tempo behind the dialog would be 260.
        program.onNextAboutShowing([&] {
            program.timers.advance(1000);
            tempoBehindTheDialog = program.state.Bpm;
        });
        hand.key(&form, Qt::Key_F10);
        QCOMPARE(tempoBehindTheDialog, 120);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);

        // On a live press this release would step to 140; the check for 120 shows that the press
        // really ended.
        hand.release(upperArrow(form), Qt::LeftButton);
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 120);
        QVERIFY(program.errors.isEmpty());
    }

    // A right press with an arrow held opens the menu, which takes the mouse: the repeat ends,
    // and the release after the menu has gone does not step either.
    void heldArrowEndsWhenTheMenuOpens() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        // One repeat, the one at 400 ms; the next would come at 500.
        program.timers.advance(450);
        QCOMPARE(program.state.Bpm, 140);

        hand.press(Hand::on(form.Shape4, QPoint(30, 30)), Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        // Were the repeat still running, the steps from 500 to 1400 ms would add ten and take the
        // tempo to 340.
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 140);
        hand.key(&form, Qt::Key_Escape);
        QVERIFY(!form.PopupMenu1->isOpen());

        hand.release(Hand::on(form.Shape4, QPoint(30, 30)), Qt::RightButton);
        hand.release(upperArrow(form), Qt::LeftButton);
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 140);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);
    }

    // A left click on an arrow while the right button is still down from a press that closed
    // the menu: the window system sends that release elsewhere, so the press must not take, or
    // the repeat would run on to 3000.
    void leftClickWithTheRightButtonDownDoesNotRunAway() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        const QPoint lamp = Hand::on(form.Shape5, QPoint(30, 30));
        hand.press(lamp, Qt::RightButton);
        hand.release(lamp, Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        hand.press(QPoint(5, 5), Qt::RightButton); // off every window: the menu closes
        QVERIFY(!form.PopupMenu1->isOpen());

        hand.press(upperArrow(form), Qt::LeftButton);
        hand.release(upperArrow(form), Qt::LeftButton);
        hand.release(QPoint(5, 5), Qt::RightButton);
        // Long enough for seven repeats: a press that had taken and stuck would show 260 here.
        program.timers.advance(1000);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);
        QCOMPARE(program.state.Bpm, 120);
    }

    // Move from the dialog's system menu, then Return on OK: the dialog leaves the screen in the
    // middle of its move and must give the mouse back, or the next right press on the strip goes
    // to the hidden dialog instead of opening the menu.
    void dismissingTheDialogMidMoveFreesTheMouse() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        bool moving = false;
        program.onNextAboutShowing([&] {
            ui::TAbouttrelvane& about = program.about();
            // Queued before Alt+Space is sent, because that key opens a menu with its own loop and
            // does not return until the menu has closed. The timer fires inside that loop and
            // chooses Move.
            QTimer::singleShot(0, [&] { hand.key(&about, Qt::Key_M); }); // Move, in the system menu
            hand.key(&about, Qt::Key_Space, Qt::AltModifier);
            // Proves that the move had really started; without it the test could pass without
            // reaching the situation it is about.
            moving = QWidget::mouseGrabber() != nullptr;
            hand.key(&about, Qt::Key_Return); // OK has the focus
        });
        form.About1->action()->trigger();
        QVERIFY(moving);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);

        hand.press(Hand::on(form.Shape2, QPoint(30, 30)), Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        hand.key(&form, Qt::Key_Escape);
    }

    // F8 with an arrow held: the strip is hidden while the dialog is up, and a right press on the
    // dialog still goes to the strip, where the press began. The hidden strip must not open its
    // menu over the modal dialog (its About would fail with "Cannot make a visible window
    // modal").
    void hiddenStripOpensNoMenuOverTheDialog() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        // Starts as true so that the test fails if the dialog never comes up and the callback does
        // not run.
        bool menuOverTheDialog = true;
        program.onNextAboutShowing([&] {
            const QPoint onDialog = Hand::on(program.about().Panel1, QPoint(20, 40));
            hand.press(onDialog, Qt::RightButton);
            menuOverTheDialog = form.PopupMenu1->isOpen();
            hand.release(onDialog, Qt::RightButton);
        });
        hand.key(&form, Qt::Key_F8);
        QVERIFY(!menuOverTheDialog);
        hand.release(upperArrow(form), Qt::LeftButton);
        QVERIFY(form.stp->Checked());
        QVERIFY(program.errors.isEmpty());
    }

    // A right press on the dialog's notice, the dialog dismissed with the button still down, then
    // a left press on the strip: the window system sends that press to the notice, where the
    // first one went. A window off the screen takes no presses; the hidden notice would start a
    // selection drag whose auto-scroll nobody ends.
    void pressForAHiddenWindowIsDropped() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        PressCounter notice(program.about().Memo1->editor()->viewport());
        program.onNextAboutShowing([&] {
            // Pressed without a release: the right button is still down when the dialog goes,
            // which the rest of the test depends on.
            hand.press(Hand::on(program.about().Memo1, QPoint(60, 60)), Qt::RightButton);
            hand.key(&program.about(), Qt::Key_Escape); // its context menu
        });
        form.About1->action()->trigger();
        // Confirms that the notice got the first press, so that the same count at the end means
        // the later one did not reach it.
        QCOMPARE(notice.presses, 1);

        const QPoint lamp = Hand::on(form.Shape6, QPoint(30, 30));
        hand.press(lamp, Qt::LeftButton);
        hand.move(QPoint(1000, 300));
        hand.release(QPoint(1000, 300), Qt::RightButton);
        hand.release(QPoint(1000, 300), Qt::LeftButton);
        QCOMPARE(notice.presses, 1);
        QVERIFY(QAbstractEventDispatcher::instance()
                    ->registeredTimers(program.about().Memo1->editor())
                    .isEmpty());
    }

    // One seed, one run: the monkey's report is only worth something if it replays.
    void sameSeedSameRun() {
        // Follows the seed from the environment but differs from it, so this run does not simply
        // repeat the start of the long one.
        const quint64 seed = seedFromEnvironment() ^ 0x5eed;
        const qint64 inputs = 3000;
        quint64 digests[2] = {};
        // Each pass builds a program of its own and takes it down again, so nothing carries over
        // from the first to the second. Stay is required: once the program has quit, neither the
        // second pass nor the long run could work.
        for (quint64& digest : digests) {
            test::ProgramFixture program(ScreenWidth, ScreenHeight);
            program.create();
            program.showMainWindow();
            QCoreApplication::processEvents();
            Monkey monkey(program, seed);
            const QString failure = monkey.run(inputs, Monkey::End::Stay);
            if (!failure.isEmpty()) {
                QFAIL(qPrintable(failure));
            }
            digest = monkey.digest();
        }
        QCOMPARE(digests[1], digests[0]);
    }

    // The long run, last: it ends by quitting the program, after which no event loop runs.
    void randomInputKeepsTheProgramWhole() {
        const quint64 seed = seedFromEnvironment();
        const qint64 inputs = inputsFromEnvironment();
        qInfo("monkey: seed %llu, %lld inputs", static_cast<unsigned long long>(seed), inputs);
        test::ProgramFixture program(ScreenWidth, ScreenHeight);
        program.create();
        program.showMainWindow();
        // Lets the work left over from showing the window finish before the monkey reads its
        // starting state and begins to count the dialog's showings.
        QCoreApplication::processEvents();
        unexpectedMessages.clear();
        Monkey monkey(program, seed);
        // Ends with Quit, the default, so no test that needs a running program can follow in this
        // process.
        const QString failure = monkey.run(inputs);
        if (!failure.isEmpty()) {
            QFAIL(qPrintable(failure));
        }
    }
};

TEMPOLUMEN_TEST_MAIN(TestMonkey)
#include "test_monkey.moc"
