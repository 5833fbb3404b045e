#include "scoring/scoring_snapshot.h"

#include "data/data_module.h"
#include "data/globals.h"

namespace gv {

ScoringSnapshot::ScoringSnapshot(DataModule &dm)
    : m_dm(dm), m_rules(PoolRules::current(dm))
{
    // Keys are unique, so one row per week and per game; should the store ever
    // hold two, the first in row order wins, as a key lookup would find it.
    Statement weeks = dm.db.prepare(QStringLiteral(
        "SELECT \"Week\", \"TieBreaker\", \"PreSeason\" FROM \"Weeks\" WHERE \"ScheduleType\" = ? ORDER BY rowid"));
    weeks.bind(1, m_rules.scheduleType);
    while (weeks.step()) {
        const int week = int(weeks.columnInt64(0));
        if (!m_weeks.contains(week))
            m_weeks.insert(week, WeekInfo{int(weeks.columnInt64(1)), weeks.columnInt64(2) != 0});
    }

    Statement games = dm.db.prepare(QStringLiteral(
        "SELECT \"Week\", \"Game\", \"HomeTeam\", \"AwayTeam\", \"ScoreHomeTeam\", \"ScoreAwayTeam\", "
        "\"FavoredTeam\", \"Spread\" FROM \"Schedule\" WHERE \"ScheduleType\" = ? ORDER BY rowid"));
    games.bind(1, m_rules.scheduleType);
    while (games.step()) {
        Decided d;
        d.game.week = int(games.columnInt64(0));
        d.game.game = int(games.columnInt64(1));
        const quint32 k = key(d.game.week, d.game.game);
        if (m_gameIndex.contains(k))
            continue;
        d.game.homeTeam = games.column(2).toString();
        d.game.awayTeam = games.column(3).toString();
        d.game.scoreHome = int(games.columnInt64(4));
        d.game.scoreAway = int(games.columnInt64(5));
        d.game.favoredTeam = games.column(6).toString();
        d.game.spread = games.column(7).toDouble();
        d.straightUp = straightUpOutcome(d.game);
        d.pick = pickOutcome(d.game, m_rules);
        const int tieBreaker = tieBreakerGame(d.game.week);
        d.isTieBreaker = tieBreaker > 0 && d.game.game == tieBreaker;
        d.tieBreakerValue = tieBreakerValue(d.game, m_rules);
        m_gameIndex.insert(k, int(m_games.size()));
        m_games.push_back(std::move(d));
    }
}

const ScoringSnapshot::Decided *ScoringSnapshot::find(int week, int game) const
{
    const auto it = m_gameIndex.constFind(key(week, game));
    return it == m_gameIndex.cend() ? nullptr : &m_games[size_t(*it)];
}

const ScheduledGame *ScoringSnapshot::game(int week, int game) const
{
    const Decided *d = find(week, game);
    return d ? &d->game : nullptr;
}

int ScoringSnapshot::tieBreakerGame(int week) const
{
    return m_weeks.value(week).tieBreaker;
}

bool ScoringSnapshot::isPreseasonWeek(int week) const
{
    return m_weeks.value(week).preseason;
}

QString GameWinner(const ScoringSnapshot &snapshot, int week, int game)
{
    const ScoringSnapshot::Decided *d = snapshot.find(week, game);
    return d ? d->straightUp : QString();
}

QString PickWinner(const ScoringSnapshot &snapshot, TMyGlobals &globals, int week, int game)
{
    const ScoringSnapshot::Decided *d = snapshot.find(week, game);
    if (!d)
        return QString();
    if (d->isTieBreaker)
        globals.TieBreakerTotal = d->tieBreakerValue;
    return d->pick;
}

} // namespace gv
