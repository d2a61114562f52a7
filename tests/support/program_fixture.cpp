#include "tests/support/program_fixture.h"

#include "toolkit/tapplication.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace tempolumen::test {

ProgramFixture::ProgramFixture(int screenWidth, int screenHeight) {
    toolkit::Screen().setSizeOverride(QSize(screenWidth, screenHeight));
    auto* app = toolkit::TApplication::instance();
    app->setTitle(QStringLiteral("Tempolumen"));
    app->setErrorPresenter(
        [this](const QString& caption, const QString& text) { errors << caption + ": " + text; });
}

ProgramFixture::~ProgramFixture() {
    toolkit::TApplication::instance()->DestroyForms();
    ui::Form1 = nullptr;
    ui::Abouttrelvane = nullptr;
    toolkit::Screen().setSizeOverride(std::nullopt);
}

void ProgramFixture::create() {
    auto* app = toolkit::TApplication::instance();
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
    // Polls from the event loop, so it also runs inside the dialog's own modal loop.
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, whileUp = std::move(whileUp)] {
        // Up and active, so that keys sent to the focus reach the dialog (activation comes as
        // an event of its own, which a slow machine may deliver after this poll).
        if (ui::Abouttrelvane == nullptr || !ui::Abouttrelvane->isModal() ||
            !ui::Abouttrelvane->isActiveWindow()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (whileUp) {
            whileUp();
        }
        ui::Abouttrelvane->OKButton->button()->click();
    });
    poll->start();
}

void ProgramFixture::withAboutDismissed(const std::function<void()>& action) {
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
