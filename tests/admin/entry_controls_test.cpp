#include "admin/player_form.h"
#include "admin_fixture.h"
#include "ui/db_controls.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>

using namespace gv;
using namespace gv::test;

// The masked, money and lookup edits the pool and player editors are built from.
namespace {

class EntryControls : public AdminTest {
};

TEST_F(EntryControls, PhoneMaskStoresParenthesesAndHyphenWithTheDigits)
{
    seed();
    DataModule &dm = env.dm;
    dm.tblPlayers.setFiltered(false);
    ASSERT_TRUE(dm.tblPlayers.findKey({S("Bob")}));
    DbMaskEdit phone(dm.srcPlayers, S("Phone"), TfrmPlayers::kPhoneMask);
    phone.show();
    struct Case {
        const char *typed;
        int position; // where typing starts
        const char *stored;
    } cases[] = {
        {"5551234567", 0, "(555)123-4567"},
        {"1234567", 5, "()123-4567"}, // no area code
        {"", 0, ""},                  // nothing left: no number
        {"555123", 0, "(555)123-"},   // kept as typed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        phone.selectAll();
        QTest::keyClick(&phone, Qt::Key_Delete);
        phone.setCursorPosition(c.position);
        QTest::keyClicks(&phone, S(c.typed));
        EXPECT_EQ(dm.tblPlayers.text(S("Phone")), S(c.stored));
    }
    dm.tblPlayers.cancel();

    // Stored numbers show in the mask, a seven-digit one in its place.
    const struct {
        const char *stored;
        const char *shown;
    } shown[] = {
        {"(555)123-4567", "(555)123-4567"},
        {"()123-4567", "(   )123-4567"},
        {"123-4567", "(   )123-4567"},
        {"", "(   )   -    "},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.stored);
        dm.db.exec(S("UPDATE Players SET Phone = ? WHERE Alias = 'Bob'"), {S(s.stored)});
        dm.tblPlayers.findKey({S("Bob")});
        EXPECT_EQ(phone.displayText(), S(s.shown));
        EXPECT_EQ(dm.tblPlayers.state(), CursorState::Browse) << "showing a row edits nothing";
    }
}

TEST(MoneyText, ReadsAndShowsAmounts)
{
    struct Case {
        const char *text;
        bool ok;
        QVariant amount;
    } cases[] = {
        {"12.5", true, 12.5},   {"$1,200.25", true, 1200.25}, {" $7 ", true, 7.0}, {"-3", true, -3.0},
        {"", true, QVariant()}, {"$", true, QVariant()},      {".", false, {}},     {"1.2.3", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QVariant amount(42);
        EXPECT_EQ(DbCurrencyEdit::parseAmount(S(c.text), &amount), c.ok);
        if (c.ok) {
            EXPECT_EQ(amount, c.amount);
        }
    }
    EXPECT_EQ(DbCurrencyEdit::formatAmount(0), S("$0.00"));
    EXPECT_EQ(DbCurrencyEdit::formatAmount(1234.5), S("$1,234.50"));
    EXPECT_EQ(DbCurrencyEdit::formatAmount(12.3456), S("$12.35"));
}

TEST_F(EntryControls, MoneyEditRefusesLettersAndKeepsTheLastAmount)
{
    seed();
    DbCurrencyEdit fee(env.dm.srcPool, S("PoolFee"));
    fee.show();
    EXPECT_EQ(fee.text(), S("$10.00"));
    fee.selectAll();
    QTest::keyClicks(&fee, S("2x5"));
    EXPECT_EQ(fee.text(), S("25")) << "letters are not taken";
    EXPECT_EQ(env.dm.tblPool.value(S("PoolFee")), QVariant(25.0));
    QTest::keyClicks(&fee, S("."));
    EXPECT_EQ(env.dm.tblPool.value(S("PoolFee")), QVariant(25.0));
    fee.setTextAsTyped(QString());
    EXPECT_TRUE(env.dm.tblPool.isNull(S("PoolFee")));
    env.dm.tblPool.cancel();
    EXPECT_EQ(fee.text(), S("$10.00"));
}

TEST_F(EntryControls, LookupListShowsTextsAndStoresValues)
{
    seed();
    DbLookupComboBox league(env.dm.srcPool, S("ScheduleType"));
    league.setItems({{S("College Football"), S("NCAA")}, {S("Pro Football"), S("NFL")}});
    EXPECT_EQ(league.currentText(), S("Pro Football"));
    league.activated(0);
    EXPECT_EQ(env.dm.tblPool.text(S("ScheduleType")), S("NCAA"));
    env.dm.tblPool.setField(S("ScheduleType"), S("CFL"));
    EXPECT_EQ(league.currentIndex(), -1) << "a value without an entry shows nothing";
    env.dm.tblPool.cancel();
    EXPECT_EQ(league.currentText(), S("Pro Football"));
}

TEST_F(EntryControls, RadioGroupInColumnsKeepsItsButtons)
{
    seed();
    DbRadioGroup zone(S(" Time Zone "), env.dm.srcPool, S("TimeZone"), {S("Pacific"), S("Mountain"), S("Central"),
                                                                         S("Eastern")},
                      {S("P"), S("M"), S("C"), S("E")});
    zone.setColumns(4);
    auto *grid = qobject_cast<QGridLayout *>(zone.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(zone.buttons()->button(3)->isChecked());
    zone.buttons()->button(2)->click();
    EXPECT_EQ(env.dm.tblPool.text(S("TimeZone")), S("C"));
    env.dm.tblPool.cancel();
}

// The player editor's help button opens the user guide at its topic.
TEST_F(EntryControls, PlayerHelpOpensTheTopicInTheGuide)
{
    seed();
    const QByteArray oldPath = qgetenv("PATH");
    QDir().mkpath(S("bin"));
    QFile opener(S("bin/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$PWD/opened.txt\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QDir::current().filePath(S("bin")).toUtf8());

    TfrmPlayers withGuide(env.ctx, nullptr, S("http://localhost/football/help"));
    QTest::mouseClick(withGuide.btnHelp, Qt::LeftButton);
    TfrmPlayers withoutGuide(env.ctx);
    EXPECT_FALSE(withoutGuide.btnHelp->isEnabled());
    qputenv("PATH", oldPath);

    QFile opened(S("opened.txt"));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), S("http://localhost/football/help#Player_Edit"));
}

} // namespace
