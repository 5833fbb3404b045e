/*
 * Database work behind the leagues window: counting what a league or conference holds, putting
 * those counts into words, listing the pools that play a league, and deleting a league or a
 * conference. Table names come from fixed lists in this file and are quoted into the SQL, while
 * every key value is bound as a parameter. Each delete commits its statements together, and every
 * table it changed is touched only after the commit.
 */
#include "schedule/league_store.h"

#include "engine/database.h"

#include <QLocale>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The tables that hang off a league by their ScheduleType column.
const char *const kLeagueTables[] = {"Picks", "Schedule", "Weeks", "Teams", "Division", "Conferen"};

// Counts the rows of `table` that match `where`, with `params` bound in order; for example,
// countWhere(db, "Teams", "\"ScheduleType\" = ?", {type}) counts one league's teams.
int countWhere(Database &db, const char *table, const QString &where, const QVariantList &params)
{
    // Table names are fixed texts of this file; only values are bound.
    Statement st = db.prepare(S("SELECT count(*) FROM \"") + S(table) + S("\" WHERE ") + where);
    st.bindAll(params);
    st.step();
    return int(st.columnInt64(0));
}

QString counted(int n, const char *one, const char *many)
{
    // A fixed English locale groups thousands with commas whatever the system locale is, so 1020
    // gives "1,020 picks"; a count of exactly 1 takes the singular word.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n) + QLatin1Char(' ') +
           S(n == 1 ? one : many);
}

} // namespace

LeagueContents CountLeagueContents(Database &db, const QString &scheduleType)
{
    const QString where = S("\"ScheduleType\" = ?");
    const QVariantList key{scheduleType};
    LeagueContents c;
    c.conferences = countWhere(db, "Conferen", where, key);
    c.divisions = countWhere(db, "Division", where, key);
    c.teams = countWhere(db, "Teams", where, key);
    c.weeks = countWhere(db, "Weeks", where, key);
    c.games = countWhere(db, "Schedule", where, key);
    c.picks = countWhere(db, "Picks", where, key);
    return c;
}

QString LeagueContentsText(const LeagueContents &c)
{
    struct Part {
        int count;
        const char *one;
        const char *many;
    };
    QStringList parts;
    for (const Part &p : {Part{c.conferences, "conference", "conferences"}, Part{c.divisions, "division", "divisions"},
                          Part{c.teams, "team", "teams"}, Part{c.weeks, "week", "weeks"},
                          Part{c.games, "game", "games"}, Part{c.picks, "pick", "picks"}}) {
        // Parts whose count is zero are left out.
        if (p.count)
            parts << counted(p.count, p.one, p.many);
    }
    // No parts give an empty text, and a single part stands alone.
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    // For example, 2 teams, 3 weeks and 5 games give "2 teams, 3 weeks and 5 games".
    return parts.join(S(", ")) + S(" and ") + last;
}

QStringList PoolsUsingLeague(Database &db, const QString &scheduleType)
{
    Statement st = db.prepare(S("SELECT \"PoolTitle\" FROM \"Pool\" WHERE \"ScheduleType\" = ? ORDER BY \"PoolTitle\""));
    st.bind(1, scheduleType);
    QStringList titles;
    while (st.step())
        titles << st.column(0).toString();
    return titles;
}

void DeleteLeague(Database &db, const QString &scheduleType)
{
    // The commit comes only after every delete has run, so an exception from any one of them skips
    // the commit.
    Transaction tx(db);
    for (const char *table : kLeagueTables)
        db.exec(S("DELETE FROM \"") + S(table) + S("\" WHERE \"ScheduleType\" = ?"), {scheduleType});
    // The league's own row goes last, after every row that names it.
    db.exec(S("DELETE FROM \"SchType\" WHERE \"ScheduleType\" = ?"), {scheduleType});
    tx.commit();
    // Tables are touched only once the commit has returned.
    for (const char *table : kLeagueTables)
        db.touch(S(table));
    db.touch(S("SchType"));
}

int CountConferenceDivisions(Database &db, const QString &scheduleType, const QString &conferenceId)
{
    // Counts the conference's divisions within the league, for the delete warning.
    return countWhere(db, "Division", S("\"ScheduleType\" = ? AND \"ConferenceID\" = ?"), {scheduleType, conferenceId});
}

void DeleteConference(Database &db, const QString &scheduleType, const QString &conferenceId)
{
    Transaction tx(db);
    // The conference's divisions are deleted first, then the conference row.
    for (const char *table : {"Division", "Conferen"})
        db.exec(S("DELETE FROM \"") + S(table) + S("\" WHERE \"ScheduleType\" = ? AND \"ConferenceID\" = ?"),
                {scheduleType, conferenceId});
    tx.commit();
    db.touch(S("Division"));
    db.touch(S("Conferen"));
}

} // namespace gv
