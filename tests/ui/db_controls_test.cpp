/*
 * Tests the data-aware controls against a pool cursor holding two pools, Alpha and Beta. Each
 * control is bound to srcPool and a field name. Moving tblPool refreshes the controls but leaves
 * the cursor in Browse, while a user's input puts it into Edit and writes the field. The grid test
 * checks that the grid and the cursor follow each other both ways, and that an inserted record
 * becomes the grid's current row.
 */
#include "support/test_env.h"
#include "ui/db_controls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

class DbControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro"));
        // Alpha stores "C" and Beta "M" with UseSpreads false; Alpha's UseSpreads keeps the
        // builder's default, which the first test expects to be true.
        b.pool(S("Alpha"), S("NFL"), {{S("CombinedScore_Margin"), S("C")}});
        b.pool(S("Beta"), S("NFL"), {{S("CombinedScore_Margin"), S("M")}, {S("UseSpreads"), false}});
        env.openTables(1);
    }
    TestEnv env;
};

TEST_F(DbControls, ControlsShowTheRowAndTheFirstKeystrokeEditsIt)
{
    DataModule &dm = env.dm;
    DbEdit title(dm.srcPool, S("PoolTitle"));
    DbCheckBox spreads(S("Spreads"), dm.srcPool, S("UseSpreads"));
    // The codes list pairs with the captions by index: item 0 stores "C" and item 1 stores "M".
    DbRadioGroup margin(S("Tie"), dm.srcPool, S("CombinedScore_Margin"), {S("Combined"), S("Margin")},
                        {S("C"), S("M")});
    EXPECT_EQ(title.text(), S("Alpha"));
    EXPECT_TRUE(spreads.isChecked());
    EXPECT_EQ(margin.itemIndex(), 0);

    dm.tblPool.next();
    EXPECT_EQ(title.text(), S("Beta"));
    EXPECT_FALSE(spreads.isChecked());
    EXPECT_TRUE(qobject_cast<QRadioButton *>(margin.buttons()->button(1))->isChecked());
    EXPECT_EQ(dm.tblPool.state(), CursorState::Browse) << "showing a row changes nothing";

    title.show();
    // A single key typed into the shown edit switches the cursor from Browse to Edit and appends
    // to the field, turning Beta into Betaz.
    QTest::keyClick(&title, Qt::Key_Z);
    EXPECT_EQ(dm.tblPool.state(), CursorState::Edit);
    EXPECT_EQ(dm.tblPool.text(S("PoolTitle")), S("Betaz"));
    // Clicking a radio button writes its code at once, while the cursor is still in the same edit.
    margin.buttons()->button(0)->click();
    EXPECT_EQ(dm.tblPool.text(S("CombinedScore_Margin")), S("C"));
    // Cancelling drops both pending changes, and the edit shows the stored title again.
    dm.tblPool.cancel();
    EXPECT_EQ(title.text(), S("Beta"));
}

TEST_F(DbControls, GridListsTheViewFollowsTheCursorAndMovesIt)
{
    DataModule &dm = env.dm;
    DbGrid grid(dm.srcPool, {{S("PoolTitle"), S("Title"), 0, {}}, {S("UseSpreads"), S("Point Spreads"), 0, {}}});
    // Only rows whose UseSpreads is false are painted red, so Beta's row is red and Alpha's keeps
    // the default colour.
    grid.rowColor = [](const Record &r) { return r.boolean(S("UseSpreads")) ? QColor() : QColor(Qt::red); };
    grid.reload();
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(1, 0)->text(), S("Beta"));
    EXPECT_EQ(grid.item(1, 1)->text(), S("False"));
    EXPECT_EQ(grid.item(1, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid.currentRow(), 0);

    // Selecting a grid row moves the cursor to it; moving the cursor back moves the grid's
    // selection in turn.
    grid.setCurrentCell(1, 0);
    EXPECT_EQ(dm.tblPool.text(S("PoolTitle")), S("Beta"));
    dm.tblPool.first();
    EXPECT_EQ(grid.currentRow(), 0);

    // The new record becomes row 2 of 3, and the grid moves its current row to it.
    dm.tblPool.insertRecord({QVariant(), S("Gamma")});
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.currentRow(), 2);
}

} // namespace
