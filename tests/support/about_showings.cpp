/*
 * Watches the about dialog through an event filter. Each show event is counted, and a modal one
 * arms a helper that clicks OK from inside the dialog's own loop. A hide cancels the newest
 * helper, which changes nothing if that one has already run.
 */
#include "tests/support/about_showings.h"

#include "toolkit/components/tbitbtn.h"
#include "toolkit/forms/tapplication.h"
#include "ui/about_dialog/tabouttrelvane.h"

#include <QEvent>
#include <QPushButton>

namespace tempolumen::test {

AboutShowings::AboutShowings(ui::TAbouttrelvane& about) : QObject(&about), about_(about) {
    about.installEventFilter(this);
}

AboutShowings::~AboutShowings() = default;

bool AboutShowings::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &about_) {
        return false;
    }
    if (event->type() == QEvent::Show) {
        ++count;
        if (about_.inModalShowing()) {
            showings_.push_back(std::make_unique<NextModalShowing>(about_, [this] {
                // A result that is already set means the showing is ending by itself, so it is not
                // counted as dismissed.
                if (about_.ModalResult() == toolkit::mrNone) {
                    terminatedWhileUp = toolkit::TApplication::instance()->Terminated();
                    ++dismissed;
                    about_.OKButton->button()->click();
                }
            }));
        }
    } else if (event->type() == QEvent::Hide && !showings_.empty()) {
        // A showing that ended before its loop turned (the program had ended already) is not
        // waited for.
        showings_.back()->cancel();
    }
    return false;
}

} // namespace tempolumen::test
