/*
 * Exercises the final-scores window and report: score boxes per game, when scores reach the
 * Schedule table, when team win-loss records are rebuilt, and score downloads through a loopback
 * GetScores service. Writes are detected by comparing tableStamp() before and after an action, and
 * stored values are read back with gameField and teamField. Scores that are typed or downloaded
 * are written at a week switch, at Close and at Print, while team records are rebuilt only at
 * Close and Print.
 */
#include "entry/final_scores_report.h"
#include "entry/scores_form.h"
#include "entry_fixture.h"
#include "support/loopback_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

class PointsTest : public EntryTest {
protected:
    QPushButton *button(ScoresWindow &form, const char *name) { return child<QPushButton>(&form, S(name)); }
    // Reads one integer column of a team's Teams row, found by schedule type and team ID;
    // EXPECT_TRUE is used because gtest's ASSERT macros need a void function.
    int teamField(int n, const char *field)
    {
        Cursor teams(env.dm.db, S("Teams"));
        teams.setOrder(S("ScheduleType;TeamID"));
        teams.open();
        EXPECT_TRUE(teams.findKey({S("NFL"), team(n)}));
        return teams.integer(QString::fromLatin1(field));
    }
    // Writes a stored score directly, past the window, so a test can see whether the window later
    // overwrites it.
    void setStoredScore(int week, int game, const char *field, int value)
    {
        Cursor games(env.dm.db, S("Schedule"));
        games.setOrder(S("ScheduleType;Week;Game"));
        games.open();
        ASSERT_TRUE(games.findKey({S("NFL"), week, game}));
        games.edit();
        games.setField(QString::fromLatin1(field), value);
        games.post();
    }
};

TEST_F(PointsTest, RowsShowTheWeeksGamesAndTheTieBreakerMark)
{
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Final Scores"));
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(form.awayBox(n)->isHidden(), n > 14) << n;
    // The scores window puts two spaces before the tie-breaker asterisk, unlike the single space
    // in the picks window.
    EXPECT_EQ(child<QLabel>(&form, S("lblGame14"))->text(), S("Sun, Sep 8 - 3:20 PM  *"));
    EXPECT_EQ(child<QLabel>(&form, S("lblAway1"))->text(), S("Town01 Team01"));
    EXPECT_EQ(child<QLabel>(&form, S("lblHome1"))->text(), S("Town02 Team02"));
    EXPECT_EQ(form.awayBox(1)->text(), S("24"));
    EXPECT_EQ(form.homeBox(1)->text(), S("17"));
    EXPECT_FALSE(child<QLabel>(&form, S("lblTieBreaker"))->isHidden());
    EXPECT_EQ(form.homeBox(1)->property("Tag").toInt(), 1);
    EXPECT_FALSE(form.ScoresChanged());
}

TEST_F(PointsTest, OpeningAndClosingUntouchedWritesNothing)
{
    open(1);
    // Both stamps are taken before the window opens; a week switch and Close with no typing must
    // leave both tables unchanged.
    const quint64 games = env.dm.tblSchedule.tableStamp();
    const quint64 teams = env.dm.tblTeams.tableStamp();
    ScoresWindow form(env.ctx);
    form.show();
    QTest::keyClick(child<QComboBox>(&form, S("cbWeek")), Qt::Key_Down);
    button(form, "btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(env.dm.tblSchedule.tableStamp(), games);
    EXPECT_EQ(env.dm.tblTeams.tableStamp(), teams) << "no team record rebuilt";
}

TEST_F(PointsTest, TypingAcceptsThreeDigitsAndAnEmptyBoxBecomesZero)
{
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    // Letters and the minus sign are rejected and only three digits are kept, so "1a2-34" gives
    // "123".
    typeInto(form.awayBox(5), S("1a2-34"));
    EXPECT_EQ(form.awayBox(5)->text(), S("123"));
    EXPECT_TRUE(form.ScoresChanged());
    // Typing nothing rewrites the box to 0.
    typeInto(form.homeBox(5), QString());
    EXPECT_EQ(form.homeBox(5)->text(), S("0"));
}

TEST_F(PointsTest, ChangedScoresSurviveAWeekChangeAndAreWrittenOnce)
{
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    typeInto(form.awayBox(5), S("21"));
    QTest::keyClick(child<QComboBox>(&form, S("cbWeek")), Qt::Key_Down);
    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 2] - Final Scores"));
    EXPECT_EQ(gameField(1, 5, "ScoreAwayTeam").toInt(), 21) << "written at the switch";
    EXPECT_EQ(form.awayBox(5)->text(), S("0")) << "week 2 shown";
    EXPECT_TRUE(form.ScoresChanged()) << "the flag survives the switch";
    EXPECT_EQ(teamField(9, "Wins"), 0) << "no rebuild at a switch";

    // Week 1 is not written again at Close: a value changed behind the window stays.
    setStoredScore(1, 5, "ScoreAwayTeam", 30);
    button(form, "btnOk")->click();
    EXPECT_EQ(gameField(1, 5, "ScoreAwayTeam").toInt(), 30);
    EXPECT_FALSE(form.ScoresChanged());
    // The rebuild reads the stored rows: game 5's away team(9) wins with 30 and team(10) loses,
    // and game 1's 24-17 gives team(1) a win with 24 points for.
    EXPECT_EQ(teamField(9, "Wins"), 1) << "team records rebuilt at Close";
    EXPECT_EQ(teamField(10, "Losses"), 1);
    EXPECT_EQ(teamField(1, "Wins"), 1);
    EXPECT_EQ(teamField(1, "PF"), 24);
}

TEST_F(PointsTest, ResetThenCloseWritesNoScoreForEveryGame)
{
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    // Reset only zeroes the boxes; the table is written at Close.
    button(form, "btnReset")->click();
    EXPECT_EQ(form.awayBox(1)->text(), S("0"));
    EXPECT_EQ(gameField(1, 1, "ScoreAwayTeam").toInt(), 24) << "nothing written before Close";
    button(form, "btnOk")->click();
    // Games 1, 2 and 4 had stored scores; all become 0-0, which counts as unplayed, so team(1)
    // loses its win.
    for (int g : {1, 2, 4}) {
        EXPECT_EQ(gameField(1, g, "ScoreAwayTeam").toInt(), 0) << g;
        EXPECT_EQ(gameField(1, g, "ScoreHomeTeam").toInt(), 0) << g;
    }
    EXPECT_EQ(teamField(1, "Wins"), 0) << "0-0 is not played";
}

TEST_F(PointsTest, DownloadFillsTheRowsOfTheAnswerAndPassesOverUnknownGames)
{
    LoopbackService service;
    env.ctx.serviceEndpoint = service.endpoint();
    QueryBean answer;
    answer.columnList = QStringList{S("ScheduleType"), S("Week"), S("Game")};
    // getScoresRow takes the home score before the away score, so row 5's 3 and 30 fill home 3 and
    // away 30; games 15 and 40 fall outside the week's 14 and are passed over, and game 6 arrives
    // as the string "6" yet still matches.
    answer.data = {getScoresRow(5, team(9), team(10), 3, 30), getScoresRow(15, team(29), team(30), 7, 14),
                   getScoresRow(40, S("X"), S("Y"), 1, 2), getScoresRow(S("6"), team(11), team(12), 28, 0)};
    service.answerBean(S("GetScores"), answer);
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    button(form, "btnDownloadFromWeb")->click();
    ASSERT_EQ(service.requestsFor(S("GetScores")).size(), 1);
    const RecordedRequest request = service.requestsFor(S("GetScores")).first();
    EXPECT_EQ(request.param(S("scheduletype")), S("NFL"));
    // The week parameter is compared as a number, whatever its text form.
    EXPECT_EQ(request.param(S("week")).toDouble(), 1.0);
    EXPECT_EQ(form.awayBox(5)->text(), S("30"));
    EXPECT_EQ(form.homeBox(5)->text(), S("3"));
    EXPECT_EQ(form.awayBox(6)->text(), S("0"));
    EXPECT_EQ(form.homeBox(6)->text(), S("28"));
    EXPECT_EQ(form.awayBox(1)->text(), S("24")) << "games missing from the answer keep their boxes";
    EXPECT_TRUE(form.ScoresChanged());
    EXPECT_TRUE(env.messages.boxes().isEmpty());
    EXPECT_EQ(gameField(1, 5, "ScoreAwayTeam").toInt(), 0) << "written at the next save point";
    button(form, "btnOk")->click();
    EXPECT_EQ(gameField(1, 5, "ScoreAwayTeam").toInt(), 30);
    EXPECT_EQ(gameField(1, 6, "ScoreHomeTeam").toInt(), 28);
}

TEST_F(PointsTest, FailedOrEmptyDownloadChangesNothing)
{
    // Each case sets up its own GetScores answer and states whether it should raise exactly one
    // message box; an empty answer raises none.
    const QList<DownloadCase> cases{
        {"fault", [](LoopbackService &s) { s.answerFault(S("GetScores"), S("Server"), S("No scores")); }, true},
        {"garbage", [](LoopbackService &s) { s.answerGarbage(S("GetScores")); }, true},
        {"fraction game", [](LoopbackService &s) {
             QueryBean b;
             // A valid row 5 next to a fractional game number: the whole answer is refused, so row
             // 5's 30 never reaches its box.
             b.data = {getScoresRow(5, team(9), team(10), 3, 30), getScoresRow(2.5, team(3), team(4), 1, 1)};
             s.answerBean(S("GetScores"), b);
         }, true},
        {"short row", [](LoopbackService &s) {
             QueryBean b;
             // The second row carries only three fields.
             b.data = {getScoresRow(5, team(9), team(10), 3, 30), QVariantList{S("NFL"), 1, 6}};
             s.answerBean(S("GetScores"), b);
         }, true},
        {"no rows", [](LoopbackService &s) { s.answerBean(S("GetScores"), QueryBean{}); }, false},
    };
    open(1);
    // Each case gets a fresh service and a fresh window; the week-5 away box must stay at its
    // stored 0, and Ok must leave the table stamp unchanged.
    for (const DownloadCase &c : cases) {
        LoopbackService service;
        serve(service, c);
        ScoresWindow form(env.ctx);
        form.show();
        button(form, "btnDownloadFromWeb")->click();
        EXPECT_EQ(env.messages.boxes().size(), c.message ? 1 : 0) << c.what;
        EXPECT_EQ(form.awayBox(5)->text(), S("0")) << c.what;
        EXPECT_FALSE(form.ScoresChanged()) << c.what;
        EXPECT_TRUE(button(form, "btnOk")->isEnabled()) << c.what;
        const quint64 stamp = env.dm.tblSchedule.tableStamp();
        button(form, "btnOk")->click();
        EXPECT_EQ(env.dm.tblSchedule.tableStamp(), stamp) << c.what;
    }
}

TEST_F(PointsTest, WebIsOfferedForNflAndNcaaOnly)
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NCAA"), S("College")).scheduleType(S("XFL"), S("Spring"));
    const int college = b.pool(S("Campus"), S("NCAA"));
    const int spring = b.pool(S("Spring"), S("XFL"));
    // The pools are reopened one after another after a disconnect; only the NFL and NCAA schedule
    // types enable the download button.
    for (auto [poolId, enabled] : {std::pair{pool, true}, std::pair{college, true}, std::pair{spring, false}}) {
        env.dm.disconnect();
        env.openTables(poolId, 1);
        ScoresWindow form(env.ctx);
        form.show();
        EXPECT_EQ(button(form, "btnDownloadFromWeb")->isEnabled(), enabled) << poolId;
    }
}

TEST_F(PointsTest, LockedWeekCannotBeTypedIntoOrReset)
{
    open(3);
    ScoresWindow form(env.ctx);
    form.show();
    EXPECT_FALSE(child<QLabel>(&form, S("lblWeekLocked"))->isHidden());
    EXPECT_FALSE(form.awayBox(1)->isEnabled());
    EXPECT_FALSE(button(form, "btnReset")->isEnabled());
    // A locked week still allows download, print and close.
    for (const char *name : {"btnDownloadFromWeb", "btnPrint", "btnOk"})
        EXPECT_TRUE(button(form, name)->isEnabled()) << name;
}

TEST_F(PointsTest, PrintSavesAndShowsTheWinners)
{
    open(1);
    ScoresWindow form(env.ctx);
    form.show();
    // Game 3 becomes 0-6, so its home team(6) gets a win once Print saves and rebuilds.
    typeInto(form.homeBox(3), S("6"));
    ReportPages pages;
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        d.accept();
    });
    button(form, "btnPrint")->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(gameField(1, 3, "ScoreHomeTeam").toInt(), 6);
    EXPECT_EQ(teamField(6, "Wins"), 1) << "Print rebuilds the team records";
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.title, S("Gridvale - Final Scores Report"));
    const QStringList texts = pages.pageTexts(0);
    for (const QString &t : {S("Friday Picks (NFL)"), S("Week 1 - Scores"), S("Date"), S("= Winning Team"),
                             S("* Tie Breaker"), S("Sun, Sep 8 - 3:20 PM  *")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:10 PM ")), S("away"));  // 24-17
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:30 PM ")), S("home"));  // 0-6
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:40 PM ")), S("home"));  // 3-20
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:50 PM ")), QString()); // 0-0
}

// Builds the report from a hand-made row without any window: a 13-13 tie gets no dot, but its
// scores still print.
TEST(FinalScoresReport, EqualScoresGetNoDot)
{
    FinalScoresData data;
    data.poolLine = QStringLiteral("Pool (NFL)");
    data.titleLine = QStringLiteral("Week 9 - Scores");
    data.rows = {{QStringLiteral("tie"), QStringLiteral("A"), QStringLiteral("13"), QStringLiteral("B"),
                  QStringLiteral("13")}};
    FinalScoresReport report(data);
    const ReportPages pages = report.generate();
    EXPECT_EQ(dotSide(pages, 0, QStringLiteral("tie")), QString());
    EXPECT_TRUE(pages.pageTexts(0).contains(QStringLiteral("13")));
}

} // namespace
