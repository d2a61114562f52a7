#include "tests/support/about_showings.h"

#include "toolkit/tapplication.h"
#include "toolkit/tbitbtn.h"
#include "ui/about_dialog/tabouttrelvane.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace tempolumen::test {

AboutShowings::AboutShowings(ui::TAbouttrelvane& about) : QObject(&about), about_(about) {
    about.installEventFilter(this);
    // Polls from the event loop, so it also runs inside the dialog's own modal loop.
    auto* poll = new QTimer(this);
    poll->setInterval(1);
    connect(poll, &QTimer::timeout, this, [this] {
        if (about_.isModal() && about_.ModalResult() == toolkit::TForm::mrNone) {
            terminatedWhileUp = toolkit::TApplication::instance()->Terminated();
            ++dismissed;
            about_.OKButton->button()->click();
        }
    });
    poll->start();
}

bool AboutShowings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &about_ && event->type() == QEvent::Show) {
        ++count;
    }
    return false;
}

} // namespace tempolumen::test
