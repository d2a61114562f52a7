#include "toolkit/forms/tapplication.h"

#include "toolkit/base/errors.h"
#include "toolkit/base/events.h"
#include "toolkit/forms/tform.h"
#include "toolkit/x11/atoms.h"
#include "toolkit/x11/foreign_events.h"
#include "toolkit/x11/x11_screen.h"
#include "toolkit/x11/x11_window_manager.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tempolumen::toolkit {
namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    // Never blocks: with the loop stalled (its X server stopped) a flood of signals fills the
    // pipe, and one byte waiting is all the loop needs to end the program.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t sent =
        ::send(signalPipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Above everything, the stay-on-top strip and the about dialog included: a box hidden
    // behind them would block the program without being seen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    box.exec();
    // Without a window manager nobody else gives the focus back (to the about dialog whose
    // second showing was refused, say).
    if (activeBefore != nullptr && activeBefore->isVisible()) {
        activeBefore->activateWindow();
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setQuitOnLastWindowClosed(false); // the main window's close ends the program, nothing else
    presenter_ = [](const QString& caption, const QString& text) {
        showBox(QMessageBox::Critical, caption, text);
    };
    startupPresenter_ = [](const QString& caption, const QString& text) {
        showBox(QMessageBox::Critical, caption, text);
    };
    installTerminationSignals();
    if (platformName() == QLatin1String("xcb")) {
        foreignEvents_ = std::make_unique<ForeignEventFilter>();
        installNativeEventFilter(foreignEvents_.get());
    }
    if (X11Screen::current() != nullptr && Atoms::current() != nullptr) {
        windowManager_ =
            std::make_unique<X11WindowManager>(*X11Screen::current(), *Atoms::current());
        WindowManager::setPlatform(windowManager_.get());
    }
}

TApplication::~TApplication() {
    DestroyForms();
    if (foreignEvents_ != nullptr) {
        removeNativeEventFilter(foreignEvents_.get());
    }
    if (signalPipe[0] >= 0) {
        // The program is ending with code 0 already; a signal now must not end it another way.
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
        delete signalNotifier_;
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

TApplication* TApplication::instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::setTitle(const QString& title) {
    title_ = title;
    setApplicationName(title);
}

void TApplication::adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference) {
    if (mainForm_ == nullptr) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
    clearReferences_.push_back(std::move(clearReference));
}

int TApplication::Execute(const std::function<void()>& startup) {
    try {
        startup();
    } catch (...) {
        const QString message = messageOf(std::current_exception());
        DestroyForms();
        startupPresenter_(QStringLiteral("Application Error"), message);
        return 1;
    }
    Run();
    DestroyForms();
    return 0;
}

void TApplication::Run() {
    if (mainForm_ == nullptr || terminated_) {
        return;
    }
    mainForm_->Show();
    if (!terminated_) {
        exec();
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    // Posted: the loop ends when it takes the request.
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::DestroyForms() {
    for (const auto& form : forms_) {
        form->hide();
    }
    while (!forms_.empty()) {
        forms_.pop_back();
        clearReferences_.back()(); // no reference is left pointing at a destroyed window
        clearReferences_.pop_back();
    }
    mainForm_ = nullptr;
}

QString TApplication::messageOf(const std::exception_ptr& error) {
    return toolkit::messageOf(error);
}

void TApplication::HandleException(const std::exception_ptr& error) {
    QString text = messageOf(error);
    if (!text.endsWith('.')) {
        text += '.';
    }
    presenter_(title_, text);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            // A press made while another button is held goes where that one went, even to a
            // window that has left the screen since; there it would start what nobody can see
            // or finish (a text box's selection drag that scrolls on and on).
            if (auto* widget = qobject_cast<QWidget*>(receiver);
                widget != nullptr && !widget->window()->isVisible()) {
                return true;
            }
            if (event->type() == QEvent::ContextMenu) {
                break;
            }
            [[fallthrough]];
        case QEvent::KeyPress:
            if (auto* widget = qobject_cast<QWidget*>(receiver)) {
                if (auto* form = qobject_cast<TForm*>(widget->window());
                    form != nullptr && form->previewInput(receiver, event)) {
                    return true;
                }
            }
            break;
        case QEvent::Close:
            // A close request from the window system goes to the form's own close handling.
            // Qt's destroys the window when the request comes while an earlier close of it is
            // still running (its OnClose waiting for a modal dialog).
            if (auto* window = qobject_cast<QWindow*>(receiver)) {
                if (TForm* form = formOf(window)) {
                    QCloseEvent close;
                    sendEvent(form, &close);
                    event->ignore();
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TApplication::installTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    signalNotifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
            // however many signals came, they ask for one end
        }
        endAtSystemRequest();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TForm* TApplication::formOf(const QWindow* window) const {
    for (const auto& form : forms_) {
        if (form->windowHandle() == window) {
            return form.get();
        }
    }
    return nullptr;
}

void TApplication::endAtSystemRequest() {
    // Log-off, shutdown or an interrupt: end at once, without any window's close handler.
    for (const auto& form : forms_) {
        form->hide();
    }
    Terminate();
}

} // namespace tempolumen::toolkit
