/*
 * Walks the administration windows from an empty database to a first pool with two players,
 * checking the rows each step leaves and the player listing built from them. The pool saved from
 * the pool list becomes current, so the player list opens on it and new players join it. Each
 * expectWindow call sets up how the next editor is handled before the click that opens it.
 */
#include "admin/player_form.h"
#include "admin/player_list_form.h"
#include "admin/player_report.h"
#include "admin/pool_form.h"
#include "admin/pool_list_form.h"
#include "admin_fixture.h"
#include "ui/db_controls.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

class FirstRun : public AdminTest {
};

// From an empty database a pool and its players are set up through the windows alone.
TEST_F(FirstRun, APoolAndItsPlayersAreSetUpThroughTheWindowsAlone)
{
    env.builder();
    env.openTables();
    ASSERT_TRUE(env.dm.tblPool.isEmpty());

    PoolListWindow pools(env.ctx);
    pools.show();
    // With no pool stored there is nothing to edit or delete yet, so both buttons start disabled.
    EXPECT_FALSE(pools.btnDelete->isEnabled());
    EXPECT_FALSE(pools.btnEdit->isEnabled());
    expectWindow<PoolWindow>([](PoolWindow &ed) {
        EXPECT_EQ(ed.cbLeague->count(), 0) << "no schedules yet";
        QTest::keyClicks(ed.edtPoolTitle, S("Office Pool"));
        ed.edtPoolFee->setTextAsTyped(S("5"));
        QTest::mouseClick(ed.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(pools.btnNew, Qt::LeftButton);
    ASSERT_EQ(count("Pool"), 1);
    const int office = env.dm.currentPoolId();
    // A typed fee of 5 is stored as 50000, ten thousand per currency unit, and the schedule type
    // starts as NFL even though the league box listed nothing.
    EXPECT_EQ(count("Pool", "PoolTitle = 'Office Pool' AND PoolFee = 50000 AND ScheduleType = 'NFL'"), 1);
    pools.accept();

    PlayerListWindow players(env.ctx);
    players.show();
    EXPECT_EQ(players.cbPools->currentIndex(), 1);
    expectWindow<PlayerWindow>([this](PlayerWindow &ed) {
        QTest::keyClicks(ed.edtAlias, S("Zoe"));
        // New saves Zoe and starts a second insert; Close then saves Yan, and both join the
        // current pool.
        QTest::mouseClick(ed.btnNew, Qt::LeftButton);
        QTest::keyClicks(ed.edtAlias, S("Yan"));
        ed.chkInactive->click();
        QTest::mouseClick(ed.btnClose, Qt::LeftButton);
        EXPECT_EQ(ed.result(), QDialog::Accepted);
    });
    QTest::mouseClick(players.btnNew, Qt::LeftButton);
    EXPECT_EQ(count("PoolPlayers", "Pool_ID = ?", {office}), 2);
    EXPECT_EQ(count("Players", "Alias = 'Yan' AND Inactive = 1"), 1);
    ASSERT_EQ(players.grdPlayers->rowCount(), 2);
    EXPECT_EQ(players.grdPlayers->item(0, 0)->text(), S("Yan"));
    // Yan comes first and is inactive, so that row shows in red.
    EXPECT_EQ(players.grdPlayers->item(0, 0)->foreground().color(), QColor(Qt::red));

    // Editing from the list opens the editor on the current player.
    players.grdPlayers->setCurrentCell(1, 0);
    expectWindow<PlayerWindow>([](PlayerWindow &ed) {
        EXPECT_EQ(ed.edtAlias->text(), S("Zoe"));
        QTest::keyClicks(ed.edtEmail, S("zoe@example.com"));
        ed.reject(); // the close box drops the pending edit
    });
    QTest::mouseClick(players.btnEdit, Qt::LeftButton);
    // Both e-mails stay empty: rejecting the editor dropped the typed address and returned the
    // cursor to browsing.
    EXPECT_EQ(count("Players", "Email = ''"), 2);
    EXPECT_EQ(env.dm.tblPlayers.state(), CursorState::Browse);

    PlayerReport report(env.dm, env.globals, players.chosenPoolId());
    const QStringList texts = report.generate().pageTexts(0);
    EXPECT_EQ(texts.value(0), S("Office Pool (NFL)"));
    EXPECT_TRUE(texts.contains(S("Total Number of Players: 2")));
    // Neither player has picks yet, hence two empty records.
    EXPECT_EQ(texts.count(S("(0-0-0)")), 2);
}

} // namespace
