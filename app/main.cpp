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
    app::reportCrashAsLostDisplay(true);
    toolkit::TApplication application(qtArgc, qtArgv);
    app::reportCrashAsLostDisplay(false);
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
