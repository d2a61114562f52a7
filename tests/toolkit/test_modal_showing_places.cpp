// Where a window shown modally comes, with a fake window manager: each later showing where the
// one before ended, outer corner and all, however the manager places a window that comes on the
// screen, also where it keeps a window it has shown where it puts it and takes no request to move
// it; the first one, and the first after the screen changed, centred on the primary monitor.
#include "tests/support/fake_window_manager.h"
#include "tests/support/test_main.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tform.h"
#include "toolkit/forms/tscreen.h"

#include <QTimer>

#include <functional>

using namespace tempolumen;
using test::FakeWindowManager;

namespace {

// The program's main window, the owner of the dialogs it shows.
class TOwnerForm : public toolkit::TForm {
    Q_OBJECT
public:
    QString descriptionPath() const override { return QStringLiteral(OWNER_FORM_PATH); }
};
TOwnerForm* OwnerForm = nullptr;

// One modal showing of the form: `whileUp` runs once it is on the screen, then the showing ends.
void showModally(toolkit::TForm& form, const std::function<void()>& whileUp) {
    QTimer::singleShot(0, &form, [&] {
        if (QTest::qWaitForWindowExposed(&form)) {
            whileUp();
        }
        form.setModalResult(toolkit::mrOk);
    });
    form.ShowModal();
}

} // namespace

class TestModalShowingPlaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { toolkit::TApplication::instance()->CreateForm(OwnerForm); }

    void laterShowingsWhereTheLastEnded_data() {
        QTest::addColumn<QPoint>("frame");
        QTest::addColumn<bool>("frameWhereAsked"); // else: by a policy of its own
        QTest::newRow("its frame where the window asked to be") << QPoint(2, 18) << true;
        QTest::newRow("a shadow around its frame, where the window asked")
            << QPoint(32, 32) << true;
        QTest::newRow("each window shown at a place of its own choosing") << QPoint(1, 22) << false;
    }

    void laterShowingsWhereTheLastEnded() {
        QFETCH(QPoint, frame);
        QFETCH(bool, frameWhereAsked);
        FakeWindowManager manager;
        manager.frame = frame;
        toolkit::TForm form;
        form.setClientWidth(302);
        form.setClientHeight(298);
        form.move(100, 80);

        QList<QPoint> places;
        for (int showing = 1; showing <= 3; ++showing) {
            manager.placesShownWindowsAt = frameWhereAsked
                                               ? form.geometry().topLeft()
                                               : QPoint(400 + 40 * showing, 300 + 30 * showing);
            showModally(form, [&] {
                if (!places.isEmpty()) {
                    // Where the manager put it first is its own; the window goes back.
                    // The comparison below tells when it did not.
                    static_cast<void>(QTest::qWaitFor(
                        [&] { return manager.placeOf(form)->outer == places.front(); }, 2000));
                }
                places << manager.placeOf(form)->outer;
            });
        }
        QCOMPARE(places.size(), 3);
        QCOMPARE(places.at(1), places.at(0));
        QCOMPARE(places.at(2), places.at(0));
    }

    void managerKeepsShownWindows_data() {
        QTest::addColumn<bool>("ownerShown");
        QTest::newRow("shown again a shadow's width further off") << false;
        QTest::newRow("a dialog of a window on the screen, at a place of its own") << true;
    }

    // weston's Xwayland: the 2nd and 3rd showing where the 1st was, a window new to the manager
    // each time; named its owner's dialog while it is up, with the owner on the screen from the
    // 2nd showing on or not.
    void managerKeepsShownWindows() {
        QFETCH(bool, ownerShown);
        FakeWindowManager manager;
        manager.frame = QPoint(32, 32);
        manager.keepsShownWindows = true;
        manager.shiftsShownAgain = QPoint(-32, -32);
        manager.placesOwnedDialogsAt = QPoint(3, 218);
        toolkit::TForm form;
        form.setClientWidth(302);
        form.setClientHeight(298);
        form.move(360, 220);

        QList<QPoint> places;
        QList<const QWidget*> owners;
        for (int showing = 1; showing <= 3; ++showing) {
            showModally(form, [&] {
                if (!places.isEmpty()) {
                    // The comparisons below tell when it did not come back, or stays unnamed.
                    static_cast<void>(QTest::qWaitFor(
                        [&] {
                            return manager.placeOf(form)->outer == places.front() &&
                                   manager.ownerOf[&form] == OwnerForm;
                        },
                        2000));
                }
                places << manager.placeOf(form)->outer;
                owners << manager.ownerOf[&form];
            });
            if (ownerShown) {
                OwnerForm->Show(); // as the strip comes after the dialog at start-up
            }
        }
        OwnerForm->Hide();
        QCOMPARE(places.size(), 3);
        QCOMPARE(places.at(1), places.at(0));
        QCOMPARE(places.at(2), places.at(0));
        QCOMPARE(owners, (QList<const QWidget*>{OwnerForm, OwnerForm, OwnerForm}));
    }

    // Centred on the primary monitor wherever it is, at the first showing and at the first
    // after the primary monitor changed; moved by the user in between, it stays moved.
    void centredOnThePrimaryMonitor() {
        FakeWindowManager manager;
        manager.primary = QRect(1920, 0, 1280, 1024);
        toolkit::TForm form;
        form.setProperty("Position", QVariant::fromValue(toolkit::TPosition::poScreenCenter));
        form.setClientWidth(302);
        form.setClientHeight(298);
        const QSize outer = form.size();

        QList<QPoint> places;
        auto record = [&] { places << form.pos(); };
        showModally(form, [&] {
            record();
            form.move(1950, 40); // the user's move
        });
        showModally(form, record);
        manager.primary = QRect(0, 0, 1024, 768);
        emit manager.monitorsChanged();
        showModally(form, record);
        QCOMPARE(places,
                 (QList<QPoint>{toolkit::TScreen::centredOn(QRect(1920, 0, 1280, 1024), outer),
                                QPoint(1950, 40),
                                toolkit::TScreen::centredOn(QRect(0, 0, 1024, 768), outer)}));
    }
};

TEMPOLUMEN_TEST_MAIN(TestModalShowingPlaces)
#include "test_modal_showing_places.moc"
