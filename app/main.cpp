#include "app/assistive_bus.h"
#include "app/platform.h"
#include "app/startup_checks.h"
#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "toolkit/accessibility/accessible_factory.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <cstdio>

// Start-up changes process-wide state in nine steps, each before what reads it:
//
//  step                         changes                      comes where it does because
//  1 preferX11Platform          QT_QPA_PLATFORM              the display check reads it to know
//                                                            whether an X server is needed
//  2 preferQtEventDispatcher    QT_NO_GLIB                   Qt reads it with the application
//                                                            object; set with the others
//  3 withholdUnusableRuntime-   where the folder is unfit:   Qt reads them with the application
//    Folder                     XDG_RUNTIME_DIR, TMPDIR,     object; the filter is the chain's
//                               message handler (1st)        first link, so that 6 on top of it
//                                                            sees every message
//  4 ignoreBrokenPipes          SIGPIPE ignored              the display check writes to an X
//                                                            server that may just have gone
//  5 raiseOpenFileLimit         RLIMIT_NOFILE soft = hard    the check counts the files it may
//                                                            open under the raised limit
//    (startupProblem: the check; no Qt yet, so a refusal is a plain line and exit code 1)
//  6 endOnFatalErrors           message handler (2nd)        after the check, before the
//                                                            application object whose platform
//                                                            raises the fatal errors
//  7 dropUnusableScaleFactor    QT_SCALE_FACTOR              Qt reads it with the application
//                                                            object
//  8 AssistiveBus               DBUS_* addresses, a thread   the first thread: the environment is
//                                                            changed while no other reads it, and
//                                                            Qt must not see the bus before it
//                                                            answered (offer(), before a window,
//                                                            gives Qt the relays' addresses,
//                                                            starts their threads, which live
//                                                            until after the application object,
//                                                            and opens the accessibility
//                                                            bridge's connection: after the
//                                                            application object, which Qt's
//                                                            D-Bus thread needs)
//  9 reportCrashWhileConnecting SIGSEGV handler              last before the application object:
//    AsLostDisplay                                           it covers Qt's connecting alone, and
//                                                            Qt's pre-routine takes it away
int main(int, char** argv) {
    using namespace tempolumen;
    app::preferX11Platform();
    app::preferQtEventDispatcher();
    app::withholdUnusableRuntimeFolder();
    app::ignoreBrokenPipes();
    app::raiseOpenFileLimit();
    if (const std::optional<std::string> problem = app::startupProblem()) {
        std::fprintf(stderr, "tempolumen: %s\n", problem->c_str());
        return 1;
    }
    app::endOnFatalErrors();
    if (const std::optional<std::string> dropped = toolkit::TScreen::dropUnusableScaleFactor()) {
        std::fprintf(stderr, "tempolumen: %s\n", dropped->c_str());
    }
    // The program takes no command line: Qt would read options of its own from it (a platform,
    // a geometry, a style sheet, a mirrored layout), so it sees the program's name alone.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    app::AssistiveBus assistiveBus; // before any thread: it takes the bus out of the environment
    app::reportCrashWhileConnectingAsLostDisplay();
    toolkit::TApplication application(qtArgc, qtArgv);
    toolkit::installAccessibleFactory();
    assistiveBus.offer(); // Qt connects when a window first asks for accessibility
    // The installed desktop entry's id (packaging/); setTitle below makes the window class
    // "Tempolumen".
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tempolumen.Tempolumen"));

    engine::EngineState state; // BeatCount 1, Bpm 120, ColourIndex 1, set in that order
    engine::FixedStartRandom random;
    return application.Execute([&] {
        application.setTitle(QStringLiteral("Tempolumen"));
        application.CreateForm(ui::Form1, state, random);
        application.CreateForm(ui::Abouttrelvane);
    });
}
