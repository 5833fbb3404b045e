/*
 * Tests RecordEditor, which moves the weeks cursor only after a store check passes, and
 * confirmDelete. The fixture opens weeks 1 to 3 and counts every store check and every after-move
 * call. A test flips allowStore to make the check refuse. Escape, the close button and the buttons
 * enabled while editing are tested on a shown dialog.
 */
#include "support/test_env.h"
#include "ui/record_editor.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Weeks 1..3 of one league, the editor on tblWeeks; the store check answers
// as `allowStore` says and counts its calls.
class RecordEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeagueBuilder &b = env.builder();
        b.scheduleType(S("NFL"), S("Pro Football"));
        b.week(S("NFL"), 1, S("Opening")).week(S("NFL"), 2, S("Middle")).week(S("NFL"), 3, S("Last"));
        const int pool = b.pool(S("Friday"), S("NFL"));
        env.openTables(pool, 1);
        // The check runs before each move or close; returning false stops that move or close.
        editor = new RecordEditor(window, env.dm.srcWeeks, [this] {
            ++stores;
            return allowStore;
        });
        editor->setAfterMove([this] { ++moves; });
    }
    int week() const { return env.dm.tblWeeks.integer(S("Week")); }

    TestEnv env;
    QDialog window;
    RecordEditor *editor = nullptr;
    bool allowStore = true;
    int stores = 0;
    int moves = 0;
};

TEST_F(RecordEditorTest, AMoveStoresFirstAndARefusedStoreKeepsTheRow)
{
    ASSERT_EQ(week(), 1);
    allowStore = false;
    // The refused store counts one call but leaves the row and fires no after-move call.
    EXPECT_FALSE(editor->next());
    EXPECT_EQ(week(), 1);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(moves, 0) << "nothing follows a move that did not happen";

    allowStore = true;
    EXPECT_TRUE(editor->next());
    EXPECT_TRUE(editor->next());
    EXPECT_EQ(week(), 3);
    EXPECT_TRUE(editor->prior());
    EXPECT_EQ(week(), 2);
    // One refused store plus three accepted moves gives 4 store calls but only 3 moves.
    EXPECT_EQ(stores, 4);
    EXPECT_EQ(moves, 3);
}

TEST_F(RecordEditorTest, CloseAcceptsTheWindowOnlyOnceTheRowIsStored)
{
    QPushButton close;
    // Only a close button is wired up; nullptr leaves the two other buttons out.
    editor->connectMoves(nullptr, nullptr, &close);
    allowStore = false;
    window.show();
    // With the store refused, the click leaves the window open.
    close.click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(stores, 1);

    allowStore = true;
    close.click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(RecordEditorTest, EscapeDropsThePendingEditThenClosesAndCancelWorksOnlyOnAnEdit)
{
    auto *cancel = new QPushButton(&window);
    // The cancel button is enabled only while the cursor is editing.
    editor->enableWhileEditing({cancel});
    editor->useEscapeToCancel();
    window.show();
    EXPECT_FALSE(cancel->isEnabled());

    Cursor &weeks = env.dm.tblWeeks;
    weeks.edit();
    weeks.setField(S("WeekName"), S("Renamed"));
    EXPECT_TRUE(cancel->isEnabled());

    // The first Escape cancels the pending edit without calling the store check.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(weeks.isEditing());
    EXPECT_EQ(weeks.text(S("WeekName")), S("Opening")) << "the typed name is dropped, not stored";
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(stores, 0);

    // With no edit pending, Escape closes the window as rejected.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(RecordEditorTest, DeletingAsksTheDataSafetyQuestionByNameAndNeverOnNoRow)
{
    Cursor &weeks = env.dm.tblWeeks;
    // The quoted name comes from the WeekName field, and "Week" is the kind named before it.
    env.messages.expectQuestion(S("Warning! All data related to Week \"Opening\" will be deleted! Do you want to "
                                  "continue?"),
                                false);
    EXPECT_FALSE(confirmDelete(env.messages, &window, weeks, S("Week"), S("WeekName")));
    ASSERT_EQ(env.messages.boxes().size(), 1);
    EXPECT_EQ(env.messages.boxes()[0].defaultButton, BoxButton::No) << "Enter keeps the data";

    // An empty kind leaves the word out of the question.
    env.messages.expectQuestion(S("Warning! All data related to \"Opening\" will be deleted! Do you want to continue?"),
                                true);
    EXPECT_TRUE(confirmDelete(env.messages, &window, weeks, QString(), S("WeekName")));

    // NCAA has no weeks, so the cursor has no row to delete.
    weeks.setRange({S("NCAA")}, {S("NCAA")});
    ASSERT_TRUE(weeks.isEmpty());
    EXPECT_FALSE(confirmDelete(env.messages, &window, weeks, S("Week"), S("WeekName")));
    EXPECT_EQ(env.messages.boxes().size(), 2) << "no row, no question";
    // Both scripted questions were asked, none left over.
    EXPECT_TRUE(env.messages.allUsed());
}

} // namespace
