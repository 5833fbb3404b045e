#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace gv {

class DataModule;

// One team's totals as the standings list reads them from Teams.
struct TeamStandingRow {
    QString city;
    QString mascott;
    QString conferenceId;
    QString divisionId;
    int wins = 0;
    int losses = 0;
    int ties = 0;
    int pointsFor = 0;
    int pointsAgainst = 0;
};

// The teams of one schedule type in key order (TeamID). Reads the store; no
// cursor moves.
QList<TeamStandingRow> TeamStandingRows(DataModule &dm, const QString &scheduleType);

// "0.625": wins over games played with three decimals (half away from zero);
// "0.000" for a team that has not played.
QString WinningPercentage(int wins, int losses, int ties);

// BuildStandings: the display list. Row 0 holds the headings "Team", "Wins",
// "Losses", "Ties", "Pct.", "PF", "PA"; then one row per team ("City Mascott",
// wins, losses, ties, percentage, PF, PA) grouped by conference and division
// (text order, an empty one first), best percentage first and, at equal
// percentages, the larger points against first; an empty row separates two
// divisions. The order is that of an exchange procedure (exchange_order.h).
// `groups`, when given, receives the conference and division IDs of each
// display row (empty for the heading row and the rows between divisions).
QList<QStringList> BuildStandings(const QList<TeamStandingRow> &teams,
                                  QList<QPair<QString, QString>> *groups = nullptr);

// The heading of a conference and division of a schedule type as the window
// shows it: "American Conference - East" (their names, or their IDs where a
// name is missing); empty when the team has neither.
QString StandingsGroupName(DataModule &dm, const QString &scheduleType, const QString &conferenceId,
                           const QString &divisionId);

// The standings' text export (without the HTML wrapping): the league's name
// + " Standings", an empty line, the heading row, a rule line, then one line
// per display row, an empty line where divisions change. The team is padded
// to 30 characters, every figure right-aligned in 8.
QStringList BuildStandingsText(const QString &leagueName, const QList<QStringList> &display);

// The rows of the CSV export: the display rows of the text export, the
// heading row first, a record of empty fields between two divisions.
QList<QStringList> BuildStandingsCsv(const QList<QStringList> &display);

} // namespace gv
