#pragma once

#include "data/feedback.h"
#include "net/query_bean.h"
#include "online/web_synch.h"
#include "support/loopback_service.h"
#include "support/test_env.h"

#include <QStringList>
#include <functional>
#include <ostream>

// Lets GoogleTest show texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gv::test {

// Feedback that remembers what the progress windows were told and can look
// at the program whenever a progress window opens.
class RecordingFeedback : public Feedback {
public:
    std::unique_ptr<ProgressSink> showProgress() override;
    std::unique_ptr<BusyToken> busy() override;

    QStringList captions;     // every caption set, in order
    int shown = 0;            // progress windows opened
    int open = 0;             // progress windows still open
    int busyHeld = 0;         // busy cursors still held
    std::function<void()> onShow;
};

// A small league on a real database and the loopback service:
//   pool 1 "Friday Picks" (NFL, fee 12.5, zone C, account pooladmin/secret),
//   pool 2 "Campus Classic" (NCAA);
//   players Zed (1; full details), Amy (2; inactive, no names), Max (3),
//   Lou (4; in no pool); members of pool 1: Zed, Amy, Max; of pool 2: Zed;
//   picks: Zed NCAA w1 g1 OSU, NFL w1 g1 BUF (confidence 3), g2 MIA, the
//   tie-breaker 41; Amy NFL w1 g1 NE (confidence 1).
// The tables are open on pool 1, week 1, with the recording feedback.
class SynchFixture {
public:
    SynchFixture();

    WebSynchContext context();
    // The service knows the account (GetPoolAdmin answers one row).
    void accountKnown();
    // The operations the service received, in order.
    QStringList operations() const;
    // The one parameter of every request for `operation`, in order.
    QStringList sent(const QString &operation) const;

    // A player's picks as the table holds them, each as
    // "type/week/game/team/confidence", in key order.
    QStringList localPicks(int playerId);

    TestEnv env;
    LoopbackService service;
    RecordingFeedback feedback;
    int poolId = 0;
    int otherPoolId = 0;
    const QString loginPage = QStringLiteral("http://pool.example.test/fplogin");
};

// Runs a case of a table in a fresh working directory of its own (under the
// test's), the one current for the life of the object.
class CaseDirectory {
public:
    CaseDirectory();
    ~CaseDirectory();
    CaseDirectory(const CaseDirectory &) = delete;
    CaseDirectory &operator=(const CaseDirectory &) = delete;

private:
    QString m_previous;
};

// A query answer with the given rows.
QueryBean bean(const QList<QVariantList> &rows);

} // namespace gv::test
