#pragma once

#include "engine/record.h"
#include "support/test_env.h"

#include <QDateTime>

namespace gv::test {

inline QString S(const char *s)
{
    return QString::fromLatin1(s);
}

inline QDateTime at(int month, int day, int hour, int minute = 0, int year = 2026)
{
    return wallClock(QDate(year, month, day), QTime(hour, minute));
}

// A small league: schedule types NFL ("Pro") and NCAA ("College", nothing
// else), four NFL teams, weeks 1 to 3 of the NFL with two games in week 1,
// and the pool "Friday" on the NFL at week 1. Returns the pool's key.
inline int seedLeague(TestEnv &env)
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro")).scheduleType(S("NCAA"), S("College"));
    b.conference(S("NFL"), S("AFC"), S("American")).conference(S("NFL"), S("NFC"), S("National"));
    b.team(S("NFL"), S("CAP"), S("Capital"), S("Foxes"), S("East"), S("AFC"));
    b.team(S("NFL"), S("HAR"), S("Harbor"), S("Gulls"), S("East"), S("AFC"));
    b.team(S("NFL"), S("MET"), S("Metro"), S("Hawks"), S("West"), S("NFC"));
    b.team(S("NFL"), S("RIV"), S("River"), S("Bears"), S("West"), S("NFC"));
    b.week(S("NFL"), 1, S("Week 1")).week(S("NFL"), 2, S("Week 2")).week(S("NFL"), 3, S("Week 3"));
    b.game(S("NFL"), 1, 1, S("HAR"), S("MET"), at(9, 13, 13));
    b.game(S("NFL"), 1, 2, S("RIV"), S("CAP"), at(9, 13, 16, 25));
    return b.pool(S("Friday"), S("NFL"));
}

// Rows of a table as "field=value" texts, for comparing whole tables.
inline QStringList tableRows(Database &db, const QString &table, const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << S("ifnull(\"") + f + S("\", '')");
    Statement st = db.prepare(S("SELECT ") + quoted.join(S(" || '|' || ")) + S(" FROM \"") + table +
                              S("\" ORDER BY 1"));
    QStringList rows;
    while (st.step())
        rows << st.column(0).toString();
    return rows;
}

} // namespace gv::test
