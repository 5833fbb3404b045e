/*
 * Builds a team standings table from the Teams rows of a schedule type. BuildStandings turns each
 * row into display cells plus sort keys, sorts them by conference, division, percentage and points
 * against, and inserts an empty row between groups. The optional groups list gets one entry per
 * returned row. StandingsGroupName gives the heading for one group. BuildStandingsText and
 * BuildStandingsCsv render the same rows as fixed-width lines or as trimmed cells; the text form
 * relies on the header row coming first and on the empty separator rows.
 */
#include "scoring/standings_list.h"

#include "data/data_module.h"
#include "scoring/exchange_order.h"
#include "scoring/shown_numbers.h"

#include <utility>

namespace gv {

namespace {

// One work entry: the texts shown and what the sort compares.
struct WorkEntry {
    QStringList cells; // team, wins, losses, ties, percentage, PF, PA
    QString conference;
    QString division;
    // This is an integer from thousandthsOf, so the sort compares the same rounded value the Pct.
    // cell shows rather than a double.
    qint64 thousandths = 0; // the percentage as shown, in thousandths
    int pointsAgainst = 0;
};

// Entry j belongs before entry i (and the two change places when met): by
// conference, then division (text order), then the higher percentage, then
// the larger points against. Equal entries never change places.
bool goesBefore(const WorkEntry &j, const WorkEntry &i)
{
    // i is compared against j, so a positive result means i's conference sorts after j's and j
    // goes first: j in "AA" goes before i in "AB".
    const int conference = QString::compare(i.conference, j.conference, Qt::CaseSensitive);
    if (conference != 0)
        return conference > 0;
    const int division = QString::compare(i.division, j.division, Qt::CaseSensitive);
    if (division != 0)
        return division > 0;
    // Higher percentage first: j at 750 goes before i at 500.
    if (i.thousandths != j.thousandths)
        return i.thousandths < j.thousandths;
    // At equal percentage, the larger points against goes first.
    return i.pointsAgainst < j.pointsAgainst;
}

qint64 thousandthsOf(int wins, int played)
{
    // Rounds half up to thousandths: 2 wins of 3 games gives (4000 + 3) / 6 = 667. A team with no
    // games gets 0.
    return played > 0 ? (2 * qint64(wins) * 1000 + played) / (2 * qint64(played)) : 0;
}

} // namespace

QList<TeamStandingRow> TeamStandingRows(DataModule &dm, const QString &scheduleType)
{
    Statement st = dm.db.prepare(QStringLiteral(
        "SELECT \"City\", \"Mascott\", \"ConferenceID\", \"DivisionID\", \"Wins\", \"Losses\", \"Ties\", \"PF\", \"PA\" "
        "FROM \"Teams\" WHERE \"ScheduleType\" = ? ORDER BY \"TeamID\", rowid"));
    st.bind(1, scheduleType);
    QList<TeamStandingRow> teams;
    while (st.step()) {
        TeamStandingRow t;
        t.city = st.column(0).toString();
        t.mascott = st.column(1).toString();
        t.conferenceId = st.column(2).toString();
        t.divisionId = st.column(3).toString();
        t.wins = int(st.columnInt64(4));
        t.losses = int(st.columnInt64(5));
        t.ties = int(st.columnInt64(6));
        t.pointsFor = int(st.columnInt64(7));
        t.pointsAgainst = int(st.columnInt64(8));
        teams.append(t);
    }
    return teams;
}

QString WinningPercentage(int wins, int losses, int ties)
{
    const int played = wins + losses + ties;
    // A team with no games shows "0.000" instead of calling ratioText with a zero divisor.
    return played > 0 ? ratioText(wins, played, 3) : QStringLiteral("0.000");
}

QList<QStringList> BuildStandings(const QList<TeamStandingRow> &teams, QList<QPair<QString, QString>> *groups)
{
    std::vector<WorkEntry> work;
    work.reserve(size_t(teams.size()));
    for (const TeamStandingRow &t : teams) {
        WorkEntry e;
        e.cells = {t.city + QLatin1Char(' ') + t.mascott, QString::number(t.wins), QString::number(t.losses),
                   QString::number(t.ties), WinningPercentage(t.wins, t.losses, t.ties),
                   QString::number(t.pointsFor), QString::number(t.pointsAgainst)};
        e.conference = t.conferenceId;
        e.division = t.divisionId;
        e.thousandths = thousandthsOf(t.wins, t.wins + t.losses + t.ties);
        e.pointsAgainst = t.pointsAgainst;
        work.push_back(std::move(e));
    }

    const size_t n = work.size();
    // n is taken before the sort. ApplyOrder rearranges work into the order that
    // ExchangeOrderOfKeys computes from goesBefore.
    ApplyOrder(work, ExchangeOrderOfKeys(work, goesBefore, [](const WorkEntry &) { return false; }));

    QList<QStringList> rows{{QStringLiteral("Team"), QStringLiteral("Wins"), QStringLiteral("Losses"),
                             QStringLiteral("Ties"), QStringLiteral("Pct."), QStringLiteral("PF"), QStringLiteral("PA")}};
    if (groups) {
        groups->clear();
        // groups gets an empty pair for the header row, then one entry for each separator and each
        // team, so groups->at(r) describes rows[r].
        groups->append(QPair<QString, QString>());
    }
    for (size_t k = 0; k < n; ++k) {
        // A change of conference or division after the first entry starts a new group, separated
        // by a row of seven empty cells.
        if (k > 0 && (work[k].conference != work[k - 1].conference || work[k].division != work[k - 1].division)) {
            rows << QStringList(7, QString());
            if (groups)
                groups->append(QPair<QString, QString>());
        }
        rows << work[k].cells;
        if (groups)
            groups->append(qMakePair(work[k].conference, work[k].division));
    }
    return rows;
}

QString StandingsGroupName(DataModule &dm, const QString &scheduleType, const QString &conferenceId,
                           const QString &divisionId)
{
    // With no conference and no division there is nothing to look up, so the heading is empty.
    if (conferenceId.isEmpty() && divisionId.isEmpty())
        return QString();
    const auto lookUp = [&](const char *sql, const QStringList &keys, const QString &fallback) {
        Statement st = dm.db.prepare(QString::fromLatin1(sql));
        for (int i = 0; i < keys.size(); ++i)
            st.bind(i + 1, keys[i]);
        const QString name = st.step() ? st.column(0).toString() : QString();
        // A missing row or an empty stored name falls back to the ID itself.
        return name.isEmpty() ? fallback : name;
    };
    const QString conference =
        lookUp("SELECT \"Conference_Name\" FROM \"Conferen\" WHERE \"ScheduleType\" = ? AND \"ConferenceID\" = ?",
               {scheduleType, conferenceId}, conferenceId);
    const QString division = lookUp("SELECT \"Description\" FROM \"Division\" WHERE \"ScheduleType\" = ? AND "
                                    "\"ConferenceID\" = ? AND \"DivisionID\" = ?",
                                    {scheduleType, conferenceId, divisionId}, divisionId);
    // conference is empty only when conferenceId is, because its lookup falls back to the ID; then
    // the division is shown alone.
    if (conference.isEmpty())
        return division;
    if (division.isEmpty())
        return conference;
    return conference + QStringLiteral(" - ") + division;
}

QStringList BuildStandingsText(const QString &leagueName, const QList<QStringList> &display)
{
    QStringList lines{leagueName + QStringLiteral(" Standings"), QString()};
    for (qsizetype r = 0; r < display.size(); ++r) {
        const QStringList &row = display[r];
        // The rule goes after row 0, the header. Its 78 dashes match the 30-character team column
        // plus six 8-character columns.
        if (r == 1)
            lines << QString(30 + 6 * 8, QLatin1Char('-'));
        // A row whose cells are all empty is a group separator and prints as an empty line.
        if (row.join(QString()).isEmpty()) {
            lines << QString(); // between two divisions
            continue;
        }
        // The team name is padded to 30 characters; a longer name is kept whole, which pushes that
        // line's numbers to the right.
        QString line = padText(row.value(0), 30);
        for (int c = 1; c < 7; ++c)
            line += row.value(c).rightJustified(8, QLatin1Char(' '));
        lines << line;
    }
    return lines;
}

QList<QStringList> BuildStandingsCsv(const QList<QStringList> &display)
{
    QList<QStringList> rows;
    for (const QStringList &row : display) {
        QStringList cells;
        // Each row gets exactly seven cells: value() gives an empty cell where a row is shorter,
        // and trimming drops any padding.
        for (int c = 0; c < 7; ++c)
            cells << row.value(c).trimmed();
        rows << cells;
    }
    return rows;
}

} // namespace gv
