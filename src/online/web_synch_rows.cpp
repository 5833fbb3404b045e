#include "online/web_synch_rows.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/bulk_append.h"
#include "engine/database.h"
#include "net/query_bean.h"
#include "net/service_error.h"
#include "net/soap_value.h"
#include "ui/messages.h"

#include <limits>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// An integer column of a row; one beyond the range of the table's integers
// cannot be stored and makes the answer unusable.
int intAt(const QueryBean &answer, int row, int column)
{
    const qlonglong n = answer.integer(row, column);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ServiceError(ServiceError::Kind::Answer,
                           S("Row %1 of the service's answer holds %2 in column %3, which is out of range.")
                               .arg(row + 1)
                               .arg(n)
                               .arg(column));
    return int(n);
}

// A column the service may leave null: null stays null, anything else is
// converted now so that a bad value is found before the tables are touched.
QVariant textOrNull(const QueryBean &answer, int row, int column)
{
    return answer.isNull(row, column) ? QVariant() : QVariant(answer.text(row, column));
}

QVariant booleanOrNull(const QueryBean &answer, int row, int column)
{
    return answer.isNull(row, column) ? QVariant() : QVariant(answer.boolean(row, column));
}

void setUnlessNull(Cursor &c, const QString &field, const QVariant &value)
{
    if (!value.isNull())
        c.setField(field, value);
}

// Closes the given cursors and opens again, on leaving, those that were open.
class ClosedViews {
public:
    explicit ClosedViews(std::initializer_list<Cursor *> cursors)
    {
        for (Cursor *c : cursors) {
            if (c->isOpen())
                m_open.push_back(c);
            c->close(); // posts a pending row first
        }
    }
    ~ClosedViews()
    {
        for (Cursor *c : m_open) {
            try {
                c->open();
            } catch (...) {
                // Reopening after a failure: the first error is the one reported.
            }
        }
    }
    // Opens them again now, letting an error through.
    void reopen()
    {
        for (Cursor *c : m_open)
            c->open();
        m_open.clear();
    }
    ClosedViews(const ClosedViews &) = delete;
    ClosedViews &operator=(const ClosedViews &) = delete;

private:
    std::vector<Cursor *> m_open;
};

void emptyTable(Cursor &cursor)
{
    cursor.openExclusive();
    try {
        cursor.emptyTable();
    } catch (...) {
        cursor.close();
        throw;
    }
    cursor.close();
}

void insertPick(Cursor &picks, const WebPick &p)
{
    picks.insert();
    picks.setField(S("ScheduleType"), p.scheduleType);
    picks.setField(S("Player_ID"), p.playerId);
    picks.setField(S("Week"), p.week);
    picks.setField(S("Game"), p.game);
    picks.setField(S("PickTeam"), p.pickTeam);
    picks.setField(S("Confidence"), p.confidence);
    picks.post();
}

void insertPlayer(Cursor &players, const WebPlayer &p)
{
    players.insert(); // Inactive starts false
    players.setField(S("Alias"), p.alias);
    players.setField(S("Player_ID"), p.playerId);
    setUnlessNull(players, S("LastName"), p.lastName);
    setUnlessNull(players, S("FirstName"), p.firstName);
    setUnlessNull(players, S("Phone"), p.phone);
    setUnlessNull(players, S("Fax"), p.fax);
    setUnlessNull(players, S("Email"), p.email);
    setUnlessNull(players, S("Inactive"), p.inactive);
    setUnlessNull(players, S("password"), p.password);
    setUnlessNull(players, S("DataChanged"), p.dataChanged);
    players.post(); // the after-post rule makes the player a member of the current pool
}

} // namespace

QList<WebPick> ReadPickRows(const QueryBean &answer)
{
    QList<WebPick> picks;
    picks.reserve(answer.rowCount());
    for (int row = 0; row < answer.rowCount(); ++row) {
        WebPick p;
        p.scheduleType = answer.text(row, 1);
        p.playerId = intAt(answer, row, 2);
        p.week = intAt(answer, row, 3);
        p.game = intAt(answer, row, 4);
        p.pickTeam = answer.text(row, 5);
        p.confidence = intAt(answer, row, 6);
        picks << p;
    }
    return picks;
}

QString PickRowReader::shared(const QString &text)
{
    // Schedule types and teams: a few dozen texts across all rows.
    for (const QString &t : std::as_const(m_texts))
        if (t == text)
            return t;
    if (m_texts.size() < 512)
        m_texts << text;
    return text;
}

void PickRowReader::operator()(QVariantList &&row)
{
    const int number = int(picks.size()) + 1;
    const auto at = [&](int column) -> const QVariant & {
        if (column >= row.size())
            throw ServiceError(ServiceError::Kind::Answer,
                               S("Row %1 of the service's answer has no column %2 (it holds %3 values).")
                                   .arg(number)
                                   .arg(column)
                                   .arg(row.size()));
        return row.at(column);
    };
    const auto integer = [&](int column) {
        const qlonglong n = soapValueInteger(at(column));
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw ServiceError(ServiceError::Kind::Answer,
                               S("Row %1 of the service's answer holds %2 in column %3, which is out of range.")
                                   .arg(number)
                                   .arg(n)
                                   .arg(column));
        return int(n);
    };
    WebPick p;
    p.scheduleType = shared(soapValueText(at(1)));
    p.playerId = integer(2);
    p.week = integer(3);
    p.game = integer(4);
    p.pickTeam = shared(soapValueText(at(5)));
    p.confidence = integer(6);
    picks << p;
}

QList<WebPlayer> ReadPlayerRows(const QueryBean &answer)
{
    QList<WebPlayer> players;
    players.reserve(answer.rowCount());
    for (int row = 0; row < answer.rowCount(); ++row) {
        WebPlayer p;
        p.alias = answer.text(row, 1);
        p.playerId = intAt(answer, row, 2);
        p.lastName = textOrNull(answer, row, 3);
        p.firstName = textOrNull(answer, row, 4);
        p.phone = textOrNull(answer, row, 5);
        p.fax = textOrNull(answer, row, 6);
        p.email = textOrNull(answer, row, 7);
        p.inactive = booleanOrNull(answer, row, 8);
        p.password = textOrNull(answer, row, 9);
        p.dataChanged = booleanOrNull(answer, row, 10);
        players << p;
    }
    return players;
}

int RemoveOrphanMemberships(DataModule &dm)
{
    Cursor &members = dm.tblPoolPlayers;
    if (!members.isOpen() || !dm.tblPool.isOpen())
        return 0;
    const int poolId = dm.currentPoolId();
    members.setRange({poolId}, {poolId});
    int removed = 0;
    members.first();
    while (!members.eof()) {
        Statement st = dm.db.prepare(S("SELECT 1 FROM \"Players\" WHERE \"Player_ID\" = ?"));
        st.bind(1, members.integer(S("Player_ID")));
        const bool exists = st.step();
        if (exists) {
            members.next();
        } else {
            // The cursor then stands on the next membership, so one pass finds
            // every orphan.
            members.remove();
            ++removed;
        }
    }
    return removed;
}

void MergeWebPicks(DataModule &dm, const QList<WebPick> &picks, ProgressSink &progress)
{
    Cursor &local = dm.tblPicks;
    local.checkBrowseMode();
    local.cancelRange();
    Transaction tx(dm.db);
    try {
        for (const WebPick &p : picks) {
            if (local.findKey({p.scheduleType, p.playerId, p.week, p.game})) {
                local.edit();
                local.setField(S("PickTeam"), p.pickTeam);
                local.setField(S("Confidence"), p.confidence);
                local.post();
            } else {
                insertPick(local, p);
            }
            progress.step();
        }
    } catch (...) {
        if (local.isEditing())
            local.cancel();
        throw; // the transaction rolls back: the picks are as they were
    }
    tx.commit();
}

void ReplacePlayersAndPicks(DataModule &dm, const QList<WebPlayer> &players, const QList<WebPick> &picks,
                            ProgressSink &progress)
{
    // Both views of each table are closed for the exclusive use and for the
    // change of the player key; they open again however this ends.
    ClosedViews playerViews({&dm.tblPlayers, &dm.tblPlayerLookup});
    ClosedViews pickViews({&dm.tblPicks, &dm.tblPicksCount});

    Transaction tx(dm.db);
    bool keysGiven = false;
    try {
        emptyTable(dm.tblPlayers);
        progress.step();
        progress.step();
        emptyTable(dm.tblPicks);
        progress.step();
        progress.step();

        // The players come back with the keys the service holds.
        dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID integer"));
        keysGiven = true;
        progress.setCaption(applicationTitle() + S(" - Retrieving Players from Server"));
        progress.setMaximum(players.isEmpty() ? 1 : int(players.size()));
        progress.setPosition(0);
        {
            // tblPlayerLookup has the players' rules (defaults, membership)
            // and never a filter, so every posted row stays in its view.
            Cursor &lookup = dm.tblPlayerLookup;
            lookup.open();
            try {
                for (const WebPlayer &p : players) {
                    insertPlayer(lookup, p);
                    progress.step();
                }
            } catch (...) {
                if (lookup.isEditing())
                    lookup.cancel();
                lookup.close();
                throw;
            }
            lookup.close();
        }
        dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID autoinc"));
        keysGiven = false;

        progress.setCaption(applicationTitle() + S(" - Retrieving Player Picks from Server"));
        progress.setMaximum(picks.isEmpty() ? 1 : int(picks.size()));
        progress.setPosition(0);
        // A whole season of a big pool: one prepared statement for every pick,
        // with the rules a cursor's post applies, and no view to keep up; the
        // emptied table's orders other than its key are built once at the end.
        BulkAppend append(dm.db, S("Picks"),
                          {S("ScheduleType"), S("Player_ID"), S("Week"), S("Game"), S("PickTeam"), S("Confidence")},
                          true);
        for (const WebPick &p : picks) {
            append.append({p.scheduleType, p.playerId, p.week, p.game, p.pickTeam, p.confidence});
            progress.step();
        }
        append.finish();
    } catch (...) {
        if (keysGiven) {
            try {
                dm.qAlterTable(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID autoinc"));
            } catch (...) {
                // Every player view is closed here; the first error is the one reported.
            }
        }
        throw; // the transaction rolls back: players, picks and memberships are as they were
    }
    tx.commit();
    pickViews.reopen();
    playerViews.reopen();
}

} // namespace gv
