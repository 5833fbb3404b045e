/*
 * Turns schedule records into the texts and colours of the team schedule window and its report.
 * BuildTeamSchedule reads team names with a query, groups the schedule's games by week, then walks
 * tblWeeks and makes one row per week of the schedule type, in scan order. GameResultText and
 * SpreadResultText give a score line for one side, and TeamEntryText gives the team combo caption
 * with its record. TeamScheduleCellColor keys on the words written here ("Bye", "at ", "Won ",
 * "Lost "), so changing those words changes the colours.
 */
#include "schedule/team_schedule_rows.h"

#include "data/captions.h"
#include "data/data_module.h"

#include <QHash>
#include <QLocale>
#include <QMap>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// "Won ", "Lost " or "Tied " for the chosen side, given which side came out ahead.
QString outcomeWord(int homeAhead, bool homeSide)
{
    // Zero means level, whether on the score or against the spread.
    if (homeAhead == 0)
        return S("Tied ");
    // The chosen side won when its side came out ahead: a home lead with the away side chosen
    // gives "Lost ".
    return (homeAhead > 0) == homeSide ? S("Won ") : S("Lost ");
}

QString scoresText(const Record &game, bool homeSide)
{
    const QString home = QString::number(game.integer(S("ScoreHomeTeam")));
    const QString away = QString::number(game.integer(S("ScoreAwayTeam")));
    // The chosen side's score comes first: a home win of 24 to 17 reads "17 - 24" for the away
    // team.
    return homeSide ? home + S(" - ") + away : away + S(" - ") + home;
}

bool unplayed(const Record &game)
{
    // A 0-0 score counts as not played, so it gets no result text.
    return game.integer(S("ScoreHomeTeam")) == 0 && game.integer(S("ScoreAwayTeam")) == 0;
}

int compare(double a, double b)
{
    // Takes doubles so that half-point spreads can be compared.
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

QString GameResultText(const Record &game, bool homeSide)
{
    if (unplayed(game))
        return QString();
    const int ahead = compare(game.integer(S("ScoreHomeTeam")), game.integer(S("ScoreAwayTeam")));
    return outcomeWord(ahead, homeSide) + scoresText(game, homeSide);
}

QString SpreadResultText(const Record &game, bool homeSide)
{
    if (unplayed(game))
        return QString();
    const double home = game.integer(S("ScoreHomeTeam"));
    const double away = game.integer(S("ScoreAwayTeam"));
    const double spread = game.number(S("Spread"));
    const bool homeFavoured = game.text(S("FavoredTeam")) == game.text(S("HomeTeam"));
    // The spread is added to the favourite's opponent. For example, with home 24, away 17, a
    // spread of 3.5 and the home team favoured, 24 is compared with 20.5, giving "Won 24 - 17" for
    // home and "Lost 17 - 24" for away. Any FavoredTeam other than the home team is treated as the
    // away team, and an exact push reads "Tied ".
    const int covered = homeFavoured ? compare(home, away + spread) : compare(home + spread, away);
    return outcomeWord(covered, homeSide) + scoresText(game, homeSide);
}

QString TeamEntryText(const Record &team)
{
    // Wins are right-aligned and losses left-aligned in two places: 5 wins, 3 losses and no ties
    // give " ( 5-3 )", and one tie gives " ( 5-3 -1 )".
    QString record = S(" (") + QString::asprintf("%2d", team.integer(S("Wins"))) + S("-") +
                     QString::asprintf("%-2d", team.integer(S("Losses")));
    const int ties = team.integer(S("Ties"));
    record += ties < 1 ? S(")") : S("-") + QString::asprintf("%-2d", ties) + S(")");
    // The record text is cut to its first 20 characters.
    return team.text(S("City")) + S(" ") + team.text(S("Mascott")) + record.left(20);
}

QList<TeamScheduleRow> BuildTeamSchedule(DataModule &dm, const QString &scheduleType, const QString &teamId)
{
    // Names of the teams of the schedule type.
    QHash<QString, QString> names;
    {
        Statement st = dm.db.prepare(
            S("SELECT \"TeamID\", \"City\", \"Mascott\" FROM \"Teams\" WHERE \"ScheduleType\" = ?"));
        st.bind(1, scheduleType);
        while (st.step())
            names.insert(st.column(0).toString(), st.column(1).toString() + S(" ") + st.column(2).toString());
    }
    // A team id with no name in the league gives a single space.
    auto nameOf = [&](const QString &id) { return names.value(id, S(" ")); };

    // The games 0 to 99 of every week, in game order.
    QMap<int, QList<Record>> games;
    dm.tblSchedule.scan([&](const Record &game, qint64) {
        // Only games numbered 0 to 99 of the schedule type are kept, and each week's list keeps
        // scan order.
        const int number = game.integer(S("Game"));
        if (game.text(S("ScheduleType")) == scheduleType && number >= 0 && number <= 99)
            games[game.integer(S("Week"))] << game;
        return true;
    });

    const QLocale locale;
    QList<TeamScheduleRow> rows;
    dm.tblWeeks.scan([&](const Record &week, qint64) {
        if (week.text(S("ScheduleType")) != scheduleType)
            return true;
        const QString preseason = week.boolean(S("PreSeason")) ? S(" (Pre Season)") : QString();
        // A week with no games gets an empty list here and becomes a Bye row.
        const QList<Record> &weekGames = games[week.integer(S("Week"))];
        TeamScheduleRow row;
        if (!weekGames.isEmpty()) {
            // By default the row shows the first game's date of the week, so a bye week still has
            // a date.
            const QDate first = weekGames.first().dateTime(S("DateTime")).date();
            if (first.isValid())
                row.date = locale.toString(first, S("ddd, MMM d"));
        }
        row.date += preseason;
        row.opponent = S("Bye");
        // If the team appears in more than one game of a week, the last one fills the row.
        for (const Record &game : weekGames) {
            const bool home = game.text(S("HomeTeam")) == teamId;
            const bool away = game.text(S("AwayTeam")) == teamId;
            if (!home && !away)
                continue;
            const QDateTime when = game.dateTime(S("DateTime"));
            // A game with an invalid time leaves only the preseason mark in the date.
            row.date = (when.isValid() ? GameTimeText(dm, when) : QString()) + preseason;
            row.opponent = home ? nameOf(game.text(S("AwayTeam"))) : S("at ") + nameOf(game.text(S("HomeTeam")));
            row.result = GameResultText(game, home);
            row.spread = SpreadResultText(game, home);
        }
        rows << row;
        return true;
    });
    return rows;
}

QColor TeamScheduleCellColor(const QString &text)
{
    // An empty colour means the default colour, and buildGrid sets no foreground for it.
    if (text == QLatin1String("Bye"))
        return QColor(128, 128, 128);
    if (text.startsWith(QLatin1String("at ")))
        return QColor(0, 128, 0);
    if (text.startsWith(QLatin1String("Lost ")))
        return QColor(Qt::red);
    if (text.startsWith(QLatin1String("Won ")))
        return QColor(Qt::blue);
    return QColor();
}

} // namespace gv
