#include "service/store/pool_store.h"

#include "service/store/query_beans.h"
#include "service/store/service_db.h"
#include "service/store/sqlite_rows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>
#include <QSqlError>
#include <QSqlQuery>

namespace gv::service {

namespace {

const QString kPickColumns = QStringLiteral("admin_id, schedule_type, player_id, week, game, pick_team, confidence");

// A web pick the program has not taken back yet.
const QString kUndelivered = QStringLiteral("(picks.source = 'web' AND picks.delivered = 0)");

// SQL NULL for a field the program had no value for.
QVariant nullable(const QVariant &v)
{
    return v.isNull() ? QVariant() : v;
}

} // namespace

PoolStore::PoolStore(ServiceDb &db, PasswordCost cost)
    : m_db(db)
    , m_cost(cost)
    , m_sentKey(QByteArray::fromHex(randomToken(32).toLatin1()))
{
}

bool PoolStore::sameAsLastSent(const QString &adminId, qlonglong playerId, const QString &sent,
                               const QString &storedHash)
{
    if (storedHash.isEmpty())
        return false;
    {
        std::lock_guard lock(m_sentLock);
        const auto it = m_sent.constFind({adminId, playerId});
        if (it != m_sent.constEnd() && it->hash == storedHash)
            return it->digest == keyedDigest(m_sentKey, sent);
    }
    if (!verifyPassword(sent, storedHash))
        return false;
    rememberSent(adminId, playerId, sent, storedHash);
    return true;
}

void PoolStore::rememberSent(const QString &adminId, qlonglong playerId, const QString &sent, const QString &storedHash)
{
    std::lock_guard lock(m_sentLock);
    m_sent.insert({adminId, playerId}, SentPassword{keyedDigest(m_sentKey, sent), storedHash});
}

void PoolStore::upsertPool(const PoolRecord &p)
{
    m_db.transaction([&] {
        m_db.exec(QStringLiteral(
                      "INSERT INTO pools (admin_id, pool_id, schedule_type, title, fee, time_zone, use_spreads, "
                      "use_tie_breaker, closest_without_going_over, combined_score_margin, "
                      "spread_ties_go_to_correct_pick, sent_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "ON CONFLICT (admin_id, pool_id) DO UPDATE SET schedule_type = excluded.schedule_type, "
                      "title = excluded.title, fee = excluded.fee, time_zone = excluded.time_zone, "
                      "use_spreads = excluded.use_spreads, use_tie_breaker = excluded.use_tie_breaker, "
                      "closest_without_going_over = excluded.closest_without_going_over, "
                      "combined_score_margin = excluded.combined_score_margin, "
                      "spread_ties_go_to_correct_pick = excluded.spread_ties_go_to_correct_pick, "
                      "sent_at = excluded.sent_at"),
                  {p.adminId, p.poolId, p.scheduleType, p.title, p.fee, p.timeZone, int(p.useSpreads),
                   int(p.useTieBreaker), int(p.closestWithoutGoingOver), p.combinedScoreMargin,
                   int(p.spreadTiesGoToCorrectPick), p.sentAt});
    });
}

bool PoolStore::deletePool(const QString &adminId, qlonglong poolId)
{
    bool found = false;
    m_db.transaction([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT 1 FROM pools WHERE admin_id = ? AND pool_id = ?"), {adminId, poolId});
        found = q.next();
        m_db.exec(QStringLiteral("DELETE FROM pool_players WHERE admin_id = ? AND pool_id = ?"), {adminId, poolId});
        m_db.exec(QStringLiteral("DELETE FROM pools WHERE admin_id = ? AND pool_id = ?"), {adminId, poolId});
    });
    return found;
}

void PoolStore::touch(const QString &adminId, bool starting)
{
    const QString now = utcNow();
    if (starting)
        m_db.exec(QStringLiteral("UPDATE accounts SET replacing_since = CASE WHEN replacing_since = '' THEN ? "
                                 "ELSE replacing_since END, last_add_at = ? WHERE admin_id = ?"),
                  {now, now, adminId});
    else
        m_db.exec(QStringLiteral("UPDATE accounts SET last_add_at = ? WHERE admin_id = ? AND replacing_since <> '' "
                                 "AND last_add_at <> ?"),
                  {now, adminId, now});
}

qlonglong PoolStore::picksRound(const QString &adminId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT picks_round FROM accounts WHERE admin_id = ?"), {adminId});
    return q.next() ? q.value(0).toLongLong() : 0;
}

void PoolStore::beginReplacement(const QString &adminId, Part part)
{
    m_db.transaction([&] {
        // The account's row first, in every transaction of a replacement, so
        // two of them on PostgreSQL wait for each other instead of locking
        // rows in opposite orders.
        touch(adminId, true);
        switch (part) {
        case Part::Memberships:
            m_db.exec(QStringLiteral("UPDATE pool_players SET stale = 1 WHERE admin_id = ?"), {adminId});
            break;
        case Part::Picks:
            // Not a write per pick: the picks sent from now on carry the new round.
            m_db.exec(QStringLiteral("UPDATE accounts SET picks_round = picks_round + 1 WHERE admin_id = ?"), {adminId});
            break;
        case Part::Players:
            m_db.exec(QStringLiteral("UPDATE players SET stale = 1 WHERE admin_id = ? AND removed = 0"), {adminId});
            break;
        }
    });
}

void PoolStore::upsertPlayer(const PlayerRecord &p)
{
    // Hashing is slow: done before the write lock is taken.
    QString storedDesktop;
    bool exists = false;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT desktop_password_hash FROM players WHERE admin_id = ? AND player_id = ?"),
                                {p.adminId, p.playerId});
        exists = q.next();
        if (exists)
            storedDesktop = q.value(0).toString();
    }
    const QString sent = p.password.trimmed().isEmpty() ? QString() : p.password;
    QString newHash;
    if (!sent.isEmpty() && !sameAsLastSent(p.adminId, p.playerId, sent, storedDesktop))
        newHash = hashPassword(sent, m_cost);

    m_db.transaction([&] {
        touch(p.adminId, false);
        m_db.exec(QStringLiteral(
                      "INSERT INTO players (admin_id, player_id, alias, last_name, first_name, phone, fax, email, "
                      "inactive, data_changed, password_hash, desktop_password_hash, stale, removed) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0) "
                      "ON CONFLICT (admin_id, player_id) DO UPDATE SET alias = excluded.alias, "
                      "last_name = excluded.last_name, first_name = excluded.first_name, phone = excluded.phone, "
                      "fax = excluded.fax, email = excluded.email, inactive = excluded.inactive, stale = 0, removed = 0"),
                  {p.adminId, p.playerId, p.alias, nullable(p.lastName), nullable(p.firstName), nullable(p.phone),
                   nullable(p.fax), nullable(p.email), int(p.inactive), newHash, newHash});
        if (exists && !newHash.isEmpty())
            m_db.exec(QStringLiteral("UPDATE players SET password_hash = ?, desktop_password_hash = ? "
                                     "WHERE admin_id = ? AND player_id = ?"),
                      {newHash, newHash, p.adminId, p.playerId});
    });
    if (!newHash.isEmpty())
        rememberSent(p.adminId, p.playerId, sent, newHash);
}

void PoolStore::upsertMembership(const QString &adminId, qlonglong poolId, qlonglong playerId)
{
    m_db.transaction([&] {
        touch(adminId, false);
        m_db.exec(QStringLiteral("INSERT INTO pool_players (admin_id, pool_id, player_id, stale) VALUES (?, ?, ?, 0) "
                                 "ON CONFLICT (admin_id, pool_id, player_id) DO UPDATE SET stale = 0"),
                  {adminId, poolId, playerId});
    });
}

namespace {

// On PostgreSQL picks go in by rows of this many per statement: one
// statement per pick costs more in binding and stepping than the rows
// themselves, and the driver looks each parameter up by position in a list,
// so a statement with hundreds of them spends its time there.
constexpr int kPicksPerStatement = 8;

// One game of one player.
struct PickKey {
    QString scheduleType;
    qlonglong playerId;
    int week;
    int game;
    bool operator==(const PickKey &o) const
    {
        return playerId == o.playerId && week == o.week && game == o.game && scheduleType == o.scheduleType;
    }
};

size_t qHash(const PickKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.scheduleType, k.playerId, k.week, k.game);
}

// What an upsert of desktop picks does to a game the service holds already.
QString desktopPicksConflict()
{
    const QString same = QStringLiteral("picks.pick_team = excluded.pick_team");
    // Every SET expression reads the row as it was before the update.
    return QStringLiteral("ON CONFLICT (admin_id, schedule_type, player_id, week, game) DO UPDATE SET "
                          "sent_round = excluded.sent_round, "
                          "delivered = CASE WHEN %1 AND NOT %2 THEN 0 ELSE 1 END, "
                          "source = CASE WHEN %1 THEN picks.source ELSE 'desktop' END, "
                          "pick_team = CASE WHEN %1 THEN picks.pick_team ELSE excluded.pick_team END, "
                          "confidence = CASE WHEN %1 OR %2 THEN picks.confidence ELSE excluded.confidence END, "
                          "picked_at = CASE WHEN %1 OR %2 THEN picks.picked_at ELSE excluded.picked_at END")
        .arg(kUndelivered, same);
}

QString desktopPicksSql(int rows)
{
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 'desktop', ?, 1, ?)");
    return QStringLiteral("INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, confidence, "
                          "source, picked_at, delivered, sent_round) VALUES %1 ")
               .arg(values.join(QStringLiteral(", ")))
           + desktopPicksConflict();
}

// On SQLite the picks of a call go in by rows of this many per statement,
// prepared on the connection itself and bound natively: the Qt driver's
// binding of thousands of values, or a JSON array read back by SQLite, cost
// more than the rows, and a statement per pick spends as much again on
// starting and ending each statement.
constexpr int kSqlitePicksPerStatement = 32;

// Binds what all rows of a call share (account, moment, round) to each of
// the `rows` rows of a statement made by desktopPicksSql(); a binding stays
// until it is bound again.
void bindDesktopCall(SqliteRows &statement, int rows, const QByteArray &adminId, const QByteArray &now, qlonglong round)
{
    for (int at = 0; at < rows * 9; at += 9)
        statement.utf8(at + 1, adminId).utf8(at + 8, now).number(at + 9, round);
}

// Binds the values of `p` as row `row` of a statement made by desktopPicksSql().
void bindDesktopPick(SqliteRows &statement, int row, const PickRecord &p)
{
    const int at = row * 9;
    statement.text(at + 2, p.scheduleType).number(at + 3, p.playerId).number(at + 4, p.week);
    statement.number(at + 5, p.game).text(at + 6, p.pickTeam).number(at + 7, p.confidence);
}

// A JSON array of rows of texts and whole numbers, written by hand: a
// general JSON document of a call's picks costs more than storing them.
class JsonRows {
public:
    explicit JsonRows(qsizetype rows) { m_out.reserve(rows * 40 + 2); }

    JsonRows &row()
    {
        m_out += m_out.isEmpty() ? QStringLiteral("[[") : QStringLiteral("],[");
        m_first = true;
        return *this;
    }

    // Quotes, backslashes and control characters escaped, the rest as it is.
    JsonRows &text(const QString &text)
    {
        separate();
        m_out += QLatin1Char('"');
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'"' || u == u'\\') {
                m_out += QLatin1Char('\\');
                m_out += c;
            } else if (u < 0x20) {
                m_out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            } else {
                m_out += c;
            }
        }
        m_out += QLatin1Char('"');
        return *this;
    }

    JsonRows &number(qlonglong n)
    {
        separate();
        m_out += QString::number(n);
        return *this;
    }

    QString finish() { return m_out.isEmpty() ? QStringLiteral("[]") : m_out + QStringLiteral("]]"); }

private:
    void separate()
    {
        if (!m_first)
            m_out += QLatin1Char(',');
        m_first = false;
    }

    QString m_out;
    bool m_first = true;
};

// [schedule type, player, week, game, team, confidence] for each pick.
QString picksJson(const QList<PickRecord> &picks)
{
    JsonRows rows(picks.size());
    for (const PickRecord &p : picks)
        rows.row().text(p.scheduleType).number(p.playerId).number(p.week).number(p.game).text(p.pickTeam).number(
            p.confidence);
    return rows.finish();
}

} // namespace

void PoolStore::storeDesktopPicks(const QString &adminId, const QList<PickRecord> &sent)
{
    // One row per game: the last of a text that names a game twice wins (a
    // statement may not change a row twice).
    QList<PickRecord> picks;
    {
        QHash<PickKey, qsizetype> at;
        at.reserve(sent.size());
        picks.reserve(sent.size());
        for (const PickRecord &p : sent) {
            const PickKey key{p.scheduleType, p.playerId, p.week, p.game};
            const auto found = at.constFind(key);
            if (found != at.constEnd()) {
                picks[*found] = p;
            } else {
                at.insert(key, picks.size());
                picks << p;
            }
        }
    }
    // Rows in one order whoever writes them, so two writers of the same
    // picks wait for each other rather than deadlock.
    // (The program sends them in this order already.)
    const auto before = [](const PickRecord &a, const PickRecord &b) {
        return std::tie(a.playerId, a.week, a.game, a.scheduleType) < std::tie(b.playerId, b.week, b.game, b.scheduleType);
    };
    if (!std::is_sorted(picks.begin(), picks.end(), before))
        std::sort(picks.begin(), picks.end(), before);
    m_db.transaction([&] {
        touch(adminId, false);
        const QString now = utcNow();
        const qlonglong round = picksRound(adminId);
        if (m_db.isSqlite()) {
            // Whole statements first, then the rest one by one; both kept by
            // the thread (preparing the long one costs more than running it).
            static const QString wholeSql = desktopPicksSql(kSqlitePicksPerStatement);
            static const QString oneSql = desktopPicksSql(1);
            const QByteArray admin = adminId.toUtf8();
            const QByteArray moment = now.toUtf8();
            const qsizetype whole = picks.size() - picks.size() % kSqlitePicksPerStatement;
            if (whole > 0) {
                SqliteRows &statement = m_db.sqliteRows(wholeSql);
                bindDesktopCall(statement, kSqlitePicksPerStatement, admin, moment, round);
                for (qsizetype from = 0; from < whole; from += kSqlitePicksPerStatement) {
                    for (int r = 0; r < kSqlitePicksPerStatement; ++r)
                        bindDesktopPick(statement, r, picks.at(from + r));
                    statement.run();
                }
            }
            if (whole < picks.size()) {
                SqliteRows &statement = m_db.sqliteRows(oneSql);
                bindDesktopCall(statement, 1, admin, moment, round);
                for (qsizetype r = whole; r < picks.size(); ++r) {
                    bindDesktopPick(statement, 0, picks.at(r));
                    statement.run();
                }
            }
            return;
        }
        QSqlQuery full(m_db.connection());
        bool fullPrepared = false;
        for (qsizetype from = 0; from < picks.size(); from += kPicksPerStatement) {
            const int rows = int(std::min<qsizetype>(kPicksPerStatement, picks.size() - from));
            QSqlQuery rest(m_db.connection());
            QSqlQuery &q = rows == kPicksPerStatement ? full : rest;
            if (&q == &rest || !fullPrepared) {
                if (!q.prepare(desktopPicksSql(rows)))
                    throw StoreError(
                        QStringLiteral("The store cannot prepare a statement: %1").arg(q.lastError().text()).toStdString(),
                        q.lastError().nativeErrorCode());
                fullPrepared = fullPrepared || &q == &full;
            }
            int i = 0;
            for (qsizetype r = from; r < from + rows; ++r) {
                const PickRecord &p = picks.at(r);
                q.bindValue(i++, adminId);
                q.bindValue(i++, p.scheduleType);
                q.bindValue(i++, p.playerId);
                q.bindValue(i++, p.week);
                q.bindValue(i++, p.game);
                q.bindValue(i++, ServiceDb::bindable(p.pickTeam));
                q.bindValue(i++, p.confidence);
                q.bindValue(i++, now);
                q.bindValue(i++, round);
            }
            if (!q.exec())
                throw StoreError(QStringLiteral("Picks cannot be stored: %1").arg(q.lastError().text()).toStdString(),
                                 q.lastError().nativeErrorCode());
        }
    });
}

void PoolStore::settle(const QString &adminId)
{
    m_db.transaction([&] {
        // Ending the replacement first takes the account's row: an add of the
        // same account in another process waits until this one is done, and a
        // second settling finds nothing left to do.
        QSqlQuery ended = m_db.exec(QStringLiteral("UPDATE accounts SET replacing_since = '', last_add_at = '' "
                                                   "WHERE admin_id = ? AND replacing_since <> ''"),
                                    {adminId});
        if (ended.numRowsAffected() < 1)
            return;
        m_db.exec(QStringLiteral("DELETE FROM pool_players WHERE admin_id = ? AND stale = 1"), {adminId});
        m_db.exec(QStringLiteral("DELETE FROM picks WHERE admin_id = ? AND sent_round < ? AND NOT ") + kUndelivered,
                  {adminId, picksRound(adminId)});
        // A player's row stays (out of every answer) with what only the
        // service knows of them, should the program send them again.
        m_db.exec(QStringLiteral("UPDATE players SET removed = 1, stale = 0 WHERE admin_id = ? AND stale = 1"), {adminId});
    });
}

int PoolStore::settleDue(int minutes)
{
    const QString cutoff = QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODate);
    QStringList due;
    {
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT admin_id FROM accounts WHERE replacing_since <> '' AND last_add_at < ?"), {cutoff});
        while (q.next())
            due << q.value(0).toString();
    }
    for (const QString &id : due)
        settle(id);
    return int(due.size());
}

void PoolStore::setWebPassword(const QString &adminId, qlonglong playerId, const QString &password)
{
    const QString hash = hashPassword(password, m_cost);
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("UPDATE players SET password_hash = ? WHERE admin_id = ? AND player_id = ?"),
                  {hash, adminId, playerId});
    });
}

bool PoolStore::playerPasswordMatches(const QString &adminId, qlonglong playerId, const QString &password)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT password_hash FROM players WHERE admin_id = ? AND player_id = ? "
                                           "AND removed = 0"),
                            {adminId, playerId});
    return q.next() && verifyPassword(password, q.value(0).toString());
}

void PoolStore::recordWebPick(const QString &adminId, const PickRecord &p, const QString &address)
{
    recordWebPicks(adminId, {p}, address);
}

namespace {

// One pick of a web save on SQLite: its row written as today's pick (a new
// row fires the insert triggers, a changed one the update triggers), and a
// history row with the team it replaced ("" when there was none).
const QString kSqliteWebWeekRead = QStringLiteral(
    "SELECT game, pick_team FROM picks WHERE admin_id = ?1 AND schedule_type = ?2 AND player_id = ?3 AND week = ?4");
const QString kSqliteWebPickWrite = QStringLiteral(
    "INSERT INTO picks (admin_id, schedule_type, player_id, week, game, pick_team, confidence, source, picked_at, "
    "delivered, stale) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'web', ?8, 0, 0) "
    "ON CONFLICT (admin_id, schedule_type, player_id, week, game) DO UPDATE SET pick_team = excluded.pick_team, "
    "confidence = excluded.confidence, source = 'web', picked_at = excluded.picked_at, delivered = 0, stale = 0");
const QString kSqliteWebPickHistory = QStringLiteral(
    "INSERT INTO pick_history (admin_id, schedule_type, player_id, week, game, old_team, new_team, source, address, "
    "at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'web', ?8, ?9)");

} // namespace

void PoolStore::recordWebPicks(const QString &adminId, const QList<PickRecord> &picks, const QString &address)
{
    if (picks.isEmpty())
        return;
    const QString now = utcNow();
    if (m_db.isSqlite()) {
        // The values are encoded before the write lock is taken: the lock is
        // what every save waits for, so it is held for the writes alone.
        const QByteArray admin = adminId.toUtf8();
        const QByteArray at = now.toUtf8();
        const QByteArray from = address.toUtf8();
        QList<QByteArray> teams;
        QList<QByteArray> types;
        teams.reserve(picks.size());
        types.reserve(picks.size());
        for (const PickRecord &p : picks) {
            teams << p.pickTeam.toUtf8();
            types << (types.isEmpty() || p.scheduleType != picks.first().scheduleType ? p.scheduleType.toUtf8()
                                                                                      : types.first());
        }
        // One pick after the other, each read just before it is written:
        // a list that names a game twice gets a history row for each change,
        // the later one starting from the earlier. Saves that wait for the
        // write lock at the same moment are committed together, each one
        // kept or undone on its own.
        m_db.groupedTransaction([&] {
            SqliteRows &write = m_db.sqliteRows(kSqliteWebPickWrite);
            SqliteRows &history = m_db.sqliteRows(kSqliteWebPickHistory);
            // The stored teams of each week the save names, read once (one
            // walk of the key instead of one search per game) and followed
            // as its picks are written: the same teams a read of each game
            // just before its write would find.
            struct StoredWeek {
                QString scheduleType;
                qlonglong playerId;
                int week;
                QHash<qlonglong, QByteArray> teams; // by game
            };
            QList<StoredWeek> weeks;
            const auto storedWeek = [&](const PickRecord &p) -> QHash<qlonglong, QByteArray> & {
                for (StoredWeek &w : weeks)
                    if (w.playerId == p.playerId && w.week == p.week && w.scheduleType == p.scheduleType)
                        return w.teams;
                StoredWeek w{p.scheduleType, p.playerId, p.week, {}};
                for (const QVariantList &row : m_db.sqliteRows(kSqliteWebWeekRead)
                                                   .read({adminId, p.scheduleType, p.playerId, p.week}))
                    if (row.at(0).typeId() == QMetaType::LongLong) // what `game = ?` finds for a whole number
                        w.teams.insert(row.at(0).toLongLong(), row.at(1).toString().toUtf8());
                weeks.append(std::move(w));
                return weeks.last().teams;
            };
            for (qsizetype i = 0; i < picks.size(); ++i) {
                const PickRecord &p = picks.at(i);
                // The pick's key is the first five values of both statements.
                const auto key = [&](SqliteRows &statement) -> SqliteRows & {
                    return statement.utf8(1, admin).utf8(2, types.at(i)).number(3, p.playerId).number(4, p.week).number(
                        5, p.game);
                };
                QHash<qlonglong, QByteArray> &stored = storedWeek(p);
                const QByteArray old = stored.value(p.game, QByteArray(""));
                key(write).utf8(6, teams.at(i)).number(7, p.confidence).utf8(8, at).run();
                key(history).utf8(6, old).utf8(7, teams.at(i)).utf8(8, from).utf8(9, at).run();
                stored.insert(p.game, teams.at(i));
            }
        });
        return;
    }

    // PostgreSQL: one call of the store's function per run of picks that
    // names each game once (see the schema's step 9); a list that names a
    // game twice is written in such runs, one after the other, so the later
    // change's history starts from the earlier one.
    QList<QList<PickRecord>> runs(1);
    {
        QSet<PickKey> inRun;
        for (const PickRecord &p : picks) {
            const PickKey key{p.scheduleType, p.playerId, p.week, p.game};
            if (inRun.contains(key)) {
                runs.emplaceBack();
                inRun.clear();
            }
            inRun.insert(key);
            runs.last().append(p);
        }
    }
    const QString call = QStringLiteral("SELECT record_web_picks(?, ?, ?, ?)");
    if (runs.size() == 1) {
        // One statement is a transaction by itself: one round trip.
        const QString rows = picksJson(runs.first());
        m_db.statementAlone([&] { m_db.exec(call, {adminId, address, now, rows}); });
        return;
    }
    // Saves of one player take turns from the start: each save holds rows of
    // its picks and then the player's data version, and two saves that took
    // them in the other order would end in a deadlock. The locks of every
    // player of the list are taken first, in order (the function takes them
    // again, which holds them no longer than the transaction).
    QList<qlonglong> players;
    for (const PickRecord &p : picks)
        if (!players.contains(p.playerId))
            players << p.playerId;
    std::sort(players.begin(), players.end());
    m_db.transaction([&] {
        for (const qlonglong player : players)
            m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                      {QStringLiteral("web picks|%1|%2").arg(adminId).arg(player)});
        for (const QList<PickRecord> &run : runs)
            m_db.exec(call, {adminId, address, now, picksJson(run)});
    });
}

QueryBean PoolStore::players(const QString &adminId)
{
    // No clear password is kept, so none can be given back: that column is blank.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id, alias, player_id, last_name, first_name, phone, fax, email, "
                                           "inactive, '', data_changed FROM players WHERE admin_id = ? AND removed = 0 "
                                           "ORDER BY player_id"),
                            {adminId});
    using C = BeanCell;
    return queryBean(q,
                     {QStringLiteral("PoolAdmin_ID"), QStringLiteral("Alias"), QStringLiteral("Player_ID"),
                      QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("Phone"),
                      QStringLiteral("Fax"), QStringLiteral("Email"), QStringLiteral("Inactive"),
                      QStringLiteral("password"), QStringLiteral("DataChanged")},
                     {C::Text, C::Text, C::Integer, C::OptionalText, C::OptionalText, C::OptionalText, C::OptionalText,
                      C::OptionalText, C::Flag, C::Text, C::Flag});
}

QueryBean PoolStore::memberships(const QString &adminId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id, pool_id, player_id FROM pool_players WHERE admin_id = ? "
                                           "ORDER BY pool_id, player_id"),
                            {adminId});
    return queryBean(q, {QStringLiteral("PoolAdmin_ID"), QStringLiteral("Pool_ID"), QStringLiteral("Player_ID")},
                     {BeanCell::Text, BeanCell::Integer, BeanCell::Integer});
}

namespace {

const QString kPickOrder = QStringLiteral(" ORDER BY schedule_type, player_id, week, game");
const QList<BeanCell> kPickCells = {BeanCell::Text,    BeanCell::Text,    BeanCell::Integer, BeanCell::Integer,
                                    BeanCell::Integer, BeanCell::Text,    BeanCell::Integer};

} // namespace

QStringList PoolStore::pickColumns()
{
    return {QStringLiteral("PoolAdmin_ID"), QStringLiteral("ScheduleType"), QStringLiteral("Player_ID"),
            QStringLiteral("Week"),         QStringLiteral("Game"),         QStringLiteral("PickTeam"),
            QStringLiteral("Confidence")};
}

QueryBean PoolStore::pickAnswer(const QString &adminId, bool onlyNew)
{
    QString sql = QStringLiteral("SELECT %1 FROM picks WHERE admin_id = ?").arg(kPickColumns);
    if (onlyNew)
        sql += QStringLiteral(" AND ") + kUndelivered;
    sql += kPickOrder;
    QSqlQuery q = m_db.exec(sql, {adminId});
    QueryBean b;
    b.columnList = pickColumns();
    queryBeanRows(q, kPickCells, 4096, [&b](QList<QVariantList> &&rows) { b.data += std::move(rows); });
    return b;
}

void PoolStore::streamPicks(const QString &adminId, qsizetype batchRows, const std::function<void(qsizetype count)> &begin,
                            const std::function<void(QList<QVariantList> &&rows)> &batch)
{
    m_db.readSnapshot([&] {
        QSqlQuery count = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM picks WHERE admin_id = ?"), {adminId});
        begin(count.next() ? count.value(0).toLongLong() : 0);
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM picks WHERE admin_id = ?").arg(kPickColumns) + kPickOrder,
                                {adminId});
        queryBeanRows(q, kPickCells, batchRows, batch);
    });
}

QueryBean PoolStore::picks(const QString &adminId)
{
    return pickAnswer(adminId, false);
}

QueryBean PoolStore::newPicks(const QString &adminId)
{
    return pickAnswer(adminId, true);
}

QueryBean PoolStore::pools(const QString &adminId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT admin_id, pool_id, schedule_type, title, fee, sent_at FROM pools "
                                           "WHERE admin_id = ? ORDER BY pool_id"),
                            {adminId});
    using C = BeanCell;
    return queryBean(q,
                     {QStringLiteral("PoolAdmin_ID"), QStringLiteral("Pool_ID"), QStringLiteral("ScheduleType"),
                      QStringLiteral("PoolTitle"), QStringLiteral("PoolFee"), QStringLiteral("SentAt")},
                     {C::Text, C::Integer, C::Text, C::Text, C::Number, C::Text});
}

} // namespace gv::service
