#include "service/store/migrations.h"

#include "service/store/service_db.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace gv::service {

namespace {

// The statements of the data versions. A statement starting "sqlite:" or
// "postgresql:" runs on that database only (the two write triggers
// differently).
struct Watched {
    const char *table;
    const char *scope; // expression over the changed row R
    const char *shard;
    const char *updateOf; // the columns whose change matters; empty: any
};

// The triggers that move the data versions on every write of `watched`.
QStringList versionTriggers(std::initializer_list<Watched> watched)
{
    QStringList out;
    const QString bump = QStringLiteral(
        "INSERT INTO data_versions (scope, shard, version) VALUES (%1, %2, 1) "
        "ON CONFLICT (scope, shard) DO UPDATE SET version = data_versions.version + 1");
    for (const Watched &w : watched) {
        const QString table = QLatin1String(w.table);
        const QString scope = QLatin1String(w.scope);
        const QString shard = QLatin1String(w.shard);
        // SQLite: a trigger per kind of change, on the old or the new row.
        const struct {
            const char *event;
            const char *row;
        } events[] = {{"INSERT", "NEW"}, {"UPDATE", "NEW"}, {"DELETE", "OLD"}};
        for (const auto &e : events) {
            const QString event = QLatin1String(e.event);
            const QString row = QLatin1String(e.row);
            QString sql = QStringLiteral("sqlite:CREATE TRIGGER %1_%2_version AFTER %3%4 ON %1 FOR EACH ROW BEGIN ")
                              .arg(table, event.toLower(), event,
                                   event == QLatin1String("UPDATE") ? QLatin1String(w.updateOf) : QLatin1String(""));
            sql += bump.arg(QString(scope).replace(QLatin1String("R."), row + QLatin1Char('.')),
                            QString(shard).replace(QLatin1String("R."), row + QLatin1Char('.')));
            sql += QStringLiteral("; END");
            out << sql;
        }
        // PostgreSQL: one function per table, on the old row of a deletion.
        out << QStringLiteral("postgresql:CREATE FUNCTION %1_version() RETURNS trigger LANGUAGE plpgsql AS $body$ "
                              "DECLARE R RECORD; BEGIN IF TG_OP = 'DELETE' THEN R := OLD; ELSE R := NEW; END IF; "
                              "%2; RETURN NULL; END $body$")
                   .arg(table, bump.arg(scope, shard));
        out << QStringLiteral("postgresql:CREATE TRIGGER %1_version AFTER INSERT OR DELETE OR UPDATE%2 ON %1 "
                              "FOR EACH ROW EXECUTE FUNCTION %1_version()")
                   .arg(table, QLatin1String(w.updateOf));
    }
    return out;
}

QStringList dataVersionSteps()
{
    return QStringList{QStringLiteral("CREATE TABLE data_versions (scope TEXT NOT NULL, shard BIGINT NOT NULL, "
                                      "version BIGINT NOT NULL, PRIMARY KEY (scope, shard))")}
           + versionTriggers({
               {"picks", "'a:' || R.admin_id", "R.player_id",
                " OF admin_id, schedule_type, player_id, week, game, pick_team"},
               {"players", "'a:' || R.admin_id", "R.player_id", ""},
               {"pool_players", "'a:' || R.admin_id", "R.player_id", ""},
               {"pools", "'a:' || R.admin_id", "-1", ""},
               {"games", "'s:' || R.schedule_type", "-1", ""},
               {"weeks", "'s:' || R.schedule_type", "-1", ""},
           });
}

// The picks' update triggers again, now moving the version only when a
// watched column's value really changes: a trigger "UPDATE OF" a column fires
// whenever the column is assigned, and the program sends every pick again at
// each synchronisation (same team, same game), which wrote one version row per
// pick and told every cached page that the account had changed.
QStringList picksChangeOnlySteps()
{
    const QStringList columns = {QStringLiteral("admin_id"), QStringLiteral("schedule_type"), QStringLiteral("player_id"),
                                 QStringLiteral("week"),     QStringLiteral("game"),          QStringLiteral("pick_team")};
    QStringList sqliteChanged;
    QStringList postgresChanged;
    for (const QString &c : columns) {
        sqliteChanged << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        postgresChanged << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(c);
    }
    const QString of = columns.join(QStringLiteral(", "));
    return {
        QStringLiteral("sqlite:DROP TRIGGER picks_update_version"),
        QStringLiteral("sqlite:CREATE TRIGGER picks_update_version AFTER UPDATE OF %1 ON picks FOR EACH ROW WHEN %2 "
                       "BEGIN INSERT INTO data_versions (scope, shard, version) VALUES ('a:' || NEW.admin_id, "
                       "NEW.player_id, 1) ON CONFLICT (scope, shard) DO UPDATE SET version = data_versions.version + 1; "
                       "END")
            .arg(of, sqliteChanged.join(QStringLiteral(" OR "))),
        // PostgreSQL: an insert's or a deletion's trigger may not read OLD in
        // its condition, so the update gets a trigger of its own.
        QStringLiteral("postgresql:DROP TRIGGER picks_version ON picks"),
        QStringLiteral("postgresql:CREATE TRIGGER picks_version AFTER INSERT OR DELETE ON picks "
                       "FOR EACH ROW EXECUTE FUNCTION picks_version()"),
        QStringLiteral("postgresql:CREATE TRIGGER picks_update_version AFTER UPDATE OF %1 ON picks FOR EACH ROW "
                       "WHEN (%2) EXECUTE FUNCTION picks_version()")
            .arg(of, postgresChanged.join(QStringLiteral(" OR "))),
    };
}

// SQLite: one counter row per scope instead of one per player. Its writers
// take turns anyway, so a single row makes no one wait, and every page then
// adds up two rows instead of one per player of the account. The triggers of
// the account's tables are written again with the shard of the pools (-1),
// keeping whatever else they say (their conditions); the counters of each
// scope are added into that row, so no version goes down. PostgreSQL keeps a
// row per player: there a shared row would make saves of different players
// wait on each other, and a synchronisation holding many players' rows could
// deadlock with a save.
void oneVersionRowPerScope(ServiceDb &db)
{
    if (!db.isSqlite())
        return;
    static const QRegularExpression playerShard(
        QStringLiteral("\\b(NEW|OLD)\\.player_id, 1\\) ON CONFLICT \\(scope, shard\\)"));
    QList<QPair<QString, QString>> triggers;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' "
                                             "AND sql LIKE '%data_versions%' ORDER BY name"));
        while (q.next())
            triggers.append({q.value(0).toString(), q.value(1).toString()});
    }
    for (const auto &[name, sql] : triggers) {
        QString rewritten = sql;
        rewritten.replace(playerShard, QStringLiteral("-1, 1) ON CONFLICT (scope, shard)"));
        if (rewritten == sql)
            continue;
        db.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        db.exec(rewritten);
    }
    db.exec(QStringLiteral("INSERT INTO data_versions (scope, shard, version) SELECT scope, -1, SUM(version) "
                           "FROM data_versions WHERE shard <> -1 GROUP BY scope "
                           "ON CONFLICT (scope, shard) DO UPDATE SET version = data_versions.version + excluded.version"));
    db.exec(QStringLiteral("DELETE FROM data_versions WHERE shard <> -1"));
}

// PostgreSQL: a web save of picks as one call of a function, so it costs one
// round trip instead of one per statement (begin, the player's lock, four
// statements, commit). It does what the separate statements did, in the same
// order and each statement on its own snapshot as before: saves of one player
// take turns from the start (their locks taken in the order of the players'
// ids); first picks are inserted as they are, waiting for another save of the
// same pick still under way; the rows that were there already are read and
// held, so each history row's old team is the one this save replaced; they are
// updated; then one history row per pick, in the order sent. `picks` is a JSON
// array of [schedule type, player, week, game, team, confidence] naming each
// game once. SQLite writes the same statements from the server, whose writers
// take turns anyway.
QStringList webPickSaveFunction()
{
    const QString elements = QStringLiteral("json_array_elements(CAST(p_picks AS json)) WITH ORDINALITY AS t(e, n)");
    const QString key = QStringLiteral(
        "CAST(json_build_array(CAST(e->>0 AS TEXT), CAST(e->>1 AS BIGINT), CAST(e->>2 AS INTEGER), "
        "CAST(e->>3 AS INTEGER)) AS TEXT)");
    const QString pickValues = QStringLiteral(
        "CAST(e->>0 AS TEXT), CAST(e->>1 AS BIGINT), CAST(e->>2 AS INTEGER), CAST(e->>3 AS INTEGER), "
        "CAST(e->>4 AS TEXT), CAST(e->>5 AS BIGINT), p_admin, 'web', p_at, 0, 0");
    const QString insert = QStringLiteral(
        "INSERT INTO picks (schedule_type, player_id, week, game, pick_team, confidence, admin_id, source, "
        "picked_at, delivered, stale) ");
    const QString conflict = QStringLiteral(" ON CONFLICT (admin_id, schedule_type, player_id, week, game) ");
    const QString body =
        QStringLiteral("DECLARE v_player BIGINT; v_added TEXT[]; v_old JSONB := '{}'; BEGIN "
                       "FOR v_player IN SELECT DISTINCT CAST(e->>1 AS BIGINT) FROM %1 ORDER BY 1 LOOP "
                       "PERFORM pg_advisory_xact_lock(hashtextextended('web picks|' || p_admin || '|' || v_player, 0)); "
                       "END LOOP; ")
            .arg(elements)
        + QStringLiteral("WITH added AS (%1SELECT %2 FROM %3 ORDER BY n%4DO NOTHING RETURNING "
                         "CAST(json_build_array(schedule_type, player_id, week, game) AS TEXT) AS k) "
                         "SELECT COALESCE(array_agg(k), '{}') INTO v_added FROM added; ")
              .arg(insert, pickValues, elements, conflict)
        // The rows that were there already, when there are any (a first
        // save of a week only inserts).
        + QStringLiteral("IF cardinality(v_added) < json_array_length(CAST(p_picks AS json)) THEN ")
        + QStringLiteral("SELECT COALESCE(jsonb_object_agg(k, pick_team), '{}') INTO v_old FROM (SELECT "
                         "CAST(json_build_array(schedule_type, player_id, week, game) AS TEXT) AS k, pick_team "
                         "FROM picks WHERE admin_id = p_admin AND (schedule_type, player_id, week, game) IN (SELECT "
                         "CAST(e->>0 AS TEXT), CAST(e->>1 AS BIGINT), CAST(e->>2 AS INTEGER), CAST(e->>3 AS INTEGER) "
                         "FROM %1 WHERE NOT (%2 = ANY (v_added))) FOR UPDATE) AS held; ")
              .arg(elements, key)
        + QStringLiteral("%1SELECT %2 FROM %3 WHERE NOT (%4 = ANY (v_added)) ORDER BY n%5"
                         "DO UPDATE SET pick_team = excluded.pick_team, confidence = excluded.confidence, "
                         "source = 'web', picked_at = excluded.picked_at, delivered = 0, stale = 0; END IF; ")
              .arg(insert, pickValues, elements, key, conflict)
        + QStringLiteral("INSERT INTO pick_history (schedule_type, player_id, week, game, old_team, new_team, admin_id, "
                         "source, address, at) SELECT CAST(e->>0 AS TEXT), CAST(e->>1 AS BIGINT), CAST(e->>2 AS INTEGER), "
                         "CAST(e->>3 AS INTEGER), COALESCE(v_old->>(%1), ''), CAST(e->>4 AS TEXT), p_admin, 'web', "
                         "p_address, p_at FROM %2 ORDER BY n; END")
              .arg(key, elements);
    return {QStringLiteral("postgresql:CREATE FUNCTION record_web_picks(p_admin TEXT, p_address TEXT, p_at TEXT, "
                           "p_picks TEXT) RETURNS void LANGUAGE plpgsql AS $body$ %1 $body$")
                .arg(body)};
}

// A step of the schema: statements, or work that reads the database first.
struct Step {
    Step(QStringList statements) : sql(std::move(statements)) {}
    Step(std::initializer_list<QString> statements) : sql(statements) {}
    Step(void (*work)(ServiceDb &)) : run(work) {}
    QStringList sql;
    void (*run)(ServiceDb &) = nullptr;
};

// Plain SQL that SQLite and PostgreSQL both read; the one difference (a
// generated key) is named %ID% and filled in per driver.
const std::vector<Step> &steps()
{
    static const std::vector<Step> list = {
        // 1: accounts, their pools, players, memberships and picks; the
        // published season; failed log-ins.
        {
            QStringLiteral("CREATE TABLE accounts (admin_id TEXT PRIMARY KEY, email TEXT NOT NULL DEFAULT '', "
                           "password_hash TEXT NOT NULL, program_version TEXT NOT NULL DEFAULT '', "
                           "last_contact TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL, "
                           "replacing_since TEXT NOT NULL DEFAULT '', last_add_at TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE TABLE pools (admin_id TEXT NOT NULL, pool_id BIGINT NOT NULL, "
                           "schedule_type TEXT NOT NULL, title TEXT NOT NULL, fee DOUBLE PRECISION NOT NULL DEFAULT 0, "
                           "time_zone TEXT NOT NULL DEFAULT '', use_spreads INTEGER NOT NULL DEFAULT 0, "
                           "use_tie_breaker INTEGER NOT NULL DEFAULT 0, closest_without_going_over INTEGER NOT NULL DEFAULT 0, "
                           "combined_score_margin TEXT NOT NULL DEFAULT '', "
                           "spread_ties_go_to_correct_pick INTEGER NOT NULL DEFAULT 0, sent_at TEXT NOT NULL DEFAULT '', "
                           "PRIMARY KEY (admin_id, pool_id))"),
            QStringLiteral("CREATE TABLE players (admin_id TEXT NOT NULL, player_id BIGINT NOT NULL, alias TEXT NOT NULL, "
                           "last_name TEXT, first_name TEXT, phone TEXT, fax TEXT, email TEXT, "
                           "inactive INTEGER NOT NULL DEFAULT 0, data_changed INTEGER NOT NULL DEFAULT 0, "
                           "password_hash TEXT NOT NULL DEFAULT '', desktop_password_hash TEXT NOT NULL DEFAULT '', "
                           "stale INTEGER NOT NULL DEFAULT 0, removed INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (admin_id, player_id))"),
            QStringLiteral("CREATE TABLE pool_players (admin_id TEXT NOT NULL, pool_id BIGINT NOT NULL, "
                           "player_id BIGINT NOT NULL, stale INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (admin_id, pool_id, player_id))"),
            QStringLiteral("CREATE TABLE picks (admin_id TEXT NOT NULL, schedule_type TEXT NOT NULL, "
                           "player_id BIGINT NOT NULL, week INTEGER NOT NULL, game INTEGER NOT NULL, "
                           "pick_team TEXT NOT NULL DEFAULT '', confidence BIGINT NOT NULL DEFAULT 0, "
                           "source TEXT NOT NULL, picked_at TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 1, "
                           "stale INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (admin_id, schedule_type, player_id, week, game))"),
            QStringLiteral("CREATE INDEX picks_new_idx ON picks (admin_id, source, delivered)"),
            QStringLiteral("CREATE TABLE pick_history (id %ID%, admin_id TEXT NOT NULL, schedule_type TEXT NOT NULL, "
                           "player_id BIGINT NOT NULL, week INTEGER NOT NULL, game INTEGER NOT NULL, "
                           "old_team TEXT NOT NULL, new_team TEXT NOT NULL, source TEXT NOT NULL, "
                           "address TEXT NOT NULL, at TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE login_failures (admin_id TEXT NOT NULL, address TEXT NOT NULL, at TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX login_failures_idx ON login_failures (address, admin_id, at)"),
            QStringLiteral("CREATE TABLE schedule_types (schedule_type TEXT PRIMARY KEY, description TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE TABLE conferences (schedule_type TEXT NOT NULL, conference_id TEXT NOT NULL, "
                           "name TEXT NOT NULL DEFAULT '', PRIMARY KEY (schedule_type, conference_id))"),
            QStringLiteral("CREATE TABLE divisions (schedule_type TEXT NOT NULL, conference_id TEXT NOT NULL, "
                           "division_id TEXT NOT NULL, description TEXT NOT NULL DEFAULT '', "
                           "PRIMARY KEY (schedule_type, conference_id, division_id))"),
            QStringLiteral("CREATE TABLE teams (schedule_type TEXT NOT NULL, team_id TEXT NOT NULL, "
                           "city TEXT NOT NULL DEFAULT '', mascott TEXT NOT NULL DEFAULT '', "
                           "division_id TEXT NOT NULL DEFAULT '', conference_id TEXT NOT NULL DEFAULT '', "
                           "wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0, "
                           "ties INTEGER NOT NULL DEFAULT 0, pf INTEGER NOT NULL DEFAULT 0, pa INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (schedule_type, team_id))"),
            QStringLiteral("CREATE TABLE weeks (schedule_type TEXT NOT NULL, week INTEGER NOT NULL, "
                           "week_name TEXT NOT NULL DEFAULT '', pre_season INTEGER NOT NULL DEFAULT 0, "
                           "tie_breaker INTEGER NOT NULL DEFAULT 0, locked INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (schedule_type, week))"),
            QStringLiteral("CREATE TABLE games (schedule_type TEXT NOT NULL, week INTEGER NOT NULL, game INTEGER NOT NULL, "
                           "kickoff TEXT NOT NULL DEFAULT '', away_team TEXT NOT NULL DEFAULT '', "
                           "home_team TEXT NOT NULL DEFAULT '', score_home INTEGER NOT NULL DEFAULT 0, "
                           "score_away INTEGER NOT NULL DEFAULT 0, favored_team TEXT NOT NULL DEFAULT '', "
                           "spread DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (schedule_type, week, game))"),
        },
        // 2: web sessions of pool administrators.
        {
            QStringLiteral("CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, admin_id TEXT NOT NULL, "
                           "created_at TEXT NOT NULL, expires_at TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX sessions_admin_idx ON sessions (admin_id)"),
        },
        // 3: one-time tokens (links sent by mail), kept as digests only; whether an
        // account's e-mail address is confirmed.
        {
            QStringLiteral("CREATE TABLE one_time_tokens (token_hash TEXT PRIMARY KEY, purpose TEXT NOT NULL, "
                           "subject TEXT NOT NULL, created_at TEXT NOT NULL, expires_at TEXT NOT NULL, "
                           "used_at TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE INDEX one_time_tokens_subject_idx ON one_time_tokens (purpose, subject)"),
            // Accounts made before this step, or by the operator, are confirmed.
            QStringLiteral("ALTER TABLE accounts ADD COLUMN email_confirmed INTEGER NOT NULL DEFAULT 1"),
            // Only the web picks not yet delivered are looked up by this index;
            // holding just those, it is not rewritten by every desktop pick.
            QStringLiteral("DROP INDEX picks_new_idx"),
            QStringLiteral("CREATE INDEX picks_new_idx ON picks (admin_id) WHERE source = 'web' AND delivered = 0"),
            // A replacement of picks starts a new round of the account instead
            // of marking every pick; a pick belongs to the round it was last
            // sent in, and those of earlier rounds are the ones not sent again.
            QStringLiteral("ALTER TABLE accounts ADD COLUMN picks_round BIGINT NOT NULL DEFAULT 0"),
            QStringLiteral("ALTER TABLE picks ADD COLUMN sent_round BIGINT NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE picks SET sent_round = -1, stale = 0 WHERE stale = 1"),
        },
        // 4: players' web sessions beside the administrators' (a session is
        // one or the other, never both), and the pick history read by account.
        {
            QStringLiteral("ALTER TABLE sessions ADD COLUMN kind TEXT NOT NULL DEFAULT 'admin'"),
            QStringLiteral("ALTER TABLE sessions ADD COLUMN player_id BIGINT NOT NULL DEFAULT 0"),
            QStringLiteral("CREATE INDEX pick_history_admin_idx ON pick_history (admin_id, at)"),
            QStringLiteral("CREATE INDEX login_failures_at_idx ON login_failures (address, at)"),
        },
        // 5: the version of what the standings and recap pages are computed
        // from, kept by the database itself so no write can forget it: every
        // change of an account's pools, players, memberships or picks adds one
        // to a counter of the account ("a:<admin>"), every change of a
        // published schedule to one of the schedule type ("s:<type>"). The
        // counters of an account are kept per player (shard = player id, -1
        // for the pools), so saves of different players never wait on one
        // row; the sum of a scope's counters only grows.
        dataVersionSteps(),
        // 6: the rest of a published league moves its schedule type's version
        // too, so a whole league can be kept in memory by that version.
        versionTriggers({
            {"teams", "'s:' || R.schedule_type", "-1", ""},
            {"conferences", "'s:' || R.schedule_type", "-1", ""},
            {"divisions", "'s:' || R.schedule_type", "-1", ""},
            {"schedule_types", "'s:' || R.schedule_type", "-1", ""},
        }),
        // 7: a pick sent again unchanged leaves the account's version as it was.
        picksChangeOnlySteps(),
        // 8: on SQLite one version row per scope.
        oneVersionRowPerScope,
        // 9: on PostgreSQL a web save of picks is one call.
        webPickSaveFunction(),
    };
    return list;
}

bool hasVersionTable(ServiceDb &db)
{
    return db.connection().tables().contains(QStringLiteral("schema_version"));
}

} // namespace

int latestSchemaVersion()
{
    return int(steps().size());
}

int schemaVersion(ServiceDb &db)
{
    if (!hasVersionTable(db))
        return 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

namespace {

int migrateHeld(ServiceDb &db, int upTo)
{
    if (!hasVersionTable(db))
        db.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL, applied_at TEXT NOT NULL)"));
    const int from = schemaVersion(db);
    if (from > latestSchemaVersion())
        throw StoreError(QStringLiteral("The service's database has schema version %1; this gridvale-server knows "
                                        "versions up to %2.")
                             .arg(from)
                             .arg(latestSchemaVersion())
                             .toStdString());
    const QString id = db.isSqlite() ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("BIGSERIAL PRIMARY KEY");
    for (int v = from + 1; v <= upTo; ++v) {
        db.transaction([&] {
            const QString mine = db.isSqlite() ? QStringLiteral("sqlite:") : QStringLiteral("postgresql:");
            const Step &step = steps()[size_t(v - 1)];
            if (step.run)
                step.run(db);
            for (QString sql : step.sql) {
                if (sql.startsWith(QLatin1String("sqlite:")) || sql.startsWith(QLatin1String("postgresql:"))) {
                    if (!sql.startsWith(mine))
                        continue;
                    sql.remove(0, mine.size());
                }
                db.exec(sql.replace(QLatin1String("%ID%"), id));
            }
            db.exec(QStringLiteral("INSERT INTO schema_version (version, applied_at) VALUES (?, ?)"), {v, utcNow()});
        });
    }
    return std::max(upTo - from, 0);
}

// The key of the lock that lets one process at a time migrate a PostgreSQL
// database (several servers may start on a new one together).
constexpr qint64 kMigrationLock = 0x67726964;

} // namespace

namespace {

// Runs `work` while this process holds the migration lock (PostgreSQL; on
// SQLite the transactions of the steps take turns by themselves).
int holdingMigrationLock(ServiceDb &db, const std::function<int()> &work)
{
    if (db.isSqlite())
        return work();
    db.exec(QStringLiteral("SELECT pg_advisory_lock(?)"), {kMigrationLock});
    try {
        const int steps = work();
        db.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kMigrationLock});
        return steps;
    } catch (...) {
        db.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kMigrationLock});
        throw;
    }
}

} // namespace

int migrate(ServiceDb &db)
{
    return holdingMigrationLock(db, [&] { return migrateHeld(db, latestSchemaVersion()); });
}

int migrateTo(ServiceDb &db, int version)
{
    if (version < 0 || version > latestSchemaVersion())
        throw StoreError(QStringLiteral("There is no schema version %1; this gridvale-server knows versions up to %2.")
                             .arg(version)
                             .arg(latestSchemaVersion())
                             .toStdString());
    return holdingMigrationLock(db, [&] { return migrateHeld(db, version); });
}

int createIfEmpty(ServiceDb &db)
{
    // Under the lock, a process never sees another's migration half done.
    return holdingMigrationLock(db, [&] { return schemaVersion(db) == 0 ? migrateHeld(db, latestSchemaVersion()) : 0; });
}

} // namespace gv::service
