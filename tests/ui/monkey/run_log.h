#pragma once

#include <QString>

#include <deque>
#include <map>

namespace tempolumen::test::monkey {

// What a run has thrown so far: the count, how many of each kind, the last inputs for the
// replay report, and the first failure.
class RunLog {
public:
    explicit RunLog(quint64 seed) : seed_(seed) {}

    // One input of the given kind, `inside` a nested loop or not; gives back its line.
    const QString& note(const QString& what, const char* kind, bool inside);
    // The first failure stays; it names the seed and the input.
    void fail(const QString& what);

    bool failed() const { return !failure_.isEmpty(); }
    qint64 count() const { return count_; }
    quint64 seed() const { return seed_; }
    const std::map<QString, qint64>& tally() const { return tally_; }
    // Empty when every check held, otherwise the failure with what is needed to replay it.
    QString report() const;

private:
    const quint64 seed_;
    qint64 count_ = 0;
    std::map<QString, qint64> tally_;
    std::deque<QString> recent_;
    QString failure_;
};

} // namespace tempolumen::test::monkey
