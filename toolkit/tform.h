#pragma once

#include "toolkit/events.h"
#include "toolkit/form_class.h"
#include "toolkit/tfont.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <vector>

class QEventLoop;

namespace tempolumen::toolkit {

class CaptionBar;
class TControl;
class TPopupMenu;

enum class TBorderStyle { bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized };
enum class TPosition { poDesigned, poScreenCenter };

// Which boxes the caption bar offers. A dialog frame shows only the system-menu box, whatever
// else is asked for, and its system menu holds only Move and Close.
struct TBorderIcons {
    bool biSystemMenu = true;
    bool biMinimize = true;
    bool biMaximize = true;
};

// A window built from its stored description. It draws its own fixed dialog frame and caption
// bar; Height - ClientHeight is the height of that frame. Its components live in the client
// area, in client coordinates.
class TForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 3;
    static constexpr int mrNone = 0;
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    TForm();
    ~TForm() override;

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
    const TFont& FontSpec() const { return font_; }
    void setFontSpec(const TFont& font);
    void setIconImages(const std::vector<QPixmap>& images);
    const std::vector<QPixmap>& iconImages() const { return iconImages_; }
    void setPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    void setTextHeight(int height) { textHeight_ = height; }
    void setShowHint(bool showHint) { showHint_ = showHint; }
    void setBorderStyle(TBorderStyle style) { borderStyle_ = style; }
    void setBorderIcons(TBorderIcons icons) { systemMenu_ = icons.biSystemMenu; }
    void setPosition(TPosition position) { position_ = position; }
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

    void Show() { setVisible(true); }
    void Hide() { setVisible(false); }
    // Asks the window to close: OnClose decides; the main window's close ends the program.
    // A modally shown window just ends its modal showing.
    void Close();
    // Shows the window and runs a nested event loop until ModalResult is set; every other
    // visible window of the program is disabled meanwhile. Throws InvalidOperation when the
    // window is visible already.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void setModalResult(int result);
    bool isModal() const { return modalLoop_ != nullptr; }

    // Where the components live.
    QWidget* clientArea() const { return client_; }
    std::vector<TControl*> controls() const;

    // The window's first look at input meant for any of its widgets; true when it took it.
    bool previewInput(QObject* receiver, QEvent* event);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    TKeyPressEvent OnKeyPress;

protected:
    virtual const FormClassInfo& classInfo() const = 0;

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
    void refuseFillingTheScreen();
    // Gives the keyboard focus back to the control that last held it while the window was on
    // the screen; the first time, to ActiveControl or the first control that can take it.
    void focusFirstControl();
    bool previewKey(QKeyEvent& event);

    CaptionBar* caption_;
    QWidget* client_;
    QColor color_;
    TFont font_;
    std::vector<QPixmap> iconImages_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 16;
    bool showHint_ = false;
    bool systemMenu_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsDialog;
    TPosition position_ = TPosition::poDesigned;
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    QPointer<TControl> activeControl_;
    QPointer<QWidget> lastFocus_;
    QMetaObject::Connection focusWatch_;
    TPopupMenu* popupMenu_ = nullptr;
    bool shownBefore_ = false;
    bool firingOnShow_ = false;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace tempolumen::toolkit
