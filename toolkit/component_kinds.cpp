/*
 * Builds the tables by which a description held as JSON sets up components: a kind carries a name,
 * maps from property and event names to functions that read a JSON value and pass it to the
 * component, and, except for the form, a factory. KindBuilder fills the maps, makeKinds and
 * makeFormKind apply it to the classes, and findComponentKind and formKind hand out the results,
 * built on first use and constant afterwards. The stored functions cast their object without a
 * check, so they may be called only with an object of the kind's own class.
 */
#include "toolkit/component_kinds.h"

#include "toolkit/property_values.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tform.h"
#include "toolkit/timage.h"
#include "toolkit/tlabel.h"
#include "toolkit/tmemo.h"
#include "toolkit/tmenuitem.h"
#include "toolkit/tpanel.h"
#include "toolkit/tpopupmenu.h"
#include "toolkit/tshape.h"
#include "toolkit/tspinbutton.h"
#include "toolkit/ttimer.h"

#include <QJsonArray>

#include <type_traits>

namespace tempolumen::toolkit {
namespace {

// Reads the name alone; turning it into a handler or a component is left to the context.
QString readName(const QJsonValue& value, LoadContext& ctx) {
    return PropertyValue<QString>::read(value, ctx);
}

// Fills a ComponentKind for component class C from its setters.
template <class C> class KindBuilder {
public:
    // The kind is held by reference and must outlive the builder. The stored functions capture the
    // setter and not the builder, so a temporary builder is enough.
    explicit KindBuilder(ComponentKind& kind) : kind_(kind) {}

    // The type to read comes from the setter's parameter: one taking const QString& is read
    // through PropertyValue<QString>. Registering a name again replaces the earlier entry.
    template <class B, class V> KindBuilder& prop(const char* name, void (B::*setter)(V)) {
        // B may be a base of C, which lets setters declared in TControl serve the classes derived
        // from it.
        static_assert(std::is_base_of_v<B, C>);
        using T = std::remove_cvref_t<V>;
        kind_.properties[QString::fromLatin1(name)] = [setter](QObject& o, const QJsonValue& v,
                                                               LoadContext& ctx) {
            (static_cast<C&>(o).*setter)(PropertyValue<T>::read(v, ctx));
        };
        return *this;
    }

    // For a value that has to be converted in its own way, such as an enum spelled by name: set
    // receives the JSON untouched and does the reading itself.
    KindBuilder& custom(const char* name,
                        std::function<void(C&, const QJsonValue&, LoadContext&)> set) {
        kind_.properties[QString::fromLatin1(name)] = [set](QObject& o, const QJsonValue& v,
                                                            LoadContext& ctx) {
            set(static_cast<C&>(o), v, ctx);
        };
        return *this;
    }

    // The handler is looked up by name at the moment the event is set, and the setter receives the
    // result. Events have a map apart from the properties, so a name in one cannot displace the
    // same name in the other.
    template <class B> KindBuilder& notify(const char* name, void (B::*setter)(TNotifyEvent)) {
        kind_.events[QString::fromLatin1(name)] = [setter](QObject& o, const QJsonValue& v,
                                                           LoadContext& ctx) {
            (static_cast<C&>(o).*setter)(ctx.notifyHandler(readName(v, ctx)));
        };
        return *this;
    }

    // For events that have no setter taking a TNotifyEvent; the form uses it to assign its handler
    // members directly.
    KindBuilder& customEvent(const char* name,
                             std::function<void(C&, const QJsonValue&, LoadContext&)> set) {
        kind_.events[QString::fromLatin1(name)] = [set](QObject& o, const QJsonValue& v,
                                                        LoadContext& ctx) {
            set(static_cast<C&>(o), v, ctx);
        };
        return *this;
    }

    // Properties every visible control has.
    KindBuilder& control() {
        // These setters belong to TControl, so control() compiles only for a C derived from it.
        prop("Left", &TControl::setLeft);
        prop("Top", &TControl::setTop);
        prop("Width", &TControl::setWidth);
        prop("Height", &TControl::setHeight);
        prop("TabOrder", &TControl::setTabOrder);
        prop("TabStop", &TControl::setTabStop);
        prop("Visible", &TControl::setShown);
        prop("Color", &TControl::setColor);
        prop("Font", &TControl::setFontSpec);
        prop("ParentFont", &TControl::setParentFont);
        prop("Ctl3D", &TControl::setCtl3D);
        prop("ParentCtl3D", &TControl::setParentCtl3D);
        // A further alignment needs its own pair in this list before a description can name it.
        custom("Align", [](C& c, const QJsonValue& v, LoadContext& ctx) {
            c.setAlign(
                readEnum<TAlign>(v, ctx, {{"alNone", TAlign::alNone}, {"alLeft", TAlign::alLeft}}));
        });
        return *this;
    }

private:
    ComponentKind& kind_;
};

// C needs a constructor taking the container widget and a loaded() method. The owner passed to
// create is ignored here, where plainKind uses the owner and ignores the container.
template <class C>
ComponentKind visualKind(const char* name,
                         ComponentKind::Holds holds = ComponentKind::Holds::Nothing) {
    ComponentKind kind;
    kind.name = QString::fromLatin1(name);
    kind.visual = true;
    kind.holds = holds;
    kind.create = [](QWidget* container, QObject*) -> QObject* { return new C(container); };
    kind.loaded = [](QObject& o) { static_cast<C&>(o).loaded(); };
    return kind;
}

// Sets no loaded hook, so C need not have such a method; a kind that wants the hook adds it
// afterwards, as TTimer and TPopupMenu do.
template <class C> ComponentKind plainKind(const char* name) {
    ComponentKind kind;
    kind.name = QString::fromLatin1(name);
    kind.create = [](QWidget*, QObject* owner) -> QObject* { return new C(owner); };
    return kind;
}

// Each kind is completed as a local and then copied into the map under its own name. The copy has
// to come last: a property added to the local after it would not reach the map.
std::map<QString, ComponentKind> makeKinds() {
    std::map<QString, ComponentKind> kinds;

    ComponentKind shape = visualKind<TShape>("TShape");
    // The dotted "Brush.Color" is a single key in the map; nothing here splits it into a path.
    KindBuilder<TShape>(shape)
        .control()
        .prop("Brush.Color", &TShape::setBrushColor)
        .custom("Shape", [](TShape& s, const QJsonValue& v, LoadContext& ctx) {
            s.setShape(readEnum<TShapeType>(
                v, ctx,
                {{"stRectangle", TShapeType::stRectangle}, {"stCircle", TShapeType::stCircle}}));
        });
    kinds[shape.name] = shape;

    ComponentKind spin = visualKind<TSpinButton>("TSpinButton");
    KindBuilder<TSpinButton>(spin)
        .control()
        .prop("UpGlyph", &TSpinButton::setUpGlyph)
        .prop("DownGlyph", &TSpinButton::setDownGlyph)
        .notify("OnUpClick", &TSpinButton::setOnUpClick)
        .notify("OnDownClick", &TSpinButton::setOnDownClick);
    kinds[spin.name] = spin;

    // The one visual kind in this table that holds controls; the others keep the default, Nothing.
    ComponentKind panel = visualKind<TPanel>("TPanel", ComponentKind::Holds::Controls);
    // Serves both bevel properties. The functions below capture it by value because they live on
    // in the kind after makeKinds has returned.
    const auto bevel = [](const QJsonValue& v, LoadContext& ctx) {
        return readEnum<TBevelCut>(v, ctx,
                                   {{"bvNone", TBevelCut::bvNone},
                                    {"bvLowered", TBevelCut::bvLowered},
                                    {"bvRaised", TBevelCut::bvRaised}});
    };
    KindBuilder<TPanel>(panel)
        .control()
        .prop("Caption", &TPanel::setCaption)
        .custom("Alignment",
                [](TPanel& p, const QJsonValue& v, LoadContext& ctx) {
                    p.setAlignment(
                        readEnum<TAlignment>(v, ctx,
                                             {{"taLeftJustify", TAlignment::taLeftJustify},
                                              {"taCenter", TAlignment::taCenter},
                                              {"taRightJustify", TAlignment::taRightJustify}}));
                })
        .custom("BevelOuter", [bevel](TPanel& p, const QJsonValue& v,
                                      LoadContext& ctx) { p.setBevelOuter(bevel(v, ctx)); })
        .custom("BevelInner", [bevel](TPanel& p, const QJsonValue& v, LoadContext& ctx) {
            p.setBevelInner(bevel(v, ctx));
        });
    kinds[panel.name] = panel;

    ComponentKind label = visualKind<TLabel>("TLabel");
    KindBuilder<TLabel>(label)
        .control()
        .prop("Caption", &TLabel::setCaption)
        .prop("AutoSize", &TLabel::setAutoSize);
    kinds[label.name] = label;

    ComponentKind image = visualKind<TImage>("TImage");
    KindBuilder<TImage>(image)
        .control()
        .prop("Picture", &TImage::setPicture)
        .prop("AutoSize", &TImage::setAutoSize);
    kinds[image.name] = image;

    ComponentKind memo = visualKind<TMemo>("TMemo");
    KindBuilder<TMemo>(memo)
        .control()
        .prop("Lines", &TMemo::setLines)
        .prop("ReadOnly", &TMemo::setReadOnly)
        .prop("WordWrap", &TMemo::setWordWrap)
        .custom("ScrollBars", [](TMemo& m, const QJsonValue& v, LoadContext& ctx) {
            // The memo is told only whether it has scroll bars, so the two names become false and
            // true; showing just one bar cannot be expressed this way.
            m.setScrollBars(readEnum<bool>(v, ctx, {{"ssNone", false}, {"ssBoth", true}}));
        });
    kinds[memo.name] = memo;

    ComponentKind button = visualKind<TBitBtn>("TBitBtn");
    KindBuilder<TBitBtn>(button)
        .control()
        .prop("Caption", &TBitBtn::setCaption)
        .prop("Margin", &TBitBtn::setMargin)
        .prop("Spacing", &TBitBtn::setSpacing)
        .prop("ModalResult", &TBitBtn::setModalResult)
        .prop("Glyph", &TBitBtn::setGlyph)
        .custom(
            "Kind",
            [](TBitBtn& b, const QJsonValue& v, LoadContext& ctx) {
                b.setKind(readEnum<TBitBtnKind>(
                    v, ctx, {{"bkCustom", TBitBtnKind::bkCustom}, {"bkOK", TBitBtnKind::bkOK}}));
            })
        .notify("OnClick", &TBitBtn::setOnClick);
    kinds[button.name] = button;

    ComponentKind timer = plainKind<TTimer>("TTimer");
    // plainKind leaves this hook unset, so it is filled in here, before the kind is copied into
    // the map.
    timer.loaded = [](QObject& o) { static_cast<TTimer&>(o).loaded(); };
    KindBuilder<TTimer>(timer)
        .prop("Interval", &TTimer::setInterval)
        .prop("Enabled", &TTimer::setEnabled)
        .notify("OnTimer", &TTimer::setOnTimer);
    kinds[timer.name] = timer;

    ComponentKind menu = plainKind<TPopupMenu>("TPopupMenu");
    menu.holds = ComponentKind::Holds::MenuItems;
    menu.loaded = [](QObject& o) { static_cast<TPopupMenu&>(o).loaded(); };
    KindBuilder<TPopupMenu>(menu)
        .prop("AutoPopup", &TPopupMenu::setAutoPopup)
        .custom("Alignment", [](TPopupMenu& m, const QJsonValue& v, LoadContext& ctx) {
            // One name is mapped, so the setter is called from here with true or not at all.
            m.setAlignmentLeft(readEnum<bool>(v, ctx, {{"paLeft", true}}));
        });
    kinds[menu.name] = menu;

    ComponentKind item = plainKind<TMenuItem>("TMenuItem");
    // The only kind in this table marked as a menu item; TPopupMenu is the one marked as holding
    // them.
    item.menuItem = true;
    KindBuilder<TMenuItem>(item)
        .prop("Caption", &TMenuItem::setCaption)
        .prop("Checked", &TMenuItem::setChecked)
        .prop("Enabled", &TMenuItem::setEnabled)
        .prop("Visible", &TMenuItem::setVisible)
        .custom("ShortCutText",
                [](TMenuItem& i, const QJsonValue& v, LoadContext& ctx) {
                    // The setter is not given the context, so a DescriptionError it throws is
                    // caught here and its text handed to ctx.fail. The read stands inside the same
                    // try, and an error of that type from it takes the same way.
                    try {
                        i.setShortCutText(PropertyValue<QString>::read(v, ctx));
                    } catch (const DescriptionError& e) {
                        ctx.fail(QString::fromUtf8(e.what()));
                    }
                })
        .notify("OnClick", &TMenuItem::setOnClick);
    kinds[item.name] = item;

    return kinds;
}

// The form's kind stands outside the table of makeKinds, so findComponentKind gives null for
// "TForm". Neither create nor loaded is set here: whoever uses this kind must bring the form
// itself.
ComponentKind makeFormKind() {
    ComponentKind kind;
    kind.name = QStringLiteral("TForm");
    KindBuilder<TForm>(kind)
        .prop("Left", &TForm::setLeft)
        .prop("Top", &TForm::setTop)
        .prop("Width", &TForm::setWidth)
        .prop("Height", &TForm::setHeight)
        .prop("ClientWidth", &TForm::setClientWidth)
        .prop("ClientHeight", &TForm::setClientHeight)
        .prop("Caption", &TForm::setCaption)
        .prop("Color", &TForm::setColor)
        .prop("Font", &TForm::setFontSpec)
        .prop("Icon", &TForm::setIconImages)
        .prop("PixelsPerInch", &TForm::setPixelsPerInch)
        .prop("TextHeight", &TForm::setTextHeight)
        .prop("ShowHint", &TForm::setShowHint)
        .custom("BorderStyle",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    f.setBorderStyle(
                        readEnum<TBorderStyle>(v, ctx, {{"bsDialog", TBorderStyle::bsDialog}}));
                })
        .custom("BorderIcons",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    if (!v.isArray()) {
                        ctx.fail(QStringLiteral("expected a list of border icons"));
                    }
                    // All three start off, so the list states the whole set: ["biSystemMenu"]
                    // leaves the other two off, and an empty list turns all of them off. Naming an
                    // icon twice changes nothing.
                    TBorderIcons icons{false, false, false};
                    for (const QJsonValue icon : v.toArray()) {
                        // Each name stands for a pointer to member, so one assignment sets
                        // whichever flag was named.
                        bool TBorderIcons::*flag = readEnum<bool TBorderIcons::*>(
                            icon, ctx,
                            {{"biSystemMenu", &TBorderIcons::biSystemMenu},
                             {"biMinimize", &TBorderIcons::biMinimize},
                             {"biMaximize", &TBorderIcons::biMaximize}});
                        icons.*flag = true;
                    }
                    f.setBorderIcons(icons);
                })
        .custom("FormStyle",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    f.setFormStyle(
                        readEnum<TFormStyle>(v, ctx,
                                             {{"fsNormal", TFormStyle::fsNormal},
                                              {"fsStayOnTop", TFormStyle::fsStayOnTop}}));
                })
        .custom("Position",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    f.setPosition(
                        readEnum<TPosition>(v, ctx,
                                            {{"poDesigned", TPosition::poDesigned},
                                             {"poScreenCenter", TPosition::poScreenCenter}}));
                })
        .custom("PopupMenu",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    const QString name = readName(v, ctx);
                    const QString where = ctx.where();
                    // Deferred so that the named component need not exist yet when this property
                    // is read. The name and the place are copied because the values read here are
                    // gone by then, while f and ctx are captured by reference and must live until
                    // the deferred call has run.
                    ctx.defer([&f, &ctx, name, where] {
                        // The context may have moved on to another place since, so the saved one
                        // is put back before anything can fail.
                        ctx.setWhere(where);
                        auto* menu = qobject_cast<TPopupMenu*>(ctx.component(name));
                        // qobject_cast gives null both for an object of another class and for a
                        // null pointer, so one test covers the two.
                        if (menu == nullptr) {
                            ctx.fail(QStringLiteral("\"%1\" is not a pop-up menu").arg(name));
                        }
                        f.setPopupMenu(menu);
                    });
                })
        .custom("ActiveControl",
                [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                    const QString name = readName(v, ctx);
                    const QString where = ctx.where();
                    // Deferred as for PopupMenu. This also means that canFocus is asked when the
                    // deferred call runs, and answers for the control's state at that time.
                    ctx.defer([&f, &ctx, name, where] {
                        ctx.setWhere(where);
                        auto* control = qobject_cast<TControl*>(ctx.component(name));
                        // The null test has to come first, since canFocus is called through the
                        // pointer.
                        if (control == nullptr || !control->canFocus()) {
                            ctx.fail(QStringLiteral("\"%1\" cannot take the focus").arg(name));
                        }
                        f.setActiveControl(control);
                    });
                })
        .customEvent("OnCreate",
                     [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                         f.OnCreate = ctx.notifyHandler(readName(v, ctx));
                     })
        .customEvent("OnShow",
                     [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                         f.OnShow = ctx.notifyHandler(readName(v, ctx));
                     })
        .customEvent("OnResize",
                     [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                         f.OnResize = ctx.notifyHandler(readName(v, ctx));
                     })
        .customEvent("OnClose",
                     [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
                         // Closing and key presses hand their handlers more than the component, so
                         // OnClose and OnKeyPress are resolved by lookups of their own and not by
                         // notifyHandler.
                         f.OnClose = ctx.closeHandler(readName(v, ctx));
                     })
        .customEvent("OnKeyPress", [](TForm& f, const QJsonValue& v, LoadContext& ctx) {
            f.OnKeyPress = ctx.keyPressHandler(readName(v, ctx));
        });
    return kind;
}

} // namespace

// Gives null for a name that has no kind. The match is exact and case-sensitive: "TLabel" is
// found, "tlabel" is not. The pointer stays valid while the static map lives, as nothing is added
// or removed after it is built.
const ComponentKind* findComponentKind(const QString& name) {
    static const std::map<QString, ComponentKind> kinds = makeKinds();
    const auto it = kinds.find(name);
    return it == kinds.end() ? nullptr : &it->second;
}

// Returns a reference because the form's kind always exists, so callers have no null to test for.
const ComponentKind& formKind() {
    static const ComponentKind kind = makeFormKind();
    return kind;
}

} // namespace tempolumen::toolkit
