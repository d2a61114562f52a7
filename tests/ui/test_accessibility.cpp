// The real windows as assistive technology reads them through Qt's accessibility interfaces:
// roles, names, values and the events that announce changes.
#include "engine/tempo_control.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tempolumen;

namespace {

// One event as an assistive technology would have been told of it.
struct Announcement {
    QObject* object;
    QAccessible::Event type;
    QVariant value;               // for a value change
    QAccessible::State changed{}; // for a state change
    QString notice;               // for a notification that shows: what a reader speaks
};

std::vector<Announcement>& announcements() {
    static std::vector<Announcement> heard;
    return heard;
}

void listen(QAccessibleEvent* event) {
    Announcement heard{event->object(), event->type(), {}, {}, {}};
    if (event->type() == QAccessible::ValueChanged) {
        heard.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    } else if (event->type() == QAccessible::StateChanged) {
        heard.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    } else if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* shown = event->accessibleInterface();
        if (shown != nullptr && shown->role() == QAccessible::Notification) {
            heard.notice = shown->text(QAccessible::Name);
        }
    }
    announcements().push_back(heard);
}

QAccessibleInterface* of(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr || !iface->isValid()) {
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    }
    return iface;
}

// Every interface below root, depth first, as a reader walks the tree.
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& found) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child != nullptr) {
            found << child;
            walk(child, found);
        }
    }
}

QAccessibleInterface* findByName(QAccessibleInterface* root, const QString& name) {
    QList<QAccessibleInterface*> all;
    walk(root, all);
    for (QAccessibleInterface* iface : all) {
        if (iface->text(QAccessible::Name) == name) {
            return iface;
        }
    }
    return nullptr;
}

QStringList notices() {
    QStringList spoken;
    for (const Announcement& heard : announcements()) {
        if (!heard.notice.isEmpty()) {
            spoken << heard.notice;
        }
    }
    return spoken;
}

int countOf(QObject* object, QAccessible::Event type) {
    int n = 0;
    for (const Announcement& heard : announcements()) {
        n += heard.object == object && heard.type == type ? 1 : 0;
    }
    return n;
}

int lampAnnouncements(const ui::TForm1& form) {
    int n = 0;
    for (int lamp = 1; lamp <= 7; ++lamp) {
        n += countOf(form.lamp(lamp), QAccessible::DescriptionChanged);
    }
    return n;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As when a screen reader is running; the events come here instead of the bus. Qt sends
        // none while its platform says no reader listens, and offscreen only the platform can
        // say otherwise.
        QAccessible::installUpdateHandler(listen);
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void init() { announcements().clear(); }

    // The strip is a window named with the program's title; its lamps, arrows and readout are
    // found in it by a walk of the tree, as a screen reader finds them.
    void stripTree() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();

        QAccessibleInterface* window = of(&form);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Tempolumen"));

        for (int n = 1; n <= 7; ++n) {
            QAccessibleInterface* lamp = findByName(window, QStringLiteral("Lamp %1").arg(n));
            QVERIFY2(lamp != nullptr, qPrintable(QString::number(n)));
            QCOMPARE(lamp->object(), form.lamp(n));
            QCOMPARE(lamp->role(), QAccessible::Graphic);
            QCOMPARE(lamp->text(QAccessible::Description), QStringLiteral("dark"));
        }

        QAccessibleInterface* spin = of(form.SpinButton1);
        QCOMPARE(spin->role(), QAccessible::SpinBox);
        QVERIFY(spin->state().focused);
        QAccessibleValueInterface* value = spin->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 120);
        QCOMPARE(value->minimumValue().toInt(), 20);
        QCOMPARE(value->maximumValue().toInt(), 3000);
        QCOMPARE(value->minimumStepSize().toInt(), 20);
        QCOMPARE(spin->text(QAccessible::Value), QStringLiteral("120"));
        QCOMPARE(spin->childCount(), 2);
        const QStringList halves = {"Tempo up", "Tempo down"};
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface* half = spin->child(i);
            QCOMPARE(half->text(QAccessible::Name), halves[i]);
            QCOMPARE(half->role(), QAccessible::Button);
            QCOMPARE(half->parent(), spin);
            QCOMPARE(spin->indexOfChild(half), i);
            const QRect r = half->rect();
            QCOMPARE(spin->childAt(r.center().x(), r.center().y()), half);
            QCOMPARE(findByName(window, halves[i]), half);
        }

        QAccessibleInterface* readout = of(form.Panel2);
        QCOMPARE(readout->role(), QAccessible::StaticText);
        QCOMPARE(readout->text(QAccessible::Name), QStringLiteral("120 BPM"));
        QCOMPARE(of(form.Panel1)->text(QAccessible::Name), QStringLiteral("BPM"));
        QVERIFY(program.errors.isEmpty());
    }

    // Each lamp says whether it is lit and in which colour when asked, and says so again when it
    // changes, once the watch comes round: a second, not a beat.
    void lampDescription_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("description");
        QTest::newRow("red") << QColor(255, 0, 0) << "lit, red";
        QTest::newRow("green") << QColor(0, 255, 0) << "lit, green";
        QTest::newRow("yellow") << QColor(255, 255, 0) << "lit, yellow";
        QTest::newRow("Blue, drawn aqua") << QColor(0, 255, 255) << "lit, blue (aqua)";
        QTest::newRow("dark again") << QColor(0, 0, 0) << "dark";
    }

    void lampDescription() {
        QFETCH(QColor, colour);
        QFETCH(QString, description);

        test::ProgramFixture program;
        program.create();
        program.form().Timer1->setEnabled(false); // no beat changes the lamp meanwhile
        toolkit::TShape* lamp = program.form().lamp(4);
        lamp->setBrushColor(QColor(0, 0, 255)); // some other colour first, so every row changes
        QAccessibleInterface* iface = of(lamp); // a reader has looked at it
        announcements().clear();

        lamp->setBrushColor(colour);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(countOf(lamp, QAccessible::DescriptionChanged), 0);
        program.timers.advance(1000);
        QCOMPARE(countOf(lamp, QAccessible::DescriptionChanged), 1);
        lamp->setBrushColor(colour); // the colour it has: nothing to say
        program.timers.advance(1000);
        QCOMPARE(countOf(lamp, QAccessible::DescriptionChanged), 1);
        // Changed and changed back between two rounds: nothing to say either.
        lamp->setBrushColor(QColor(0, 0, 255));
        lamp->setBrushColor(colour);
        program.timers.advance(1000);
        QCOMPARE(countOf(lamp, QAccessible::DescriptionChanged), 1);
    }

    // At the fastest tempo the lamps change a hundred times a second; a listening reader hears
    // of each lamp at most once a second, while every tempo step is still announced.
    void lampsAtFastTempo() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        for (int n = 1; n <= 7; ++n) {
            of(form.lamp(n));
        }
        QAccessibleValueInterface* tempo = of(form.SpinButton1)->valueInterface();
        tempo->setCurrentValue(3000);
        QCOMPARE(program.state.Bpm, 3000);
        const std::uint32_t beatsBefore = static_cast<std::uint32_t>(program.state.BeatCount);
        announcements().clear();

        program.timers.advance(10'000);

        QVERIFY(static_cast<std::uint32_t>(program.state.BeatCount) - beatsBefore >= 490);
        const int heard = lampAnnouncements(form);
        QVERIFY2(heard > 0 && heard <= 7 * 10, qPrintable(QString::number(heard)));
        QTest::keyClick(form.SpinButton1, Qt::Key_Down);
        QCOMPARE(countOf(form.SpinButton1, QAccessible::ValueChanged), 1);
        QCOMPARE(countOf(form.Panel2, QAccessible::NameChanged), 1);
    }

    // Every way of stepping the tempo, the reader's own actions included, moves the spin
    // control's value and the readout's text and announces both; a step beyond a bound does
    // neither.
    void tempoStepAnnounced_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("downsFirst"); // steps down before, to reach the lower bound
        QTest::addColumn<int>("bpm");

        QTest::newRow("Up key") << "Up" << 0 << 140;
        QTest::newRow("Down key") << "Down" << 0 << 100;
        QTest::newRow("Ctrl+X") << "Ctrl+X" << 0 << 100;
        QTest::newRow("spin's increase action") << "increase" << 0 << 140;
        QTest::newRow("spin's decrease action") << "decrease" << 0 << 100;
        QTest::newRow("press on Tempo up") << "press up" << 0 << 140;
        QTest::newRow("press on Tempo down") << "press down" << 0 << 100;
        QTest::newRow("Down at the lower bound") << "Down" << 5 << 20;
    }

    void tempoStepAnnounced() {
        QFETCH(QString, how);
        QFETCH(int, downsFirst);
        QFETCH(int, bpm);

        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        toolkit::TSpinButton* spin = form.SpinButton1;
        for (int i = 0; i < downsFirst; ++i) {
            QTest::keyClick(spin, Qt::Key_Down);
        }
        const int before = program.state.Bpm;
        announcements().clear();

        QAccessibleInterface* iface = of(spin);
        if (how == "Up") {
            QTest::keyClick(spin, Qt::Key_Up);
        } else if (how == "Down") {
            QTest::keyClick(spin, Qt::Key_Down);
        } else if (how == "Ctrl+X") {
            QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
        } else if (how == "increase") {
            iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        } else if (how == "decrease") {
            iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        } else if (how == "press up" || how == "press down") {
            QAccessibleInterface* half = iface->child(how == "press up" ? 0 : 1);
            QCOMPARE(half->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            half->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }

        QCOMPARE(program.state.Bpm, bpm);
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), bpm);
        QCOMPARE(of(form.Panel2)->text(QAccessible::Name), QStringLiteral("%1 BPM").arg(bpm));
        const int changes = bpm == before ? 0 : 1;
        QCOMPARE(countOf(spin, QAccessible::ValueChanged), changes);
        QCOMPARE(countOf(form.Panel2, QAccessible::NameChanged), changes);
        for (const Announcement& heard : announcements()) {
            if (heard.type == QAccessible::ValueChanged) {
                QCOMPARE(heard.value.toInt(), bpm);
            }
        }
        QVERIFY(program.errors.isEmpty());
    }

    // The lamps are watched only while a reader listens: without one the program keeps no
    // timer for it.
    void lampsUnwatchedWithoutReader() {
        test::ProgramFixture program;
        program.create();
        of(program.form().lamp(1));
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        const int listening = program.timers.activeTimers();
        platform->setActive(false);
        QCOMPARE(program.timers.activeTimers(), listening - 1);
        platform->setActive(true);
        QCOMPARE(program.timers.activeTimers(), listening);
    }

    // A value set by a reader steps the tempo to the nearest step within the bounds, click by
    // click, so that the timer and the readout follow and each step is announced; what is no
    // number changes nothing.
    void tempoSet_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("bpm");

        QTest::newRow("200") << QVariant(200.0) << 200;
        QTest::newRow("300") << QVariant(300.0) << 300;
        QTest::newRow("down to 40") << QVariant(40.0) << 40;
        QTest::newRow("199, to the nearest step") << QVariant(199.0) << 200;
        QTest::newRow("210, half-way, to the even step") << QVariant(210.0) << 220;
        QTest::newRow("230, half-way, to the even step") << QVariant(230.0) << 220;
        QTest::newRow("below the range") << QVariant(5.0) << 20;
        QTest::newRow("far below") << QVariant(-1e12) << 20;
        QTest::newRow("above the range") << QVariant(5000.0) << 3000;
        QTest::newRow("the value it has") << QVariant(120.0) << 120;
        QTest::newRow("not a number") << QVariant(std::nan("")) << 120;
        QTest::newRow("infinite") << QVariant(HUGE_VAL) << 120;
        QTest::newRow("text") << QVariant(QStringLiteral("fast")) << 120;
    }

    void tempoSet() {
        QFETCH(QVariant, value);
        QFETCH(int, bpm);

        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        QAccessibleValueInterface* tempo = of(form.SpinButton1)->valueInterface();
        announcements().clear();

        tempo->setCurrentValue(value);

        QCOMPARE(program.state.Bpm, bpm);
        QCOMPARE(tempo->currentValue().toInt(), bpm);
        QCOMPARE(form.Timer1->Interval(), engine::BeatInterval(static_cast<std::uint16_t>(bpm)));
        QCOMPARE(form.Panel2->Caption(), QString::number(bpm));
        QCOMPARE(of(form.Panel2)->text(QAccessible::Name), QStringLiteral("%1 BPM").arg(bpm));
        const int steps = std::abs(bpm - 120) / 20;
        QCOMPARE(countOf(form.SpinButton1, QAccessible::ValueChanged), steps);
        QCOMPARE(countOf(form.Panel2, QAccessible::NameChanged), steps);
        if (steps > 0) {
            QCOMPARE(std::find_if(
                         announcements().rbegin(), announcements().rend(),
                         [](const Announcement& a) { return a.type == QAccessible::ValueChanged; })
                         ->value.toInt(),
                     bpm);
        }
        QVERIFY(program.errors.isEmpty());
    }

    // While the about dialog is up the arrows take no clicks, and a value set by a reader is
    // refused as well.
    void tempoSetRefusedWhileModal() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        QAccessibleValueInterface* tempo = of(form.SpinButton1)->valueInterface();
        bool tried = false;
        program.onNextAboutShowing([&] {
            tempo->setCurrentValue(300.0);
            tried = true;
        });
        form.About1->Click();
        QVERIFY(tried);
        QCOMPARE(program.state.Bpm, 120);
        QCOMPARE(tempo->currentValue().toInt(), 120);
        tempo->setCurrentValue(300.0); // and taken once the dialog is gone
        QCOMPARE(program.state.Bpm, 300);
    }

    // The about dialog, while it is up: a modal dialog named by its caption, whose labels, notice
    // and button read out their texts.
    void aboutDialog() {
        test::ProgramFixture program;
        program.create();
        bool checked = false;
        program.onNextAboutShowing([&] {
            ui::TAbouttrelvane& about = program.about();
            QAccessibleInterface* dialog = of(&about);
            QCOMPARE(dialog->role(), QAccessible::Dialog);
            QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("About Tempolumen"));
            QVERIFY(dialog->state().modal);

            // A reader speaks of a dialog's loose labels only those of three words or more that
            // its title does not hold: the name and the version must come through so.
            const QString title = dialog->text(QAccessible::Name);
            QStringList heard;
            for (toolkit::TLabel* label : {about.ProductName, about.Copyright, about.Label1}) {
                QAccessibleInterface* text = of(label);
                QCOMPARE(text->role(), QAccessible::StaticText);
                QVERIFY(!label->Caption().isEmpty());
                const QString name = text->text(QAccessible::Name);
                QVERIFY2(name.contains(label->Caption(), Qt::CaseInsensitive), qPrintable(name));
                QCOMPARE(findByName(dialog, name), text);
                if (name.split(' ', Qt::SkipEmptyParts).size() >= 3 && !title.contains(name)) {
                    heard << name;
                }
            }
            QCOMPARE(of(about.ProductName)->text(QAccessible::Name), QStringLiteral("Tempolumen"));
            QCOMPARE(heard.filter(QStringLiteral("Tempolumen version 1.0.0")).size(), 1);
            QCOMPARE(of(about.Panel1)->role(), QAccessible::Pane);

            // Every picture is named; the turning icon's two frames read as one picture.
            QList<QAccessibleInterface*> all;
            walk(dialog, all);
            int pictures = 0;
            for (QAccessibleInterface* iface : all) {
                if (iface->role() == QAccessible::Graphic) {
                    ++pictures;
                    QVERIFY2(!iface->text(QAccessible::Name).isEmpty(),
                             qPrintable(iface->object()->objectName()));
                    QVERIFY(!iface->text(QAccessible::Description).isEmpty());
                }
            }
            QCOMPARE(pictures, 3);
            QCOMPARE(of(about.Image1)->text(QAccessible::Name), QStringLiteral("Smiling face"));
            for (toolkit::TImage* frame : {about.ProgramIcon, about.Image2}) {
                QCOMPARE(of(frame)->text(QAccessible::Name), QStringLiteral("Program icon"));
                QCOMPARE(of(frame)->state().invisible, !frame->isVisible());
            }

            QAccessibleInterface* memo = of(about.Memo1->editor());
            QVERIFY(memo->state().readOnly);
            QAccessibleTextInterface* text = memo->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->text(0, text->characterCount()).split('\n'), about.Memo1->Lines());

            QAccessibleInterface* ok = of(about.OKButton->button());
            QCOMPARE(ok->role(), QAccessible::Button);
            QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
            QVERIFY(ok->state().focused);
            checked = true;
        });
        program.form().Show();
        QVERIFY(checked);
        QVERIFY(program.errors.isEmpty());
    }

    // The menu's entries read as the menu shows them: the caption, the check mark, the key.
    // Every entry is a menu item that its menu counts among its children (a reader skips one
    // whose index in its menu is -1); one that can carry a mark is checkable, marked or not,
    // and unmarked says so in its description: a colour is not selected, a toggle not checked.
    void menuItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shortcut");

        const QAccessible::Role entry = QAccessible::MenuItem;
        const QString none;
        const QString unselected = QStringLiteral("not selected");
        const QString unchecked = QStringLiteral("not checked");
        QTest::newRow("Red, marked") << "Red1"
                                     << "Red" << entry << true << true << none << "F1";
        QTest::newRow("Green") << "Green1"
                               << "Green" << entry << true << false << unselected << "F2";
        QTest::newRow("Blue") << "Blue1"
                              << "Blue" << entry << true << false << unselected << "F4";
        QTest::newRow("Random") << "Ran"
                                << "Random" << entry << true << false << unselected << "F5";
        QTest::newRow("Cool Effect") << "Cool"
                                     << "CoolEffect" << entry << true << false << unchecked << "F6";
        QTest::newRow("Backwards") << "Back1"
                                   << "Backwards" << entry << true << false << unchecked << "F7";
        QTest::newRow("Stay On Top")
            << "stp"
            << "Stay On Top" << entry << true << false << unchecked << "F8";
        QTest::newRow("Minimize") << "Minimize1"
                                  << "Minimize" << entry << false << false << none << "F9";
        QTest::newRow("About") << "About1"
                               << "About..." << entry << false << false << none << "F10";
        QTest::newRow("Quit") << "Quit1"
                              << "Quit" << entry << false << false << none << "F12";
        QTest::newRow("separator") << "N2"
                                   << "" << QAccessible::Separator << false << false << none << "";
    }

    void menuItems() {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(bool, checkable);
        QFETCH(bool, checked);
        QFETCH(QString, description);
        QFETCH(QString, shortcut);

        test::ProgramFixture program;
        program.create();
        ui::TForm1& form = program.form();
        auto* entry = form.PopupMenu1->findChild<toolkit::TMenuItem*>(item);
        QVERIFY(entry != nullptr);
        QAccessibleInterface* menu = of(form.PopupMenu1->menu());
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        const int index =
            static_cast<int>(form.PopupMenu1->menu()->actions().indexOf(entry->action()));
        QAccessibleInterface* iface = menu->child(index);
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->parent(), menu);
        QCOMPARE(menu->indexOfChild(iface), index);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->state().checkable, checkable);
        QCOMPARE(iface->state().checked, checked);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(iface->text(QAccessible::Accelerator), shortcut);
    }

    // Pressing an entry from the reader is choosing it: the command runs and the marks move.
    void menuItemPress() {
        test::ProgramFixture program;
        program.create();
        ui::TForm1& form = program.form();
        QMenu* menu = form.PopupMenu1->menu();
        QAccessibleInterface* green = of(form.Green1->action());
        QAccessibleInterface* red = of(form.Red1->action());
        QCOMPARE(of(menu)->child(static_cast<int>(menu->actions().indexOf(form.Green1->action()))),
                 green);
        QVERIFY(red->state().checked);
        QVERIFY(!green->state().checked);

        green->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        QVERIFY(form.Green1->Checked());
        QVERIFY(green->state().checked);
        QVERIFY(!red->state().checked);
        QVERIFY(red->state().checkable); // still one of the colours, unmarked
        QCOMPARE(program.state.ColourIndex, 2);
    }

    // A mark that moves is announced on both entries, menu open or not (a function key), so
    // that a reader does not keep the old one; a mark that stays is not.
    void markChangesAnnounced() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        announcements().clear();

        QTest::keyClick(&form, Qt::Key_F6); // cool effect on
        QTest::keyClick(&form, Qt::Key_F3); // yellow
        QTest::keyClick(&form, Qt::Key_F3); // yellow again: nothing moves

        QCOMPARE(countOf(form.Cool->action(), QAccessible::StateChanged), 1);
        QCOMPARE(countOf(form.Red1->action(), QAccessible::StateChanged), 1);
        QCOMPARE(countOf(form.Yellow1->action(), QAccessible::StateChanged), 1);
        QCOMPARE(countOf(form.Green1->action(), QAccessible::StateChanged), 0);
        for (const Announcement& heard : announcements()) {
            if (heard.type == QAccessible::StateChanged) {
                QVERIFY(heard.changed.checked);
            }
        }
        QVERIFY(of(form.Cool->action())->state().checked);
    }

    // After each command of the options a reader hears what the marks say now, and finds it
    // again in the description of the control that holds the strip's focus (where it is); a
    // command that changes nothing says so too, for the key did something. Stay-on-top's mark
    // moves after its dialog.
    void optionsAnnounced_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("spoken");

        const auto keys = [](std::initializer_list<int> k) { return QList<int>(k); };
        QTest::newRow("at start") << keys({}) << QStringList{};
        QTest::newRow("green") << keys({Qt::Key_F2})
                               << QStringList{"Colour green, chase, forwards, not on top"};
        QTest::newRow("red again, said again")
            << keys({Qt::Key_F1}) << QStringList{"Colour red, chase, forwards, not on top"};
        QTest::newRow("random, then blue")
            << keys({Qt::Key_F5, Qt::Key_F4})
            << QStringList{"Random colour, chase, forwards, not on top",
                           "Colour blue, chase, forwards, not on top"};
        QTest::newRow("cool effect backwards")
            << keys({Qt::Key_F6, Qt::Key_F7})
            << QStringList{"Colour red, cool effect, forwards, not on top",
                           "Colour red, cool effect, backwards, not on top"};
        QTest::newRow("cool effect twice")
            << keys({Qt::Key_F6, Qt::Key_F6})
            << QStringList{"Colour red, cool effect, forwards, not on top",
                           "Colour red, chase, forwards, not on top"};
        QTest::newRow("stay on top")
            << keys({Qt::Key_F8}) << QStringList{"Colour red, chase, forwards, stays on top"};
    }

    void optionsAnnounced() {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, spoken);

        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        QCOMPARE(of(form.SpinButton1)->text(QAccessible::Description),
                 QStringLiteral("Colour red, chase, forwards, not on top"));
        announcements().clear();

        for (const int key : keys) {
            if (key == Qt::Key_F8) {
                program.withAboutDismissed([&] { QTest::keyClick(&form, Qt::Key_F8); });
            } else {
                QTest::keyClick(&form, static_cast<Qt::Key>(key));
            }
        }

        QCOMPARE(notices(), spoken);
        if (!spoken.isEmpty()) {
            QCOMPARE(of(form.SpinButton1)->text(QAccessible::Description), spoken.last());
        }
        QVERIFY(program.errors.isEmpty());
    }
};

TEMPOLUMEN_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
