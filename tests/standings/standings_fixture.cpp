/*
 * Shared fixtures for the standings tests. StandingsLeague writes a small pool through the
 * LeagueBuilder and ends by opening the pool's tables at the requested week, so it must run before
 * a window is created. The league has ten NFL teams in five divisions, three weeks of four, four
 * and seventeen games, five members with one inactive, and preset team records. The free functions
 * read back what the windows produce: preview pages, grid texts, written files, PDF text and
 * golden files.
 */
#include "standings_fixture.h"

#include "reports/print_preview_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableWidget>

namespace gv::test {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Team IDs are "T" plus the number, so T(7) is "T7".
QString T(int n)
{
    return QStringLiteral("T%1").arg(n);
}

} // namespace

StandingsLeague::StandingsLeague(TestEnv &e, int week)
    : env(e)
{
    LeagueBuilder &b = env.builder();
    const QString nfl = S("NFL");
    b.scheduleType(nfl, S("Pro Football"));
    b.scheduleType(S("NCAA"), S("College"));
    const char *cities[] = {"Metro", "Bay", "Lake", "Port", "River", "Hill", "Dale", "Glen", "Ash", "Elm"};
    const char *names[] = {"Hawks", "Owls", "Elks", "Rams", "Otters", "Goats", "Foxes", "Bears", "Lynx", "Moose"};
    for (int t = 1; t <= 10; ++t) {
        // Teams 1 to 4 form AC, 5 to 8 NC and 9 to 10 XC.
        const QString conference = t <= 4 ? S("AC") : t <= 8 ? S("NC") : S("XC");
        // For t = 1 to 8, (t - 1) / 2 gives 0,0,1,1,2,2,3,3, so teams 1-2 and 5-6 go to E and 3-4
        // and 7-8 to W. Teams 9 and 10 form N, for five divisions in all.
        const QString division = t > 8 ? S("N") : ((t - 1) / 2) % 2 == 0 ? S("E") : S("W");
        b.team(nfl, T(t), S(cities[t - 1]), S(names[t - 1]), division, conference);
    }
    b.team(S("NCAA"), S("C1"), S("State"), S("Ducks"));
    b.team(S("NCAA"), S("C2"), S("Tech"), S("Bees"));

    b.week(nfl, 1, S("Week 1"), false, 4);
    // The first team's score comes first and the second team's second: here T2 scores 10 and T1
    // scores 20.
    b.game(nfl, 1, 1, T(2), T(1), QDateTime(), 10, 20);
    b.game(nfl, 1, 2, T(4), T(3), QDateTime(), 24, 17, T(4), 3.5);
    b.game(nfl, 1, 3, T(6), T(5), QDateTime(), 13, 13);
    b.game(nfl, 1, 4, T(8), T(7), QDateTime(), 17, 21, T(7), 7);
    b.week(nfl, 2, S("Week 2"), false, 4);
    b.game(nfl, 2, 1, T(2), T(1), QDateTime(), 7, 14);
    b.game(nfl, 2, 2, T(4), T(3), QDateTime(), 3, 28);
    b.game(nfl, 2, 3, T(6), T(5), QDateTime(), 10, 9);
    // Game 4 of week 2 gets no score, so week 2 is only partly played.
    b.game(nfl, 2, 4, T(8), T(7));
    b.week(nfl, 3, S("Week 3"), false, 17);
    // Games 1 to 16 cycle through the four pairings T2-T1, T4-T3, T6-T5 and T8-T7. Game 17 is the
    // only week 3 game for T10 and T9.
    for (int g = 1; g <= 16; ++g)
        b.game(nfl, 3, g, T(2 * ((g - 1) % 4) + 2), T(2 * ((g - 1) % 4) + 1));
    b.game(nfl, 3, 17, T(10), T(9));
    b.week(S("NCAA"), 1, S("Opening Week"));

    // A PoolFee of 10.0 gives the recap's "$30.00" for three players.
    pool = b.pool(S("Friday Picks"), nfl, {{S("PoolFee"), 10.0}});
    auto member = [&](const char *alias) {
        const int id = b.player(S(alias), S(alias) + S("son"), S("Pat"), {{S("Email"), S(alias).toLower() + S("@example.com")}});
        b.member(pool, id);
        return id;
    };
    ace = member("Ace");
    bo = member("Bo");
    cy = member("Cy");
    dee = member("Dee");
    zed = member("Zed");
    // Zed joins the pool and is then marked inactive directly in the database; the windows under
    // test leave Zed out.
    env.dm.db.exec(S("UPDATE \"Players\" SET \"Inactive\" = 1 WHERE \"Player_ID\" = ?"), {zed});

    // Picks are stored in game order from game 1, and the tie-breaker is stored separately.
    auto picks = [&](int player, int w, std::initializer_list<int> teams, int tieBreaker) {
        int game = 1;
        for (int t : teams)
            b.pick(nfl, player, w, game++, T(t));
        b.tieBreakerPick(nfl, player, w, tieBreaker);
    };
    picks(ace, 1, {1, 4, 5, 8}, 40);
    picks(bo, 1, {1, 3, 6, 7}, 35);
    picks(cy, 1, {2, 4, 5, 8}, 38);
    picks(ace, 2, {1, 3, 5, 7}, 30);
    picks(bo, 2, {2, 3, 6, 8}, 44);
    picks(cy, 2, {1, 4, 6, 7}, 20);
    picks(dee, 2, {1, 3, 6, 8}, 50);
    // Only Ace picks in week 3: the second team of every game, then T9 in game 17.
    for (int g = 1; g <= 16; ++g)
        b.pick(nfl, ace, 3, g, T(2 * ((g - 1) % 4) + 1));
    b.pick(nfl, ace, 3, 17, T(9));

    // Team records as the recalculation would leave them after a few weeks.
    const struct {
        // Team 2 is the only team with a tie, and team 6 has an empty record; teams 9 and 10 are
        // not updated.
        int team, w, l, t, pf, pa;
    } records[] = {{1, 10, 6, 0, 400, 300}, {2, 10, 6, 1, 390, 310}, {3, 8, 8, 0, 350, 300}, {4, 8, 8, 0, 340, 280},
                   {5, 12, 4, 0, 420, 250}, {6, 0, 0, 0, 0, 0},     {7, 9, 7, 0, 360, 330}, {8, 7, 9, 0, 330, 360}};
    for (const auto &r : records)
        env.dm.db.exec(S("UPDATE \"Teams\" SET \"Wins\" = ?, \"Losses\" = ?, \"Ties\" = ?, \"PF\" = ?, \"PA\" = ? "
                         "WHERE \"ScheduleType\" = ? AND \"TeamID\" = ?"),
                       {r.w, r.l, r.t, r.pf, r.pa, nfl, T(r.team)});
    env.openTables(pool, week);
}

ReportPages previewPages(QDialog &dialog)
{
    // The reference dynamic_cast throws std::bad_cast if the dialog is not a print preview.
    auto &preview = dynamic_cast<PrintPreviewWindow &>(dialog);
    QElapsedTimer timer;
    timer.start();
    // Generation advances through the event loop, which is pumped in 50 ms slices for up to 30
    // seconds. The pages are returned even if generation has not finished by then.
    while (!preview.isGenerated() && timer.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return preview.pages();
}

QStringList gridTexts(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A missing item counts as an empty cell; cells are joined with '|', so "a" followed by a
        // missing item gives "a|".
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString fileText(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty string, so the comparison that uses it fails instead.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString pdfText(const QString &path)
{
    QProcess p;
    // Runs pdftotext with -layout, writing to standard output ("-"). If the tool cannot start, or
    // is still running after 60 seconds, only what it has written so far is returned.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString goldenText(const QString &name)
{
    // GV_STANDINGS_GOLDEN_DIR is a macro that names the directory of the golden files.
    return fileText(QStringLiteral(GV_STANDINGS_GOLDEN_DIR) + QLatin1Char('/') + name);
}

} // namespace gv::test
