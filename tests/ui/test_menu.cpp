// The options menu of the strip: its items, what each command does to the marks and the lamps,
// the function keys, and where a right-button press opens it.

#include "tests/support/about_showings.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/forms/caption_bar.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace tempolumen;
using toolkit::TMenuItem;

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// The lit colour of each ColourIndex; the "Blue" item gives aqua.
QColor litColour(int colourIndex) {
    switch (colourIndex) {
    case 1:
        return {255, 0, 0};
    case 2:
        return {0, 255, 0};
    case 3:
        return {255, 255, 0};
    case 4:
        return {0, 255, 255};
    default:
        return {};
    }
}

TMenuItem* item(const ui::TForm1& form, const QString& name) {
    auto* found = form.PopupMenu1->findChild<TMenuItem*>(name);
    if (found == nullptr) {
        qFatal("no menu item %s", qPrintable(name));
    }
    return found;
}

// Chooses an item in the menu the way a click on it does.
void choose(const ui::TForm1& form, const QString& name) {
    item(form, name)->action()->trigger();
}

// The names of the items that carry a mark; also checks that each item's menu entry shows the
// item's own mark.
QStringList checkedItems(const ui::TForm1& form) {
    QStringList names;
    for (TMenuItem* entry : form.PopupMenu1->items()) {
        if (entry->Checked()) {
            names << entry->objectName();
        }
        if (entry->action()->isChecked() != entry->Checked()) {
            names << entry->objectName() + " (menu shows otherwise)";
        }
    }
    return names;
}

QList<int> litLamps(const ui::TForm1& form) {
    QList<int> lit;
    for (int n = 1; n <= 7; ++n) {
        if (form.lamp(n)->BrushColor() != Black) {
            lit << n;
        }
    }
    return lit;
}

QList<QColor> lampColours(const ui::TForm1& form) {
    QList<QColor> colours;
    for (int n = 1; n <= 7; ++n) {
        colours << form.lamp(n)->BrushColor();
    }
    return colours;
}

constexpr int Beat = 500; // the beat at the start tempo, 120 a minute

// Notes every key press that reaches the watched control.
class KeyWitness : public QObject {
public:
    explicit KeyWitness(QWidget* watched) { watched->installEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(event)->key();
        }
        return false;
    }
};

} // namespace

class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsInOrder();
    void colourCommands_data();
    void colourCommands();
    void randomDrawsEachBeat();
    void patternCommandsToggle_data();
    void patternCommandsToggle();
    void patternContinuesFromTheCount_data();
    void patternContinuesFromTheCount();
    void coolSequences_data();
    void coolSequences();
    void functionKeys_data();
    void functionKeys();
    void heldKeyRepeats();
    void menuKeyOpensAtTheFocus_data();
    void menuKeyOpensAtTheFocus();
    void rightPressOpensTheMenu_data();
    void rightPressOpensTheMenu();
    void quickSecondRightPressOpensItAgain();
    void leftClickOnALampDoesNothing();
    void stayOnTopShowsTheStripAnew();
    void minimiseKeepsTheBeat();
};

void TestMenu::itemsInOrder() {
    test::ProgramFixture program;
    program.create();
    const ui::TForm1& form = program.form();

    struct Expected {
        const char* name;
        const char* text; // what the menu shows: caption, then the shortcut after a tab
    };
    const Expected expected[] = {
        {"Red1", "&Red\tF1"},
        {"Green1", "&Green\tF2"},
        {"Yellow1", "&Yellow\tF3"},
        {"Blue1", "&Blue\tF4"},
        {"Ran", "R&andom\tF5"},
        {"N2", nullptr},
        {"Cool", "&CoolEffect\tF6"},
        {"Back1", "Back&wards\tF7"},
        {"stp", "&Stay On Top\tF8"},
        {"Minimize1", "&Minimize\tF9"},
        {"N1", nullptr},
        {"About1", "&About...\tF10"},
        {"Quit1", "&Quit\tF12"},
    };
    const std::vector<TMenuItem*> items = form.PopupMenu1->items();
    const QList<QAction*> actions = form.PopupMenu1->menu()->actions();
    QCOMPARE(items.size(), std::size(expected));
    QCOMPARE(actions.size(), qsizetype(std::size(expected)));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expected& e = expected[i];
        TMenuItem* entry = items[i];
        QCOMPARE(entry->objectName(), QString::fromLatin1(e.name));
        QCOMPARE(entry->action(), actions[qsizetype(i)]); // the menu lists them in this order
        QCOMPARE(entry->action()->isSeparator(), e.text == nullptr);
        // A separator is a bare line: no "-" label drawn on it.
        QCOMPARE(entry->action()->text(),
                 e.text != nullptr ? QString::fromLatin1(e.text) : QString());
        QVERIFY(entry->action()->actionGroup() == nullptr); // marks are independent, no radio set
    }
    QCOMPARE(checkedItems(form), QStringList{"Red1"});
}

void TestMenu::colourCommands_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("colourIndex");

    QTest::newRow("red") << "Blue1"
                         << "Red1"
                         << "Red1" << 1;
    QTest::newRow("green") << "Blue1"
                           << "Green1"
                           << "Green1" << 2;
    QTest::newRow("yellow") << "Blue1"
                            << "Yellow1"
                            << "Yellow1" << 3;
    QTest::newRow("blue") << "Yellow1"
                          << "Blue1"
                          << "Blue1" << 4;
    QTest::newRow("random keeps the index") << "Blue1"
                                            << "Ran"
                                            << "Ran" << 4;
    QTest::newRow("back from random") << "Ran"
                                      << "Green1"
                                      << "Green1" << 2;
    QTest::newRow("red again") << "Red1"
                               << "Red1"
                               << "Red1" << 1;
}

// A colour leaves exactly its own mark and takes effect from the next beat: the lamp the last
// beat lit keeps its colour, the next lit lamp has the new one.
void TestMenu::colourCommands() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, marked);
    QFETCH(int, colourIndex);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    choose(form, before);
    program.timers.advance(Beat); // lights lamp 1
    QCOMPARE(litLamps(form), QList<int>{1});
    const QColor earlier = form.lamp(1)->BrushColor();
    const int earlierIndex = program.state.ColourIndex;

    choose(form, command);
    QCOMPARE(checkedItems(form), QStringList{marked});
    QCOMPARE(int(program.state.ColourIndex), colourIndex);
    QCOMPARE(form.lamp(1)->BrushColor(), earlier);

    program.timers.advance(Beat); // darkens lamp 1, lights lamp 2
    QCOMPARE(litLamps(form), QList<int>{2});
    if (command == "Ran") {
        QCOMPARE(form.lamp(2)->BrushColor(), litColour(program.state.ColourIndex));
    } else {
        QCOMPARE(form.lamp(2)->BrushColor(), litColour(colourIndex));
        if (earlierIndex != colourIndex) {
            QVERIFY(form.lamp(2)->BrushColor() != earlier);
        }
    }
    QCOMPARE(checkedItems(form), QStringList{marked});
    QVERIFY(program.errors.isEmpty());
}

// With Random marked every beat draws a colour; all lamps a step lights share it.
void TestMenu::randomDrawsEachBeat() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    choose(form, "Ran");
    choose(form, "Cool"); // steps that light two lamps at once
    QSet<int> drawn;
    for (int beat = 0; beat < 30; ++beat) {
        program.timers.advance(Beat);
        const int index = program.state.ColourIndex;
        QVERIFY2(index >= 1 && index <= 4, qPrintable(QString::number(index)));
        drawn << index;
        for (int n : litLamps(form)) {
            QCOMPARE(form.lamp(n)->BrushColor(), litColour(index));
        }
    }
    QVERIFY2(drawn.size() > 1, "the colour never changed");
    QCOMPARE(checkedItems(form), (QStringList{"Ran", "Cool"}));
}

void TestMenu::patternCommandsToggle_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("cool effect") << "Cool";
    QTest::newRow("backwards") << "Back1";
}

// A pattern command flips its mark and darkens all seven lamps at once; the count and the
// colour stay.
void TestMenu::patternCommandsToggle() {
    QFETCH(QString, command);
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    choose(form, "Green1");
    program.timers.advance(3 * Beat);
    QVERIFY(!litLamps(form).isEmpty());
    const int count = program.state.BeatCount;

    choose(form, command);
    QCOMPARE(checkedItems(form), (QStringList{"Green1", command}));
    QCOMPARE(litLamps(form), QList<int>{});
    QCOMPARE(program.state.BeatCount, count);
    QCOMPARE(int(program.state.ColourIndex), 2);

    program.timers.advance(2 * Beat); // a cool step may light nothing; two always light some
    QVERIFY(!litLamps(form).isEmpty());

    choose(form, command);
    QCOMPARE(checkedItems(form), QStringList{"Green1"});
    QCOMPARE(litLamps(form), QList<int>{});
    QCOMPARE(program.state.BeatCount, count + 2);
    QCOMPARE(int(program.state.ColourIndex), 2);
}

void TestMenu::patternContinuesFromTheCount_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("darkened");
    QTest::addColumn<QList<int>>("lit");

    QTest::newRow("chase") << QStringList{} << 10 << QList<int>{2} << QList<int>{3};
    QTest::newRow("cool at 12") << QStringList{"Cool"} << 12 << QList<int>{3, 5}
                                << QList<int>{2, 6};
    QTest::newRow("cool at 14") << QStringList{"Cool"} << 14 << QList<int>{1, 7} << QList<int>{};
    QTest::newRow("backwards at 10")
        << QStringList{"Back1"} << 10 << QList<int>{6} << QList<int>{5};
    QTest::newRow("cool backwards at 12")
        << QStringList{"Cool", "Back1"} << 12 << QList<int>{2, 6} << QList<int>{3, 5};
    QTest::newRow("backwards, then cool, at 15")
        << QStringList{"Back1", "Cool"} << 15 << QList<int>{4} << QList<int>{1, 7};
}

// The pattern switched to carries on from the current count, not from its start. The lamps are
// painted white first so that the step's darkening shows.
void TestMenu::patternContinuesFromTheCount() {
    QFETCH(QStringList, commands);
    QFETCH(int, count);
    QFETCH(QList<int>, darkened);
    QFETCH(QList<int>, lit);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    program.state.BeatCount = count;
    for (const QString& command : commands) {
        choose(form, command);
    }
    for (int n = 1; n <= 7; ++n) {
        form.lamp(n)->setBrushColor(White);
    }
    program.timers.advance(Beat);

    for (int n = 1; n <= 7; ++n) {
        const QColor expected = lit.contains(n)        ? litColour(1)
                                : darkened.contains(n) ? Black
                                                       : White;
        QVERIFY2(
            form.lamp(n)->BrushColor() == expected,
            qPrintable(
                QStringLiteral("lamp %1 is %2").arg(n).arg(form.lamp(n)->BrushColor().name())));
    }
    QCOMPARE(program.state.BeatCount, count + 1);
}

void TestMenu::coolSequences_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<QList<int>>>("steps");

    QTest::newRow("cool opens") << QStringList{"Cool"}
                                << QList<QList<int>>{{4}, {3, 5}, {2, 6}, {1, 7}, {}, {4}};
    QTest::newRow("cool backwards closes")
        << QStringList{"Cool", "Back1"}
        << QList<QList<int>>{{1, 7}, {2, 6}, {3, 5}, {4}, {}, {1, 7}};
}

// The lamps lit after each beat from a count of 5, where both cool patterns begin.
void TestMenu::coolSequences() {
    QFETCH(QStringList, commands);
    QFETCH(QList<QList<int>>, steps);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    program.state.BeatCount = 5;
    for (const QString& command : commands) {
        choose(form, command);
    }
    for (const QList<int>& step : steps) {
        program.timers.advance(Beat);
        QCOMPARE(litLamps(form), step);
    }
}

void TestMenu::functionKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("before"); // a command chosen first, so the key has a change to make
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<int>("showings");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("passedOn"); // reaches the focused control

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString red = "Red1";
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "Blue1" << QStringList{red} << 0 << false
                        << false;
    QTest::newRow("F2") << int(Qt::Key_F2) << none << "" << QStringList{"Green1"} << 0 << false
                        << false;
    QTest::newRow("F3") << int(Qt::Key_F3) << none << "" << QStringList{"Yellow1"} << 0 << false
                        << false;
    QTest::newRow("F4") << int(Qt::Key_F4) << none << "" << QStringList{"Blue1"} << 0 << false
                        << false;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << "" << QStringList{"Ran"} << 0 << false
                        << false;
    QTest::newRow("F6") << int(Qt::Key_F6) << none << "" << QStringList{red, "Cool"} << 0 << false
                        << false;
    QTest::newRow("F7") << int(Qt::Key_F7) << none << "" << QStringList{red, "Back1"} << 0 << false
                        << false;
    QTest::newRow("F8") << int(Qt::Key_F8) << none << "" << QStringList{red, "stp"} << 1 << false
                        << false;
    QTest::newRow("F9") << int(Qt::Key_F9) << none << "" << QStringList{red} << 0 << true << false;
    QTest::newRow("F10") << int(Qt::Key_F10) << none << "" << QStringList{red} << 1 << false
                         << false;
    // Key and Shift/Ctrl/Alt must match together; anything else goes on to the focused control.
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << "Blue1" << QStringList{"Blue1"} << 0 << false << true;
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
                             << QStringList{red} << 0 << false << true;
    QTest::newRow("Alt+F6") << int(Qt::Key_F6) << Qt::KeyboardModifiers(Qt::AltModifier) << ""
                            << QStringList{red} << 0 << false << true;
    QTest::newRow("Ctrl+Shift+F10")
        << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << ""
        << QStringList{red} << 0 << false << true;
    QTest::newRow("F11") << int(Qt::Key_F11) << none << "" << QStringList{red} << 0 << false
                         << true;
}

// The function keys run their commands while the menu is closed; a key that runs a command does
// not reach the focused control, any other key does.
void TestMenu::functionKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, before);
    QFETCH(QStringList, marked);
    QFETCH(int, showings);
    QFETCH(bool, minimised);
    QFETCH(bool, passedOn);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    QCOMPARE(QApplication::focusWidget(), form.SpinButton1);
    if (!before.isEmpty()) {
        choose(form, before);
    }
    test::AboutShowings about(program.about());
    KeyWitness witness(form.SpinButton1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

    QCOMPARE(checkedItems(form), marked);
    QCOMPARE(about.count, showings);
    QCOMPARE(form.isMinimized(), minimised);
    QCOMPARE(witness.keys.contains(key), passedOn);
    QCOMPARE(program.state.Bpm, 120);
    QVERIFY(!toolkit::TApplication::instance()->Terminated());
    QVERIFY(program.errors.isEmpty());
}

// A held key repeats: each repeated press runs the command again.
void TestMenu::heldKeyRepeats() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    KeyWitness witness(form.SpinButton1);

    for (int press = 1; press <= 4; ++press) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier, QString(), press > 1);
        QApplication::sendEvent(form.SpinButton1, &repeat);
        QCOMPARE(form.Cool->Checked(), press % 2 == 1);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(form.SpinButton1, &release);
    QVERIFY(witness.keys.isEmpty());
}

void TestMenu::menuKeyOpensAtTheFocus_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");

    QTest::newRow("Menu") << Qt::KeyboardModifiers(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Menu") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Menu") << Qt::KeyboardModifiers(Qt::AltModifier) << false;
}

// The keyboard's Menu key opens the menu over the middle of the focused control, the arrows, and
// does not reach them; with Ctrl or Alt it is an ordinary key for the focused control.
void TestMenu::menuKeyOpensAtTheFocus() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    toolkit::TSpinButton* spin = form.SpinButton1;
    QCOMPARE(QApplication::focusWidget(), spin);
    KeyWitness witness(spin);

    QTest::keyClick(spin, Qt::Key_Menu, modifiers);

    QCOMPARE(form.PopupMenu1->isOpen(), opens);
    QCOMPARE(witness.keys.contains(Qt::Key_Menu), !opens);
    if (opens) {
        QCOMPARE(form.PopupMenu1->menu()->pos(), spin->mapToGlobal(spin->rect().center()));
        // The open menu has the keyboard: Escape closes it and nothing was chosen.
        QTest::keyClick(form.PopupMenu1->menu(), Qt::Key_Escape);
        QVERIFY(!form.PopupMenu1->isOpen());
    }
    QCOMPARE(program.state.Bpm, 120);
    QCOMPARE(checkedItems(form), QStringList{"Red1"});
    QVERIFY(program.errors.isEmpty());
}

void TestMenu::rightPressOpensTheMenu_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at"); // in the target's coordinates; (-1, -1) for its centre

    QTest::newRow("lamp") << "Shape2" << QPoint(-1, -1);
    QTest::newRow("lamp outline corner") << "Shape1" << QPoint(1, 1);
    QTest::newRow("BPM label") << "Panel1" << QPoint(-1, -1);
    QTest::newRow("tempo readout") << "Panel2" << QPoint(-1, -1);
    QTest::newRow("upper arrow") << "SpinButton1" << QPoint(8, 10);
    QTest::newRow("lower arrow") << "SpinButton1" << QPoint(8, 120);
    QTest::newRow("bare strip") << "strip" << QPoint(-1, -1);
    QTest::newRow("caption bar") << "caption" << QPoint(200, 9);
}

// A right-button press anywhere on the strip opens the menu with its top-left corner at the
// pointer, and steps no tempo.
void TestMenu::rightPressOpensTheMenu() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    QWidget* widget = nullptr;
    if (target == "strip") {
        widget = form.clientArea();
        // Between the first two lamps, below the readout.
        at = QPoint((form.Shape1->geometry().right() + form.Shape2->Left()) / 2,
                    form.Shape1->geometry().bottom());
        QCOMPARE(widget->childAt(at), nullptr);
    } else if (target == "caption") {
        widget = form.findChild<toolkit::CaptionBar*>();
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->y(), 3);
    } else {
        widget = form.findChild<QWidget*>(target);
        QVERIFY(widget != nullptr);
    }
    if (at == QPoint(-1, -1)) {
        at = widget->rect().center();
    }
    const QPoint global = widget->mapToGlobal(at);

    QVERIFY(!form.PopupMenu1->isOpen());
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QVERIFY(form.PopupMenu1->isOpen());
    QCOMPARE(form.PopupMenu1->menu()->pos(), global);

    program.timers.advance(1000); // a held arrow would have repeated by now
    form.PopupMenu1->menu()->hide();
    QCOMPARE(program.state.Bpm, 120);
    QCOMPARE(form.Panel2->Caption(), QStringLiteral("120"));
    QCOMPARE(checkedItems(form), QStringList{"Red1"});
}

// A second press soon after the first arrives as a double click; it opens the menu just the same.
void TestMenu::quickSecondRightPressOpensItAgain() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    const QPoint at = form.Shape3->rect().center();

    QTest::mouseClick(form.Shape3, Qt::RightButton, {}, at);
    QVERIFY(form.PopupMenu1->isOpen());
    form.PopupMenu1->menu()->hide();
    QMouseEvent again(QEvent::MouseButtonDblClick, QPointF(at),
                      QPointF(form.Shape3->mapToGlobal(at)), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.Shape3, &again);
    QVERIFY(form.PopupMenu1->isOpen());
    QCOMPARE(form.PopupMenu1->menu()->pos(), form.Shape3->mapToGlobal(at));
    form.PopupMenu1->menu()->hide();
}

void TestMenu::leftClickOnALampDoesNothing() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    program.timers.advance(2 * Beat);
    const QList<QColor> lamps = lampColours(form);

    QTest::mouseClick(form.Shape2, Qt::LeftButton, {}, form.Shape2->rect().center());
    QVERIFY(!form.PopupMenu1->isOpen());
    QCOMPARE(lampColours(form), lamps);
    QCOMPARE(checkedItems(form), QStringList{"Red1"});
    QCOMPARE(program.state.Bpm, 120);
    QCOMPARE(program.state.BeatCount, 3);
}

// Stay On Top takes the strip off the screen and shows it anew, so the about dialog comes up
// before it is back; everything on the strip survives. The second switch reverses it.
void TestMenu::stayOnTopShowsTheStripAnew() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();

    QTest::keyClick(form.SpinButton1, Qt::Key_F2); // green
    QTest::keyClick(form.SpinButton1, Qt::Key_Up); // 140 a minute
    program.timers.advance(1000);
    const QRect place = form.geometry();
    const QList<QColor> lampsBefore = lampColours(form);
    QVERIFY(!litLamps(form).isEmpty());

    bool visibleDuring = true;
    bool markedDuring = true;
    QList<QColor> lampsDuring;
    int countBefore = 0;
    int countAfter = 0;
    QList<QColor> lampsAfterBeats;
    program.onNextAboutShowing([&] {
        visibleDuring = form.isVisible();
        markedDuring = form.stp->Checked();
        lampsDuring = lampColours(form);
        countBefore = program.state.BeatCount;
        program.timers.advance(2000);
        countAfter = program.state.BeatCount;
        lampsAfterBeats = lampColours(form);
    });
    QTest::keyClick(form.SpinButton1, Qt::Key_F8);

    QVERIFY(!visibleDuring);
    QVERIFY(!markedDuring);
    QCOMPARE(lampsDuring, lampsBefore);
    QVERIFY(countAfter > countBefore);
    QVERIFY(form.isVisible());
    QCOMPARE(form.FormStyle(), toolkit::TFormStyle::fsStayOnTop);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(checkedItems(form), (QStringList{"Green1", "stp"}));
    QCOMPARE(lampColours(form), lampsAfterBeats);
    QCOMPARE(form.Panel2->Caption(), QStringLiteral("140"));
    QCOMPARE(form.geometry(), place);

    program.withAboutDismissed([&] { QTest::keyClick(form.SpinButton1, Qt::Key_F8); });
    QVERIFY(form.isVisible());
    QCOMPARE(form.FormStyle(), toolkit::TFormStyle::fsNormal);
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(checkedItems(form), QStringList{"Green1"});
    QCOMPARE(form.Panel2->Caption(), QStringLiteral("140"));
    QCOMPARE(form.geometry(), place);
    QVERIFY(program.errors.isEmpty());
}

// Minimise asks for the minimised state; the beat goes on and no dialog comes up.
void TestMenu::minimiseKeepsTheBeat() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    test::AboutShowings about(program.about());

    QTest::keyClick(form.SpinButton1, Qt::Key_F9);
    QVERIFY(form.isMinimized());
    QVERIFY(form.windowState().testFlag(Qt::WindowMinimized));
    const int count = program.state.BeatCount;
    program.timers.advance(3 * Beat);
    QCOMPARE(program.state.BeatCount, count + 3);
    QCOMPARE(about.count, 0);
    QCOMPARE(checkedItems(form), QStringList{"Red1"});
    QVERIFY(program.errors.isEmpty());
}

TEMPOLUMEN_TEST_MAIN(TestMenu)
#include "test_menu.moc"
