#pragma once

#include "toolkit/base/modal_result.h"
#include "toolkit/base/tfont.h"

#include <QObject>

namespace tempolumen::toolkit {

// What a control asks of the window it lives in, without knowing the window's class (the window
// sits a layer above the controls): qobject_cast<OwnerForm*>(widget->window()).
class OwnerForm {
public:
    virtual ~OwnerForm() = default;
    // The font a control with ParentFont takes.
    virtual const TFont& FontSpec() const = 0;
    // Ends the window's modal showing with this result (a button's ModalResult).
    virtual void setModalResult(TModalResult result) = 0;
};

} // namespace tempolumen::toolkit

Q_DECLARE_INTERFACE(tempolumen::toolkit::OwnerForm, "tempolumen.toolkit.OwnerForm")
