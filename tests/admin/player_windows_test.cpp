#include "admin/player_form.h"
#include "admin/player_list_form.h"
#include "admin/player_report.h"
#include "admin_fixture.h"
#include "ui/db_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

class PlayerWindows : public AdminTest {
protected:
    QStringList gridColumn(const PlayerListWindow &list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list.grdPlayers->rowCount(); ++r)
            texts << list.grdPlayers->item(r, column)->text();
        return texts;
    }
    QStringList ticked(const PlayerWindow &ed)
    {
        QStringList pools;
        for (int i = 0; i < ed.chklbPools->count(); ++i)
            if (ed.chklbPools->item(i)->checkState() == Qt::Checked)
                pools << ed.chklbPools->item(i)->text();
        return pools;
    }
    int checkIndex(const PlayerWindow &ed, int poolId) { return int(ed.PoolIDs.indexOf(QString::number(poolId))); }
    bool member(int poolId, int playerId)
    {
        return count("PoolPlayers", "Pool_ID = ? AND Player_ID = ?", {poolId, playerId}) == 1;
    }
};

TEST_F(PlayerWindows, FilterListsAllPlayersOrOnlyThePoolsMembersAndMakesThePoolCurrent)
{
    seed();
    PlayerListWindow list(env.ctx);
    list.show();
    EXPECT_EQ(list.windowTitle(), S("Gridvale - Player List"));
    EXPECT_EQ(list.focusWidget(), list.btnClose);
    EXPECT_EQ(list.lblNote->text() + list.lblRed->text(), S("Note: Inactive players shown in red"));
    EXPECT_EQ(list.lblRed->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_EQ(list.cbPools->count(), 4);
    EXPECT_EQ(list.cbPools->itemText(0), S("- All Pools -"));
    EXPECT_EQ(list.PoolIDs, QStringList({S("0"), QString::number(friday), QString::number(sunday),
                                         QString::number(college)}));
    EXPECT_EQ(list.cbPools->currentIndex(), 1) << "the current pool is chosen";
    EXPECT_EQ(gridColumn(list, 0), QStringList({S("Ann"), S("Bob"), S("Cal")}));
    EXPECT_EQ(list.grdPlayers->item(2, 0)->foreground().color(), QColor(Qt::red)) << "Cal is inactive";
    EXPECT_EQ(list.grdPlayers->item(0, 2)->text(), S("Lee, Ann"));
    EXPECT_EQ(list.grdPlayers->item(0, 1)->text(), S("********")) << "passwords are never shown";
    EXPECT_EQ(list.grdPlayers->item(1, 1)->text(), QString());

    list.cbPools->setCurrentIndex(3);
    list.cbPools->activated(3);
    EXPECT_EQ(env.dm.currentPoolId(), college);
    EXPECT_EQ(env.dm.currentScheduleType(), S("NCAA"));
    EXPECT_EQ(gridColumn(list, 0), QStringList({S("Bob")}));
    EXPECT_TRUE(env.dm.tblPlayers.isFiltered());

    list.cbPools->setCurrentIndex(0);
    list.cbPools->activated(0);
    EXPECT_EQ(gridColumn(list, 0), QStringList({S("Ann"), S("Bob"), S("Cal"), S("Dee")}));
    EXPECT_FALSE(env.dm.tblPlayers.isFiltered());
    EXPECT_EQ(env.dm.currentPoolId(), college) << "the pool chosen last stays current";
    EXPECT_TRUE(list.btnDelete->isEnabled());
}

TEST_F(PlayerWindows, DeleteNeedsAVisiblePlayerAndEditNeedsAnAlias)
{
    seed(false);
    const int empty = env.builder().pool(S("Empty Pool"));
    open(empty);
    PlayerListWindow list(env.ctx);
    list.show();
    EXPECT_EQ(list.grdPlayers->rowCount(), 0);
    EXPECT_FALSE(list.btnDelete->isEnabled());
    QTest::mouseClick(list.btnEdit, Qt::LeftButton); // nothing opens
    EXPECT_EQ(env.runner.opened(), 0);
}

TEST_F(PlayerWindows, ANewPlayerSavedWhileAPoolIsCurrentIsTickedInIt)
{
    seed(false);
    open(sunday);
    PlayerListWindow list(env.ctx);
    list.show();
    expectWindow<PlayerWindow>([this](PlayerWindow &ed) {
        EXPECT_EQ(ed.windowTitle(), S("Gridvale - Player Maintenance"));
        EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);
        EXPECT_FALSE(env.dm.tblPlayers.isFiltered()) << "the editor sees every player";
        EXPECT_FALSE(ed.chklbPools->isEnabled()) << "no memberships before the player is saved";
        EXPECT_TRUE(ticked(ed).isEmpty());
        EXPECT_EQ(ed.chklbPools->count(), 3);
        QTest::keyClicks(ed.edtAlias, S("Eve"));
        ed.edtPhone->setFocus();
        ed.edtPhone->home(false);
        QTest::keyClicks(ed.edtPhone, S("5559876543"));
        QTest::keyClicks(ed.edtPassword, S("hush"));
        EXPECT_EQ(ed.edtPassword->displayText(), S("****"));
        ed.chkShowPassword->click();
        EXPECT_EQ(ed.edtPassword->displayText(), S("hush"));
        QTest::mouseClick(ed.btnSave, Qt::LeftButton);
        EXPECT_TRUE(ed.chklbPools->isEnabled());
        EXPECT_EQ(ticked(ed), QStringList({S("Sunday Pool")}));
        EXPECT_FALSE(ed.btnSave->isEnabled());
        EXPECT_FALSE(ed.btnCancel->isEnabled());
        QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
    EXPECT_EQ(count("Players", "Alias = 'Eve' AND Phone = '(555)987-6543' AND password = 'hush' AND Inactive = 0"), 1);
    const int eve = env.dm.tblPlayers.integer(S("Player_ID"));
    EXPECT_EQ(env.dm.tblPlayers.text(S("Alias")), S("Eve"));
    EXPECT_TRUE(member(sunday, eve));
    EXPECT_EQ(count("PoolPlayers", "Player_ID = ?", {eve}), 1);
    EXPECT_TRUE(env.dm.tblPlayers.isFiltered()) << "the list's filter is back";
    EXPECT_EQ(gridColumn(list, 0), QStringList({S("Ann"), S("Dee"), S("Eve")}));
}

TEST_F(PlayerWindows, APlayerWhoseMembershipIsRefusedIsNotSavedEither)
{
    seed(false);
    open(sunday);
    env.dm.tblPlayers.setFiltered(false);
    PlayerWindow ed(env.ctx);
    env.dm.tblPlayers.insert();
    ed.show();
    // The membership insert fails as on a full disk.
    env.dm.db.exec(S("CREATE TEMP TRIGGER refuse_member BEFORE INSERT ON \"PoolPlayers\" BEGIN "
                     "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    QTest::keyClicks(ed.edtAlias, S("Eve"));
    QTest::keyClicks(ed.edtFirstName, S("Eva"));
    env.messages.expect(BoxKind::Error,
                        S("Error: Player \"Eve\" could not be made a member of pool \"Sunday Pool\"; nothing was "
                          "saved."));
    QTest::mouseClick(ed.btnSave, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Alias = 'Eve'"), 0) << "no player without his pool";
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);
    EXPECT_EQ(ed.edtAlias->text(), S("Eve"));
    EXPECT_EQ(ed.edtFirstName->text(), S("Eva"));

    env.dm.db.exec(S("DROP TRIGGER refuse_member"));
    QTest::mouseClick(ed.btnSave, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Alias = 'Eve' AND FirstName = 'Eva'"), 1);
    EXPECT_TRUE(member(sunday, env.dm.tblPlayers.integer(S("Player_ID"))));
    EXPECT_TRUE(env.messages.allUsed());
}

TEST_F(PlayerWindows, ClearingAPoolAsksAndNoTicksItAgain)
{
    seed();
    env.dm.tblPlayers.setFiltered(false);
    ASSERT_TRUE(env.dm.tblPlayers.findKey({S("Ann")}));
    PlayerWindow ed(env.ctx);
    ed.show();
    EXPECT_EQ(ticked(ed), QStringList({S("Friday Picks"), S("Sunday Pool")}));
    EXPECT_TRUE(ed.chklbPools->isEnabled());
    QListWidgetItem *sundayItem = ed.chklbPools->item(checkIndex(ed, sunday));

    const QString question = S("Removing association will remove all prior player information from selected pool, "
                               "Continue?");
    env.messages.expectQuestion(question, false);
    sundayItem->setCheckState(Qt::Unchecked);
    EXPECT_EQ(sundayItem->checkState(), Qt::Checked);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);
    EXPECT_TRUE(member(sunday, ann));

    env.messages.expectQuestion(question, true);
    sundayItem->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(member(sunday, ann));
    EXPECT_TRUE(member(friday, ann)) << "only that pool";

    ed.chklbPools->item(checkIndex(ed, college))->setCheckState(Qt::Checked);
    EXPECT_TRUE(member(college, ann));
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Browse) << "memberships do not edit the player";
    EXPECT_TRUE(env.messages.allUsed());
}

TEST_F(PlayerWindows, SaveRefusesAMissingOrDuplicateAliasAndKeepsTheEdit)
{
    seed();
    PlayerWindow ed(env.ctx);
    env.dm.tblPlayers.insert();
    ed.show();
    ASSERT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);

    env.messages.expect(BoxKind::Error, S("Error: Alias is required!"));
    QTest::keyClicks(ed.edtFirstName, S("Ann"));
    QTest::mouseClick(ed.btnSave, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);

    env.messages.expect(BoxKind::Error, S("Error: Alias \"Ann\" is already being used by another player!"));
    QTest::keyClicks(ed.edtAlias, S("Ann"));
    QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);
    EXPECT_TRUE(ed.isVisible()) << "Close is refused";

    // Next and New are refused as well while the alias is taken.
    env.messages.expect(BoxKind::Error, S("Error: Alias \"Ann\" is already being used by another player!"));
    QTest::mouseClick(ed.btnNext, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert);

    QTest::keyClicks(ed.edtAlias, S("ie"));
    QTest::mouseClick(ed.btnNew, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Alias = 'Annie' AND FirstName = 'Ann'"), 1);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Insert) << "New starts the next player";
    EXPECT_TRUE(ed.edtAlias->text().isEmpty());

    // Escape drops the pending insert; the window stays.
    QTest::keyClicks(ed.edtAlias, S("Zed"));
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Browse);
    EXPECT_EQ(count("Players", "Alias = 'Zed'"), 0);
    EXPECT_TRUE(ed.isVisible());
    EXPECT_TRUE(env.messages.allUsed());
}

TEST_F(PlayerWindows, EnterSavesAndClosesAsCloseDoesAndEscapeWithNothingPendingCloses)
{
    seed();
    {
        PlayerWindow ed(env.ctx);
        ed.show();
        const int shown = env.dm.tblPlayers.integer(S("Player_ID"));
        const QString before = ed.edtLastName->text();
        ed.edtLastName->setFocus();
        QTest::keyClicks(ed.edtLastName, S("all"));
        QTest::keyClick(ed.edtLastName, Qt::Key_Return);
        EXPECT_FALSE(ed.isVisible());
        EXPECT_EQ(ed.result(), QDialog::Accepted);
        EXPECT_EQ(count("Players", "Player_ID = ? AND LastName = ?", {shown, before + S("all")}), 1);
    }
    PlayerWindow ed(env.ctx);
    ed.show();
    const QString before = ed.edtLastName->text();
    QTest::keyClicks(ed.edtLastName, S("x"));
    QTest::keyClick(ed.edtLastName, Qt::Key_Escape);
    EXPECT_TRUE(ed.isVisible()) << "the first Escape drops the edit";
    EXPECT_EQ(count("Players", "LastName = ?", {before + S("x")}), 0);
    QTest::keyClick(ed.edtLastName, Qt::Key_Escape);
    EXPECT_FALSE(ed.isVisible()) << "nothing pending: Escape closes";
}

TEST_F(PlayerWindows, APartialPhoneOrFaxNumberIsRefusedWithAMessageAndAWholeOneStored)
{
    seed();
    PlayerWindow ed(env.ctx);
    ed.show();
    const int shown = env.dm.tblPlayers.integer(S("Player_ID"));
    const QString phone = env.dm.tblPlayers.text(S("Phone"));

    ed.edtPhone->selectAll();
    QTest::keyClicks(ed.edtPhone, S("987-6"));
    env.messages.expect(BoxKind::Error,
                        S("Error: Phone must be a 7-digit local number or a 10-digit number with its area code!"));
    QTest::mouseClick(ed.btnSave, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Edit) << "the edit stays to be put right";
    EXPECT_EQ(count("Players", "Player_ID = ? AND Phone IS ?", {shown, phone.isEmpty() ? QVariant() : phone}), 1);

    ed.edtPhone->selectAll();
    QTest::keyClicks(ed.edtPhone, S("9876543"));
    ed.edtFax->selectAll();
    QTest::keyClicks(ed.edtFax, S("555987654"));
    env.messages.expect(BoxKind::Error,
                        S("Error: Fax must be a 7-digit local number or a 10-digit number with its area code!"));
    QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    EXPECT_TRUE(ed.isVisible());

    QTest::keyClicks(ed.edtFax, S("3"));
    QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(count("Players", "Player_ID = ? AND Phone = '987-6543' AND Fax = '(555)987-6543'", {shown}), 1);
    EXPECT_TRUE(env.messages.allUsed());
}

TEST_F(PlayerWindows, PriorAndNextSaveFirstAndWalkAllPlayersInAliasOrder)
{
    seed();
    Cursor &players = env.dm.tblPlayers;
    players.setFiltered(true);
    ASSERT_TRUE(players.findKey({S("Bob")}));
    PlayerWindow ed(env.ctx);
    ed.show();
    EXPECT_FALSE(players.isFiltered());
    QTest::keyClicks(ed.edtLastName, S("by"));
    QTest::mouseClick(ed.btnNext, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Alias = 'Bob' AND LastName = 'Marshby'"), 1);
    EXPECT_EQ(ed.edtAlias->text(), S("Cal"));
    QTest::mouseClick(ed.btnNext, Qt::LeftButton);
    EXPECT_EQ(ed.edtAlias->text(), S("Dee")) << "Dee is in no pool of the filter, yet listed here";
    EXPECT_TRUE(ticked(ed) == QStringList({S("Sunday Pool")}));
    QTest::mouseClick(ed.btnNext, Qt::LeftButton);
    EXPECT_EQ(ed.edtAlias->text(), S("Dee")) << "the last player stays";
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(ed.btnPrior, Qt::LeftButton);
    EXPECT_EQ(ed.edtAlias->text(), S("Ann"));
    EXPECT_TRUE(ed.chkInactive->isEnabled());
    ed.reject();
    EXPECT_TRUE(players.isFiltered()) << "the filter is put back on close";
}

TEST_F(PlayerWindows, DeletingAPlayerRemovesItsMembershipsButOnlyThisScheduleTypesPicks)
{
    seed(false);
    env.builder().pick(S("NFL"), ann, 120, 1, S("MET")); // a week beyond the season's range
    open(sunday);
    PlayerListWindow list(env.ctx);
    list.show();
    ASSERT_EQ(gridColumn(list, 0), QStringList({S("Ann"), S("Dee")}));
    list.grdPlayers->setCurrentCell(0, 0);
    ASSERT_EQ(env.dm.tblPlayers.text(S("Alias")), S("Ann"));

    env.messages.expectQuestion(S("Warning! All data related to player \"Ann\" will be deleted! Do you want to "
                                  "continue?"),
                                false);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Player_ID = ?", {ann}), 1);
    EXPECT_EQ(env.messages.boxes().last().icon, BoxIcon::Warning);
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No);

    env.messages.expectQuestion(S("Warning! All data related to player \"Ann\" will be deleted! Do you want to "
                                  "continue?"),
                                true);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(count("Players", "Player_ID = ?", {ann}), 0);
    EXPECT_EQ(count("PoolPlayers", "Player_ID = ?", {ann}), 0) << "every pool";
    EXPECT_EQ(count("PoolPlayers"), 4);
    EXPECT_EQ(count("Picks", "Player_ID = ? AND ScheduleType = 'NFL' AND Week <= 99", {ann}), 0);
    EXPECT_EQ(count("Picks", "Player_ID = ? AND ScheduleType = 'NCAA'", {ann}), 2) << "other schedule types stay";
    EXPECT_EQ(count("Picks", "Player_ID = ? AND Week = 120", {ann}), 1);
    EXPECT_EQ(count("Picks", "Player_ID = ?", {bob}), 2);
    EXPECT_EQ(gridColumn(list, 0), QStringList({S("Dee")}));
    EXPECT_EQ(env.dm.tblPoolPlayersLookup.order(), QStringList({S("Pool_ID"), S("Player_ID")}));
    EXPECT_FALSE(env.dm.tblPoolPlayersLookup.hasRange());
    EXPECT_FALSE(env.dm.tblPicks.hasRange());
}

TEST_F(PlayerWindows, ListingReportShowsRecordsAndCountsMembershipsOfTheChosenPool)
{
    seed();
    PlayerListWindow list(env.ctx);
    list.show();
    Cursor &players = env.dm.tblPlayers;
    players.findKey({S("Bob")});

    PlayerReport report(env.dm, env.globals, list.chosenPoolId());
    EXPECT_EQ(report.title(), S("Gridvale - Player Listing"));
    EXPECT_EQ(report.orientation(), QPageLayout::Landscape);
    ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    QStringList texts = pages.pageTexts(0);
    const QStringList head = {S("Friday Picks (NFL)"), S("Player Listing"), S("Alias"), S("First Name"),
                              S("Last Name"), S("Phone #"), S("Fax #"), S("E-mail"), S("Inactive?"), S("Record")};
    EXPECT_EQ(texts.mid(0, head.size()), head);
    const QStringList rows = {
        S("Ann"), S("Ann"), S("Lee"), S("(555)123-4567"), S("ann@example.com"), S("False"), S("1-1"),
        S("Bob"), S("Bob"), S("Marsh"), S("False"), S("2-0"),
        S("Cal"), S("Cal"), S("Ray"), S("True"), S("(0-0-0)"),
        S("Total Number of Players: 3"),
    };
    EXPECT_EQ(texts.mid(head.size(), rows.size()), rows);
    EXPECT_TRUE(pages.dump().contains(S("\"Record\" bold underline")));
    EXPECT_EQ(players.text(S("Alias")), S("Bob")) << "the current player stays";

    // Under "- All Pools -" every player is listed and counted.
    list.cbPools->setCurrentIndex(0);
    list.cbPools->activated(0);
    PlayerReport all(env.dm, env.globals, list.chosenPoolId());
    pages = all.generate();
    texts = pages.pageTexts(0);
    EXPECT_EQ(texts.value(0), S("Gridvale"));
    EXPECT_TRUE(texts.contains(S("Dee")));
    EXPECT_TRUE(texts.contains(S("Total Number of Players: 4")));

    env.runner.expect([](QDialog &preview) {
        EXPECT_EQ(preview.objectName(), S("frmPrintPreview"));
        preview.accept();
    });
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
}

TEST_F(PlayerWindows, ListingReportOfAPoolWithoutMembersStillPrints)
{
    seed(false);
    const int empty = env.builder().pool(S("Empty Pool"));
    open(empty);
    PlayerListWindow list(env.ctx);
    list.show();
    PlayerReport report(env.dm, env.globals, list.chosenPoolId());
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    const QStringList texts = pages.pageTexts(0);
    EXPECT_EQ(texts.value(0), S("Empty Pool (NFL)"));
    EXPECT_TRUE(texts.contains(S("Total Number of Players: 0")));
}

} // namespace
