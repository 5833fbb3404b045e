/*
 * Builds and serves the read-only scoring snapshot. The constructor takes a ScoringData apart: it
 * indexes weeks and games (flat tables for numbers below 128, hashes above), decides each game's
 * outcome once, reads each pick text as tie-breaker points once, and groups picks per player in
 * key order. The lookups read only those tables. PickTexts turns texts into dense integer codes,
 * and TakePickList together with the destructor reuses one large pick list per thread.
 */
#include "scoring/scoring_snapshot.h"

#include "data/program_state.h"
#include "engine/errors.h"

#include <algorithm>

namespace gv {

// Codes are handed out as 0, 1, 2, ..., so each code is also an index into m_texts and into the
// per-code tables.
int PickTexts::code(const QString &text)
{
    const auto it = m_codes.constFind(text);
    if (it != m_codes.cend())
        return *it;
    const int c = int(m_texts.size());
    m_texts.push_back(text);
    m_codes.insert(text, c);
    return c;
}

int PickTexts::codeOfLongUtf8(const char *utf8, int bytes)
{
    return code(QString::fromUtf8(utf8, bytes));
}

// The packed key holds the length and all the bytes, so identical byte strings always get the same
// code. The recent slot is overwritten here, evicting whatever key held it.
int PickTexts::codeOfShortUtf8(const char *utf8, int bytes, quint64 packed, size_t slot)
{
    int c = 0;
    const auto it = m_shortUtf8.find(packed);
    if (it != m_shortUtf8.end()) {
        c = it->second;
    } else {
        // Bytes that decode to the same text share its code.
        c = code(QString::fromUtf8(utf8, bytes));
        m_shortUtf8.emplace(packed, c);
    }
    m_recentKey[slot] = packed;
    m_recentCode[slot] = c;
    return c;
}

namespace {

// Lists from this many picks on are kept: under it the allocator keeps
// freed memory for the next list by itself.
constexpr size_t kKeptPickList = (size_t(32) << 20) / sizeof(SnapshotPick);

// The kept list of this thread; empty (no room) when none.
std::vector<SnapshotPick> &keptPickList()
{
    // One list per thread, so a thread only reuses room that it left itself.
    thread_local std::vector<SnapshotPick> kept;
    return kept;
}

bool isKeptSize(size_t capacity)
{
    return capacity >= kKeptPickList;
}

} // namespace

std::vector<SnapshotPick> TakePickList(size_t count)
{
    std::vector<SnapshotPick> list;
    std::vector<SnapshotPick> &kept = keptPickList();
    // The kept list is handed over only when it has enough room; otherwise a fresh list is made
    // and the kept one stays for a later request.
    if (kept.capacity() >= count)
        list.swap(kept);
    list.clear();
    list.reserve(count);
    return list;
}

ScoringSnapshot::~ScoringSnapshot()
{
    // Only the largest list is kept; a copied snapshot's list is its own.
    if (!m_keepsPickList || !isKeptSize(m_picks.capacity()))
        return;
    std::vector<SnapshotPick> &kept = keptPickList();
    if (m_picks.capacity() > kept.capacity()) {
        m_picks.clear();
        // The swap leaves the smaller old buffer in m_picks, which is then freed along with the
        // snapshot.
        kept.swap(m_picks);
    }
}

ScoringSnapshot::ScoringSnapshot(ScoringData data)
    : m_rules(std::move(data.rules)), m_texts(std::move(data.texts)), m_picks(std::move(data.picks)),
      m_keepsPickList(data.picksFromTakenList), m_direct(size_t(kDirectWeeks) * kDirectGames, -1),
      m_directWeeks(size_t(kDirectWeeks))
{
    // The `known` flag and the contains check both keep the first row of a week and ignore later
    // duplicates.
    for (const SnapshotWeek &w : data.weeks) {
        if (w.week >= 0 && w.week < kDirectWeeks) {
            WeekInfo &slot = m_directWeeks[size_t(w.week)];
            if (!slot.known)
                slot = WeekInfo{w.tieBreaker, w.preseason, true};
        } else if (!m_weeks.contains(w.week)) {
            m_weeks.insert(w.week, WeekInfo{w.tieBreaker, w.preseason, true});
        }
    }

    m_games.reserve(data.games.size());
    for (ScheduledGame &g : data.games) {
        const bool direct = g.week >= 0 && g.week < kDirectWeeks && g.game >= 0 && g.game < kDirectGames;
        int *slot = direct ? &m_direct[size_t(g.week) * kDirectGames + size_t(g.game)] : nullptr;
        // A repeated (week, game) row is skipped, so the first row read decides the game.
        if (direct ? *slot >= 0 : m_otherGames.contains(key(g.week, g.game)))
            continue;
        Decided d;
        d.straightUp = straightUpOutcome(g);
        d.pick = pickOutcome(g, m_rules);
        // The classification of every pick of the game, worked out once.
        if (d.pick.isEmpty()) {
            d.everyPick = PickResult::NoSuchGame;
        } else if (d.pick == kOutcomeNotPlayed) {
            d.everyPick = PickResult::NotPlayed;
        } else if (d.pick == kOutcomeTie) {
            d.everyPick = PickResult::Tie;
        } else {
            d.everyPick = PickResult::Win;
            d.pickText = m_texts.code(d.pick);
        }
        // This reads the week tables, which is why the weeks loop has to run first.
        const int tieBreaker = tieBreakerGame(g.week);
        d.isTieBreaker = tieBreaker > 0 && g.game == tieBreaker;
        d.tieBreakerValue = tieBreakerValue(g, m_rules);
        d.game = std::move(g);
        if (direct)
            *slot = int(m_games.size());
        else
            m_otherGames.insert(key(d.game.week, d.game.game), int(m_games.size()));
        m_games.push_back(std::move(d));
    }

    // The texts as tie-breaker points, read once each.
    m_points.assign(size_t(m_texts.count()), 0);
    m_pointsValid.assign(size_t(m_texts.count()), 0);
    for (int c = 0; c < m_texts.count(); ++c) {
        // A text that does not parse stays marked invalid, and tieBreakerPoints then takes the
        // slow path.
        if (const std::optional<int> points = ParseTieBreakerPoints(m_texts.text(c))) {
            m_points[size_t(c)] = *points;
            m_pointsValid[size_t(c)] = 1;
        }
    }

    groupPicks(data.runs, data.runsInKeyOrder);
    // A reader may have reserved room for more picks than came (a kept list
    // keeps its room for the next calculation).
    if (m_picks.capacity() > 2 * m_picks.size() + 4096 && !(m_keepsPickList && isKeptSize(m_picks.capacity())))
        m_picks.shrink_to_fit();
}

void ScoringSnapshot::groupPicks(const std::vector<PickRun> &runs, bool runsInKeyOrder)
{
    const size_t n = m_picks.size();
    const auto runEnd = [&](size_t r) { return r + 1 < runs.size() ? runs[r + 1].first : int(n); };

    // Read in key order, each player's picks are one run already.
    if (runsInKeyOrder) {
        m_players.reserve(qsizetype(runs.size()));
        bool grouped = true;
        // The fast path holds only if no player has two runs; a repeated id stops the loop and the
        // partial map is cleared.
        for (size_t r = 0; r < runs.size() && grouped; ++r) {
            grouped = !m_players.contains(runs[r].playerId);
            m_players.insert(runs[r].playerId, PlayerPicks{runs[r].first, runEnd(r) - runs[r].first});
        }
        if (grouped)
            return;
        m_players.clear();
    }

    // Otherwise (read in storage order, say) each player's picks are brought
    // together keeping their order, then put in key order; equal keys keep
    // the order they came in.
    const auto keyOrder = [](const SnapshotPick &a, const SnapshotPick &b) {
        return a.week != b.week ? a.week < b.week : a.game < b.game;
    };
    const auto putInKeyOrder = [&](std::vector<SnapshotPick>::iterator begin,
                                   std::vector<SnapshotPick>::iterator end) {
        if (!std::is_sorted(begin, end, keyOrder))
            std::stable_sort(begin, end, keyOrder);
    };
    int low = 0, high = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        low = r == 0 ? runs[r].playerId : std::min(low, runs[r].playerId);
        high = r == 0 ? runs[r].playerId : std::max(high, runs[r].playerId);
    }
    const qint64 span = qint64(high) - low + 1;
    // Counting by id is used while the id range stays within 4n + 4096 entries, so the start table
    // stays in proportion to the picks.
    if (span <= qint64(n) * 4 + 4096) {
        // Player keys close together: each player's stretch is counted out
        // first, then every run is copied into its player's stretch.
        std::vector<int> start(size_t(span) + 1, 0);
        for (size_t r = 0; r < runs.size(); ++r)
            start[size_t(runs[r].playerId - low) + 1] += runEnd(r) - runs[r].first;
        for (size_t id = 1; id < start.size(); ++id)
            start[id] += start[id - 1];
        // Runs are copied in arrival order, so the later stable_sort keeps equal keys in the order
        // they came.
        std::vector<int> next(start.begin(), start.end() - 1);
        std::vector<SnapshotPick> byPlayer(n);
        for (size_t r = 0; r < runs.size(); ++r) {
            int &at = next[size_t(runs[r].playerId - low)];
            for (int k = runs[r].first; k < runEnd(r); ++k)
                byPlayer[size_t(at++)] = m_picks[size_t(k)];
        }
        m_picks = std::move(byPlayer);
        for (size_t id = 0; id + 1 < start.size(); ++id) {
            // An id with no picks gets no entry, so picksOf returns an empty span for it.
            if (start[id] == start[id + 1])
                continue;
            putInKeyOrder(m_picks.begin() + start[id], m_picks.begin() + start[id + 1]);
            m_players.insert(int(low + qint64(id)), PlayerPicks{start[id], start[id + 1] - start[id]});
        }
        return;
    }

    // Player keys far apart: each pick is sorted paired with its player.
    struct Owned {
        int playerId;
        SnapshotPick pick;
    };
    std::vector<Owned> owned;
    owned.reserve(n);
    for (size_t r = 0; r < runs.size(); ++r) {
        for (int k = runs[r].first; k < runEnd(r); ++k)
            owned.push_back({runs[r].playerId, m_picks[size_t(k)]});
    }
    // Sorting by (player, key) puts each player's picks together in key order in one pass; being
    // stable, it keeps equal keys in arrival order.
    std::stable_sort(owned.begin(), owned.end(), [&](const Owned &a, const Owned &b) {
        return a.playerId != b.playerId ? a.playerId < b.playerId : keyOrder(a.pick, b.pick);
    });
    for (size_t k = 0; k < n; ++k)
        m_picks[k] = owned[k].pick;
    for (size_t first = 0; first < n;) {
        size_t k = first + 1;
        while (k < n && owned[k].playerId == owned[first].playerId)
            ++k;
        m_players.insert(owned[first].playerId, PlayerPicks{int(first), int(k - first)});
        first = k;
    }
}

const ScoringSnapshot::Decided *ScoringSnapshot::findOther(int week, int game) const
{
    const auto it = m_otherGames.constFind(key(week, game));
    return it == m_otherGames.cend() ? nullptr : &m_games[size_t(*it)];
}

void ScoringSnapshot::setTieBreakerTotal(ProgramState &globals, int value)
{
    // Defined out of line because the header only declares ProgramState.
    globals.TieBreakerTotal = value;
}

const ScheduledGame *ScoringSnapshot::game(int week, int game) const
{
    const Decided *d = find(week, game);
    return d ? &d->game : nullptr;
}

ScoringSnapshot::WeekInfo ScoringSnapshot::weekInfo(int week) const
{
    if (week >= 0 && week < kDirectWeeks)
        return m_directWeeks[size_t(week)];
    // value() gives a default WeekInfo for a missing week: no tie-breaker and no preseason.
    return m_weeks.value(week);
}

int ScoringSnapshot::tieBreakerGame(int week) const
{
    return weekInfo(week).tieBreaker;
}

bool ScoringSnapshot::isPreseasonWeek(int week) const
{
    return weekInfo(week).preseason;
}

// Scans every game and returns the week's numbers in ascending order.
std::vector<int> ScoringSnapshot::weekGames(int week) const
{
    std::vector<int> games;
    for (const Decided &d : m_games) {
        if (d.game.week == week)
            games.push_back(d.game.game);
    }
    std::sort(games.begin(), games.end());
    return games;
}

std::span<const SnapshotPick> ScoringSnapshot::picksOf(int playerId) const
{
    const auto it = m_players.constFind(playerId);
    if (it == m_players.cend())
        return {};
    // The span points into m_picks, so it is valid only while this snapshot exists.
    return std::span<const SnapshotPick>(m_picks).subspan(size_t(it->first), size_t(it->count));
}

std::span<const SnapshotPick> ScoringSnapshot::picksOf(int playerId, int week) const
{
    const std::span<const SnapshotPick> all = picksOf(playerId);
    // Binary search works because groupPicks left every player's picks sorted by week and then by
    // game.
    const auto first = std::lower_bound(all.begin(), all.end(), week,
                                        [](const SnapshotPick &p, int w) { return p.week < w; });
    const auto last = std::upper_bound(first, all.end(), week,
                                       [](int w, const SnapshotPick &p) { return w < p.week; });
    return all.subspan(size_t(first - all.begin()), size_t(last - first));
}

namespace {

template <typename Key>
std::span<const SnapshotPick> stretch(std::span<const SnapshotPick> picks, int first, int last, Key key)
{
    // Needs picks sorted on the key. Example: weeks 1, 1, 2, 3, 5 with first 2 and last 4 give the
    // stretch 2, 3.
    const auto from = std::partition_point(picks.begin(), picks.end(),
                                           [&](const SnapshotPick &p) { return key(p) < first; });
    const auto to = std::partition_point(from, picks.end(), [&](const SnapshotPick &p) { return key(p) <= last; });
    return picks.subspan(size_t(from - picks.begin()), size_t(to - from));
}

} // namespace

std::span<const SnapshotPick> PicksOfWeeks(std::span<const SnapshotPick> picks, int first, int last)
{
    return stretch(picks, first, last, [](const SnapshotPick &p) { return p.week; });
}

std::span<const SnapshotPick> PicksOfGames(std::span<const SnapshotPick> weekPicks, int first, int last)
{
    return stretch(weekPicks, first, last, [](const SnapshotPick &p) { return p.game; });
}

int ScoringSnapshot::tieBreakerPoints(const SnapshotPick &pick) const
{
    if (!m_pointsValid[size_t(pick.text)])
        return TieBreakerPoints(pickTeam(pick)); // throws the error shown to the user
    return m_points[size_t(pick.text)];
}

QString GameWinner(const ScoringSnapshot &snapshot, int week, int game)
{
    const ScoringSnapshot::Decided *d = snapshot.find(week, game);
    return d ? d->straightUp : QString();
}

QString PickWinner(const ScoringSnapshot &snapshot, ProgramState &globals, int week, int game)
{
    const ScoringSnapshot::Decided *d = snapshot.find(week, game);
    if (!d)
        return QString();
    // As in scorePick, TieBreakerTotal is set at every call for the tie-breaker game; a missing
    // game leaves it untouched and returns an empty text.
    if (d->isTieBreaker)
        globals.TieBreakerTotal = d->tieBreakerValue;
    return d->pick;
}

} // namespace gv
