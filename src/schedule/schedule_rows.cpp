/*
 * Helpers the schedule windows share: the current league read from tblScheduleType, the week
 * cursor put into insert mode on the next week, and one week's games counted, moved or deleted by
 * SQL on the Schedule table, each SQL write followed by db.touch on that table.
 */
#include "schedule/schedule_rows.h"

#include "data/data_module.h"
#include "engine/cursor.h"
#include "engine/database.h"

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString CurrentLeague(const DataModule &dm)
{
    // A closed schedule type table gives an empty string, which reads the same as no league.
    return dm.tblScheduleType.isOpen() ? dm.tblScheduleType.text(S("ScheduleType")) : QString();
}

int WeekGameCount(Database &db, const QString &scheduleType, int week)
{
    Statement st = db.prepare(S("SELECT count(*) FROM \"Schedule\" WHERE \"ScheduleType\" = ? AND \"Week\" = ?"));
    st.bind(1, scheduleType);
    st.bind(2, week);
    // count(*) always yields one row, so the result of step is not checked.
    st.step();
    return int(st.columnInt64(0));
}

LastGame GoToLastGame(Cursor &schedule)
{
    LastGame last;
    if (schedule.last()) {
        last.number = schedule.integer(S("Game"));
        last.when = schedule.dateTime(S("DateTime"));
    }
    return last;
}

void InsertNextWeek(DataModule &dm)
{
    Cursor &weeks = dm.tblWeeks;
    // The cursor moves to its last row before the insert; weeks 1 to 5 give 6, an empty cursor
    // gives 1.
    const int next = (weeks.last() ? weeks.integer(S("Week")) : 0) + 1;
    weeks.insert();
    weeks.setField(S("ScheduleType"), CurrentLeague(dm));
    weeks.setField(S("Week"), next);
    weeks.setField(S("WeekName"), S("Week ") + QString::number(next));
}

void MoveWeekGames(Database &db, const QString &scheduleType, int from, int to)
{
    // The values follow the placeholders: new week, schedule type, old week.
    db.exec(S("UPDATE \"Schedule\" SET \"Week\" = ? WHERE \"ScheduleType\" = ? AND \"Week\" = ?"),
            {to, scheduleType, from});
    db.touch(S("Schedule"));
}

void DeleteWeekGames(Database &db, const QString &scheduleType, int week)
{
    db.exec(S("DELETE FROM \"Schedule\" WHERE \"ScheduleType\" = ? AND \"Week\" = ?"), {scheduleType, week});
    db.touch(S("Schedule"));
}

} // namespace gv
