// Stored window descriptions: a small window class loads as written, and every way of getting a
// description wrong stops the load with an error that names the culprit.
#include "tests/support/manual_timer_source.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/tform.h"
#include "toolkit/loader/form_loader.h"

using namespace tempolumen;
using toolkit::TCloseAction;
using toolkit::TObject;

namespace {

// A window with one lamp, one timer, a notify handler and a close handler.
class TProbe : public toolkit::TForm {
    Q_OBJECT
    Q_CLASSINFO("Description", "/nonexistent/probe.json")
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Lamp)
    TEMPOLUMEN_COMPONENT(toolkit::TTimer, Clock)
public:
    // The two counters show which handler ran and how often; the test of the good description
    // reads both.
    int ticks = 0;
    int closes = 0;

    // Q_INVOKABLE enters a method in the meta-object; without it, the name given in a description
    // could not be found at run time.
    Q_INVOKABLE void tick(TObject*) { ++ticks; }
    Q_INVOKABLE void closing(TObject*, TCloseAction& action) {
        ++closes;
        action = TCloseAction::caNone;
    }
    // Two parameters like a close handler's, but a key handler's second one.
    Q_INVOKABLE void keyed(TObject*, char&) {}
    // Qt would connect it to any signal; an event's handler takes the sender.
    Q_INVOKABLE void bare() {}
};

// Kept apart from the rest of Good so that the row "field with no component" can cut out exactly
// this text.
const QString ClockEntry = QStringLiteral(
    R"({"name": "Clock", "kind": "TTimer", "properties": {"Interval": 500}, "events": {"OnTimer": "tick"}})");

// The base that the rows of badDescriptionsAreLoud edit as plain text. Each fragment a row
// replaces must occur here exactly once and with the same spacing, so a second TShape, for
// instance, would break the rows that search for its kind.
const QString Good = QStringLiteral(R"({
  "class": "TProbe",
  "name": "Probe",
  "properties": {"ClientWidth": 100, "ClientHeight": 50, "Color": "clBlack"},
  "events": {"OnClose": "closing"},
  "components": [
    {"name": "Lamp", "kind": "TShape",
     "properties": {"Left": 1, "Top": 2, "Width": 30, "Height": 31, "Shape": "stCircle", "Brush.Color": "clRed"}},
    )") + ClockEntry +
                     QStringLiteral(R"(
  ]
})");

} // namespace

class TestFormLoader : public QObject {
    Q_OBJECT
private slots:
    void goodDescriptionBuildsTheWindow() {
        // Declared before the window and so destroyed after it: the clock outlives the timer that
        // runs on it.
        test::ManualTimerSource timers;
        TProbe probe;
        toolkit::loadFormDescription(probe, Good.toUtf8(), QStringLiteral("probe.json"));

        QCOMPARE(probe.objectName(), QStringLiteral("Probe"));
        QCOMPARE(probe.ClientWidth(), 100);
        QCOMPARE(probe.ClientHeight(), 50);
        QVERIFY(probe.Lamp != nullptr);
        // The lamp is a child of the client area, not of the form itself, so Left 1 and Top 2 are
        // measured from the client area's corner.
        QCOMPARE(probe.Lamp->parentWidget(), probe.clientArea());
        QCOMPARE(probe.Lamp->geometry(), QRect(1, 2, 30, 31));
        QCOMPARE(probe.Lamp->Shape(), toolkit::TShapeType::stCircle);
        QCOMPARE(probe.Lamp->BrushColor(), QColor(255, 0, 0));
        QVERIFY(probe.Clock != nullptr);
        QCOMPARE(probe.Clock->Interval(), 500);

        // The handlers are bound to this window.
        QVERIFY(probe.Clock->running());
        // With an Interval of 500, ticks fall due at 500 and 1000; the one at the very end of the
        // advance counts too, which makes 2.
        timers.advance(1000);
        QCOMPARE(probe.ticks, 2);
        probe.Close();
        QCOMPARE(probe.closes, 1);
    }

    // Each row makes one edit to Good: the text to find, what to put there, and the words the
    // error must contain. Apart from the first row, an edit has to leave valid JSON, or the load
    // would stop at the parser and not at the mistake being tested.
    void badDescriptionsAreLoud_data() {
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QStringList>("named"); // what the message must mention

        // Dropping the comma leaves two members unseparated. No component is known at this point,
        // so the message has to name the source passed to the loader.
        QTest::newRow("invalid JSON") << R"("name": "Probe",)"
                                      << R"("name": "Probe")" << QStringList{"probe.json", "JSON"};
        QTest::newRow("wrong class") << R"("class": "TProbe")"
                                     << R"("class": "TOther")" << QStringList{"TOther"};
        QTest::newRow("unknown kind") << R"("kind": "TShape")"
                                      << R"("kind": "TGauge")" << QStringList{"TGauge", "Lamp"};
        QTest::newRow("component of another kind than its field")
            << R"("kind": "TShape")"
            << R"("kind": "TPanel")" << QStringList{"Lamp", "TPanel"};
        QTest::newRow("unknown component property")
            << R"("Shape": "stCircle")"
            << R"("Outline": "stCircle")" << QStringList{"Lamp.Outline"};
        QTest::newRow("unknown window property") << R"("ClientWidth": 100)"
                                                 << R"("Widht": 100)" << QStringList{"Probe.Widht"};
        QTest::newRow("unknown event") << R"("OnTimer": "tick")"
                                       << R"("OnFire": "tick")" << QStringList{"Clock.OnFire"};
        QTest::newRow("unknown handler")
            << R"("OnTimer": "tick")"
            << R"("OnTimer": "tock")" << QStringList{"Clock.OnTimer", "tock"};
        QTest::newRow("close handler on OnTimer")
            << R"("OnTimer": "tick")"
            << R"("OnTimer": "closing")" << QStringList{"Clock.OnTimer", "closing"};
        // Qt lets a receiver take fewer arguments than its signal sends, so this mismatch has to
        // be refused by the loader itself.
        QTest::newRow("notify handler on OnClose")
            << R"("OnClose": "closing")"
            << R"("OnClose": "tick")" << QStringList{"Probe.OnClose", "tick"};
        QTest::newRow("handler without the sender")
            << R"("OnTimer": "tick")"
            << R"("OnTimer": "bare")" << QStringList{"Clock.OnTimer", "bare", "TObject* Sender"};
        // The signal exists on every QObject, so finding a signal of that name is not enough to
        // accept it as an event.
        QTest::newRow("Qt's own signal as an event")
            << R"("OnTimer": "tick")"
            << R"("destroyed": "tick")" << QStringList{"Clock.destroyed", "unknown event"};
        QTest::newRow("key handler on OnClose")
            << R"("OnClose": "closing")"
            << R"("OnClose": "keyed")" << QStringList{"Probe.OnClose", "keyed"};
        // The closing brace is part of the searched text, so the added key lands inside the
        // properties object.
        QTest::newRow("event among the properties")
            << R"("Interval": 500})"
            << R"("Interval": 500, "OnTimer": "tick"})" << QStringList{"Clock.OnTimer"};
        QTest::newRow("unknown colour")
            << R"("Brush.Color": "clRed")"
            << R"("Brush.Color": "clMauve")" << QStringList{"Lamp.Brush.Color", "clMauve"};
        QTest::newRow("unknown enumerated value")
            << R"("Shape": "stCircle")"
            << R"("Shape": "stOval")" << QStringList{"Lamp.Shape", "stOval"};
        QTest::newRow("unknown member of a set")
            << R"("Color": "clBlack"})"
            << R"("Color": "clBlack", "BorderIcons": ["biSystemMenu", "biHelp"]})"
            << QStringList{"Probe.BorderIcons", "biHelp"};
        QTest::newRow("unknown part of a record")
            << R"("Brush.Color": "clRed")"
            << R"("Brush.Colour": "clRed")" << QStringList{"Lamp.Brush.Colour"};
        QTest::newRow("ignored property of the wrong form")
            << R"("Color": "clBlack"})"
            << R"("Color": "clBlack", "ShowHint": 1})" << QStringList{"Probe.ShowHint"};
        // Lamp does exist in the window, so the load must fail on its kind and not on a missing
        // name.
        QTest::newRow("reference to a component of another kind")
            << R"("Color": "clBlack"})"
            << R"("Color": "clBlack", "PopupMenu": "Lamp"})"
            << QStringList{"Probe.PopupMenu", "Lamp"};
        QTest::newRow("focus given to a control that cannot take it")
            << R"("Color": "clBlack"})"
            << R"("Color": "clBlack", "ActiveControl": "Lamp"})"
            << QStringList{"Probe.ActiveControl", "Lamp", "focus"};
        // TTimer takes its Interval as a 16-bit unsigned number, at most 65535; an unchecked 70000
        // would wrap round to 4464.
        QTest::newRow("Interval 70000") << R"("Interval": 500)"
                                        << R"("Interval": 70000)" << QStringList{"Clock.Interval"};
        QTest::newRow("fractional position") << R"("Left": 1)"
                                             << R"("Left": 1.5)" << QStringList{"Lamp.Left"};
        QTest::newRow("number as text") << R"("Top": 2)"
                                        << R"("Top": "2")" << QStringList{"Lamp.Top"};
        // The new entry goes in front of Lamp and brings its own comma, which keeps the array
        // valid.
        QTest::newRow("component with no field")
            << R"("components": [)"
            << R"("components": [{"name": "Shape9", "kind": "TShape"},)" << QStringList{"Shape9"};
        // The comma and line break before the entry go with it, so Lamp becomes the last element
        // and the array stays valid. The indentation must match the one in Good.
        QTest::newRow("field with no component")
            << ",\n    " + ClockEntry << QString() << QStringList{"Clock"};
        // The timer's entry takes the lamp's name; the message must show that name in quotes.
        QTest::newRow("duplicate name") << R"("name": "Clock")"
                                        << R"("name": "Lamp")" << QStringList{"\"Lamp\"", "twice"};
        QTest::newRow("unknown top-level key")
            << R"("class": "TProbe",)"
            << R"("class": "TProbe", "colour": "clRed",)" << QStringList{"colour"};
        QTest::newRow("unknown key in a component")
            << R"("kind": "TTimer")"
            << R"("kind": "TTimer", "parent": "Lamp")" << QStringList{"Clock", "parent"};
    }

    void badDescriptionsAreLoud() {
        QFETCH(QString, replace);
        QFETCH(QString, with);
        QFETCH(QStringList, named);
        // With no match the row would load Good unchanged; with two, the replacement below would
        // alter both places.
        QCOMPARE(Good.count(replace), 1); // the row changes what it means to
        QString document = Good;
        document.replace(replace, with);

        // As in the good case, a timer that starts before the load fails runs on this clock, which
        // outlives the window.
        test::ManualTimerSource timers;
        TProbe probe;
        // Only a DescriptionError passes; any other exception type escapes this catch and fails
        // the test.
        try {
            toolkit::loadFormDescription(probe, document.toUtf8(), QStringLiteral("probe.json"));
        } catch (const toolkit::DescriptionError& e) {
            const QString message = QString::fromUtf8(e.what());
            for (const QString& name : named) {
                // On a miss the whole message is printed, so the failing row shows what was said
                // instead.
                QVERIFY2(message.contains(name), qPrintable(message));
            }
            return;
        }
        QFAIL("the description loaded");
    }

    // This call passes neither text nor a source name, so the path can only come from the
    // Description class info on TProbe.
    void unreadableDescriptionNamesItsPath() {
        TProbe probe;
        try {
            toolkit::loadFormDescription(probe);
        } catch (const toolkit::DescriptionError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("/nonexistent/probe.json"), e.what());
            return;
        }
        QFAIL("the description loaded");
    }
};

TEMPOLUMEN_TEST_MAIN(TestFormLoader)
#include "test_form_loader.moc"
