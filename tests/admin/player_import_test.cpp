/*
 * Tests the player import from CSV text. planPlayerImport checks each line against the stored
 * players and the chosen pool. It returns a plan whose preview lists counts, bad lines and one
 * action per player, and apply writes that plan. The window drives the same path from a file, a
 * pool box and an Import button.
 */
#include "admin/player_import.h"
#include "admin/player_import_form.h"
#include "admin_fixture.h"
#include "engine/errors.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

class PlayerImport : public AdminTest {
protected:
    void SetUp() override { seed(); }
    QString player(const char *alias)
    {
        Statement st = env.dm.db.prepare(
            S("SELECT FirstName || '|' || LastName || '|' || Email || '|' || Phone FROM Players WHERE Alias = ?"));
        st.bind(1, QString::fromUtf8(alias));
        return st.step() ? st.column(0).toString() : S("<none>");
    }
};

// Sunday Pool holds Ann and Dee; Bob plays only Friday Picks and College Pool.
TEST_F(PlayerImport, AliasesAlreadyStoredAreReportedNotDoubled)
{
    ImportPlan plan = planPlayerImport(env.dm, sunday,
                                       "Alias,FirstName,LastName,Email,Phone\n"
                                       "Ann,,,,\n"
                                       "Bob,Bobby,,bob@example.org,1 (555) 010-2002\n"
                                       "Zoe,Zoe,Quill,zoe@example.org,555 0199\n"
                                       "ann2,,,not-an-address,\n"
                                       "Yul,,,,12345\n"
                                       "zoe,,,,\n");
    // Bob is a change because he gains details and joins Sunday Pool; his blank last name in the
    // file keeps the stored Marsh.
    EXPECT_EQ(plan.previewLines(),
              (QStringList{S("1 to add, 1 to change, 1 unchanged, 3 bad lines"),
                           S("Line 5: bad e-mail address \"not-an-address\""),
                           S("Line 6: bad phone number \"12345\" (7 or 10 digits)"),
                           S("Line 7: alias \"zoe\" appears twice in the file"), S("Add: player Zoe (Zoe Quill)"),
                           S("Change: player Bob (Bobby): details updated: joins the pool"),
                           S("Unchanged: player Ann: already in the pool")}));
    const int before = count("Players");
    // With false, a plan holding bad lines throws UserError and stores nothing; with true only the
    // good lines are written.
    EXPECT_THROW(plan.apply(env.dm, false), UserError);
    EXPECT_EQ(count("Players"), before);

    plan.apply(env.dm, true);
    EXPECT_EQ(count("Players"), before + 1);
    // Phones are stored in one format: 555 0199 becomes 555-0199, and 1 (555) 010-2002 drops its
    // leading 1.
    EXPECT_EQ(player("Zoe"), S("Zoe|Quill|zoe@example.org|555-0199"));
    EXPECT_EQ(player("Bob"), S("Bobby|Marsh|bob@example.org|(555)010-2002"));
    EXPECT_EQ(count("PoolPlayers", "Pool_ID = ?", {sunday}), 4);
    EXPECT_EQ(count("PoolPlayers", "Player_ID = ?", {bob}), 3) << "Bob keeps his other pools";
}

TEST_F(PlayerImport, TheWindowImportsIntoTheChosenPool)
{
    QFile f(QDir::current().filePath(S("players.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Semicolons, CRLF line ends and lower-case headers still parse, giving one player to add.
    f.write("alias;lastname\r\nKit;Moss\r\n");
    f.close();

    PlayerImportWindow window(env.ctx);
    window.show();
    // The box opens on the current pool; the import must follow the pool chosen instead.
    EXPECT_EQ(window.cbPool->currentText(), S("Friday Picks"));
    window.cbPool->setCurrentIndex(window.cbPool->findText(S("College Pool")));
    window.setFileName(f.fileName());
    EXPECT_EQ(window.findChild<QLabel *>(S("lblSummary"))->text(), S("1 to add, 0 to change, 0 unchanged, 0 bad lines"));
    env.messages.expect(BoxKind::Information, S("Import complete: 1 added, 0 changed."));
    QTest::mouseClick(window.findChild<QPushButton *>(S("btnImport")), Qt::LeftButton);
    Statement st = env.dm.db.prepare(S("SELECT m.Pool_ID FROM PoolPlayers m JOIN Players p ON p.Player_ID = "
                                       "m.Player_ID WHERE p.Alias = 'Kit' AND p.LastName = 'Moss'"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt64(0), college);
    EXPECT_FALSE(st.step());
    EXPECT_TRUE(env.messages.allUsed());
}

} // namespace
