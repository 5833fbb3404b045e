/*
 * Supports the web synchronisation tests: recording feedback objects, a per-test working
 * directory, a builder for query results, and SynchFixture. SynchFixture seeds two schedule types,
 * two pools, four players and some picks, opens the tables, attaches the feedback and points the
 * context at a recording service. The recording classes raise counters on their owner when built
 * and lower them when destroyed, so a test can check that each progress window and busy token was
 * released. The query helpers read back what reached the local database and the service.
 */
#include "web_synch_fixture.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "net/pool_service.h"

#include <QDir>

namespace gv::test {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

class RecordingProgress : public ProgressSink {
public:
    // open counts progress sinks that are currently alive, not how many were ever shown; shown
    // counts those.
    explicit RecordingProgress(RecordingFeedback &owner) : m_owner(owner) { ++m_owner.open; }
    ~RecordingProgress() override { --m_owner.open; }
    // Captions are kept in order; the other progress calls are ignored.
    void setCaption(const QString &caption) override { m_owner.captions << caption; }
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void step() override {}

private:
    RecordingFeedback &m_owner;
};

class RecordingBusy : public BusyToken {
public:
    explicit RecordingBusy(RecordingFeedback &owner) : m_owner(owner) { ++m_owner.busyHeld; }
    ~RecordingBusy() override { --m_owner.busyHeld; }

private:
    RecordingFeedback &m_owner;
};

} // namespace

std::unique_ptr<ProgressSink> RecordingFeedback::showProgress()
{
    ++shown;
    // The hook runs before the sink is returned, letting a test act at the moment a progress
    // window appears.
    if (onShow)
        onShow();
    return std::make_unique<RecordingProgress>(*this);
}

std::unique_ptr<BusyToken> RecordingFeedback::busy()
{
    return std::make_unique<RecordingBusy>(*this);
}

// Creates case-N under the current directory, N from a process-wide counter starting at 1, and
// changes into it; the destructor restores the previous directory, so nested instances must end in
// reverse order.
CaseDirectory::CaseDirectory()
    : m_previous(QDir::currentPath())
{
    static int serial = 0;
    const QString name = S("case-%1").arg(++serial);
    QDir().mkpath(name);
    QDir::setCurrent(QDir(m_previous).filePath(name));
}

CaseDirectory::~CaseDirectory()
{
    QDir::setCurrent(m_previous);
}

// Column names are C0, C1, … counted from the first row: three values give C0, C1, C2; no rows
// give no columns.
QueryBean bean(const QList<QVariantList> &rows)
{
    QueryBean b;
    for (int i = 0; i < (rows.isEmpty() ? 0 : rows.first().size()); ++i)
        b.columnList << S("C%1").arg(i);
    b.data = rows;
    return b;
}

SynchFixture::SynchFixture()
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro Football")).scheduleType(S("NCAA"), S("College Football"));
    b.week(S("NFL"), 1, S("Week 1"), false, 0, true).week(S("NFL"), 2, S("Week 2"), false, 0, true);
    b.week(S("NCAA"), 1, S("Week 1"), false, 0, true);
    // The PoolAdmin_ID and Password set here are the credentials sent as Basic authorization in
    // the service access tests.
    poolId = b.pool(S("Friday Picks"), S("NFL"),
                    {{S("PoolFee"), 12.5}, {S("TimeZone"), S("C")}, {S("PoolAdmin_ID"), S("pooladmin")},
                     {S("Password"), S("secret")}});
    otherPoolId = b.pool(S("Campus Classic"), S("NCAA"));
    const int zed = b.player(S("Zed"), S("Zulu"), S("Zoe"),
                             {{S("Phone"), S("(555)010-1000")},
                              {S("Fax"), S("(555)010-2000")},
                              {S("Email"), S("zed@example.com")},
                              {S("password"), S("zz")}});
    const int amy = b.player(S("Amy"), QString(), QString(), {{S("Inactive"), true}});
    const int max = b.player(S("Max"), S("Mueller"), S("Max"));
    b.player(S("Lou"), S("Lopez"), S("Lou"));
    b.member(poolId, zed).member(poolId, amy).member(poolId, max).member(otherPoolId, zed);
    b.pick(S("NCAA"), zed, 1, 1, S("OSU"));
    // Zed's NFL week 1: game 1 BUF with confidence 3, game 2 MIA, and tie-breaker points 41.
    b.pick(S("NFL"), zed, 1, 1, S("BUF"), 3).pick(S("NFL"), zed, 1, 2, S("MIA")).tieBreakerPick(S("NFL"), zed, 1, 41);
    b.pick(S("NFL"), amy, 1, 1, S("NE"), 1);
    env.openTables(poolId, 1);
    env.dm.setFeedback(&feedback);
    // Sessions built from env.ctx reach the recording service through this endpoint.
    env.ctx.serviceEndpoint = service.endpoint();
}

// The endpoint is captured by value, and each call of the factory builds a new service for it.
WebSynchContext SynchFixture::context()
{
    const QUrl endpoint = service.endpoint();
    return WebSynchContext{env.dm, env.messages, nullptr, [endpoint] { return GetPoolService(endpoint); },
                           loginPage, S("1.0.0.1"), {}};
}

void SynchFixture::accountKnown()
{
    service.answerBean(S("GetPoolAdmin"), bean({{S("pooladmin"), S("secret"), S("Pat Admin")}}));
}

QStringList SynchFixture::operations() const
{
    QStringList ops;
    for (const RecordedRequest &r : service.requests())
        ops << r.operation;
    return ops;
}

QStringList SynchFixture::sent(const QString &operation) const
{
    QStringList values;
    for (const RecordedRequest &r : service.requestsFor(operation))
        values << (r.params.isEmpty() ? QString() : r.params.first().value);
    return values;
}

// Rows read "type/week/game/team/confidence", ordered by schedule type, week and game; for example
// a BUF pick with confidence 3 in NFL week 1 game 1 reads "NFL/1/1/BUF/3".
QStringList SynchFixture::localPicks(int playerId)
{
    QStringList out;
    Statement st = env.dm.db.prepare(S("SELECT \"ScheduleType\", \"Week\", \"Game\", \"PickTeam\", \"Confidence\" "
                                       "FROM \"Picks\" WHERE \"Player_ID\" = ? "
                                       "ORDER BY \"ScheduleType\", \"Week\", \"Game\""));
    st.bind(1, playerId);
    while (st.step())
        out << S("%1/%2/%3/%4/%5")
                   .arg(st.column(0).toString())
                   .arg(st.columnInt64(1))
                   .arg(st.columnInt64(2))
                   .arg(st.column(3).toString())
                   .arg(st.columnInt64(4));
    return out;
}

} // namespace gv::test
