#pragma once

#include "tests/support/next_modal_showing.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tempolumen::ui {
class TAbouttrelvane;
}

namespace tempolumen::test {

// Counts the showings of the about dialog and dismisses each with OK, so that an input that
// shows it by mistake neither blocks the test nor goes unnoticed.
class AboutShowings : public QObject {
public:
    explicit AboutShowings(ui::TAbouttrelvane& about);
    ~AboutShowings() override;
    AboutShowings(const AboutShowings&) = delete;
    AboutShowings& operator=(const AboutShowings&) = delete;
    AboutShowings(AboutShowings&&) = delete;
    AboutShowings& operator=(AboutShowings&&) = delete;

    int count = 0;
    int dismissed = 0;              // showings that waited for OK
    bool terminatedWhileUp = false; // the program was told to end before OK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::TAbouttrelvane& about_;
    std::vector<std::unique_ptr<NextModalShowing>> showings_;
};

} // namespace tempolumen::test
