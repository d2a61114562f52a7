// Events as signals bound to the window's handlers by name: Action and Key stay in and out
// through the binding, and an error inside a handler is reported in the error box, tells the
// emitter, and never reaches it as an exception.
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/base/events.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tform.h"
#include "toolkit/loader/form_loader.h"

#include <QSignalSpy>

using namespace tempolumen;
using toolkit::TCloseAction;
using toolkit::TObject;

namespace {

class TBound : public toolkit::TForm {
    Q_OBJECT
    TEMPOLUMEN_COMPONENT(toolkit::TBitBtn, Button)
public:
    QStringList heard; // what happened, in order
    TCloseAction answer = TCloseAction::caNone;
    bool fail = false;

    Q_INVOKABLE void clicked(TObject* Sender) {
        heard << QStringLiteral("clicked by %1").arg(Sender->objectName());
        if (fail) {
            throw toolkit::ToolkitError(QStringLiteral("the click went wrong"));
        }
    }
    Q_INVOKABLE void closing(TObject*, TCloseAction& Action) {
        heard << QStringLiteral("closing");
        if (fail) {
            throw toolkit::ToolkitError(QStringLiteral("no closing now"));
        }
        Action = answer;
    }
    Q_INVOKABLE void keyed(TObject*, char& Key) {
        if (Key == 'x') {
            Key = 0;
        }
    }
};

const QByteArray Description = R"({
  "class": "TBound", "name": "Bound",
  "events": {"OnClose": "closing", "OnKeyPress": "keyed"},
  "components": [{"name": "Button", "kind": "TBitBtn", "events": {"OnClick": "clicked"}}]
})";

} // namespace

class TestEventBinding : public QObject {
    Q_OBJECT
private slots:
    void init() {
        auto* app = toolkit::TApplication::instance();
        app->setTitle(QStringLiteral("Probe"));
        savedPresenter_ = app->errorPresenter();
        app->setErrorPresenter([this](const QString& caption, const QString& text) {
            window_->heard << caption + ": " + text;
        });
        window_ = std::make_unique<TBound>();
        toolkit::loadFormDescription(*window_, Description, QStringLiteral("bound.json"));
    }

    void cleanup() {
        window_.reset();
        toolkit::TApplication::instance()->setErrorPresenter(savedPresenter_);
    }

    // The handler writes the emitter's own variable, not a copy of it.
    void referenceParametersAreInAndOut_data() {
        QTest::addColumn<TCloseAction>("answer");
        QTest::newRow("caNone") << TCloseAction::caNone;
        QTest::newRow("caMinimize") << TCloseAction::caMinimize;
    }

    void referenceParametersAreInAndOut() {
        QFETCH(TCloseAction, answer);
        window_->answer = answer;
        TCloseAction action = TCloseAction::caHide;
        emit window_->OnClose(window_.get(), action);
        QCOMPARE(action, answer);

        char swallowed = 'x';
        char kept = 'y';
        emit window_->OnKeyPress(window_.get(), swallowed);
        emit window_->OnKeyPress(window_.get(), kept);
        QCOMPARE(swallowed, '\0');
        QCOMPARE(kept, 'y');
    }

    // The emitter learns of the failure and gets to act before the box takes the user.
    void errorInAHandlerIsReportedAndToldToTheEmitter() {
        window_->fail = true;
        QSignalSpy clicks(window_->Button, &toolkit::TBitBtn::OnClick);
        bool done = true;
        try {
            done = toolkit::emitEvent([&] { emit window_->Button->OnClick(window_->Button); },
                                      [&] { window_->heard << QStringLiteral("undone"); });
        } catch (...) {
            QFAIL("the handler's error reached the emitter");
        }
        QVERIFY(!done);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(window_->heard,
                 (QStringList{"clicked by Button", "undone", "Probe: the click went wrong."}));

        window_->fail = false;
        window_->heard.clear();
        QVERIFY(toolkit::emitEvent([&] { window_->Button->Click(); },
                                   [&] { window_->heard << QStringLiteral("undone"); }));
        QCOMPARE(window_->heard, QStringList{"clicked by Button"});
    }

    // A close whose handler failed does not complete: the window stays on the screen.
    void failedOnCloseKeepsTheWindow() {
        window_->answer = TCloseAction::caHide;
        window_->Show();
        window_->fail = true;
        window_->Close();
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->heard, (QStringList{"closing", "Probe: no closing now."}));

        window_->fail = false;
        window_->Close();
        QVERIFY(!window_->isVisible());
    }

private:
    std::unique_ptr<TBound> window_;
    toolkit::TApplication::ErrorPresenter savedPresenter_;
};

TEMPOLUMEN_TEST_MAIN(TestEventBinding)
#include "test_event_binding.moc"
