/*
 * Presents a TForm to assistive technology. Role, name and description depend on isMainWindow,
 * which compares the form with the application's main form at each query, so the answers follow a
 * change of main form.
 */
#include "toolkit/accessibility/accessible_form.h"

#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tform.h"

namespace tempolumen::toolkit {

AccessibleForm::AccessibleForm(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

TForm* AccessibleForm::form() const {
    return static_cast<TForm*>(widget());
}

bool AccessibleForm::isMainWindow() const {
    const TApplication* app = TApplication::instance();
    return app != nullptr && app->MainForm() == form();
}

QAccessible::Role AccessibleForm::role() const {
    return isMainWindow() ? QAccessible::Window : QAccessible::Dialog;
}

QString AccessibleForm::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const TApplication* app = TApplication::instance();
        // isMainWindow is true only when there is an application, so app needs no check of its
        // own. An empty title falls through to the caption.
        if (isMainWindow() && !app->Title().isEmpty()) {
            return app->Title();
        }
        return form()->Caption();
    }
    if (t == QAccessible::Description && isMainWindow()) {
        return form()->Caption();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleForm::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = form()->inModalShowing();
    return state;
}

} // namespace tempolumen::toolkit
