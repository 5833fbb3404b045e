#pragma once

#include "scoring/outcome.h"

#include <QHash>
#include <QString>
#include <span>
#include <unordered_map>
#include <vector>

namespace gv {

struct ProgramState;

// What one calculation (a ranking, a recap, the season records of a list of
// players) decides games and picks from. The desktop fills it from its tables
// (snapshot_reader.h); anything else that keeps games, weeks, rules and picks
// can fill the plain ScoringData below itself and get the same numbers.

// One row of Weeks as scoring sees it.
struct SnapshotWeek {
    int week = 0;
    int tieBreaker = 0; // the tie-breaker game's number; 0 when none is set
    bool preseason = false;
};

// One stored pick, its PickTeam given as a code of the data's PickTexts. Whose
// pick it is is kept once per player (PickRun, ScoringSnapshot::picksOf), not
// per pick: the season of a large pool is millions of picks, read end to end
// at every calculation, and a narrower pick is that much less memory to walk.
struct SnapshotPick {
    int week = 0;
    int game = 0;
    int text = 0;
};

// Consecutive picks of one player in ScoringData::picks: those from `first`
// up to the next run's first (or the end).
struct PickRun {
    int playerId = 0;
    int first = 0;
};

// The texts picks name (team identifiers; the points of the tie-breaker pick,
// game 99), each kept once and known by a small integer code, so that a
// calculation compares picks by number and shares one string per team.
class PickTexts {
public:
    int code(const QString &text);
    // The same from UTF-8 as the store hands it over; short texts are looked
    // up without decoding them. Called for every pick read, so the common
    // case (a text met a moment ago) stays inline.
    int codeOfUtf8(const char *utf8, int bytes)
    {
        if (bytes < 0 || bytes > 7)
            return codeOfLongUtf8(utf8, bytes);
        // The length in the low byte, the bytes above it: 7 bytes at most,
        // read one by one (a call to copy so few costs more than the lookup).
        quint64 packed = quint64(bytes);
        for (int k = 0; k < bytes; ++k)
            packed |= quint64(static_cast<unsigned char>(utf8[k])) << (8 * (k + 1));
        const size_t slot = size_t((packed * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits));
        if (m_recentKey[slot] == packed)
            return m_recentCode[slot];
        return codeOfShortUtf8(utf8, bytes, packed, slot);
    }
    const QString &text(int code) const { return m_texts[size_t(code)]; }
    int count() const { return int(m_texts.size()); }

private:
    int codeOfLongUtf8(const char *utf8, int bytes);
    int codeOfShortUtf8(const char *utf8, int bytes, quint64 packed, size_t slot);

    std::vector<QString> m_texts;
    QHash<QString, int> m_codes;
    std::unordered_map<quint64, int> m_shortUtf8; // up to 7 bytes and their length -> code
    // The short texts met, by a hash of their bytes: a pool's picks name a
    // few dozen teams and tie-breaker points, so nearly every pick is found
    // here; the table is large enough for two of them rarely to share a slot.
    static constexpr int kRecentBits = 12;
    // ~0 has a length of 255: never a real key.
    std::vector<quint64> m_recentKey = std::vector<quint64>(size_t(1) << kRecentBits, ~quint64(0));
    std::vector<int> m_recentCode = std::vector<int>(size_t(1) << kRecentBits, 0);
};

// An empty list of picks with room for at least `count`. A large list (the
// season of a pool of thousands) is the room the last snapshot of this
// thread that was built from such a list left behind: memory that large is
// otherwise handed back to the system when dropped and comes back as fresh
// pages, faulted in and cleared one by one at every calculation. Only lists
// taken here are kept when their snapshot is dropped, one per thread.
std::vector<SnapshotPick> TakePickList(size_t count);

// Everything a calculation reads. Games and weeks may come in any order (the
// first row of a week, or of a week's game, counts, as a key lookup finds
// it). Picks may come in any order too; already grouped by player and in key
// order (week, game) within each player they are taken as they are.
struct ScoringData {
    PoolRules rules;
    std::vector<SnapshotWeek> weeks;
    std::vector<ScheduledGame> games;
    PickTexts texts;
    // Filled through addPick / addCodedPick only, which keep `runs` with it.
    std::vector<SnapshotPick> picks;
    std::vector<PickRun> runs;
    // Within every run each pick's key (week, game) is at least the one
    // before it; decided as picks are added, so that picks read already in
    // order need no second pass to find out.
    bool runsInKeyOrder = true;
    // `picks` came from TakePickList: its snapshot leaves it to the next.
    bool picksFromTakenList = false;

    void addPick(int playerId, int week, int game, const QString &pickTeam)
    {
        addCodedPick(playerId, week, game, texts.code(pickTeam));
    }
    // The same with the team already coded in `texts`. Called for every pick
    // read, so it stays inline.
    void addCodedPick(int playerId, int week, int game, int text)
    {
        if (runs.empty() || runs.back().playerId != playerId) {
            runs.push_back({playerId, int(picks.size())});
        } else {
            const SnapshotPick &last = picks.back();
            if (week < last.week || (week == last.week && game < last.game))
                runsInKeyOrder = false;
        }
        picks.push_back({week, game, text});
    }
};

// The data with every game decided once: the straight-up result, the winning
// pick under the pool's rules and the tie-breaker value. Built at the start of
// a calculation and dropped at its end; it follows no later change. The
// globals are not part of it: PickWinner through a snapshot still sets
// TieBreakerTotal at every call, so everything that depends on the order of
// the calls stays as it is.
class ScoringSnapshot {
public:
    explicit ScoringSnapshot(ScoringData data);
    ScoringSnapshot(const ScoringSnapshot &) = default;
    ScoringSnapshot(ScoringSnapshot &&) = default;
    ScoringSnapshot &operator=(const ScoringSnapshot &) = default;
    ScoringSnapshot &operator=(ScoringSnapshot &&) = default;
    // Leaves a list from TakePickList for the next one.
    ~ScoringSnapshot();

    const PoolRules &rules() const { return m_rules; }

    // Null when the game does not exist.
    const ScheduledGame *game(int week, int game) const;
    // The week's tie-breaker game number; 0 when none is set or the week is missing.
    int tieBreakerGame(int week) const;
    // True when the week exists and is a preseason week.
    bool isPreseasonWeek(int week) const;
    // The game numbers of the week in schedule order.
    std::vector<int> weekGames(int week) const;

    // The player's picks held by the snapshot, in key order (week, game).
    std::span<const SnapshotPick> picksOf(int playerId) const;
    // Of those, the ones of one week.
    std::span<const SnapshotPick> picksOf(int playerId, int week) const;
    const QString &pickTeam(const SnapshotPick &pick) const { return m_texts.text(pick.text); }
    // The points of a tie-breaker pick; throws UserError as TieBreakerPoints does.
    int tieBreakerPoints(const SnapshotPick &pick) const;

    // How the pick fares against its game's PickWinner, with PickWinner's
    // side effect on TieBreakerTotal; the same as
    // ClassifyPick(PickWinner(...), pickTeam).
    // Asked for each of millions of picks, so it stays inline.
    PickResult scorePick(ProgramState &globals, const SnapshotPick &pick) const
    {
        const Decided *d = find(pick.week, pick.game);
        if (!d)
            return PickResult::NoSuchGame;
        if (d->isTieBreaker)
            setTieBreakerTotal(globals, d->tieBreakerValue);
        if (d->everyPick != PickResult::Win)
            return d->everyPick;
        return pick.text == d->pickText ? PickResult::Win : PickResult::Loss;
    }

private:
    friend QString GameWinner(const ScoringSnapshot &snapshot, int week, int game);
    friend QString PickWinner(const ScoringSnapshot &snapshot, ProgramState &globals, int week, int game);

    struct Decided {
        ScheduledGame game;
        QString straightUp; // GameWinner
        QString pick;       // PickWinner
        // Every pick's result, or Win: the pick of the side with code
        // pickText wins and any other loses.
        PickResult everyPick = PickResult::NotPlayed;
        int pickText = -1;
        bool isTieBreaker = false;
        int tieBreakerValue = 0;
    };
    struct WeekInfo {
        int tieBreaker = 0;
        bool preseason = false;
        bool known = false; // a row of Weeks gave it
    };
    struct PlayerPicks {
        int first = 0;
        int count = 0;
    };
    // Weeks and games in this range are found by index; others by hash.
    static constexpr int kDirectWeeks = 128;
    static constexpr int kDirectGames = 128;
    static quint64 key(int week, int game) { return (quint64(quint32(week)) << 32) | quint32(game); }
    const Decided *find(int week, int game) const
    {
        if (week >= 0 && week < kDirectWeeks && game >= 0 && game < kDirectGames) {
            const int at = m_direct[size_t(week) * kDirectGames + size_t(game)];
            return at < 0 ? nullptr : &m_games[size_t(at)];
        }
        return findOther(week, game);
    }
    const Decided *findOther(int week, int game) const;
    // ProgramState is only declared here.
    static void setTieBreakerTotal(ProgramState &globals, int value);
    // Asked for every pick a season record counts: weeks in the direct range
    // are found by index; a missing week has no tie-breaker and is no preseason.
    WeekInfo weekInfo(int week) const;
    // Each player's picks together and in key order, with their ranges.
    void groupPicks(const std::vector<PickRun> &runs, bool runsInKeyOrder);

    PoolRules m_rules;
    PickTexts m_texts;
    std::vector<SnapshotPick> m_picks;
    bool m_keepsPickList = false;
    QHash<int, PlayerPicks> m_players;
    std::vector<Decided> m_games;
    std::vector<int> m_direct; // kDirectWeeks x kDirectGames -> position in m_games, or -1
    QHash<quint64, int> m_otherGames;
    std::vector<WeekInfo> m_directWeeks; // kDirectWeeks, by week
    QHash<int, WeekInfo> m_weeks;         // the other weeks
    std::vector<int> m_points; // per text code: its value as tie-breaker points
    std::vector<char> m_pointsValid;
};

// Of a player's picks in key order (picksOf), those of weeks `first` to
// `last`: one stretch of them, taken where it lies.
std::span<const SnapshotPick> PicksOfWeeks(std::span<const SnapshotPick> picks, int first, int last);
// Of one week's picks in key order, those of games `first` to `last`.
std::span<const SnapshotPick> PicksOfGames(std::span<const SnapshotPick> weekPicks, int first, int last);

// The same as GameWinner and PickWinner of outcome.h, decided from the snapshot.
QString GameWinner(const ScoringSnapshot &snapshot, int week, int game);
QString PickWinner(const ScoringSnapshot &snapshot, ProgramState &globals, int week, int game);

} // namespace gv
