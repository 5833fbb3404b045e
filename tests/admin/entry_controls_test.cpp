/*
 * Tests the data-bound entry controls against the seeded season: the phone edit's normalising and
 * its isWhole check, the money edit's parsing and formatting, a lookup combo box that shows texts
 * but stores codes, a radio group laid out in columns, and the player editor's help button. Most
 * tests edit the current row through a control, check the table field, and cancel so the seeded
 * row is not left changed.
 */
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

TEST_F(EntryControls, PhoneBoxStoresAWholeNumberWithItsPunctuationAndAPartialOneAsTyped)
{
    seed();
    DataModule &dm = env.dm;
    dm.tblPlayers.setFiltered(false);
    ASSERT_TRUE(dm.tblPlayers.findKey({S("Bob")}));
    DbPhoneEdit phone(dm.srcPlayers, S("Phone"));
    phone.show();
    struct Case {
        const char *typed;
        const char *stored;
        bool whole;
    } cases[] = {
        {"9876543", "987-6543", true},          // a local number does not slide into the area code
        {"5559876543", "(555)987-6543", true},  //
        {"(555) 987-6543", "(555)987-6543", true},
        {"555.987.6543", "(555)987-6543", true},
        {"987-6", "987-6", false},              // partial: kept as typed, refused on save
        {"55598765", "55598765", false},
        {"", "", true},                         // no number
        {"abc", "", true},                      // letters are not taken
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case clears the box first, so the stored value comes from that case's keys alone.
        phone.selectAll();
        QTest::keyClick(&phone, Qt::Key_Delete);
        QTest::keyClicks(&phone, S(c.typed));
        EXPECT_EQ(dm.tblPlayers.text(S("Phone")), S(c.stored));
        EXPECT_EQ(DbPhoneEdit::isWhole(dm.tblPlayers.text(S("Phone"))), c.whole);
    }
    // Leaving the box shows the stored form.
    phone.selectAll();
    QTest::keyClicks(&phone, S("555 987 6543"));
    // Emitting editingFinished stands for leaving the box without moving the focus.
    emit phone.editingFinished();
    EXPECT_EQ(phone.text(), S("(555)987-6543"));
    // Cancels the typed edit so the stored numbers below start from the seeded row.
    dm.tblPlayers.cancel();

    // Numbers stored earlier, with or without the empty area code, count as whole.
    for (const char *stored : {"(555)123-4567", "()123-4567", "123-4567", ""}) {
        SCOPED_TRACE(stored);
        // Written with SQL behind the cursor; findKey then positions on the row again so the box
        // shows the new value.
        dm.db.exec(S("UPDATE Players SET Phone = ? WHERE Alias = 'Bob'"), {S(stored)});
        dm.tblPlayers.findKey({S("Bob")});
        EXPECT_EQ(phone.text(), S(stored));
        EXPECT_TRUE(DbPhoneEdit::isWhole(phone.text()));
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
        // Starts at 42 so an unchanged amount would fail the equality check; the failing cases are
        // not checked for it.
        QVariant amount(42);
        EXPECT_EQ(DbCurrencyEdit::parseAmount(S(c.text), &amount), c.ok);
        if (c.ok) {
            // An empty text or a bare dollar sign yields a null QVariant, not zero.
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
    // Of 2x5 the x is dropped, leaving 25 in the box and 25.0 in the field.
    QTest::keyClicks(&fee, S("2x5"));
    EXPECT_EQ(fee.text(), S("25")) << "letters are not taken";
    EXPECT_EQ(env.dm.tblPool.value(S("PoolFee")), QVariant(25.0));
    // Typing a trailing point does not change the stored 25.0.
    QTest::keyClicks(&fee, S("."));
    EXPECT_EQ(env.dm.tblPool.value(S("PoolFee")), QVariant(25.0));
    // setTextAsTyped with an empty text stores a null fee, not zero.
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
    // The open pool's code NFL selects the entry whose text is Pro Football.
    EXPECT_EQ(league.currentText(), S("Pro Football"));
    // activated is emitted directly to stand for a user choice; index 0 stores NCAA.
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
    // PATH is replaced by a directory holding a script named xdg-open that writes its first
    // argument to opened.txt, so the test sees which address would be opened without starting a
    // browser.
    const QByteArray oldPath = qgetenv("PATH");
    QDir().mkpath(S("bin"));
    QFile opener(S("bin/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$PWD/opened.txt\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QDir::current().filePath(S("bin")).toUtf8());

    PlayerWindow withGuide(env.ctx, nullptr, S("http://localhost/football/help"));
    QTest::mouseClick(withGuide.btnHelp, Qt::LeftButton);
    PlayerWindow withoutGuide(env.ctx);
    EXPECT_FALSE(withoutGuide.btnHelp->isEnabled());
    // PATH is restored before the file is read, so a failed assertion below does not leave it
    // changed.
    qputenv("PATH", oldPath);

    QFile opened(S("opened.txt"));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // The help click appends the topic to the guide address as a fragment.
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), S("http://localhost/football/help#Player_Edit"));
}

} // namespace
