// A window shown anew goes back to its old outer place, whatever the manager makes of a
// requested place, against a fake manager that frames and places windows the ways real ones do.
#include "tests/support/test_main.h"
#include "toolkit/base/place_back.h"
#include "toolkit/base/window_manager.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

using namespace tempolumen;
using toolkit::ScreenPlace;

namespace {

// One managed window: its frame's corner on the screen, the client's offset in it, and how the
// manager reads a requested place. It tells the client where it went, as a manager's synthetic
// configure does; one that frames late frames on `frameNow`.
class FakeManager : public toolkit::WindowManager {
public:
    enum class Reads { ClientPlace, FramePlace };

    FakeManager(QPoint outer, QPoint clientOffset, Reads reads, bool framed)
        : outer_(outer), offset_(clientOffset), reads_(reads), framed_(framed) {}

    QPoint outer() const { return outer_; }
    int requests = 0;

    // The manager places the window anew (clear of another, say) and tells it.
    void placeAt(QWidget& window, QPoint outer) {
        outer_ = outer;
        tell(window);
    }
    void frameNow(QWidget& window, QPoint outer) {
        framed_ = true;
        placeAt(window, outer);
    }

    QRect primaryMonitor() const override { return QRect(0, 0, 1024, 768); }
    std::optional<ScreenPlace> placeOf(const QWidget&) const override {
        return ScreenPlace{outer_, outer_ + offset_};
    }
    void askPlace(QWidget& window, QPoint client) override {
        ++requests;
        outer_ = reads_ == Reads::ClientPlace ? client - offset_ : client;
        tell(window);
    }
    void moveByUser(QWidget& window, QPoint client) override { askPlace(window, client); }
    void askSize(QWidget&, QSize) override {}
    bool beginSystemMove(QWidget&, QPoint) override { return false; }
    void beginKeyboardMove(QWidget&, std::function<void()> otherwise) override { otherwise(); }
    void giveKeyboard(QWidget&) override {}
    void markModalDialog(QWidget&, const QWidget*) override {}
    void unmarkModalDialog(QWidget&) override {}
    bool placedByManager(const QWidget&) const override { return framed_; }

private:
    void tell(QWidget& window) {
        QWindowSystemInterface::handleGeometryChange(window.windowHandle(),
                                                     QRect(outer_ + offset_, window.size()));
    }

    QPoint outer_;
    QPoint offset_;
    Reads reads_;
    bool framed_;
};

} // namespace

class TestPlaceBack : public QObject {
    Q_OBJECT
private slots:
    void backToItsPlace_data() {
        QTest::addColumn<QPoint>("shownAt");  // the frame's corner where the manager put it
        QTest::addColumn<QPoint>("offset");   // the client in the frame
        QTest::addColumn<bool>("asFrame");    // a requested place is the frame's
        QTest::addColumn<bool>("framedLate"); // shown first, framed and placed after
        QTest::addColumn<int>("requests");
        const QPoint wanted(40, 30);
        QTest::newRow("already there") << wanted << QPoint(2, 18) << false << false << 0;
        QTest::newRow("one frame further off, a request read as the client's")
            << wanted + QPoint(2, 18) << QPoint(2, 18) << false << false << 1;
        QTest::newRow("placed clear of another, a request read as the frame's")
            << QPoint(40, 400) << QPoint(1, 22) << true << false << 2;
        QTest::newRow("a shadow around the frame")
            << QPoint(8, -2) << QPoint(32, 32) << false << false << 1;
        QTest::newRow("framed and placed after it was shown")
            << QPoint(40, 400) << QPoint(1, 22) << true << true << 2;
    }

    void backToItsPlace() {
        QFETCH(QPoint, shownAt);
        QFETCH(QPoint, offset);
        QFETCH(bool, asFrame);
        QFETCH(bool, framedLate);
        QFETCH(int, requests);
        const QPoint wanted(40, 30);

        FakeManager manager(framedLate ? QPoint(0, 0) : shownAt, offset,
                            asFrame ? FakeManager::Reads::FramePlace
                                    : FakeManager::Reads::ClientPlace,
                            !framedLate);
        QWidget window;
        window.resize(300, 200);
        window.show();
        toolkit::PlaceBack::whenShown(manager, window, wanted);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (framedLate) {
            manager.frameNow(window, shownAt);
        }
        QTRY_COMPARE(manager.outer(), wanted);
        QCOMPARE(manager.requests, requests);
    }

    // Once the user acts on the window, where the manager takes it is the user's affair.
    void theUsersMoveIsLeftAlone() {
        FakeManager manager(QPoint(40, 30), QPoint(2, 18), FakeManager::Reads::ClientPlace, true);
        QWidget window;
        window.resize(300, 200);
        window.show();
        toolkit::PlaceBack::whenShown(manager, window, QPoint(40, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(&window, Qt::LeftButton);
        manager.placeAt(window, QPoint(300, 200)); // the drag the press began
        QTest::qWait(50);
        QCOMPARE(manager.outer(), QPoint(300, 200));
        QCOMPARE(manager.requests, 0);
        QTest::mouseRelease(&window, Qt::LeftButton);
    }
};

TEMPOLUMEN_TEST_MAIN(TestPlaceBack)
#include "test_place_back.moc"
