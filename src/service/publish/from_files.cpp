/*
 * Applies one uploaded file, of teams, schedule, scores or spreads, to a League, as all or
 * nothing. applyPublishedFile works on a copy and hands it to one apply function. Each apply
 * function parses the bytes with its format reader, collects the reader's line errors and merges
 * the rows into the copy. Any error at all is thrown as PublishFileError, sorted by line, and the
 * caller's league stays unchanged; only an error-free run is copied back. TeamNames resolves team
 * names from the league's current teams. Schedule lines may create weeks and games, while score
 * and spread lines only change games that already exist.
 */
#include "service/publish/from_files.h"

#include "formats/schedule_files.h"
#include "formats/table_files.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <utility>

namespace gv::service {

// The text from what() is always the same general message; the detail is carried in errors.
PublishFileError::PublishFileError(QList<LineError> lineErrors)
    : std::runtime_error("The file cannot be published.")
    , errors(std::move(lineErrors))
{
}

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A team as files name it: its id, or "City Mascot", in any case.
class TeamNames {
public:
    explicit TeamNames(const League &l)
    {
        for (const League::Team &t : l.teams) {
            // Each team can be found by its id or by "city mascott". Keys are lower-cased and have
            // their spaces collapsed, so "Rivertown  Owls" and "rivertown owls" resolve alike. If
            // two teams share a key, the one inserted later wins.
            m_names.insert(t.id.toLower(), t.id);
            m_names.insert(QStringList{t.city, t.mascott}.join(QLatin1Char(' ')).simplified().toLower(), t.id);
        }
    }
    // An unknown name gives an empty string, which is what callers test for.
    QString resolve(const QString &name) const { return m_names.value(name.simplified().toLower()); }

private:
    QHash<QString, QString> m_names;
};

League::Game *findGame(League &l, const GameRef &ref, const TeamNames &teams)
{
    // A game number of 0 means the reference names the game by its teams, so the names are
    // resolved only in that case.
    const QString away = ref.game == 0 ? teams.resolve(ref.away) : QString();
    const QString home = ref.game == 0 ? teams.resolve(ref.home) : QString();
    for (League::Game &g : l.games) {
        if (g.week != ref.week)
            continue;
        // When the away name does not resolve, the team form matches no game at all.
        if (ref.game != 0 ? g.game == ref.game : (!away.isEmpty() && g.awayTeam == away && g.homeTeam == home))
            return &g;
    }
    return nullptr;
}

QString gameText(const GameRef &ref)
{
    return ref.game != 0 ? S("week %1 has no game %2").arg(ref.week).arg(ref.game)
                         : S("week %1 has no game %2 at %3").arg(ref.week).arg(ref.away, ref.home);
}

void applyTeams(League &l, const QByteArray &bytes, QList<LineError> &errors)
{
    const ImportFile<TeamLine> file = readTeamsCsv(bytes);
    errors += file.errors;
    // A conference or division not yet known is added with its id also used as its name. Divisions
    // are matched on the pair of conference and id, so the same division id under two conferences
    // becomes two divisions.
    for (const TeamLine &t : file.rows) {
        if (!t.conference.isEmpty()
            && std::none_of(l.conferences.begin(), l.conferences.end(),
                            [&](const League::Conference &c) { return c.id == t.conference; }))
            l.conferences.append({t.conference, t.conference});
        if (!t.division.isEmpty()
            && std::none_of(l.divisions.begin(), l.divisions.end(), [&](const League::Division &d) {
                   return d.id == t.division && d.conferenceId == t.conference;
               }))
            l.divisions.append({t.conference, t.division, t.division});
        // An existing team is updated in place. A new one is appended first and then filled in
        // through the last element.
        auto it = std::find_if(l.teams.begin(), l.teams.end(), [&](const League::Team &x) { return x.id == t.teamId; });
        if (it == l.teams.end()) {
            l.teams.append(League::Team{});
            it = l.teams.end() - 1;
            it->id = t.teamId;
        }
        it->city = t.city;
        it->mascott = t.mascot;
        it->conferenceId = t.conference;
        it->divisionId = t.division;
    }
}

void applySchedule(League &l, const QByteArray &bytes, QList<LineError> &errors)
{
    // Treated as iCalendar when the trimmed, upper-cased start reads BEGIN:VCALENDAR, or when the
    // marker appears within the first 32 raw bytes, behind leading bytes that trimming leaves.
    // Anything else is read as CSV.
    const bool ics = bytes.trimmed().left(15).toUpper().startsWith("BEGIN:VCALENDAR")
                     || bytes.left(32).contains("BEGIN:VCALENDAR");
    const ScheduleFile file = ics ? readScheduleIcs(bytes) : readScheduleCsv(bytes);
    errors += file.errors;
    // Built from the league's current teams, so a schedule can only name teams that are already
    // published.
    const TeamNames teams(l);
    for (const ScheduleLine &s : file.games) {
        const QString away = teams.resolve(s.away);
        const QString home = teams.resolve(s.home);
        if (away.isEmpty() || home.isEmpty()) {
            errors.append({s.line, S("unknown team \"%1\"").arg(away.isEmpty() ? s.away : s.home)});
            continue;
        }
        if (away == home) {
            errors.append({s.line, S("a team cannot play itself")});
            continue;
        }
        QString favorite;
        // A spread with no favourite is allowed only when it is 0 or less. Such a line keeps
        // favorite empty, and the spread is stored as 0 below.
        if (s.hasSpread && s.favorite.isEmpty() && s.spread > 0) {
            errors.append({s.line, S("a spread needs its favourite")});
            continue;
        }
        if (s.hasSpread && !s.favorite.isEmpty()) {
            favorite = teams.resolve(s.favorite);
            if (favorite != away && favorite != home) {
                errors.append({s.line, S("the favourite \"%1\" plays in neither side of the game").arg(s.favorite)});
                continue;
            }
        }
        // A week that does not exist yet is created with only its number set.
        auto week = std::find_if(l.weeks.begin(), l.weeks.end(), [&](const League::Week &w) { return w.week == s.week; });
        if (week == l.weeks.end()) {
            League::Week w;
            w.week = s.week;
            l.weeks.append(w);
            week = l.weeks.end() - 1;
        }
        if (!s.weekName.isEmpty())
            week->name = s.weekName;
        // A later line for the same week that also carries the flag replaces the tie-breaker game.
        if (s.tieBreaker)
            week->tieBreaker = s.game;
        auto game = std::find_if(l.games.begin(), l.games.end(),
                                 [&](const League::Game &g) { return g.week == s.week && g.game == s.game; });
        // Games are keyed by week and number, so uploading the file again overwrites the game
        // rather than duplicating it.
        if (game == l.games.end()) {
            l.games.append(League::Game{});
            game = l.games.end() - 1;
            game->week = s.week;
            game->game = s.game;
        }
        // The reader's kick-off is the Eastern wall clock.
        game->kickoff = s.kickoff.isValid()
                            ? PublishedStore::utcFromEastern(QDateTime(s.kickoff.date(), s.kickoff.time()))
                            : QDateTime();
        game->awayTeam = away;
        game->homeTeam = home;
        // Spreads and scores change only when the line carries them, so a schedule file without
        // them keeps the values already stored.
        if (s.hasSpread) {
            game->favoredTeam = favorite;
            game->spread = favorite.isEmpty() ? 0.0 : s.spread;
        }
        if (s.hasScores) {
            game->scoreAway = s.awayScore;
            game->scoreHome = s.homeScore;
        }
    }
    // Sorting puts appended weeks and games into the same order that the database reader produces.
    std::sort(l.weeks.begin(), l.weeks.end(), [](const League::Week &a, const League::Week &b) { return a.week < b.week; });
    std::sort(l.games.begin(), l.games.end(), [](const League::Game &a, const League::Game &b) {
        return std::pair(a.week, a.game) < std::pair(b.week, b.game);
    });
}

// Each line of a file of game lines with the league's game it names; a line
// naming no game of the league is an error.
template <class Line>
void applyGameLines(League &l, const ImportFile<Line> &file, QList<LineError> &errors,
                    const std::function<void(const Line &, League::Game &, const TeamNames &)> &apply)
{
    // The reader's parse errors come first; lines that name no game are added after them.
    errors += file.errors;
    const TeamNames teams(l);
    for (const Line &line : file.rows) {
        if (League::Game *g = findGame(l, line.ref, teams))
            apply(line, *g, teams);
        else
            errors.append({line.line, gameText(line.ref)});
    }
}

void applyScores(League &l, const QByteArray &bytes, QList<LineError> &errors)
{
    applyGameLines<ScoreLine>(l, readScoresCsv(bytes), errors,
                              [](const ScoreLine &s, League::Game &g, const TeamNames &) {
                                  g.scoreAway = s.awayScore;
                                  g.scoreHome = s.homeScore;
                              });
}

void applySpreads(League &l, const QByteArray &bytes, QList<LineError> &errors)
{
    applyGameLines<SpreadLine>(l, readSpreadsCsv(bytes), errors,
                               [&errors](const SpreadLine &s, League::Game &g, const TeamNames &teams) {
                                   // An empty favourite clears the game's favourite and sets its
                                   // spread to 0. The errors list is the same list that
                                   // applyGameLines fills.
                                   const QString favorite = s.favorite.isEmpty() ? QString() : teams.resolve(s.favorite);
                                   if (!s.favorite.isEmpty() && favorite != g.awayTeam && favorite != g.homeTeam) {
                                       errors.append({s.line, S("the favourite \"%1\" plays in neither side of the game")
                                                                  .arg(s.favorite)});
                                       return;
                                   }
                                   g.favoredTeam = favorite;
                                   g.spread = favorite.isEmpty() ? 0.0 : s.spread;
                               });
}

} // namespace

void applyPublishedFile(League &league, PublishedFile kind, const QByteArray &bytes)
{
    // Working on a copy leaves the caller's league untouched if an error is thrown.
    League l = league;
    QList<LineError> errors;
    switch (kind) {
    case PublishedFile::Teams:
        applyTeams(l, bytes, errors);
        break;
    case PublishedFile::Schedule:
        applySchedule(l, bytes, errors);
        break;
    case PublishedFile::Scores:
        applyScores(l, bytes, errors);
        break;
    case PublishedFile::Spreads:
        applySpreads(l, bytes, errors);
        break;
    }
    if (!errors.isEmpty()) {
        // Parse errors and apply errors were added in separate passes, so sorting interleaves them
        // by line. A stable sort keeps several errors on the same line in the order they were
        // found.
        std::stable_sort(errors.begin(), errors.end(), [](const LineError &a, const LineError &b) { return a.line < b.line; });
        throw PublishFileError(errors);
    }
    // Reached only when no line had an error.
    league = l;
}

} // namespace gv::service
