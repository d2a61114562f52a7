// TApplication::CreateForm: the program's reference to a window is filled before the window's
// OnCreate runs (the main window's handler reads its own sizes through it), and emptied again
// when the window cannot be built.
#include "tests/support/manual_timer_source.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/components/tshape.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tform.h"

using namespace tempolumen;
using toolkit::TObject;

namespace {

class TProbeForm;
// The program-wide reference, as start-up keeps one per window.
TProbeForm* ProbeForm = nullptr;
TProbeForm* SecondForm = nullptr;

class TProbeForm : public toolkit::TForm {
    Q_OBJECT
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Lamp)
public:
    explicit TProbeForm(QString path, bool failInCreate = false)
        : path_(std::move(path)), failInCreate_(failInCreate) {}

    // What OnCreate found.
    bool createRan = false;
    TProbeForm* referenceAtCreate = nullptr;
    toolkit::TShape* lampAtCreate = nullptr;

    Q_INVOKABLE void probeCreate(TObject*) {
        createRan = true;
        referenceAtCreate = ProbeForm;
        lampAtCreate = Lamp;
        if (failInCreate_) {
            throw toolkit::ToolkitError(QStringLiteral("the probe gave up"));
        }
    }

    static QString stored() { return QStringLiteral(PROBE_FORM_PATH); }
    static QString missing() { return QStringLiteral(PROBE_FORM_PATH ".missing"); }

    QString descriptionPath() const override { return path_; }

private:
    QString path_;
    bool failInCreate_;
};

} // namespace

class TestCreateForm : public QObject {
    Q_OBJECT
private slots:
    void init() {
        auto* app = toolkit::TApplication::instance();
        app->setTitle(QStringLiteral("Probe"));
        savedPresenter = app->errorPresenter();
        app->setErrorPresenter([this](const QString& caption, const QString& text) {
            errors << caption + ": " + text;
        });
        errors.clear();
    }

    void cleanup() {
        toolkit::TApplication::instance()->DestroyForms();
        ProbeForm = nullptr;
        toolkit::TApplication::instance()->setErrorPresenter(savedPresenter);
    }

    void referenceIsFilledBeforeOnCreate() {
        auto* app = toolkit::TApplication::instance();
        app->CreateForm(ProbeForm, TProbeForm::stored());

        QVERIFY(ProbeForm != nullptr);
        QVERIFY(ProbeForm->createRan);
        QCOMPARE(ProbeForm->referenceAtCreate, ProbeForm);
        // The components were there for the handler too.
        QVERIFY(ProbeForm->Lamp != nullptr);
        QCOMPARE(ProbeForm->lampAtCreate, ProbeForm->Lamp);
        QCOMPARE(ProbeForm->ClientWidth(), 120);

        // The first window created is the main one; later ones are not.
        app->CreateForm(SecondForm, TProbeForm::stored());
        QCOMPARE(app->MainForm(), ProbeForm);
        QCOMPARE(app->forms().size(), std::size_t{2});
        QVERIFY(errors.isEmpty());
    }

    // The end of the program leaves no reference pointing at a destroyed window.
    void destroyingEmptiesTheReferences() {
        auto* app = toolkit::TApplication::instance();
        app->CreateForm(ProbeForm, TProbeForm::stored());
        app->CreateForm(SecondForm, TProbeForm::stored());
        app->DestroyForms();
        QVERIFY(ProbeForm == nullptr);
        QVERIFY(SecondForm == nullptr);
        QVERIFY(app->forms().empty());
    }

    void failedBuildEmptiesTheReference() {
        auto* app = toolkit::TApplication::instance();
        QVERIFY_THROWS_EXCEPTION(toolkit::DescriptionError,
                                 app->CreateForm(ProbeForm, TProbeForm::missing()));
        QVERIFY(ProbeForm == nullptr); // not left pointing at the destroyed window
        QVERIFY(app->forms().empty());
        QCOMPARE(app->MainForm(), nullptr);
    }

    // An error in OnCreate is reported like any handler's; the window is still built and kept.
    void errorInOnCreateIsReportedAndTheWindowKept() {
        auto* app = toolkit::TApplication::instance();
        app->CreateForm(ProbeForm, TProbeForm::stored(), true);

        QVERIFY(ProbeForm != nullptr);
        QCOMPARE(ProbeForm->referenceAtCreate, ProbeForm);
        QCOMPARE(errors, QStringList{"Probe: the probe gave up."});
        QCOMPARE(app->MainForm(), ProbeForm);
    }

private:
    test::ManualTimerSource timers_;
    QStringList errors;
    toolkit::TApplication::ErrorPresenter savedPresenter;
};

TEMPOLUMEN_TEST_MAIN(TestCreateForm)
#include "test_create_form.moc"
