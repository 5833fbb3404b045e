/*
 * Tests the pool list window, the pool editor and the pool listing report against a seeded
 * database of three pools. The list's grid and the data module's current pool move together:
 * selecting a row changes the current pool, and New, double click and Delete act on it. The editor
 * works through the pool cursor, so Escape or Cancel drops a pending edit while Close or Enter
 * posts it. Deleting asks first, then calls the DeletePool service on a loopback endpoint. The
 * pool and its memberships go only when that call succeeds or the pool has no account.
 */
#include "admin/pool_form.h"
#include "admin/pool_list_form.h"
#include "admin/pool_report.h"
#include "admin_fixture.h"
#include "scoring/shown_numbers.h"
#include "support/loopback_service.h"
#include "ui/db_controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

class PoolWindows : public AdminTest {
protected:
    int poolCount() { return count("Pool"); }
    QAbstractButton *radio(DbRadioGroup *group, int i) { return group->buttons()->button(i); }
};

TEST_F(PoolWindows, ListShowsEveryPoolWithItsColumnsAndHints)
{
    seed();
    PoolListWindow list(env.ctx);
    list.show();
    EXPECT_EQ(list.windowTitle(), S("Gridvale - Pool List"));
    EXPECT_EQ(list.focusWidget(), list.btnClose);
    QStringList titles;
    for (int c = 0; c < list.grdPools->columnCount(); ++c)
        titles << list.grdPools->horizontalHeaderItem(c)->text();
    // Nine columns, one per shown pool setting; the loop below reads row 1 across all of them.
    EXPECT_EQ(titles, QStringList({S("Title"), S("Fee"), S("Point Spreads"), S("Pt. Sprd. Tie Correct Pick"),
                                   S("Tie Breakers"), S("(C)ombined Score/(M)argin"),
                                   S("Tie Break Closest w/o going over"), S("League"), S("Time Zone")}));
    ASSERT_EQ(list.grdPools->rowCount(), 3);
    QStringList second;
    for (int c = 0; c < 9; ++c)
        second << list.grdPools->item(1, c)->text();
    // Fees show as currency, flags as True or False and the tie-break mode as its letter.
    EXPECT_EQ(second, QStringList({S("Sunday Pool"), S("$12.50"), S("True"), S("False"), S("True"), S("C"), S("True"),
                                   S("NFL"), S("Pacific")}));
    EXPECT_EQ(list.grdPools->statusTip(), S("Click to select pool, double click to edit pool information"));
    EXPECT_EQ(list.btnNew->text(), S("Ne&w"));
    EXPECT_EQ(list.btnDelete->statusTip(), S("Delete current pool"));

    // Moving in the grid moves the program's current pool.
    list.grdPools->setCurrentCell(2, 0);
    // Selecting a row also repositions the schedule-type table, so College Pool's NCAA becomes the
    // program's schedule type.
    EXPECT_EQ(env.dm.currentPoolId(), college);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));

    // A double click edits the pool; leaving the editor keeps an existing pool.
    expectWindow<PoolWindow>([](PoolWindow &ed) {
        EXPECT_EQ(ed.edtPoolTitle->text(), S("College Pool"));
        EXPECT_EQ(ed.cbLeague->currentText(), S("College Football"));
        ed.reject();
    });
    // Emitting the grid's double-click signal opens the editor on row 2 without any mouse
    // geometry.
    Q_EMIT list.grdPools->cellDoubleClicked(2, 0);
    EXPECT_TRUE(env.runner.allUsed());
    // Rejecting leaves an existing pool in place; only a new pool is removed on a cancel result,
    // as a later test shows.
    EXPECT_EQ(poolCount(), 3);
}

// Money shows in the user's currency format, as the exports' totals show it,
// not in one hard-coded format.
TEST_F(PoolWindows, FeesShowInTheUsersCurrencyFormat)
{
    seed();
    // Holds the default locale so the guard can put it back even when an assertion ends the test
    // early.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    PoolListWindow list(env.ctx);
    list.show();
    // 125000 in storage is 12.50, formatted by currencyText under the German locale.
    EXPECT_EQ(list.grdPools->item(1, 1)->text(), currencyText(125000)) << "$12.50 stored";
    EXPECT_TRUE(list.grdPools->item(1, 1)->text().startsWith(S("12,50")));
    EXPECT_TRUE(list.grdPools->item(1, 1)->text().endsWith(QChar(0x20AC))) << "the euro sign";
}

TEST_F(PoolWindows, NewPoolClosedAtOnceKeepsItsStartValues)
{
    seed();
    PoolListWindow list(env.ctx);
    list.show();
    expectWindow<PoolWindow>([](PoolWindow &ed) {
        EXPECT_EQ(ed.windowTitle(), S("Gridvale - Pool Maintenance"));
        EXPECT_EQ(ed.edtPoolTitle->text(), QString());
        EXPECT_EQ(ed.edtPoolFee->text(), S("$0.00"));
        EXPECT_EQ(ed.cbLeague->currentText(), S("Pro Football"));
        EXPECT_TRUE(ed.rgTimeZone->buttons()->button(3)->isChecked()) << "Eastern";
        EXPECT_FALSE(ed.chkUseSpreads->isChecked());
        EXPECT_FALSE(ed.chkSpreadTies->isEnabled());
        EXPECT_TRUE(ed.chkUseTieBreaker->isChecked());
        EXPECT_TRUE(ed.rgCombinedScoreMargin->isEnabled());
        // Cancel stays disabled because nothing has been edited yet, although the pool row is new.
        EXPECT_FALSE(ed.btnCancel->isEnabled());
        QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    });
    // Closing at once posts the new pool with its start values, so the count grows to four.
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
    ASSERT_EQ(poolCount(), 4);

    Cursor &p = env.dm.tblPool;
    // The new pool's key is above every seeded one, and it becomes current.
    EXPECT_GT(p.integer(S("Pool_ID")), college) << "the new pool is current";
    EXPECT_EQ(p.text(S("PoolTitle")), QString());
    // The cursor hands the fee back as a double.
    EXPECT_EQ(p.value(S("PoolFee")), QVariant(0.0));
    EXPECT_EQ(p.text(S("TimeZone")), S("E"));
    EXPECT_FALSE(p.boolean(S("UseSpreads")));
    EXPECT_TRUE(p.boolean(S("UseTieBreaker")));
    EXPECT_TRUE(p.boolean(S("ClosestWithoutGoingOver")));
    EXPECT_EQ(p.text(S("CombinedScore_Margin")), S("C"));
    EXPECT_FALSE(p.boolean(S("SpreadTiesGoToCorrectPick")));
    EXPECT_EQ(p.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(list.grdPools->rowCount(), 4);
}

TEST_F(PoolWindows, NewPoolLeftWithACancelResultIsDeletedAgain)
{
    seed();
    PoolListWindow list(env.ctx);
    list.show();
    expectWindow<PoolWindow>([](PoolWindow &ed) {
        QTest::keyClicks(ed.edtPoolTitle, S("Draft"));
        ed.reject(); // the window's close box
    });
    // A new pool whose editor ends with a cancel result is deleted again, so neither the row nor
    // the typed title remains.
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    EXPECT_EQ(poolCount(), 3);
    EXPECT_EQ(count("Pool", "PoolTitle = ?", {S("Draft")}), 0);
    EXPECT_EQ(list.grdPools->rowCount(), 3);
}

TEST_F(PoolWindows, EmptiedFeeShowsZeroWhenLeftAndTypedAmountsAreStored)
{
    seed();
    PoolWindow ed(env.ctx);
    ed.show();
    ed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed)); // focus moves only in the active window
    // Friday Picks is current, so its fee shows.
    EXPECT_EQ(ed.edtPoolFee->text(), S("$10.00"));
    // Each case types into an emptied fee box and leaves it with Tab, then checks the redisplayed
    // text and the cursor's fee. An empty box stores 0.0 and shows $0.00, and a currency sign and
    // group separator are accepted as input.
    struct Case {
        const char *typed;
        QVariant stored;
        const char *shownAfter;
    } cases[] = {
        {"", 0.0, "$0.00"},
        {"12.5", 12.5, "$12.50"},
        {"$1,200", 1200.0, "$1,200.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ed.edtPoolFee->setFocus();
        ed.edtPoolFee->selectAll();
        QTest::keyClick(ed.edtPoolFee, Qt::Key_Delete);
        QTest::keyClicks(ed.edtPoolFee, S(c.typed));
        QTest::keyClick(ed.edtPoolFee, Qt::Key_Tab); // leave the box
        EXPECT_EQ(ed.edtPoolFee->text(), S(c.shownAfter));
        // The cursor reports the fee in currency units; the table holds ten thousand per unit, so
        // the last case's 1200 is checked as 12000000 below.
        EXPECT_EQ(env.dm.tblPool.value(S("PoolFee")), c.stored);
    }
    QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    EXPECT_EQ(count("Pool", "Pool_ID = ? AND PoolFee = 12000000", {friday}), 1);
}

TEST_F(PoolWindows, EnablingRulesFollowTheBoxesAndLeaveStoredValuesAlone)
{
    seed(false);
    // Strict stores spread ties, margin mode M and not-closest, so the checks below can tell these
    // stored values apart from the start values.
    const int strict = env.builder().pool(S("Strict"), S("NFL"),
                                          {{S("SpreadTiesGoToCorrectPick"), true}, {S("CombinedScore_Margin"), S("M")},
                                           {S("ClosestWithoutGoingOver"), false}});
    open(strict);
    PoolWindow ed(env.ctx);
    ed.show();
    EXPECT_TRUE(ed.chkSpreadTies->isEnabled());
    EXPECT_TRUE(ed.lblSpreadTies->isEnabled());
    // With ClosestWithoutGoingOver false, button 1 is the one checked.
    EXPECT_TRUE(ed.rgClosestWithoutGoingOver->buttons()->button(1)->isChecked()) << "Closest";

    // Unticking spreads disables the spread-tie box and its label; unticking the tie breaker
    // disables both tie-break groups.
    ed.chkUseSpreads->click();
    EXPECT_FALSE(ed.chkSpreadTies->isEnabled());
    EXPECT_FALSE(ed.lblSpreadTies->isEnabled());
    ed.chkUseTieBreaker->click();
    EXPECT_FALSE(ed.rgCombinedScoreMargin->isEnabled());
    EXPECT_FALSE(ed.rgClosestWithoutGoingOver->isEnabled());

    Cursor &p = env.dm.tblPool;
    EXPECT_FALSE(p.boolean(S("UseSpreads")));
    EXPECT_FALSE(p.boolean(S("UseTieBreaker")));
    // Disabled settings keep their stored values; only the two clicked boxes changed.
    EXPECT_TRUE(p.boolean(S("SpreadTiesGoToCorrectPick")));
    EXPECT_EQ(p.text(S("CombinedScore_Margin")), S("M"));
    EXPECT_FALSE(p.boolean(S("ClosestWithoutGoingOver")));
    // The pending edit is what enables Cancel.
    EXPECT_TRUE(ed.btnCancel->isEnabled());

    // Cancel puts the stored values back, and the rules follow them.
    QTest::mouseClick(ed.btnCancel, Qt::LeftButton);
    EXPECT_EQ(p.state(), CursorState::Browse);
    EXPECT_TRUE(ed.chkUseSpreads->isChecked());
    EXPECT_TRUE(ed.chkSpreadTies->isEnabled());
    EXPECT_TRUE(ed.rgCombinedScoreMargin->isEnabled());
    EXPECT_FALSE(ed.btnCancel->isEnabled());
    EXPECT_TRUE(ed.isVisible()) << "Cancel keeps the window open";

    // A pool without spreads and tie breaker opens with both rules applied.
    p.findKey({friday});
    // Friday Picks has spreads off; turning off its tie breaker through the cursor gives a pool
    // with both rules in force.
    env.dm.tblPool.edit();
    env.dm.tblPool.setField(S("UseTieBreaker"), false);
    env.dm.tblPool.post();
    PoolWindow second(env.ctx);
    // The second editor is never shown, so the enabling rules must already be applied when it is
    // built.
    EXPECT_FALSE(second.chkSpreadTies->isEnabled());
    EXPECT_FALSE(second.rgCombinedScoreMargin->isEnabled());
}

TEST_F(PoolWindows, EditsArePostedByCloseAndDroppedByCancelOrEscape)
{
    seed();
    PoolWindow ed(env.ctx);
    ed.show();
    ed.edtPoolTitle->setFocus();
    QTest::keyClicks(ed.edtPoolTitle, S(" Night"));
    EXPECT_EQ(env.dm.tblPool.state(), CursorState::Edit);
    // Escape with an edit pending cancels that edit and keeps the window open.
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_EQ(env.dm.tblPool.text(S("PoolTitle")), S("Friday Picks"));
    EXPECT_TRUE(ed.isVisible());

    // The league is chosen by description and stored by key; the program's
    // schedule type follows at once.
    EXPECT_EQ(ed.cbLeague->count(), 2);
    EXPECT_EQ(ed.cbLeague->itemText(0), S("College Football"));
    // The signal is emitted as a user's choice would emit it; the pool's key and the schedule-type
    // table both switch to NCAA.
    ed.cbLeague->activated(0);
    EXPECT_EQ(env.dm.tblPool.text(S("ScheduleType")), S("NCAA"));
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NCAA"));
    // Button 1 of each group stores M, as the query below checks.
    ed.rgTimeZone->buttons()->button(1)->click();
    ed.rgCombinedScoreMargin->buttons()->button(1)->click();
    QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_EQ(count("Pool", "Pool_ID = ? AND ScheduleType = 'NCAA' AND TimeZone = 'M' AND CombinedScore_Margin = 'M'",
                    {friday}),
              1);
}

TEST_F(PoolWindows, EnterPostsAndClosesAsCloseDoesAndEscapeWithNothingPendingCloses)
{
    seed();
    {
        PoolWindow ed(env.ctx);
        ed.show();
        const int shown = env.dm.tblPool.integer(S("Pool_ID"));
        const QString before = ed.edtPoolTitle->text();
        // end(false) puts the caret after the title so the typed text is appended.
        ed.edtPoolTitle->end(false);
        QTest::keyClicks(ed.edtPoolTitle, S(" Night"));
        // Return posts the edit and accepts the dialog, as Close does.
        QTest::keyClick(ed.edtPoolTitle, Qt::Key_Return);
        EXPECT_FALSE(ed.isVisible());
        EXPECT_EQ(ed.result(), QDialog::Accepted);
        EXPECT_EQ(count("Pool", "Pool_ID = ? AND PoolTitle = ?", {shown, before + S(" Night")}), 1);
    }
    PoolWindow ed(env.ctx);
    ed.show();
    // With no pending edit Escape closes, and the result is Rejected.
    QTest::keyClick(ed.edtPoolTitle, Qt::Key_Escape);
    EXPECT_FALSE(ed.isVisible()) << "no unsaved edit: Escape closes";
    EXPECT_EQ(ed.result(), QDialog::Rejected);
}

TEST_F(PoolWindows, DeleteIsEnabledOnlyWithMoreThanOnePool)
{
    seed(false);
    // Only Friday Picks remains, so Delete starts disabled.
    env.dm.db.exec(S("DELETE FROM Pool WHERE Pool_ID <> ?"), {friday});
    open(friday);
    PoolListWindow list(env.ctx);
    list.show();
    EXPECT_FALSE(list.btnDelete->isEnabled());
    expectWindow<PoolWindow>([](PoolWindow &ed) { QTest::mouseClick(ed.btnClose, Qt::LeftButton); });
    // Adding a second pool enables Delete.
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    EXPECT_TRUE(list.btnDelete->isEnabled());

    LoopbackService service;
    // Deleting calls the remote service first, so the context is pointed at a loopback endpoint.
    env.ctx.serviceEndpoint = service.endpoint();
    // An empty text matches any question; the answer is yes.
    env.messages.expect(BoxKind::Question, QString(), true);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(poolCount(), 1);
    EXPECT_FALSE(list.btnDelete->isEnabled());
}

TEST_F(PoolWindows, DeleteCallsTheServiceThenRemovesThePoolWithItsMembershipsOnly)
{
    seed(false);
    open(sunday);
    LoopbackService service;
    env.ctx.serviceEndpoint = service.endpoint();
    PoolListWindow list(env.ctx);
    list.show();

    // "No" changes nothing and calls nobody.
    env.messages.expectQuestion(S("Warning! All data related to pool \"Sunday Pool\" will be deleted! Do you want to "
                                  "continue?"),
                                false);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    // Answering No sends no request.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(poolCount(), 3);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);

    env.messages.expectQuestion(S("Warning! All data related to pool \"Sunday Pool\" will be deleted! Do you want to "
                                  "continue?"),
                                true);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    // Exactly one DeletePool call goes out, carrying the pool's admin id, its key and its password
    // as stored.
    const auto calls = service.requestsFor(S("DeletePool"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].param(S("PoolAdmin_ID")), S("adm"));
    EXPECT_EQ(calls[0].param(S("PoolID")), QString::number(sunday));
    EXPECT_EQ(calls[0].param(S("Password")), S("secret"));

    EXPECT_EQ(count("Pool", "Pool_ID = ?", {sunday}), 0);
    EXPECT_EQ(count("PoolPlayers", "Pool_ID = ?", {sunday}), 0);
    EXPECT_EQ(count("PoolPlayers"), 4) << "the other pools keep their members";
    EXPECT_EQ(count("Picks"), 7) << "picks belong to players, not pools";
    EXPECT_EQ(count("Players"), 4);
    EXPECT_EQ(env.dm.currentPoolId(), college) << "the next pool became current";
    EXPECT_EQ(env.dm.tblPoolPlayers.recordCount(), 1) << "the members follow the new current pool";
    EXPECT_EQ(list.grdPools->rowCount(), 2);
}

// One delete scenario: the account fields stored on the pool, whether the service answers with a
// fault, and whether the pool should end up deleted; name becomes the test's suffix.
struct DeleteCase {
    const char *name;
    const char *adminId;
    const char *password;
    bool serviceFails;
    bool deleted;
};

class PoolDeleteOutcome : public PoolWindows, public ::testing::WithParamInterface<DeleteCase> {
};

TEST_P(PoolDeleteOutcome, AFailedServiceCallKeepsOnlyAPoolThatHasAnAccount)
{
    const DeleteCase &c = GetParam();
    seed(false);
    // Sets the account fields on Sunday Pool before the list opens, so the service call carries
    // them.
    env.dm.db.exec(S("UPDATE Pool SET PoolAdmin_ID = ?, Password = ? WHERE Pool_ID = ?"),
                   {S(c.adminId), S(c.password), sunday});
    open(sunday);
    LoopbackService service;
    // DeletePool is answered with a server fault whose text is Pool is locked.
    if (c.serviceFails)
        service.answerFault(S("DeletePool"), S("soapenv:Server.userException"), S("Pool is locked"));
    env.ctx.serviceEndpoint = service.endpoint();
    PoolListWindow list(env.ctx);
    list.show();
    env.messages.expect(BoxKind::Question, QString(), true);
    // An error box is expected only when the pool is kept, and it must quote the fault text.
    if (!c.deleted)
        env.messages.expect(BoxKind::Error);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    if (!c.deleted) {
        EXPECT_TRUE(env.messages.boxes().last().text.contains(S("Pool is locked")));
    }
    const auto calls = service.requestsFor(S("DeletePool"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].param(S("PoolAdmin_ID")), S(c.adminId));
    EXPECT_EQ(calls[0].param(S("PoolID")), QString::number(sunday));
    EXPECT_EQ(calls[0].param(S("Password")), S(c.password));
    // With an account and a failing service, the pool, its two members and its grid row stay;
    // without an account even a failed call lets the delete go ahead.
    EXPECT_EQ(count("Pool", "Pool_ID = ?", {sunday}), c.deleted ? 0 : 1);
    EXPECT_EQ(count("PoolPlayers", "Pool_ID = ?", {sunday}), c.deleted ? 0 : 2);
    EXPECT_EQ(list.grdPools->rowCount(), c.deleted ? 2 : 3);
    // The list window is enabled after the call in every case.
    EXPECT_TRUE(list.isEnabled());
}

// The name function turns each case's name into a readable test name.
INSTANTIATE_TEST_SUITE_P(Cases, PoolDeleteOutcome,
                         ::testing::Values(DeleteCase{"AccountServiceFails", "adm", "secret", true, false},
                                           DeleteCase{"NoAccountServiceFails", "", "", true, true},
                                           DeleteCase{"NoAccountServiceAnswers", "", "", false, true}),
                         [](const ::testing::TestParamInfo<DeleteCase> &param) { return std::string(param.param.name); });

TEST_F(PoolWindows, ListingReportShowsEveryPoolInKeyOrder)
{
    seed(false);
    // Adds a second pool with the same title, an unknown time-zone letter and no tie breaker; it
    // is added last, so under key order it prints last.
    env.builder().pool(S("Friday Picks"), S("NFL"), {{S("TimeZone"), S("X")}, {S("UseTieBreaker"), false}});
    open(college);
    PoolReport report(env.dm);
    // A fixed print time makes the footer line predictable.
    report.setPrintTime(QDateTime(QDate(2024, 9, 8), QTime(15, 45, 12), Qt::UTC));
    EXPECT_EQ(report.title(), S("Gridvale - Pool Listing"));
    EXPECT_EQ(report.orientation(), QPageLayout::Portrait);
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    const QStringList texts = pages.pageTexts(0);
    const QStringList expected = {
        S("Gridvale - Pool Listing"),
        S("Name"), S("Fee"), S("Schedule Type"), S("Use Point Spreads?"), S("Use Tie Breaker?"), S("Time Zone"),
        S("Friday Picks"), S("$10.00"), S("NFL"), S("False"), S("True"), S("Eastern"),
        S("Sunday Pool"), S("$12.50"), S("NFL"), S("True"), S("True"), S("Pacific"),
        S("College Pool"), S("$0.00"), S("NCAA"), S("True"), S("True"), S("Eastern"),
        S("Friday Picks"), S("$0.00"), S("NFL"), S("True"), S("False"), // no time zone: nothing printed
        S("Printed at 9/8/2024 3:45:12 PM"),
    };
    EXPECT_EQ(texts.mid(0, expected.size()), expected);
    // The dump lists each text with its style, so headers can be checked as bold and underlined;
    // printing it on failure shows the whole layout.
    EXPECT_TRUE(pages.dump().contains(S("\"Name\" bold underline"))) << pages.dump().toStdString();
    EXPECT_EQ(env.dm.currentPoolId(), college) << "printing does not move the current pool";

    PoolListWindow list(env.ctx);
    list.show();
    // Print opens the preview dialog through the runner; accepting it lets the click return.
    env.runner.expect([](QDialog &preview) {
        EXPECT_EQ(preview.objectName(), S("frmPrintPreview"));
        preview.accept();
    });
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
}

} // namespace
