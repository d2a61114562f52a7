#pragma once

#include "toolkit/base/enums.h"
#include "toolkit/base/events.h"
#include "toolkit/base/modal_result.h"
#include "toolkit/base/owner_form.h"
#include "toolkit/base/tfont.h"
#include "toolkit/base/window_manager.h"
#include "toolkit/components/tcontrol.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/forms/fixed_size.h"
#include "toolkit/loader/load_target.h"

#include <QIcon>
#include <QMetaClassInfo>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

// Declares a window class's component field: the component of this name in the description
// fills it, and it must be of this class (or derived from it).
#define TEMPOLUMEN_COMPONENT(Type, Name)                                                           \
    Q_PROPERTY(Type* Name MEMBER Name)                                                             \
public:                                                                                            \
    Type* Name = nullptr;

class QEventLoop;
class QWindow;

namespace tempolumen::toolkit {

class CaptionBar;

// A window built from its stored description. It draws its own fixed dialog frame and caption
// bar; Height - ClientHeight is the height of that frame. Its components live in the client
// area, in client coordinates. A window class names its description in
// Q_CLASSINFO("Description", path), declares its components with TEMPOLUMEN_COMPONENT and its
// handlers as Q_INVOKABLE methods; the description binds them by name.
class TForm : public QWidget, public OwnerForm, public LoadTarget {
    Q_OBJECT
    Q_INTERFACES(tempolumen::toolkit::OwnerForm)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE setClientHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(tempolumen::toolkit::TFont Font READ FontSpec WRITE setFontSpec)
    Q_PROPERTY(QIcon Icon READ windowIcon WRITE setWindowIcon)
    Q_PROPERTY(int PixelsPerInch MEMBER pixelsPerInch_)
    Q_PROPERTY(tempolumen::toolkit::TBorderIcons BorderIcons READ BorderIcons WRITE setBorderIcons)
    Q_PROPERTY(tempolumen::toolkit::TFormStyle FormStyle READ FormStyle WRITE setFormStyle)
    Q_PROPERTY(tempolumen::toolkit::TPosition Position MEMBER position_)
    Q_PROPERTY(tempolumen::toolkit::TPopupMenu* PopupMenu READ PopupMenu WRITE setPopupMenu)
    Q_PROPERTY(
        tempolumen::toolkit::TControl* ActiveControl READ ActiveControl WRITE setActiveControl)
    Q_CLASSINFO("Ignored", "TextHeight:int ShowHint:bool BorderStyle:TBorderStyle")
public:
    static constexpr int FrameWidth = 3;

    TForm();
    ~TForm() override;
    Q_DISABLE_COPY_MOVE(TForm)

    // Builds the components from the stored description, then runs OnCreate. An error in
    // OnCreate is reported and construction goes on; an error in the description propagates.
    void Construct();

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    int ClientWidth() const;
    int ClientHeight() const;
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    void setWidth(int width) { setOuterSize(width, height()); }
    void setHeight(int height) { setOuterSize(width(), height); }
    void setClientWidth(int width);
    void setClientHeight(int height);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    const TFont& FontSpec() const override { return font_; }
    void setFontSpec(const TFont& font);
    // A dialog frame shows only the system-menu box, whatever else is asked for, and its system
    // menu holds only Move and Close.
    TBorderIcons BorderIcons() const { return systemMenu_ ? biSystemMenu : TBorderIcons(); }
    void setBorderIcons(TBorderIcons icons) { systemMenu_ = icons.testFlag(biSystemMenu); }
    TControl* ActiveControl() const { return activeControl_; }
    // Throws InvalidOperation for a control that cannot take the focus.
    void setActiveControl(TControl* control);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void setPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    // Scales every control and the client size by m / d (edges like positions, halves upwards,
    // fonts through their point size); the window's position stays.
    void ScaleBy(int m, int d);

    TFormStyle FormStyle() const { return formStyle_; }
    // Switching the style takes the window off the screen and shows it anew, so OnShow runs
    // again before it is back; place, size and contents stay.
    void setFormStyle(TFormStyle style);
    TWindowState WindowState() const;
    void setWindowState(TWindowState state);
    using QWidget::setWindowState; // Qt's, for its own states

    void Show() { setVisible(true); }
    void Hide() { setVisible(false); }
    // Asks the window to close: OnClose decides; the main window's close ends the program.
    // A modally shown window just ends its modal showing.
    void Close();
    // Shows the window and runs a nested event loop until ModalResult is set; every other
    // visible window of the program is disabled meanwhile. Throws InvalidOperation when the
    // window is visible already.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void setModalResult(TModalResult result) override;
    // Whether ShowModal is running for this window (QWidget::isModal is Qt's modality).
    bool inModalShowing() const { return modalLoop_ != nullptr; }

    // Where the components live.
    QWidget* clientArea() const override { return client_; }
    std::vector<TControl*> controls() const;

    // The window's first look at input meant for any of its widgets; true when it took it.
    bool previewInput(QObject* receiver, QEvent* event);

    // What the loader builds into: this window; its stored properties and events are TForm's.
    QObject& loadedObject() override { return *this; }
    const QMetaObject& storedMetaObject() const override { return staticMetaObject; }
    // Where the stored description is: the class's Description class info.
    QString descriptionPath() const override {
        const int index = metaObject()->indexOfClassInfo("Description");
        return index < 0 ? QString() : QString::fromUtf8(metaObject()->classInfo(index).value());
    }

signals:
    // The window's events, bound by the description; Action and Key are in and out.
    void OnCreate(TObject* Sender);
    void OnShow(TObject* Sender);
    void OnResize(TObject* Sender);
    void OnClose(TObject* Sender, TCloseAction& Action);
    void OnKeyPress(TObject* Sender, char& Key);

protected:
    // The window class's own wiring, once the description has made every component and before
    // OnCreate runs.
    virtual void wire() {}
    // Gives back the memory the window is painted in (shared with the X server) while it is
    // off the screen; the next showing paints it anew.
    void dropBackingStore();
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int frameHeight() const;
    void setOuterSize(int width, int height);
    void layoutFrame();
    void rememberFocus(QWidget* now);
    static bool inDisabledWindow(const QWindow* window);
    // While shown modally: the keyboard back from a window the showing disabled.
    void takeKeyboardBack();
    // Gives the keyboard focus back to the control that last held it while the window was on
    // the screen; the first time, to ActiveControl or the first control that can take it.
    void focusFirstControl();
    bool previewKey(QKeyEvent& event);

    CaptionBar* caption_;
    QWidget* client_;
    FixedSize fixedSize_;
    QColor color_;
    TFont font_;
    int pixelsPerInch_ = 96;
    bool systemMenu_ = true;
    TPosition position_ = TPosition::poDesigned;
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    QPointer<TControl> activeControl_;
    QPointer<QWidget> lastFocus_;
    QMetaObject::Connection focusWatch_;
    TPopupMenu* popupMenu_ = nullptr;
    std::optional<QRect> centredOn_;    // the screen the window was last centred on
    std::optional<ScreenPlace> leftAt_; // where its last modal showing ended
    bool firingOnShow_ = false;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace tempolumen::toolkit
