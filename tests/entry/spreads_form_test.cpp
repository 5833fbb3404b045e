/*
 * Exercises the point-spreads window: each row's pair of favourite radios and its spread box, the
 * keyboard order, the input rules for spreads, and when favourites and spreads are written to the
 * Schedule table. Stored values are read back per game with the favored and spread helpers, and an
 * unchanged table is detected with tableStamp(). A download from the loopback GetScores service
 * clears the week in the table at once and fills the form, whose lines are written at Close or at
 * a week switch; a refused answer leaves both the table and the form as they were.
 */
#include "entry/spreads_form.h"
#include "entry_fixture.h"
#include "support/loopback_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

// A GetScores row of an unplayed game.
QVariantList spreadRow(const QVariant &game, const QString &away, const QString &home, const QString &favored,
                       const QVariant &spread)
{
    // The scores are fixed at 0-0; favored may be empty for a game with no favourite, and spread
    // is a QVariant so tests can send text or negative values.
    return getScoresRow(game, away, home, 0, 0, favored, spread);
}

class SpreadsTest : public EntryTest {
protected:
    QPushButton *button(SpreadsWindow &form, const char *name) { return child<QPushButton>(&form, S(name)); }
    QString favored(int week, int game) { return gameField(week, game, "FavoredTeam").toString(); }
    double spread(int week, int game) { return gameField(week, game, "Spread").toDouble(); }
};

TEST_F(SpreadsTest, RowsShowTheStoredFavouritesAndSpreads)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Point Spreads"));
    // Game 1 favours home by 3.5 and game 2 away by 7.0; game 3 has no favourite, so its spread
    // box is disabled at 0.0.
    EXPECT_TRUE(form.homeChoice(1)->isChecked());
    EXPECT_EQ(form.spreadBox(1)->text(), S("3.5"));
    EXPECT_TRUE(form.spreadBox(1)->isEnabled());
    EXPECT_TRUE(form.awayChoice(2)->isChecked());
    EXPECT_EQ(form.spreadBox(2)->text(), S("7.0"));
    EXPECT_FALSE(form.awayChoice(3)->isChecked() || form.homeChoice(3)->isChecked());
    EXPECT_EQ(form.spreadBox(3)->text(), S("0.0"));
    EXPECT_FALSE(form.spreadBox(3)->isEnabled());
    EXPECT_EQ(textColour(form.homeChoice(1)), QColor(Qt::blue));
    EXPECT_EQ(textColour(form.awayChoice(1)), QColor(Qt::black));
    EXPECT_EQ(form.awayChoice(1)->text(), S("Town01 Team01"));
    EXPECT_TRUE(form.spreadBox(15)->isHidden());
    EXPECT_TRUE(child<QLabel>(&form, S("lblWarning1"))->isHidden());
    // Two rows have a favourite chosen.
    EXPECT_EQ(form.CountFavorites(), 2);
}

TEST_F(SpreadsTest, TabFollowsTheRowsRadiosBeforeTheSpreadBoxAndArrowsPickTheFavourite)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The declared order, row by row.
    QStringList chain;
    // The walk starts at the first combo box and follows nextInFocusChain, collecting only widgets
    // that accept Tab focus until it has seven names; the first name collected is dropped by
    // mid(1, 6).
    QWidget *w = form.findChild<QComboBox *>();
    while (chain.size() < 7) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(chain.mid(1, 6), (QStringList{S("rbAway1"), S("rbHome1"), S("Edit1"), S("rbAway2"), S("rbHome2"),
                                            S("Edit2")}));

    // Typed: from the row's chosen favourite Tab reaches its spread, then the next row's favourite.
    form.homeChoice(1)->setFocus();
    // Tab from the checked radio goes to the row's spread box and from there to the next row's
    // checked radio, which for row 2 is the away one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.spreadBox(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.awayChoice(2)) << "row 2's chosen favourite";

    // An arrow key moves the choice to the other team.
    form.homeChoice(1)->setFocus();
    // Left moves both the check and the focus to the away radio.
    QTest::keyClick(form.homeChoice(1), Qt::Key_Left);
    EXPECT_TRUE(form.awayChoice(1)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form.awayChoice(1));
}

TEST_F(SpreadsTest, WarningLinesShowWhenThePoolDoesNotUseSpreads)
{
    // A pool with UseSpreads off shows the warning lines, in blue.
    const int plain = env.builder().pool(S("Plain"), S("NFL"), {{S("UseSpreads"), false}});
    env.openTables(plain, 1);
    SpreadsWindow form(env.ctx);
    form.show();
    EXPECT_FALSE(child<QLabel>(&form, S("lblWarning1"))->isHidden());
    EXPECT_EQ(child<QLabel>(&form, S("lblWarning2"))->text(), S("use of point spreads to determine winner"));
    EXPECT_EQ(textColour(child<QLabel>(&form, S("lblWarning1"))), QColor(Qt::blue));
}

TEST_F(SpreadsTest, SpreadBoxesTakeDigitsAndOnePointAndShowOneDecimal)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    const QList<std::pair<QString, QString>> cases{
        {S("7"), S("7.0")}, {S("10.5"), S("10.5")}, {S("1..5"), S("1.5")}, {S("a3b"), S("3.0")}, {QString(), S("0.0")}};
    for (const auto &[typed, shown] : cases) {
        typeInto(form.spreadBox(1), typed);
        EXPECT_EQ(form.spreadBox(1)->text(), shown) << typed.toStdString();
    }
}

TEST_F(SpreadsTest, ALonePointIsRefusedUntilCorrected)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    // A lone point stays in the box and raises the error twice, once when typed and again at Ok;
    // the window stays open and the stored 3.5 is kept.
    env.messages.expect(BoxKind::Error, S("'.' is not a valid floating point value"));
    typeInto(form.spreadBox(1), S("."));
    EXPECT_EQ(form.spreadBox(1)->text(), S("."));
    env.messages.expect(BoxKind::Error, S("'.' is not a valid floating point value"));
    button(form, "btnOk")->click();
    EXPECT_TRUE(form.isVisible()) << "the window stays open";
    EXPECT_EQ(spread(1, 1), 3.5);
    typeInto(form.spreadBox(1), S("4"));
    button(form, "btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(spread(1, 1), 4.0);
}

TEST_F(SpreadsTest, ChoosingAFavouriteAndClosingStoresItWithItsSpread)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    form.homeChoice(3)->click();
    EXPECT_TRUE(form.spreadBox(3)->isEnabled());
    EXPECT_EQ(textColour(form.homeChoice(3)), QColor(Qt::blue));
    form.homeChoice(2)->click(); // moves game 2's favourite to the other team
    typeInto(form.spreadBox(2), S("6.5"));
    button(form, "btnOk")->click();
    // Game 3's home side is team(6) and game 2's is team(4); game 1 keeps its stored home
    // favourite, team(2).
    EXPECT_EQ(favored(1, 3), team(6));
    EXPECT_EQ(spread(1, 3), 0.0) << "a favourite left at 0.0 is stored with spread 0";
    EXPECT_EQ(favored(1, 2), team(4));
    EXPECT_EQ(spread(1, 2), 6.5);
    EXPECT_EQ(favored(1, 1), team(2));
}

TEST_F(SpreadsTest, ClosingWithoutAnyFavouriteWritesNothing)
{
    // Week 3 has no favourite chosen, so a spread set with setText is not written at Ok.
    open(3);
    SpreadsWindow form(env.ctx);
    form.show();
    form.spreadBox(1)->setText(S("9.5"));
    const quint64 stamp = env.dm.tblSchedule.tableStamp();
    button(form, "btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(env.dm.tblSchedule.tableStamp(), stamp);
    EXPECT_EQ(spread(3, 1), 0.0);
}

TEST_F(SpreadsTest, WeekChangeSavesTheWeekShown)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    // Game 3's away side, team(5), is stored with 2.5 when the week changes.
    form.awayChoice(3)->click();
    typeInto(form.spreadBox(3), S("2.5"));
    QTest::keyClick(child<QComboBox>(&form, S("cbWeek")), Qt::Key_Down);
    EXPECT_EQ(favored(1, 3), team(5));
    EXPECT_EQ(spread(1, 3), 2.5);
    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 2] - Point Spreads"));
    EXPECT_TRUE(form.homeChoice(1)->isChecked()) << "week 2 shown";
    EXPECT_EQ(form.spreadBox(1)->text(), S("2.5"));
}

TEST_F(SpreadsTest, ResetClearsTheWeekAtOnce)
{
    // An extra week-1 game numbered 60, favouring team(36) by 4, shows that Reset clears every
    // game up to 99 and not only the 14 shown.
    env.builder().game(S("NFL"), 1, 60, team(35), team(36), QDateTime(), 0, 0, team(36), 4);
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    // Reset writes to the table at once, before Ok.
    button(form, "btnReset")->click();
    EXPECT_EQ(favored(1, 1), QString());
    EXPECT_EQ(spread(1, 2), 0.0);
    EXPECT_EQ(favored(1, 60), QString()) << "games up to 99 are cleared";
    EXPECT_EQ(favored(2, 1), team(2)) << "other weeks stay";
    EXPECT_EQ(form.CountFavorites(), 0);
    EXPECT_EQ(form.spreadBox(1)->text(), S("0.0"));
    button(form, "btnOk")->click();
    EXPECT_EQ(favored(1, 1), QString());
}

TEST_F(SpreadsTest, DownloadReplacesTheWeeksSpreadsWithTheAnswer)
{
    LoopbackService service;
    env.ctx.serviceEndpoint = service.endpoint();
    QueryBean answer;
    // Row 5 has a spread but no favourite; row 3 favours away team(5) by 11.5; row 6 favours home
    // team(12) by the integer 2, shown as 2.0; game 30 is outside the week.
    answer.data = {spreadRow(5, team(9), team(10), QString(), 3.5), spreadRow(3, team(5), team(6), team(5), 11.5),
                   spreadRow(6, team(11), team(12), team(12), 2), spreadRow(30, S("X"), S("Y"), S("X"), 1)};
    service.answerBean(S("GetScores"), answer);
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    button(form, "btnDownloadFromWeb")->click();
    EXPECT_TRUE(env.messages.boxes().isEmpty());
    EXPECT_EQ(service.requestsFor(S("GetScores")).first().param(S("scheduletype")), S("NFL"));
    // The week was cleared in the table at once; the lines are on the form.
    EXPECT_EQ(favored(1, 1), QString());
    EXPECT_EQ(form.spreadBox(5)->text(), S("3.5"));
    EXPECT_FALSE(form.awayChoice(5)->isChecked() || form.homeChoice(5)->isChecked());
    EXPECT_TRUE(form.awayChoice(3)->isChecked());
    EXPECT_EQ(form.spreadBox(3)->text(), S("11.5"));
    EXPECT_TRUE(form.homeChoice(6)->isChecked());
    EXPECT_EQ(form.spreadBox(6)->text(), S("2.0"));
    EXPECT_FALSE(form.homeChoice(1)->isChecked());
    // At Ok, row 5's spread without a favourite is stored as 0, and game 2, which is missing from
    // the answer, keeps the empty favourite left by the clearing.
    button(form, "btnOk")->click();
    EXPECT_EQ(favored(1, 5), QString());
    EXPECT_EQ(spread(1, 5), 0.0);
    EXPECT_EQ(favored(1, 3), team(5));
    EXPECT_EQ(spread(1, 3), 11.5);
    EXPECT_EQ(favored(1, 6), team(12));
    EXPECT_EQ(favored(1, 2), QString());
}

TEST_F(SpreadsTest, FailedOrEmptyDownloadChangesNothing)
{
    // Wraps the given rows in an answer object with no column list.
    auto bean = [](QList<QVariantList> rows) {
        QueryBean b;
        b.data = std::move(rows);
        return b;
    };
    const QList<DownloadCase> cases{
        {"hang-up", [](LoopbackService &s) { s.answerHangUp(S("GetScores")); }, true},
        {"http error", [](LoopbackService &s) { s.answerHttpError(S("GetScores"), 503); }, true},
        {"fraction game", [&](LoopbackService &s) {
             // A valid row next to a fractional game number: the whole answer is refused.
             s.answerBean(S("GetScores"), bean({spreadRow(3, team(5), team(6), team(5), 11.5),
                                                spreadRow(S("4.5"), team(7), team(8), team(7), 1)}));
         }, true},
        {"spread not a number", [&](LoopbackService &s) {
             s.answerBean(S("GetScores"), bean({spreadRow(3, team(5), team(6), team(5), S("lots"))}));
         }, true},
        {"negative spread", [&](LoopbackService &s) {
             s.answerBean(S("GetScores"), bean({spreadRow(3, team(5), team(6), team(5), -3.5)}));
         }, true},
        {"no rows", [](LoopbackService &s) { s.answerBean(S("GetScores"), QueryBean{}); }, false},
    };
    open(1);
    // In every case the table stamp stays unchanged and the form keeps the stored lines;
    // done(Accepted) then closes the window, and the stored values still read back unchanged.
    for (const DownloadCase &c : cases) {
        LoopbackService service;
        serve(service, c);
        SpreadsWindow form(env.ctx);
        form.show();
        const quint64 stamp = env.dm.tblSchedule.tableStamp();
        button(form, "btnDownloadFromWeb")->click();
        EXPECT_EQ(env.messages.boxes().size(), c.message ? 1 : 0) << c.what;
        EXPECT_EQ(env.dm.tblSchedule.tableStamp(), stamp) << c.what;
        EXPECT_TRUE(form.homeChoice(1)->isChecked()) << c.what;
        EXPECT_EQ(form.spreadBox(1)->text(), S("3.5")) << c.what;
        EXPECT_FALSE(form.awayChoice(3)->isChecked()) << c.what;
        form.done(QDialog::Accepted);
        EXPECT_EQ(favored(1, 1), team(2)) << c.what;
        EXPECT_EQ(spread(1, 2), 7.0) << c.what;
    }
}

TEST_F(SpreadsTest, LockedWeekKeepsWebPrintAndClose)
{
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("XFL"), S("Spring"));
    open(3);
    {
        SpreadsWindow form(env.ctx);
        form.show();
        EXPECT_FALSE(child<QLabel>(&form, S("lblWeekLocked"))->isHidden());
        EXPECT_FALSE(form.awayChoice(1)->isEnabled());
        EXPECT_FALSE(button(form, "btnReset")->isEnabled());
        for (const char *name : {"btnDownloadFromWeb", "btnPrint", "btnOk"})
            EXPECT_TRUE(button(form, name)->isEnabled()) << name;
    }
    const int spring = b.pool(S("Spring"), S("XFL"));
    env.dm.disconnect();
    env.openTables(spring, 1);
    SpreadsWindow form(env.ctx);
    form.show();
    // The XFL schedule type does not offer the download.
    EXPECT_FALSE(button(form, "btnDownloadFromWeb")->isEnabled());
}

TEST_F(SpreadsTest, PrintShowsSpreadsWithADotBesideTheFavourite)
{
    open(1);
    SpreadsWindow form(env.ctx);
    form.show();
    ReportPages pages;
    env.runner.expect([&](QDialog &d) {
        pages = previewPages(d);
        d.accept();
    });
    button(form, "btnPrint")->click();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.title, S("Gridvale - Point Spreads Report"));
    const QStringList texts = pages.pageTexts(0);
    for (const QString &t : {S("Friday Picks (NFL)"), S("Week 1"), S("Date-Time"), S("Spread"), S("Away"), S("Home"),
                             S("3.5"), S("7.0"), S("= Favored Team"), S("Town28 Team28")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // The dots sit beside the favourite: home for game 1, away for game 2, and none for game 3,
    // which has no favourite.
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:10 PM ")), S("home"));
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:20 PM ")), S("away"));
    EXPECT_EQ(dotSide(pages, 0, S("Sun, Sep 8 - 1:30 PM ")), QString());
}

} // namespace
