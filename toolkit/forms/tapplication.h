#pragma once

#include "toolkit/base/handler_error_sink.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWindow;

namespace tempolumen::toolkit {

class ForeignEventFilter;
class WindowManager;
class TForm;

// The application object: the title, the program's windows (the first created is the main
// window, whose close ends the program), the message loop, and the error boxes. Whoever makes
// it installs the accessibility layer's factory (installAccessibleFactory), which lies above.
class TApplication : public QApplication, public HandlerErrorSink {
    Q_OBJECT
    Q_INTERFACES(tempolumen::toolkit::HandlerErrorSink)
public:
    // Shows an error to the user: the caption and the text of the box.
    using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;
    Q_DISABLE_COPY_MOVE(TApplication)

    static TApplication* instance();

    QString Title() const { return title_; }
    void setTitle(const QString& title);

    // Allocates the window, fills the reference, and only then builds it from its stored
    // description (so its OnCreate can read the reference). If the build fails the reference is
    // emptied, the window destroyed and the error passed on.
    template <class T, class... Args> void CreateForm(T*& reference, Args&&... args) {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        reference = form.get();
        try {
            form->Construct();
        } catch (...) {
            reference = nullptr;
            throw;
        }
        adopt(std::move(form), [&reference] { reference = nullptr; });
    }

    TForm* MainForm() const { return mainForm_; }
    const std::vector<std::unique_ptr<TForm>>& forms() const { return forms_; }

    // Start-up, the message loop and the end of the program: runs startup (which sets the
    // title and creates the windows), shows the main window, runs the loop until Terminate,
    // then hides and destroys the windows, the last created first. Returns the exit code:
    // 0 after a normal end, 1 when an error escaped start-up.
    int Execute(const std::function<void()>& startup);
    // Shows the main window and runs the message loop until Terminate.
    void Run();
    // Asks the message loop to end; nested loops end too.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Hides and destroys the windows, the last created first, emptying their references.
    void DestroyForms();

    // Reports an error from an event handler: a box captioned with the title, the message
    // followed by a full stop. The program goes on.
    void HandleException(const std::exception_ptr& error) override;
    static QString messageOf(const std::exception_ptr& error);
    // Tests and the benchmark replace the boxes; the presenter is used for both kinds.
    void setErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }
    void setStartupErrorPresenter(ErrorPresenter presenter) {
        startupPresenter_ = std::move(presenter);
    }
    // So that whoever replaced them can put them back.
    const ErrorPresenter& errorPresenter() const { return presenter_; }
    const ErrorPresenter& startupErrorPresenter() const { return startupPresenter_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference);
    void installTerminationSignals();
    void endAtSystemRequest();
    TForm* formOf(const QWindow* window) const;

    QString title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<std::function<void()>> clearReferences_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    ErrorPresenter presenter_;
    ErrorPresenter startupPresenter_;
    QSocketNotifier* signalNotifier_ = nullptr;
    std::unique_ptr<ForeignEventFilter> foreignEvents_;
    // The X server's window manager, where the program runs on X11 (WindowManager::current()).
    std::unique_ptr<WindowManager> windowManager_;
};

} // namespace tempolumen::toolkit
