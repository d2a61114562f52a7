/*
 * Sets up the application object for a test, builds the two windows and restores the presenters
 * afterwards. The constructor fixes the screen size and captures errors, and create() must run
 * before the methods that use the windows, which are reached through global pointers. Methods that
 * bring up the modal about dialog arm a helper first, as the showing holds up its caller until it
 * is dismissed.
 */
#include "tests/support/program_fixture.h"

#include "toolkit/components/tbitbtn.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tempolumen::test {

ProgramFixture::ProgramFixture(int screenWidth, int screenHeight) {
    toolkit::Screen().setSizeOverride(QSize(screenWidth, screenHeight));
    auto* app = toolkit::TApplication::instance();
    savedPresenter_ = app->errorPresenter();
    savedStartupPresenter_ = app->startupErrorPresenter();
    app->setTitle(QStringLiteral("Tempolumen"));
    app->setErrorPresenter(
        [this](const QString& caption, const QString& text) { errors << caption + ": " + text; });
}

ProgramFixture::~ProgramFixture() {
    showings_.clear(); // a showing still awaited fails the test here
    auto* app = toolkit::TApplication::instance();
    app->DestroyForms();
    // The capturing presenter refers to this fixture, so it must not stay installed once the
    // fixture is gone.
    app->setErrorPresenter(savedPresenter_);
    app->setStartupErrorPresenter(savedStartupPresenter_);
    ui::Form1 = nullptr;
    ui::Abouttrelvane = nullptr;
    toolkit::Screen().setSizeOverride(std::nullopt);
}

void ProgramFixture::create() {
    auto* app = toolkit::TApplication::instance();
    // The first form created becomes the application's main form, so the order matters.
    app->CreateForm(ui::Form1, state, random);
    app->CreateForm(ui::Abouttrelvane);
}

ui::TForm1& ProgramFixture::form() const {
    return *ui::Form1;
}

ui::TAbouttrelvane& ProgramFixture::about() const {
    return *ui::Abouttrelvane;
}

void ProgramFixture::onNextAboutShowing(std::function<void()> whileUp) {
    if (ui::Abouttrelvane == nullptr) {
        throw std::logic_error("onNextAboutShowing before the about dialog was created");
    }
    showings_.push_back(
        std::make_unique<NextModalShowing>(*ui::Abouttrelvane, [whileUp = std::move(whileUp)] {
            if (whileUp) {
                whileUp();
            }
            // Clicked after the callback and from inside the modal loop, so the dialog closes and
            // the code that showed it can go on.
            ui::Abouttrelvane->OKButton->button()->click();
        }));
}

void ProgramFixture::withAboutDismissed(const std::function<void()>& action) {
    // An empty callback is allowed here; the helper then only clicks OK.
    onNextAboutShowing(nullptr);
    action();
}

void ProgramFixture::showMainWindow() {
    withAboutDismissed([this] { form().Show(); });
    if (!QTest::qWaitForWindowExposed(&form())) {
        throw std::runtime_error("the main window was never exposed");
    }
}

} // namespace tempolumen::test
