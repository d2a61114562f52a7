/*
 * Supplies Qt with an accessible interface for the toolkit's own components. componentInterface
 * tries a chain of casts and wraps the first match in an adapter, which reads the component at
 * each query instead of keeping a copy of its text. Where captions or descriptions are needed, the
 * adapter gets a small function for it, so one adapter class serves several component types.
 * installAccessibleFactory registers the function with Qt, and Qt calls it from then on.
 */
#include "toolkit/accessibility/accessible_factory.h"

#include "toolkit/accessibility/accessible_form.h"
#include "toolkit/accessibility/accessible_graphic.h"
#include "toolkit/accessibility/accessible_menu_item.h"
#include "toolkit/accessibility/accessible_spin_button.h"
#include "toolkit/accessibility/accessible_text.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/forms/caption_bar.h"
#include "toolkit/forms/tform.h"

#include <QAction>

namespace tempolumen::toolkit {
namespace {

// Called for each class of the object from the most derived up; the first answer counts, and
// nothing leaves the object to Qt's own interfaces.
QAccessibleInterface* componentInterface(const QString&, QObject* object) {
    if (auto* form = qobject_cast<TForm*>(object)) {
        return new AccessibleForm(form);
    }
    if (auto* shape = qobject_cast<TShape*>(object)) {
        return new AccessibleGraphic(shape, [shape] { return shape->description(); });
    }
    if (auto* image = qobject_cast<TImage*>(object)) {
        // Without a description function the graphic is not added to the DescriptionWatch, and
        // Qt's own text answers for it.
        return new AccessibleGraphic(image, nullptr);
    }
    if (auto* spin = qobject_cast<TSpinButton*>(object)) {
        return new AccessibleSpinButton(spin);
    }
    if (auto* panel = qobject_cast<TPanel*>(object)) {
        return new AccessibleText(panel, QAccessible::StaticText,
                                  [panel] { return panel->Caption(); });
    }
    if (auto* label = qobject_cast<TLabel*>(object)) {
        return new AccessibleText(label, QAccessible::StaticText,
                                  [label] { return label->Caption(); });
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        // An action is no widget, so its entry is recognised by its parent: only an action owned
        // by a TMenuItem gets an interface here.
        if (auto* item = qobject_cast<TMenuItem*>(action->parent())) {
            return new AccessibleMenuItem(item, action);
        }
        return nullptr;
    }
    if (auto* bar = qobject_cast<CaptionBar*>(object)) {
        return new AccessibleText(bar, QAccessible::TitleBar,
                                  [bar] { return bar->window()->windowTitle(); });
    }
    return nullptr;
}

} // namespace

void installAccessibleFactory() {
    // Later calls do nothing, so the factory is registered a single time.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(componentInterface);
        installed = true;
    }
}

} // namespace tempolumen::toolkit
