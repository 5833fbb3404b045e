/*
 * Generates a repeatable sample season: one or two leagues with conferences, divisions, teams,
 * weeks and scored games, plus pools, players and their picks. buildSampleSeason runs it all in
 * one transaction and draws every random choice from a single generator seeded from the options,
 * so the order of the draws decides the season. buildLeague lays out one league, with
 * roundRobinWeek pairing the teams each week. The players' picks are then read back from the games
 * just inserted. The summary returns the first pool and the first and last player keys created.
 */
#include "sample_season.h"

#include "league_builder.h"

#include "engine/database.h"

#include <QDate>
#include <QStringList>
#include <random>

namespace gv {

namespace {

// Plain text for one team: its short id, city and mascot, read as Latin-1 by S.
struct TeamSeed {
    const char *id;
    const char *city;
    const char *mascot;
};

// Made-up teams: 2 conferences x 4 divisions x 4 teams.
const TeamSeed kNfl[32] = {
    {"MET", "Metro", "Hawks"},        {"HAR", "Harbor City", "Gulls"},   {"PIN", "Pine Ridge", "Bears"},
    {"RIV", "Riverton", "Otters"},    {"GRA", "Granite Falls", "Rams"},  {"SUN", "Sun Valley", "Coyotes"},
    {"IRO", "Iron Bay", "Anchors"},   {"LAK", "Lakeshore", "Herons"},    {"CAP", "Capital", "Senators"},
    {"DES", "Desert Springs", "Scorpions"}, {"NOR", "Northgate", "Wolves"}, {"BAY", "Bayside", "Mariners"},
    {"COP", "Copper Hill", "Miners"}, {"FOR", "Forest Park", "Owls"},    {"PRA", "Prairie", "Bison"},
    {"STE", "Steel City", "Forgers"}, {"ASH", "Ashford", "Foxes"},       {"BRO", "Brookline", "Badgers"},
    {"CED", "Cedar Point", "Cougars"}, {"DUN", "Dunmore", "Knights"},    {"ELM", "Elmwood", "Eagles"},
    {"FAL", "Fallbrook", "Falcons"},  {"GLE", "Glenhaven", "Stags"},     {"HIL", "Hillcrest", "Hornets"},
    {"JAS", "Jasper", "Jaguars"},     {"KEN", "Kenwood", "Kestrels"},    {"LIN", "Linden", "Lynx"},
    {"MAP", "Maple Grove", "Moose"},  {"OAK", "Oakdale", "Oxen"},        {"POR", "Port Royal", "Pirates"},
    {"QUA", "Quarry Town", "Quakes"}, {"RED", "Redmond", "Raptors"}};

// The smaller league's 12 teams, all placed in one independent conference.
const TeamSeed kNcaa[12] = {
    {"AU", "Alder", "University"},   {"BS", "Birch State", "Tigers"},   {"CT", "Clayton Tech", "Engineers"},
    {"DC", "Dover College", "Blue"}, {"ES", "East Shore", "Pelicans"},  {"FU", "Fairview", "Rangers"},
    {"GS", "Glen State", "Gators"},  {"HU", "Hollis", "Hurricanes"},    {"IS", "Ivy State", "Vines"},
    {"JU", "Juniper", "Javelins"},   {"KS", "Kings State", "Crowns"},   {"LU", "Lowell", "Lancers"}};

// Only the first 20 players take these aliases; later ones are numbered.
const char *kAliases[] = {"Ace", "Blitz", "Coach", "Dutch", "Eddie", "Flash", "Gator", "Hoss", "Iggy", "Jumbo",
                          "Kicker", "Lefty", "Moose", "Nitro", "Ozzie", "Pistol", "Quincy", "Rocket", "Sarge", "Tank"};
const char *kLastNames[] = {"Adams", "Baker", "Carter", "Dalton", "Ellis", "Foster", "Grant", "Hughes",
                            "Irwin", "Jensen", "Keller", "Lawson", "Miller", "Nolan", "Owens", "Parker"};
const char *kFirstNames[] = {"Alex", "Blair", "Casey", "Dana", "Emery", "Frankie", "Glenn", "Harper",
                             "Jamie", "Kelly", "Lee", "Morgan", "Noel", "Pat", "Quinn", "Riley"};

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Pairs of team indexes for one week of a round robin (circle method).
QList<QPair<int, int>> roundRobinWeek(int teams, int round)
{
    // Circle method: team 0 stays put while the others rotate one place per round, so each of the
    // teams−1 rounds pairs every team once. teams must be even and at least 2.
    QList<int> ring;
    for (int i = 1; i < teams; ++i)
        ring << i;
    // round wraps every teams−1 rounds, so a season longer than that meets earlier pairings again.
    std::rotate(ring.begin(), ring.begin() + (round % (teams - 1)), ring.end());
    QList<int> order{0};
    order << ring;
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < teams / 2; ++i) {
        // Pair i joins the i-th team from each end. With 4 teams in round 1, ring 1,2,3 rotates to
        // 2,3,1 and order becomes 0,2,3,1, giving pairs (0,1) and (3,2).
        const int a = order[i], b = order[teams - 1 - i];
        // Which side comes first alternates with round + i; the caller takes the first as the away
        // team.
        pairs << ((round + i) % 2 ? qMakePair(a, b) : qMakePair(b, a));
    }
    return pairs;
}

void buildLeague(LeagueBuilder &b, std::mt19937 &rng, const QString &type, const TeamSeed *teams, int teamCount,
                 const SeasonOptions &o, bool twoConferences)
{
    // Two conferences of four divisions each, with ids made from the conference's letter and a
    // compass letter, such as EN or WS.
    if (twoConferences) {
        b.conference(type, S("EC"), S("Eastern Conference"));
        b.conference(type, S("WC"), S("Western Conference"));
        const char *divs[] = {"N", "S", "E", "W"};
        for (int c = 0; c < 2; ++c)
            for (int d = 0; d < 4; ++d) {
                const QString conf = c == 0 ? S("EC") : S("WC");
                b.division(type, conf, conf.left(1) + S(divs[d]),
                           (c == 0 ? S("East ") : S("West ")) + S(divs[d]) + S(" Division"));
            }
    } else {
        b.conference(type, S("IC"), S("Independent Conference"));
        b.division(type, S("IC"), S("IC"), S("Independents"));
    }
    // Teams 0–15 go East and 16–31 West, four to a division in N, S, E, W order. Team 21, for
    // example, is West, and (21 % 16) / 4 = 1 puts it in WS.
    for (int i = 0; i < teamCount; ++i) {
        QString conf = S("IC"), div = S("IC");
        if (twoConferences) {
            conf = i < 16 ? S("EC") : S("WC");
            const char *divs[] = {"N", "S", "E", "W"};
            div = conf.left(1) + S(divs[(i % 16) / 4]);
        }
        b.team(type, S(teams[i].id), S(teams[i].city), S(teams[i].mascot), div, conf);
    }

    const QDate opener(2026, 9, 13); // a Sunday
    const QTime kickoffs[] = {QTime(13, 0), QTime(13, 0), QTime(16, 25), QTime(20, 20)};
    std::uniform_int_distribution<int> halfPoints(0, 21);
    std::uniform_int_distribution<int> score(0, 45);
    // A week never has more games than half the teams can play.
    const int maxGames = std::min(teamCount / 2, o.gamesPerWeek);
    for (int w = 1; w <= o.weeks; ++w) {
        // Weeks 6 to 11 give two teams a bye when the league is full size.
        const bool byeWeek = teamCount == 32 && w >= 6 && w <= 11;
        // With 16 pairs available only the first 14 are played; the teams of the remaining pairs
        // sit out.
        const int games = byeWeek ? std::min(maxGames, 14) : maxGames;
        // The week's TieBreaker is its game count, which is its last game, the Monday game below.
        b.week(type, w, S("Week %1").arg(w), false, games);
        const auto pairs = roundRobinWeek(teamCount, w - 1);
        for (int g = 1; g <= games; ++g) {
            const auto &p = pairs[g - 1];
            const QString away = S(teams[p.first].id), home = S(teams[p.second].id);
            // Game days are Sundays a week apart from the opener. The first game moves back to
            // Thursday, the last forward to Monday, and the others cycle through the four kickoff
            // times.
            QDate day = opener.addDays(7 * (w - 1));
            QTime at = kickoffs[(g - 1) % 4];
            if (g == 1) {
                day = day.addDays(-3); // the Thursday game
                at = QTime(20, 15);
            } else if (g == games) {
                day = day.addDays(1); // the Monday game, the week's tie-breaker
                at = QTime(20, 15);
            }
            // Spreads are drawn in half points. 0 means no favourite, an odd draw favours the home
            // team and an even one the away team; hp = 7 gives the home team 3.5 and hp = 8 gives
            // the away team 4.
            const int hp = halfPoints(rng);
            const QString favored = hp == 0 ? QString() : (hp % 2 ? home : away);
            const double spread = hp == 0 ? 0.0 : hp / 2.0;
            int sa = 0, sh = 0;
            // Weeks past scoredWeeks keep 0–0, as unplayed games.
            if (w <= o.scoredWeeks) {
                sa = score(rng);
                sh = score(rng);
                // A drawn 0–0 becomes 0–3, so no scored game holds the same scores as the unscored
                // ones.
                if (sa == 0 && sh == 0)
                    sh = 3;
            }
            // Times are stored as built, in UTC.
            b.game(type, w, g, away, home, QDateTime(day, at, Qt::UTC), sa, sh, favored, spread);
        }
    }
}

} // namespace

SeasonSummary buildSampleSeason(Database &db, const SeasonOptions &o)
{
    // All rows go in on one transaction, committed only after the last pick.
    Transaction tx(db);
    LeagueBuilder b(db);
    // One generator serves both leagues and all picks, so adding or reordering a draw changes
    // everything drawn after it.
    std::mt19937 rng(o.seed);
    SeasonSummary summary;

    b.scheduleType(S("NFL"), S("Pro Football"));
    buildLeague(b, rng, S("NFL"), kNfl, 32, o, true);
    // Players join only this pool; the college pool below gets no members.
    summary.poolId = b.pool(S("Friday Picks"), S("NFL"), {{S("PoolFee"), 10.0}});
    if (o.withNcaa) {
        b.scheduleType(S("NCAA"), S("College Football"));
        SeasonOptions small = o;
        // The college league stops at 12 weeks, while 12 teams give only 11 distinct rounds, so
        // week 12 meets the pairs of week 1 again.
        small.weeks = std::min(o.weeks, 12);
        buildLeague(b, rng, S("NCAA"), kNcaa, 12, small, false);
        const int college = b.pool(S("Campus Classic"), S("NCAA"), {{S("TimeZone"), S("C")}, {S("PoolFee"), 5.0}});
        Q_UNUSED(college);
    }

    // Inactive players are created after the active ones, from index o.players onwards.
    const int total = o.players + o.inactivePlayers;
    for (int i = 0; i < total; ++i) {
        // For example, i = 20 gives Player 0021: i + 1 padded to four digits.
        const QString alias = i < 20 ? S(kAliases[i]) : S("Player %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        const QString last = S(kLastNames[i % 16]);
        // Last names cycle with i, while stepping the first names by 7, which is coprime with 16,
        // visits all 16 in another order; names repeat every 16 players.
        const QString first = S(kFirstNames[(i * 7) % 16]);
        const bool inactive = i >= o.players;
        const int id = b.player(alias, last, first,
                                {{S("Email"), QVariant(QString(alias.toLower().remove(QLatin1Char(' ')) + S("@example.com")))},
                                 {S("Inactive"), QVariant(inactive)},
                                 {S("Phone"), QVariant(S("(555)010-%1").arg(1000 + i))}});
        if (i == 0)
            summary.firstPlayerId = id;
        summary.lastPlayerId = id;
        // Every player joins the first pool, inactive ones too, but only active players make
        // picks.
        b.member(summary.poolId, id);
        if (inactive)
            continue;
        std::uniform_int_distribution<int> coin(0, 1);
        std::uniform_int_distribution<int> points(20, 60);
        for (int w = 1; w <= o.pickedWeeks && w <= o.weeks; ++w) {
            // Picks follow the first league's games for the week as inserted above, one per game,
            // with a coin choosing the away or home team.
            Statement st = db.prepare(
                S("SELECT \"Game\", \"AwayTeam\", \"HomeTeam\" FROM \"Schedule\" WHERE \"ScheduleType\"='NFL' AND "
                  "\"Week\"=? ORDER BY \"Game\""));
            st.bind(1, w);
            // The picks are gathered before any insert, so nothing is written while the select is
            // still being stepped.
            QList<QPair<int, QString>> picks;
            while (st.step())
                picks << qMakePair(int(st.columnInt64(0)), st.column(coin(rng) ? 1 : 2).toString());
            for (const auto &p : picks)
                b.pick(S("NFL"), id, w, p.first, p.second);
            // Each picked week also gets a tie-breaker guess of 20 to 60 points.
            b.tieBreakerPick(S("NFL"), id, w, points(rng));
        }
    }
    tx.commit();
    return summary;
}

} // namespace gv
