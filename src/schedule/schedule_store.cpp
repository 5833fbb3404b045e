#include "schedule/schedule_store.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "schedule/league_guard.h"
#include "schedule/schedule_rows.h"
#include "ui/messages.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Shows the message of a refused post and puts the focus on the key field.
void refused(const StoreContext &ui, const EngineError &e, const QString &taken, const QString &required)
{
    if (e.kind() == ErrorKind::KeyViolation)
        ui.messages.error(ui.parent, taken);
    else if (e.kind() == ErrorKind::RequiredField)
        ui.messages.error(ui.parent, required);
    if (ui.focusKey)
        ui.focusKey();
}

// The week number of the stored row being edited.
int storedWeekNumber(Database &db, qint64 rowid)
{
    Statement st = db.prepare(S("SELECT \"Week\" FROM \"Weeks\" WHERE rowid = ?"));
    st.bind(1, rowid);
    return st.step() ? int(st.columnInt64(0)) : -1;
}

// Puts a row back into edit mode with the values the user had typed, after a
// transaction that had already posted it was rolled back.
void editAgain(Cursor &cursor, const Record &typed)
{
    cursor.edit();
    const FieldLayout &layout = typed.layout();
    for (int i = 0; i < layout.storedCount; ++i)
        cursor.setField(layout.fields[i].name, typed.value(i));
}

// Teams, weeks and games belong to a league: without one current, say so
// rather than report the row's key as missing.
bool noLeague(DataModule &dm, const StoreContext &ui)
{
    if (!CurrentLeague(dm).isEmpty())
        return false;
    ui.messages.error(ui.parent, kCreateLeagueFirst + QStringLiteral("."));
    if (ui.focusKey)
        ui.focusKey();
    return true;
}

// Why the teams of the current game cannot be stored; empty when they can.
QString teamsRefusal(DataModule &dm, const QString &league, int week, bool requireTeams)
{
    const Cursor &games = dm.tblSchedule;
    const QString away = games.text(S("AwayTeam"));
    const QString home = games.text(S("HomeTeam"));
    if (requireTeams && (away.isEmpty() || home.isEmpty()))
        return S("Error: Away Team and Home Team are required!");
    if (!games.isEditing())
        return QString(); // a stored game was checked when it was posted
    if (!away.isEmpty() && away == home)
        return S("Error: Away Team and Home Team must be two different teams!");
    const qint64 self = games.state() == CursorState::Edit ? games.bookmark() : -1;
    for (const QString &team : {away, home}) {
        if (team.isEmpty())
            continue;
        Statement st = dm.db.prepare(S("SELECT \"Game\" FROM \"Schedule\" WHERE \"ScheduleType\" = ? AND "
                                       "\"Week\" = ? AND rowid <> ? AND (\"AwayTeam\" = ? OR \"HomeTeam\" = ?) "
                                       "ORDER BY \"Game\" LIMIT 1"));
        st.bind(1, league);
        st.bind(2, week);
        st.bind(3, self);
        st.bind(4, team);
        st.bind(5, team);
        if (st.step())
            return S("Error: Team \"") + team + S("\" already plays in game ") +
                   QString::number(st.columnInt64(0)) + S(" of this week!");
    }
    return QString();
}

} // namespace

bool StoreWeek(DataModule &dm, const StoreContext &ui)
{
    Cursor &weeks = dm.tblWeeks;
    if (!weeks.isEditing())
        return true;
    if (noLeague(dm, ui))
        return false;
    const Record typed = weeks.record();
    const QString typedNumber = typed.text(S("Week"));
    const int oldNumber = weeks.state() == CursorState::Edit ? storedWeekNumber(dm.db, weeks.bookmark()) : -1;
    const bool renumbered = oldNumber >= 0 && !typed.isNull(S("Week")) && typed.integer(S("Week")) != oldNumber;
    try {
        Transaction tx(dm.db);
        weeks.post();
        if (renumbered)
            MoveWeekGames(dm.db, typed.text(S("ScheduleType")), oldNumber, typed.integer(S("Week")));
        tx.commit();
    } catch (const EngineError &e) {
        // The games could not move (another game holds a number in the new
        // week): the week was rolled back with them, so it is edited again.
        if (!weeks.isEditing())
            editAgain(weeks, typed);
        refused(ui, e, S("Error: Week \"") + typedNumber + S("\" already exists!"), S("Error: Week # is required!"));
        return false;
    }
    return true;
}

bool StoreGame(DataModule &dm, const StoreContext &ui, GameTeams teams, const std::function<void()> &focusTeams)
{
    if (dm.tblWeeks.isEditing())
        dm.tblWeeks.post();
    Cursor &games = dm.tblSchedule;
    const bool requireTeams = teams == GameTeams::Required;
    if (!games.isEditing() && (games.isEmpty() || !requireTeams))
        return true;
    if (noLeague(dm, ui))
        return false;
    const QString league = CurrentLeague(dm);
    const int week = dm.currentWeek();
    const QString refusal =
        teams == GameTeams::Unchecked ? QString() : teamsRefusal(dm, league, week, requireTeams);
    if (!refusal.isEmpty()) {
        ui.messages.error(ui.parent, refusal);
        if (focusTeams)
            focusTeams();
        return false;
    }
    if (!games.isEditing())
        return true;
    games.setField(S("ScheduleType"), league);
    games.setField(S("Week"), week);
    const QString typedNumber = games.text(S("Game"));
    try {
        games.post();
    } catch (const EngineError &e) {
        refused(ui, e, S("Error: Game \"") + typedNumber + S("\" is already being used!"), S("Error: Game# is required!"));
        return false;
    }
    if (WeekGameCount(dm.db, league, week) > kMaxGamesPerWeek) {
        ui.messages.error(ui.parent, S("Error: Only ") + QString::number(kMaxGamesPerWeek) +
                                         S(" games allowed per week!"));
        return false;
    }
    return true;
}

bool StoreTeam(DataModule &dm, const StoreContext &ui)
{
    Cursor &teams = dm.tblTeams;
    if (!teams.isEditing())
        return true;
    if (noLeague(dm, ui))
        return false;
    teams.setField(S("ScheduleType"), CurrentLeague(dm));
    const QString typedId = teams.text(S("TeamID"));
    try {
        teams.post();
    } catch (const EngineError &e) {
        refused(ui, e, S("Error: Team \"") + typedId + S("\" already exists!"), S("Error: Team ID is required!"));
        return false;
    }
    return true;
}

} // namespace gv
