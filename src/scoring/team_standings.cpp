#include "scoring/team_standings.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "engine/data_source.h"

#include <QHash>
#include <QSet>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

struct TeamTotals {
    int wins = 0;
    int losses = 0;
    int ties = 0;
    int pointsFor = 0;
    int pointsAgainst = 0;

    // One game seen from this team's side.
    void add(int own, int opponent)
    {
        pointsFor += own;
        pointsAgainst += opponent;
        if (own > opponent)
            ++wins;
        else if (own < opponent)
            ++losses;
        else if (own > 0 && opponent > 0)
            ++ties;
    }
};

using TeamKey = QPair<QString, QString>; // schedule type, TeamID

// Schedule type and week of every preseason week.
QSet<QPair<QString, int>> preseasonWeeks(Database &db)
{
    QSet<QPair<QString, int>> weeks;
    Statement st = db.prepare(S("SELECT \"ScheduleType\", \"Week\" FROM \"Weeks\" WHERE \"PreSeason\" <> 0"));
    while (st.step())
        weeks.insert({st.column(0).toString(), int(st.columnInt64(1))});
    return weeks;
}

// Adds up every team's totals over the games tblSchedule presents, in its order,
// without moving it.
QHash<TeamKey, TeamTotals> tallyGames(DataModule &dm, ProgressSink &progress)
{
    const QSet<QPair<QString, int>> preseason = preseasonWeeks(dm.db);
    QHash<TeamKey, TeamTotals> totals;
    dm.tblSchedule.scan([&](const Record &game, qint64) {
        const QString type = game.text(S("ScheduleType"));
        if (!preseason.contains({type, game.integer(S("Week"))})) {
            const int home = game.integer(S("ScoreHomeTeam"));
            const int away = game.integer(S("ScoreAwayTeam"));
            totals[{type, game.text(S("HomeTeam"))}].add(home, away);
            totals[{type, game.text(S("AwayTeam"))}].add(away, home);
        }
        progress.step();
        return true;
    });
    return totals;
}

// Writes the totals into every row tblTeams presents of the schedule type
// `onlyType`, or of every schedule type when `allTypes` is set.
void writeTeams(DataModule &dm, const QHash<TeamKey, TeamTotals> &totals, const QString &onlyType, bool allTypes)
{
    Cursor &teams = dm.tblTeams;
    DisabledSource quiet(dm.srcTeams);
    const qint64 mark = teams.bookmark();
    try {
        for (teams.first(); !teams.eof(); teams.next()) {
            const QString type = teams.text(S("ScheduleType"));
            if (!allTypes && type != onlyType)
                continue;
            const TeamTotals t = totals.value({type, teams.text(S("TeamID"))});
            teams.edit();
            teams.setField(S("Wins"), t.wins);
            teams.setField(S("Losses"), t.losses);
            teams.setField(S("Ties"), t.ties);
            teams.setField(S("PF"), t.pointsFor);
            teams.setField(S("PA"), t.pointsAgainst);
            teams.post();
        }
    } catch (...) {
        if (teams.isEditing())
            teams.cancel();
        throw;
    }
    if (mark > 0)
        teams.gotoBookmark(mark);
}

} // namespace

void RecalculateTeamStandings(DataModule &dm)
{
    const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
    dm.tblSchedule.checkBrowseMode(); // a score still being edited counts
    const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
    progress->setCaption(S("Gridvale - Recalculating Team Standings"));
    progress->setMaximum(dm.tblSchedule.recordCount());
    progress->setPosition(0);

    // The schedule cursor's range is its link to the current schedule type;
    // without it every game of every schedule type is presented.
    const bool allTypes = !dm.tblSchedule.hasRange();
    const QString linkedType = dm.tblScheduleType.text(S("ScheduleType"));
    const qint64 currentWeek = dm.tblWeeks.bookmark();

    const QHash<TeamKey, TeamTotals> totals = tallyGames(dm, *progress);
    {
        Transaction tx(dm.db);
        writeTeams(dm, totals, linkedType, allTypes);
        tx.commit();
    }

    if (currentWeek > 0 && dm.tblWeeks.bookmark() != currentWeek)
        dm.tblWeeks.gotoBookmark(currentWeek);
}

} // namespace gv
