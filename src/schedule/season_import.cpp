/*
 * Builds an ImportPlan for one league from a schedule (CSV or iCalendar), teams, scores or spreads
 * file without changing the tables itself: the league row is planned first, then each file line is
 * checked against the stored rows and either reported as a bad line or noted with the change it
 * makes. Only new or changed rows get a step, a captured call to writeRow run later against a
 * Database. TeamIndex and the stored-game map let lines name teams and games by identifier or by
 * name, and teams created by the plan are added to the index at once so later lines find them.
 * Imports that write scores set afterWrites to rebuild every league's team records.
 */
#include "schedule/season_import.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "formats/schedule_files.h"
#include "formats/table_files.h"
#include "scoring/team_standings.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Table names passed to readRow, compareRow and the write steps.
const QString kSchType = S("SchType");
const QString kTeams = S("Teams");
const QString kWeeks = S("Weeks");
const QString kSchedule = S("Schedule");
const QString kConferen = S("Conferen");
const QString kDivision = S("Division");

// The league's teams, those stored and those the plan adds, found by
// identifier or by "City Mascot" (any case).
class TeamIndex {
public:
    // Loads every stored team of the league; add later extends the index with teams the plan
    // creates.
    TeamIndex(Database &db, const QString &league)
    {
        Statement st = db.prepare(S("SELECT \"TeamID\", \"City\", \"Mascott\" FROM \"Teams\" WHERE \"ScheduleType\" = ?"));
        st.bind(1, league);
        while (st.step())
            add(st.column(0).toString(), st.column(1).toString(), st.column(2).toString());
    }

    void add(const QString &id, const QString &city, const QString &mascot)
    {
        m_ids.insert(id);
        m_byLowerId.insert(id.toLower(), id);
        // The name key is "City Mascot" trimmed and lowered, for example "Tampa Bay" and "Owls"
        // give "tampa bay owls"; with no mascot it is the city alone, and a later team with the
        // same key replaces the earlier one.
        m_byName.insert(QString(city + QLatin1Char(' ') + mascot).trimmed().toLower(), id);
    }

    // The identifier the text names; empty when no team matches.
    QString resolve(const QString &text) const
    {
        // Tried in order: exact identifier, identifier in any case after trimming, then the name
        // with inner spaces collapsed; " owls " is looked up as "owls".
        if (m_ids.contains(text))
            return text;
        const QString lower = text.trimmed().toLower();
        if (m_byLowerId.contains(lower))
            return m_byLowerId.value(lower);
        return m_byName.value(lower.simplified());
    }

    // Exact, case-sensitive identifiers only.
    bool taken(const QString &id) const { return m_ids.contains(id); }

private:
    QSet<QString> m_ids;
    QHash<QString, QString> m_byLowerId;
    QHash<QString, QString> m_byName;
};

// A stored game's place within one league: its week and game number.
struct GameKey {
    int week = 0;
    int game = 0;
    bool operator==(const GameKey &o) const { return week == o.week && game == o.game; }
};
size_t qHash(const GameKey &k, size_t seed = 0)
{
    // Week 3 game 12 hashes as 3012; equal keys always give equal hashes.
    return ::qHash(k.week * 1000 + k.game, seed);
}

struct StoredGame {
    QString away;
    QString home;
};

QHash<GameKey, StoredGame> storedGames(Database &db, const QString &league)
{
    // Every stored game of the league, with its away and home team identifiers.
    QHash<GameKey, StoredGame> out;
    Statement st = db.prepare(
        S("SELECT \"Week\", \"Game\", \"AwayTeam\", \"HomeTeam\" FROM \"Schedule\" WHERE \"ScheduleType\" = ?"));
    st.bind(1, league);
    while (st.step())
        out.insert({int(st.columnInt64(0)), int(st.columnInt64(1))},
                   {st.column(2).toString(), st.column(3).toString()});
    return out;
}

void step(ImportPlan &plan, const QString &table, const QVariantMap &key, const QVariantMap &fields)
{
    // table, key and fields are captured by value, so the step can run after the plan is built.
    plan.addStep([table, key, fields](Database &db) { writeRow(db, table, key, fields); });
}

// Notes and writes a row, by how it compares with what is stored.
void upsert(ImportPlan &plan, Database &db, const QString &table, const QVariantMap &key, const QVariantMap &fields,
            const QString &text)
{
    // Every row is noted, unchanged ones included; only a new or changed row gets a write step.
    const ImportPlan::Change change = compareRow(db, table, key, fields);
    plan.note(change, text);
    if (change != ImportPlan::Change::Unchanged)
        step(plan, table, key, fields);
}

void planLeague(ImportPlan &plan, Database &db, const SeasonImportOptions &o)
{
    // The key is checked trimmed, so "  NFL " counts as 3 characters; the UserError ends planning
    // before any file is read.
    if (o.league.trimmed().isEmpty() || o.league.trimmed().size() > 10)
        throw UserError(S("A league key of 1 to 10 characters is required."));
    const QVariantMap key{{S("ScheduleType"), o.league.trimmed()}};
    // An existing league is neither noted nor written.
    if (!readRow(db, kSchType, key, {S("ScheduleType")}).isEmpty())
        return;
    // A blank description falls back to the trimmed key; a non-blank one is kept untrimmed.
    const QString description = o.leagueDescription.trimmed().isEmpty() ? o.league.trimmed() : o.leagueDescription;
    plan.note(ImportPlan::Change::Added, S("league %1 (%2)").arg(o.league.trimmed(), description));
    step(plan, kSchType, key, {{S("Description"), description}});
}

// A new team for a name no team matches: "City Mascot" gives the city and the
// mascot and an identifier from the mascot's first letters; a short single
// word is taken as the identifier itself.
void planNewTeam(ImportPlan &plan, TeamIndex &teams, const QString &league, const QString &name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '));
    QString city, mascot, base;
    // The length check counts the untrimmed name: "Owls" gives identifier "OWLS", city "Owls" and
    // no mascot.
    if (words.size() == 1 && name.size() <= 4) {
        base = name.trimmed().toUpper();
        city = name.trimmed();
    } else {
        // "Tampa Bay Owls" gives mascot "Owls", city "Tampa Bay" and base "OWL"; a single long
        // word such as "Panthers" becomes the mascot with an empty city and base "PAN".
        mascot = words.last();
        city = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
        for (const QChar c : mascot) {
            if (c.isLetterOrNumber() && base.size() < 3)
                base += c.toUpper();
        }
        // A mascot with no letters or digits, such as "!!", gets base "T".
        if (base.isEmpty())
            base = S("T");
    }
    // Identifiers hold 4 characters: a number replaces the end of the base,
    // as many characters as it needs (OWL, OWL2, ..., OWL9, OW10, ...).
    QString id = base.left(4);
    for (int n = 2; teams.taken(id); ++n) {
        const QString number = QString::number(n);
        id = base.left(qMax(0, 4 - int(number.size()))) + number;
    }
    // Registered at once, so the next new team cannot take this identifier and later lines resolve
    // this name.
    teams.add(id, city, mascot);
    plan.note(ImportPlan::Change::Added, S("team %1 (%2)").arg(id, name.simplified()));
    step(plan, kTeams, {{S("ScheduleType"), league}, {S("TeamID"), id}},
         {{S("City"), city}, {S("Mascott"), mascot}});
}

QString gameText(int week, int game)
{
    return S("week %1 game %2").arg(week).arg(game);
}

void planSchedule(ImportPlan &plan, Database &db, const ScheduleFile &file, const SeasonImportOptions &o)
{
    const QString league = o.league.trimmed();
    // The reader's own line errors come first in the plan.
    for (const LineError &e : file.errors)
        plan.badLine(e.line, e.reason);
    TeamIndex teams(db, league);
    const QHash<GameKey, StoredGame> stored = storedGames(db, league);

    // Names no team matches, in file order; created first when asked for.
    for (const ScheduleLine &g : file.games) {
        for (const QString &name : {g.away, g.home}) {
            // Duplicates are skipped by exact text only.
            if (teams.resolve(name).isEmpty() && !plan.unknownTeams.contains(name))
                plan.unknownTeams << name;
        }
    }
    if (o.createTeams) {
        for (const QString &name : plan.unknownTeams) {
            // Checked again because a team created for an earlier name may already match this one,
            // for example "owls" after "Owls".
            if (teams.resolve(name).isEmpty())
                planNewTeam(plan, teams, league, name);
        }
    }

    // Per week: the name the file gives, its tie-breaker game, and the game numbers stored or
    // accepted so far.
    struct WeekInfo {
        QString name;
        int tieBreaker = 0;
        QSet<int> games;
    };
    QMap<int, WeekInfo> weeks;
    // Seeded with the stored games, so the 16-game limit counts them together with the file's.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        weeks[it.key().week].games.insert(it.key().game);
    QSet<int> touched;
    bool scores = false;

    for (const ScheduleLine &g : file.games) {
        const QString away = teams.resolve(g.away);
        const QString home = teams.resolve(g.home);
        if (away.isEmpty() || home.isEmpty()) {
            plan.badLine(g.line, S("unknown team \"%1\"").arg(away.isEmpty() ? g.away : g.home));
            continue;
        }
        if (away == home) {
            plan.badLine(g.line, S("a team cannot play itself"));
            continue;
        }
        QString favorite;
        // A positive spread without a favourite is refused; zero or less without one is stored as
        // no favourite with spread 0.
        if (g.hasSpread && g.favorite.isEmpty() && g.spread > 0) {
            plan.badLine(g.line, S("a spread needs its favourite"));
            continue;
        }
        if (g.hasSpread && !g.favorite.isEmpty()) {
            favorite = teams.resolve(g.favorite);
            // An unknown favourite resolves to empty, which matches neither team and so is refused
            // too.
            if (favorite != away && favorite != home) {
                plan.badLine(g.line, S("the favourite \"%1\" plays in neither side of the game").arg(g.favorite));
                continue;
            }
        }
        WeekInfo &w = weeks[g.week];
        // A game number already in the week updates that game and passes even at 16; with 16
        // stored, game 17 is refused while game 5 is accepted.
        if (!w.games.contains(g.game) && w.games.size() >= 16) {
            plan.badLine(g.line, S("week %1 would hold more than 16 games").arg(g.week));
            continue;
        }
        w.games.insert(g.game);
        // The first non-empty week name in the file wins; the last flagged tie-breaker line wins.
        if (w.name.isEmpty())
            w.name = g.weekName;
        if (g.tieBreaker)
            w.tieBreaker = g.game;
        // Only weeks with at least one accepted game are written below.
        touched.insert(g.week);

        // Spread and score fields are added only when the line has them, so a line without them
        // supplies none.
        QVariantMap fields{{S("DateTime"), g.kickoff}, {S("AwayTeam"), away}, {S("HomeTeam"), home}};
        if (g.hasSpread) {
            fields.insert(S("FavoredTeam"), favorite);
            fields.insert(S("Spread"), favorite.isEmpty() ? 0.0 : g.spread);
        }
        if (g.hasScores) {
            fields.insert(S("ScoreAwayTeam"), g.awayScore);
            fields.insert(S("ScoreHomeTeam"), g.homeScore);
            scores = true;
        }
        upsert(plan, db, kSchedule, {{S("ScheduleType"), league}, {S("Week"), g.week}, {S("Game"), g.game}}, fields,
               S("%1: %2 at %3, %4").arg(gameText(g.week, g.game), away, home,
                                         g.kickoff.toString(S("yyyy-MM-dd HH:mm"))));
    }

    for (int number : touched) {
        const WeekInfo &w = weeks[number];
        const QVariantMap key{{S("ScheduleType"), league}, {S("Week"), number}};
        const QVariantMap now = readRow(db, kWeeks, key, {S("WeekName")});
        const bool exists = !now.isEmpty();
        QVariantMap fields;
        // A new week gets the file's name or "Week <number>", is neither pre-season nor locked,
        // and takes the tie-breaker game or 0.
        if (!exists) {
            fields = {{S("WeekName"), w.name.isEmpty() ? S("Week %1").arg(number) : w.name},
                      {S("PreSeason"), false},
                      {S("Locked"), false},
                      {S("TieBreaker"), w.tieBreaker}};
        } else {
            // A stored week only gets the fields the file supplied.
            if (!w.name.isEmpty())
                fields.insert(S("WeekName"), w.name);
            if (w.tieBreaker > 0)
                fields.insert(S("TieBreaker"), w.tieBreaker);
            if (fields.isEmpty())
                continue; // the file says nothing about the stored week
        }
        upsert(plan, db, kWeeks, key, fields,
               S("week %1 (%2)").arg(number).arg(fields.value(S("WeekName"), now.value(S("WeekName"))).toString()));
    }
    // Set when any accepted line carried scores, whether or not they differ from the stored ones.
    if (scores)
        plan.afterWrites = [](DataModule &dm) { RebuildAllTeamRecords(dm); };
}

void planTeams(ImportPlan &plan, Database &db, const ImportFile<TeamLine> &file, const SeasonImportOptions &o)
{
    const QString league = o.league.trimmed();
    for (const LineError &e : file.errors)
        plan.badLine(e.line, e.reason);

    // Conferences and divisions by identifier or name, any case.
    QHash<QString, QString> conferences; // lower id or name -> id
    // Each conference is found by its lowered identifier and by its lowered name, both giving the
    // identifier.
    Statement c = db.prepare(
        S("SELECT \"ConferenceID\", \"Conference_Name\" FROM \"Conferen\" WHERE \"ScheduleType\" = ?"));
    c.bind(1, league);
    while (c.step()) {
        conferences.insert(c.column(0).toString().toLower(), c.column(0).toString());
        conferences.insert(c.column(1).toString().toLower(), c.column(0).toString());
    }
    // Keys are scoped by conference identifier, such as "AFC|east", so equal division names in two
    // conferences stay apart.
    QHash<QString, QString> divisions; // conference id + "|" + lower id or name -> id
    Statement d = db.prepare(
        S("SELECT \"ConferenceID\", \"DivisionID\", \"Description\" FROM \"Division\" WHERE \"ScheduleType\" = ?"));
    d.bind(1, league);
    while (d.step()) {
        const QString conf = d.column(0).toString() + QLatin1Char('|');
        divisions.insert(conf + d.column(1).toString().toLower(), d.column(1).toString());
        divisions.insert(conf + d.column(2).toString().toLower(), d.column(1).toString());
    }

    for (const TeamLine &t : file.rows) {
        QString conference, division;
        if (!t.conference.isEmpty()) {
            conference = conferences.value(t.conference.toLower());
            if (conference.isEmpty()) {
                // An unknown conference of up to 3 characters is created with the text as
                // identifier and name, and entered in the map so later lines reuse it without a
                // second step.
                if (t.conference.size() > 3) {
                    plan.badLine(t.line, S("conference \"%1\" is not known and longer than 3 characters")
                                             .arg(t.conference));
                    continue;
                }
                conference = t.conference;
                conferences.insert(conference.toLower(), conference);
                plan.note(ImportPlan::Change::Added, S("conference %1").arg(conference));
                step(plan, kConferen, {{S("ScheduleType"), league}, {S("ConferenceID"), conference}},
                     {{S("Conference_Name"), conference}});
            }
        }
        if (!t.division.isEmpty()) {
            // A line naming a division without a conference is refused, since divisions are looked
            // up within one.
            if (conference.isEmpty()) {
                plan.badLine(t.line, S("division \"%1\" needs its conference").arg(t.division));
                continue;
            }
            const QString dkey = conference + QLatin1Char('|') + t.division.toLower();
            division = divisions.value(dkey);
            if (division.isEmpty()) {
                // An unknown division of up to 4 characters is created the same way inside its
                // conference.
                if (t.division.size() > 4) {
                    plan.badLine(t.line, S("division \"%1\" is not known and longer than 4 characters")
                                             .arg(t.division));
                    continue;
                }
                division = t.division;
                divisions.insert(dkey, division);
                plan.note(ImportPlan::Change::Added, S("division %1 of %2").arg(division, conference));
                step(plan, kDivision,
                     {{S("ScheduleType"), league}, {S("ConferenceID"), conference}, {S("DivisionID"), division}},
                     {{S("Description"), division}});
            }
        }
        // Conference and division are only among the fields when the line names them.
        QVariantMap fields{{S("City"), t.city}, {S("Mascott"), t.mascot}};
        if (!conference.isEmpty())
            fields.insert(S("ConferenceID"), conference);
        if (!division.isEmpty())
            fields.insert(S("DivisionID"), division);
        // The team identifier is used as the file gives it, not resolved through a TeamIndex.
        upsert(plan, db, kTeams, {{S("ScheduleType"), league}, {S("TeamID"), t.teamId}}, fields,
               S("team %1 (%2 %3)").arg(t.teamId, t.city, t.mascot));
    }
}

// The stored game a score or spread line names, or 0 with the reason.
int findGame(const QHash<GameKey, StoredGame> &games, const TeamIndex &teams, const GameRef &ref, QString &why)
{
    // A game number above 0 names the game directly; otherwise the week and the resolved away and
    // home teams must match a stored game.
    if (ref.game > 0) {
        if (games.contains({ref.week, ref.game}))
            return ref.game;
        why = S("there is no %1").arg(gameText(ref.week, ref.game));
        return 0;
    }
    const QString away = teams.resolve(ref.away);
    const QString home = teams.resolve(ref.home);
    if (away.isEmpty() || home.isEmpty()) {
        why = S("unknown team \"%1\"").arg(away.isEmpty() ? ref.away : ref.home);
        return 0;
    }
    for (auto it = games.constBegin(); it != games.constEnd(); ++it) {
        if (it.key().week == ref.week && it.value().away == away && it.value().home == home)
            return it.key().game;
    }
    why = S("there is no game %1 at %2 in week %3").arg(away, home).arg(ref.week);
    return 0;
}

template <typename Line, typename Fill>
void planGameValues(ImportPlan &plan, Database &db, const ImportFile<Line> &file, const SeasonImportOptions &o,
                    Fill fill)
{
    const QString league = o.league.trimmed();
    for (const LineError &e : file.errors)
        plan.badLine(e.line, e.reason);
    const TeamIndex teams(db, league);
    const QHash<GameKey, StoredGame> games = storedGames(db, league);
    // Each game may be set by one line only; a second line is refused naming the first.
    QHash<GameKey, int> seen; // game -> line that set it
    for (const Line &l : file.rows) {
        QString why;
        const int game = findGame(games, teams, l.ref, why);
        if (game == 0) {
            plan.badLine(l.line, why);
            continue;
        }
        const GameKey k{l.ref.week, game};
        if (seen.contains(k)) {
            plan.badLine(l.line, S("%1 is already given on line %2").arg(gameText(k.week, k.game)).arg(seen.value(k)));
            continue;
        }
        QVariantMap fields;
        QString text;
        // seen is filled only after fill succeeds, so a refused line does not block a later valid
        // line for the same game.
        if (!fill(l, games.value(k), teams, fields, text, why)) {
            plan.badLine(l.line, why);
            continue;
        }
        seen.insert(k, l.line);
        upsert(plan, db, kSchedule, {{S("ScheduleType"), league}, {S("Week"), k.week}, {S("Game"), k.game}}, fields,
               gameText(k.week, k.game) + S(": ") + text);
    }
}

} // namespace

SeasonFileKind scheduleKindOf(const QString &fileName)
{
    // Only an ".ics" suffix, in any case, selects iCalendar; any other suffix or none is read as
    // CSV.
    return QFileInfo(fileName).suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0
               ? SeasonFileKind::ScheduleIcs
               : SeasonFileKind::ScheduleCsv;
}

ImportPlan planSeasonImport(DataModule &dm, SeasonFileKind kind, const QByteArray &bytes,
                            const SeasonImportOptions &options)
{
    ImportPlan plan;
    Database &db = dm.db;
    // Runs first, so a bad league key ends planning before the file is parsed.
    planLeague(plan, db, options);
    ScheduleReadOptions read;
    read.zone = options.zone;
    read.weekProperty = options.weekProperty;
    switch (kind) {
    case SeasonFileKind::ScheduleCsv:
        planSchedule(plan, db, readScheduleCsv(bytes, read), options);
        break;
    case SeasonFileKind::ScheduleIcs:
        planSchedule(plan, db, readScheduleIcs(bytes, read), options);
        break;
    case SeasonFileKind::Teams:
        planTeams(plan, db, readTeamsCsv(bytes), options);
        break;
    case SeasonFileKind::Scores:
        planGameValues(plan, db, readScoresCsv(bytes), options,
                       [](const ScoreLine &l, const StoredGame &g, const TeamIndex &, QVariantMap &fields,
                          QString &text, QString &) {
                           fields = {{S("ScoreAwayTeam"), l.awayScore}, {S("ScoreHomeTeam"), l.homeScore}};
                           text = S("%1 %2, %3 %4").arg(g.away).arg(l.awayScore).arg(g.home).arg(l.homeScore);
                           return true;
                       });
        // Score imports always rebuild the team records after the writes, even when no score
        // changed.
        plan.afterWrites = [](DataModule &d) { RebuildAllTeamRecords(d); };
        break;
    case SeasonFileKind::Spreads:
        planGameValues(plan, db, readSpreadsCsv(bytes), options,
                       [](const SpreadLine &l, const StoredGame &g, const TeamIndex &teams, QVariantMap &fields,
                          QString &text, QString &why) {
                           QString favorite;
                           // The same spread rules as schedule lines: a positive spread needs a
                           // favourite who plays in the game.
                           if (l.favorite.isEmpty() && l.spread > 0) {
                               why = S("a spread needs its favourite");
                               return false;
                           }
                           if (!l.favorite.isEmpty()) {
                               favorite = teams.resolve(l.favorite);
                               if (favorite != g.away && favorite != g.home) {
                                   why = S("the favourite \"%1\" plays in neither side of the game").arg(l.favorite);
                                   return false;
                               }
                           }
                           const double spread = favorite.isEmpty() ? 0.0 : l.spread;
                           fields = {{S("FavoredTeam"), favorite}, {S("Spread"), spread}};
                           text = favorite.isEmpty() ? S("no favourite")
                                                     : S("%1 by %2").arg(favorite).arg(spread);
                           return true;
                       });
        break;
    }
    return plan;
}

void RebuildAllTeamRecords(DataModule &dm)
{
    // Does nothing while either table is closed.
    if (!dm.tblSchedule.isOpen() || !dm.tblTeams.isOpen())
        return;
    // Without its range the schedule cursor presents every league's games, so
    // every league's teams are rebuilt; the link puts the range back after.
    dm.tblSchedule.cancelRange();
    try {
        RecalculateTeamStandings(dm);
    } catch (...) {
        // Also run on failure before rethrowing, so the range comes back whether or not the
        // recalculation throws.
        dm.srcScheduleType.setEnabled(false);
        dm.srcScheduleType.setEnabled(true);
        throw;
    }
    dm.srcScheduleType.setEnabled(false);
    dm.srcScheduleType.setEnabled(true);
}

} // namespace gv
