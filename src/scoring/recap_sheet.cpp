/*
 * Builds the weekly recap sheet, a grid of text rows: header rows describing each game of the
 * week, one row for each player shown, then standing ranks and the chosen order. Columns 0 to 6
 * hold the labels and player totals, and the week's k-th game sits in column 7 + k; RecapSheet's
 * helpers give the remaining column positions. CalculateRecapStandings reads a snapshot spanning
 * the season and the week, builds the header from it and the week's pick counts, adds the player
 * rows under a progress window and ranks them; RecapFromSnapshot does the same from data already
 * read. Scoring writes shared ProgramState totals that each player row reads back.
 */
#include "scoring/recap_sheet.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "data/program_state.h"
#include "data/schema.h"
#include "scoring/outcome.h"
#include "scoring/recap_sort.h"
#include "scoring/scoring_snapshot.h"
#include "scoring/season_record.h"
#include "scoring/shown_numbers.h"
#include "scoring/snapshot_reader.h"

namespace gv {

namespace {

QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString trimmedLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

// The week's record "%2d-%2d", or "%2d-%2d-%2d" with ties; empty when nothing counted.
QString weekRecordText(int wins, int losses, int ties)
{
    if (wins == 0 && losses == 0 && ties == 0)
        return QString();
    // Each number is right-aligned to a width of 2: 9 wins and 6 losses give " 9- 6"; ties add a
    // third field only when there are any.
    QString text = QStringLiteral("%1-%2").arg(wins, 2).arg(losses, 2);
    if (ties > 0)
        text += QStringLiteral("-%1").arg(ties, 2);
    return text;
}

} // namespace

// Linear search; the column is 7 plus the game's position, the same offset BuildRecapHeader uses,
// and a game not among the columns gives -1.
int RecapSheet::columnOfGame(int game) const
{
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].game == game)
            return 7 + int(k);
    }
    return -1;
}

int RecapSheet::playerCount() const
{
    // Counts the rows after the header, but reports 0 when the first player row has an empty
    // alias, as the blank row rankAndOrder adds to a sheet without players has.
    const int n = int(rows.size()) - kFirstPlayerRow;
    return n > 0 && !cell(kFirstPlayerRow, 0).isEmpty() ? n : 0;
}

QString RecapSheet::cell(int row, int column) const
{
    if (row < 0 || size_t(row) >= rows.size())
        return QString();
    // An out-of-range row gives an empty text, and value() gives an empty text for a column
    // outside the row.
    return rows[size_t(row)].value(column);
}

WeekPickCounts WeekPickCounts::read(DataModule &dm, const QString &scheduleType, int week)
{
    WeekPickCounts counts;
    // The query filters only by schedule type and week, counting the rows of each game and picked
    // text.
    Statement st = dm.db.prepare(QStringLiteral(
        "SELECT \"Game\", \"PickTeam\", COUNT(*) FROM \"Picks\" WHERE \"ScheduleType\" = ? AND \"Week\" = ? "
        "GROUP BY \"Game\", \"PickTeam\""));
    st.bind(1, scheduleType);
    st.bind(2, week);
    while (st.step())
        counts.add(int(st.columnInt64(0)), st.column(1).toString(), int(st.columnInt64(2)));
    return counts;
}

void WeekPickCounts::add(int game, const QString &team, int count)
{
    // Counts accumulate, so a repeated game and team pair adds up; m_rows[game] totals a game's
    // picks over all teams.
    m_counts[{game, team}] += count;
    m_rows[game] += count;
}

QString PickShareText(const QString &team, const QString &mark, int count, int players)
{
    if (players < 1)
        return padText(team, 4);
    // Trailing spaces of the team and leading spaces of the mark are stripped before they are
    // joined. Example: team "NE", mark "*", 3 of 4 players gives "NE*", a space, roundedPercent(3,
    // 4) and "%".
    return trimmedRight(team) + trimmedLeft(mark) + QLatin1Char(' ') +
           QString::number(roundedPercent(count, players)) + QLatin1Char('%');
}

QStringList EmptyRecapRow(const RecapSheet &sheet)
{
    return QStringList(sheet.columnCount(), QString());
}

void BuildRecapHeader(RecapSheet &sheet, const ScoringSnapshot &snapshot, ProgramState &globals, int week,
                      const std::vector<int> &gameNumbers, const WeekPickCounts &counts)
{
    const PoolRules &rules = snapshot.rules();
    // The pick count of game 1 serves as the player count, the divisor of every share on the
    // sheet.
    const int players = counts.rowsOf(1);
    const int tieBreaker = snapshot.tieBreakerGame(week);

    sheet.games = int(gameNumbers.size());
    sheet.hasTieBreaker = false;
    sheet.columns.clear();
    // Resets the sheet to its header rows, each as wide as columnCount() reports once games has
    // been set above.
    sheet.rows.assign(RecapSheet::kFirstPlayerRow, EmptyRecapRow(sheet));

    for (size_t k = 0; k < gameNumbers.size(); ++k) {
        const int number = gameNumbers[k];
        const ScheduledGame *g = snapshot.game(week, number);
        if (!g)
            continue; // read in the same calculation, so always there
        const int column = 7 + int(k);
        const bool isTieBreaker = tieBreaker > 0 && number == tieBreaker;
        if (isTieBreaker)
            sheet.hasTieBreaker = true;

        const QString tb = isTieBreaker ? kTieBreakerMark : QString();
        QString awayMark = tb;
        QString homeMark = tb;
        // Only a positive spread adds the favourite mark "*", after any tie-breaker mark: on the
        // away team when it is the named favourite, otherwise on the home team.
        if (rules.useSpreads && g->spread > 0) {
            if (g->favoredTeam == g->awayTeam)
                awayMark = tb + QLatin1Char('*');
            else
                homeMark = tb + QLatin1Char('*');
        }
        sheet.rows[0][column] = PickShareText(g->awayTeam, awayMark, counts.count(number, g->awayTeam), players);
        sheet.rows[1][column] = PickShareText(g->homeTeam, homeMark, counts.count(number, g->homeTeam), players);
        if (rules.useSpreads && g->spread > 0)
            sheet.rows[2][column] = oneDecimalText(g->spread);

        RecapGame info;
        info.game = number;
        info.pickWinner = pickOutcome(*g, rules);
        const QString straightUp = GameWinner(snapshot, week, number);
        // A game the straight-up result calls unplayed leaves score, winning team and winning pick
        // blank; its pickWinner is still stored with the column.
        info.played = straightUp != kOutcomeNotPlayed;
        if (info.played) {
            sheet.rows[3][column] = QStringLiteral("%1 - %2").arg(g->scoreAway, 2).arg(g->scoreHome, 2);
            sheet.rows[4][column] = straightUp;
            // Deciding the game here through PickWinner may set TieBreakerTotal when this is the
            // week's tie-breaker game, before any player row is built.
            sheet.rows[5][column] = PickWinner(snapshot, globals, week, number);
        }
        sheet.columns.push_back(info);
    }

    QStringList &r3 = sheet.rows[3];
    QStringList &r4 = sheet.rows[4];
    QStringList &r5 = sheet.rows[5];
    r5[0] = QStringLiteral("Player");
    r4[1] = QStringLiteral("Current");
    r5[1] = QStringLiteral("Record");
    r4[2] = QStringLiteral("Current");
    r5[2] = QStringLiteral("Standing");
    r4[3] = QStringLiteral("Season");
    r5[3] = QStringLiteral("Points");
    r4[4] = QStringLiteral("Season");
    r5[4] = QStringLiteral("Record");
    r4[5] = QStringLiteral("Season");
    r5[5] = QStringLiteral("Standing");
    r3[6] = QStringLiteral("Score:");
    r4[6] = QStringLiteral("Winning Team:");
    r5[6] = QStringLiteral("Winning Pick:");
    // The points header appears only when one of the week's games is the tie-breaker game.
    if (sheet.hasTieBreaker) {
        r4[sheet.pointsColumn()] = QStringLiteral("Current");
        r5[sheet.pointsColumn()] = QStringLiteral("Points") + kTieBreakerMark;
    }
}

QStringList RecapPlayerRow(const RecapSheet &sheet, const PoolMember &player, std::span<const SnapshotPick> picks,
                           const ScoringSnapshot &snapshot, ProgramState &globals, bool includePreseason)
{
    QStringList row = EmptyRecapRow(sheet);
    const QString zero = QStringLiteral("0");
    row[0] = player.alias;

    // A player shown without picks still gets season figures; the week columns read 0 and the week
    // record stays empty.
    if (picks.empty()) {
        // The season record is computed before the cells that read PlayerTotalTBPoints,
        // PlayerPossibleTBPoints and PlayerTotalWins.
        row[4] = PlayerSeasonRecord(snapshot, globals, player.playerId, includePreseason);
        row[3] = QString::number(globals.PlayerTotalTBPoints - globals.PlayerPossibleTBPoints);
        row[5] = row[sheet.pointsColumn()] = row[sheet.weekDifferenceColumn()] = row[sheet.weekWinsColumn()] = zero;
        row[sheet.seasonWinsColumn()] = QString::number(globals.PlayerTotalWins);
        return row;
    }

    // Preset to 0 so a player without a tie-breaker pick still shows numbers in these columns.
    for (int c : {3, 4, 5, sheet.pointsColumn(), sheet.weekDifferenceColumn(), sheet.weekWinsColumn(),
                  sheet.seasonWinsColumn()})
        row[c] = zero;
    PickTally tally;
    for (const SnapshotPick &pick : picks) {
        const QString &pickTeam = snapshot.pickTeam(pick);
        if (pick.game == kTieBreakerGame) {
            row[sheet.pointsColumn()] = pickTeam;
            // Uses TieBreakerTotal as it stands before this pick is scored. Example: 45 points
            // against an actual 41 shows 4.
            row[sheet.weekDifferenceColumn()] =
                QString::number(snapshot.tieBreakerPoints(pick) - globals.TieBreakerTotal);
        } else {
            // A pick of a game no longer in the week has no column to go in.
            const int column = sheet.columnOfGame(pick.game);
            if (column >= 0)
                row[column] = pickTeam;
        }
        // A pick without a column is still scored into the week's tally.
        tally.count(snapshot.scorePick(globals, pick));
    }
    row[1] = weekRecordText(tally.wins, tally.losses, tally.ties);
    // As in the no-picks case, the season record runs before the cells that read the season totals
    // from the globals.
    row[4] = PlayerSeasonRecord(snapshot, globals, player.playerId, includePreseason);
    row[3] = QString::number(globals.PlayerTotalTBPoints - globals.PlayerPossibleTBPoints);
    row[sheet.weekWinsColumn()] = QString::number(tally.wins);
    row[sheet.seasonWinsColumn()] = QString::number(globals.PlayerTotalWins);
    return row;
}

namespace {

// The player rows of the sheet, after its header.
void addPlayerRows(RecapSheet &sheet, const ScoringSnapshot &snapshot, const QList<PoolMember> &members,
                   ProgramState &globals, const RecapOptions &options, const std::function<void()> &visited)
{
    for (const PoolMember &m : members) {
        if (!m.inactive) {
            const std::span<const SnapshotPick> weekPicks =
                PicksOfGames(snapshot.picksOf(m.playerId, options.week), 0, 99);
            // A player without picks this week is shown only when showAbsentPlayers is set; an
            // inactive player never is, yet still steps the progress.
            if (!weekPicks.empty() || options.showAbsentPlayers)
                sheet.rows.push_back(
                    RecapPlayerRow(sheet, m, weekPicks, snapshot, globals, options.includePreseason));
        }
        if (visited)
            visited();
    }
}

// Season and week standings, then the chosen order; a sheet without players
// keeps one empty player row.
void rankAndOrder(RecapSheet &sheet, const RankingRules &rankingRules, RecapSort sort)
{
    if (sheet.rows.size() > size_t(RecapSheet::kFirstPlayerRow)) {
        // Season sort and ranks come first, then the week's, so afterwards the rows stand in week
        // order; the switch re-sorts only for Alias or Season. The last argument of each rank call
        // matches the Standing header columns 5 and 2.
        SortRecapRows(sheet, sheet.seasonWinsColumn(), 3, rankingRules);
        RankRecapRows(sheet, sheet.seasonWinsColumn(), 3, 5);
        SortRecapRows(sheet, sheet.weekWinsColumn(), sheet.weekDifferenceColumn(), rankingRules);
        RankRecapRows(sheet, sheet.weekWinsColumn(), sheet.weekDifferenceColumn(), 2);
        switch (sort) {
        case RecapSort::Alias:
            SortRecapByAlias(sheet);
            break;
        case RecapSort::Week:
            break;
        case RecapSort::Season:
            SortRecapRows(sheet, sheet.seasonWinsColumn(), 3, rankingRules);
            break;
        }
    } else {
        // Without players one blank row keeps the grid's shape, and playerCount reports 0 for it.
        sheet.rows.push_back(EmptyRecapRow(sheet));
    }
}

} // namespace

RecapSheet RecapFromSnapshot(const ScoringSnapshot &snapshot, const QList<PoolMember> &members,
                             const WeekPickCounts &counts, const RankingRules &rankingRules, ProgramState &globals,
                             const RecapOptions &options, const std::function<void()> &visited)
{
    RecapSheet sheet;
    BuildRecapHeader(sheet, snapshot, globals, options.week, snapshot.weekGames(options.week), counts);
    addPlayerRows(sheet, snapshot, members, globals, options, visited);
    rankAndOrder(sheet, rankingRules, options.sort);
    return sheet;
}

RecapSheet CalculateRecapStandings(DataModule &dm, ProgramState &globals, const RecapOptions &options)
{
    // The members' picks of the season (for their records) and of the week.
    PickScope scope;
    scope.poolId = dm.currentPoolId();
    // Widens the weeks to at least 0 to 99 so the season records are complete even when the
    // requested week lies outside that range.
    scope.firstWeek = std::min(0, options.week);
    scope.lastWeek = std::max(99, options.week);
    const ScoringSnapshot snapshot = ReadScoringSnapshot(dm, scope);
    const RankingRules rankingRules = RankingRules::current(dm);
    RecapSheet sheet;
    // The header is built before the busy cursor and progress window appear; only the player rows
    // are built under them.
    BuildRecapHeader(sheet, snapshot, globals, options.week, snapshot.weekGames(options.week),
                     WeekPickCounts::read(dm, snapshot.rules().scheduleType, options.week));
    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
        progress->setCaption(QStringLiteral("Gridvale - Calculating Standings"));
        const QList<PoolMember> members = PoolMembersByAlias(dm, dm.currentPoolId());
        progress->setMaximum(int(members.size()));
        progress->setPosition(0);
        // Steps once for every member, inactive ones included, matching the maximum set from the
        // full member list.
        addPlayerRows(sheet, snapshot, members, globals, options, [&] { progress->step(); });
    }
    rankAndOrder(sheet, rankingRules, options.sort);
    return sheet;
}

} // namespace gv
