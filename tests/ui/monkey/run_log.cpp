/*
 * Numbers and tallies inputs, keeps the last twenty lines and the first failure, and joins them
 * into a replay report. An input must be noted before its checks fail, since fail() stamps the
 * current count.
 */
#include "tests/ui/monkey/run_log.h"

namespace tempolumen::test::monkey {

// The returned reference stays good until twenty further notes have pushed its line out of the
// deque.
const QString& RunLog::note(const QString& what, const char* kind, bool inside) {
    ++count_;
    ++tally_[QString::fromLatin1(kind)];
    recent_.push_back(QStringLiteral("#%1%2 %3")
                          .arg(count_)
                          .arg(inside ? QStringLiteral(" [inside]") : QString())
                          .arg(what));
    if (recent_.size() > 20) {
        recent_.pop_front();
    }
    return recent_.back();
}

void RunLog::fail(const QString& what) {
    if (failure_.isEmpty()) {
        failure_ = QStringLiteral("seed %1, input #%2: %3").arg(seed_).arg(count_).arg(what);
    }
}

QString RunLog::report() const {
    if (failure_.isEmpty()) {
        return {};
    }
    QString report = failure_;
    report += QStringLiteral("\n  replay with TEMPOLUMEN_MONKEY_SEED=%1; the last inputs were:")
                  .arg(seed_);
    for (const QString& line : recent_) {
        report += QStringLiteral("\n    ") + line;
    }
    return report;
}

} // namespace tempolumen::test::monkey
