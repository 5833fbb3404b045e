// The synchronisation window driven through its controls: its pages and
// texts, the pool list and account edits, Test, Update, Clear and Close.
#include "web_synch_fixture.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "online/web_synch_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::SynchFixture;

namespace {

// Builds a QString from a UTF-8 literal, so every object name and caption below is compared as
// written.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Looks a descendant up by object name. EXPECT_NE rather than ASSERT_NE lets the helper return a
// value, and the failure message carries the name that was not found.
template<class T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(S(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QPushButton *button(QWidget &w, const char *name)
{
    return child<QPushButton>(w, name);
}

// The window on the fixture's data, shown as the main window's command does.
struct Window {
    // Builds the window on the fixture's context with no parent and the fixture's login page, then
    // shows it, so visibility checks and simulated clicks act on a shown widget.
    explicit Window(SynchFixture &f) : form(f.env.ctx, nullptr, f.loginPage) { form.show(); }
    // Selects a tab of PageControl1 by index. Page 1 is "Recovery Tool", the page that holds
    // Recover and Clear.
    void onPage(int page) { child<QTabWidget>(form, "PageControl1")->setCurrentIndex(page); }
    // Simulates a left click on the named button, so the button's clicked handling runs as it
    // would for a user.
    void click(const char *name) { QTest::mouseClick(button(form, name), Qt::LeftButton); }
    WebSynchWindow form;
};

// Reads a Pool column straight from the database rather than through the pool cursor, so a test
// sees what was posted and not what the cursor is still editing. The column name is spliced into a
// quoted identifier and the key is bound. An empty string comes back when no row matches.
QString poolColumn(SynchFixture &f, int poolId, const char *column)
{
    Statement st = f.env.dm.db.prepare(S("SELECT \"%1\" FROM \"Pool\" WHERE \"Pool_ID\" = ?").arg(S(column)));
    st.bind(1, poolId);
    return st.step() ? st.column(0).toString() : QString();
}

// Counts every Picks row, whatever the player, pool or schedule type.
int pickCount(SynchFixture &f)
{
    Statement st = f.env.dm.db.prepare(S("SELECT COUNT(*) FROM \"Picks\""));
    st.step();
    return int(st.columnInt64(0));
}

// Counts locked weeks over the whole Weeks table, not only the current schedule type's weeks.
int lockedWeeks(SynchFixture &f)
{
    Statement st = f.env.dm.db.prepare(S("SELECT COUNT(*) FROM \"Weeks\" WHERE \"Locked\" = 1"));
    st.step();
    return int(st.columnInt64(0));
}

} // namespace

TEST(WebSynchForm, PagesControlsAndTexts)
{
    SynchFixture f;
    Window w(f);
    WebSynchWindow &form = w.form;
    EXPECT_EQ(form.objectName(), S("frmWebSynch"));
    EXPECT_EQ(form.windowTitle(), S("Web Synchronize"));
    EXPECT_EQ(form.layout()->sizeConstraint(), QLayout::SetFixedSize);

    // ASSERT here stops the test before tabText reads an index that does not exist.
    auto *pages = child<QTabWidget>(form, "PageControl1");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), S("Settings"));
    EXPECT_EQ(pages->tabText(1), S("Recovery Tool"));

    // Titles are sorted before comparison so the check does not depend on the order the group
    // boxes were created. Each title keeps its surrounding spaces.
    QStringList groups;
    for (auto *g : form.findChildren<QGroupBox *>())
        groups << g->title();
    groups.sort();
    EXPECT_EQ(groups, (QStringList{S(" Pool Signon "), S(" Recover Lost Pool/Player Data "), S(" Start New Season "),
                                   S(" Synchronization ")}));
    QStringList labels;
    // The last-synchronised value is left out because its text depends on the stored LastSynch
    // value, which the next test checks.
    for (auto *l : form.findChildren<QLabel *>())
        if (l->objectName() != S("lblLastSynch"))
            labels << l->text();
    QStringList expected{S("&Pool Admin ID:"), S("&Password:"), S("Last Synchronized:"),
                                   S("Synchronize data for the selected pool:"),
                                   S("Note: If you have lost your data You should not update\n"
                                     "the player picks.  Doing so will remove all of your online\n"
                                     "players and associated information."),
                                   S("All local data will be overwritten!"), S("Recover lost data:"),
                                   S("This tool will retrieve player data based on the information\n"
                                     "stored on the web server.  But will not recover the pool\n"
                                     "record(s).  You will need to associated players as needed\n"
                                     "after recovery."),
                                   S("Clear All Picks:"), S("Note: To start a new season - press the \"Clear\" button."),
                                   S("Doing so will remove all existing player picks.")};
    // Both lists are sorted, so only the set of texts counts and not the order of the labels.
    labels.sort();
    expected.sort();
    EXPECT_EQ(labels, expected);
    auto *overwritten = child<QLabel>(form, "lblOverwritten");
    EXPECT_TRUE(overwritten->font().bold());
    EXPECT_EQ(overwritten->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Pairs each button's object name with its caption; "&" marks a keyboard mnemonic, and Update,
    // Recover and Clear have none.
    const QList<QPair<const char *, QString>> buttons{{"btnTest", S("&Test")},   {"btnSynch", S("Update")},
                                                      {"btnRecover", S("Recover")}, {"BitBtn2", S("Clear")},
                                                      {"btnOk", S("C&lose")}};
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(button(form, name)->text(), caption) << name;
    EXPECT_EQ(button(form, "btnOk")->statusTip(), S("Close current screen"));

    // The pools by key, the current one chosen; the account of the current pool.
    auto *pools = child<QComboBox>(form, "cbPools");
    EXPECT_EQ(pools->count(), 2);
    EXPECT_EQ(pools->itemText(0), S("Friday Picks"));
    EXPECT_EQ(pools->itemText(1), S("Campus Classic"));
    EXPECT_EQ(pools->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(form, "edtPoolAdmin_ID")->text(), S("pooladmin"));
    auto *password = child<QLineEdit>(form, "edtPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The fixture's password "secret" has six characters, so password echo shows six mask
    // characters.
    EXPECT_EQ(password->displayText(), S("******"));
    EXPECT_EQ(password->maxLength(), 20);
}

TEST(WebSynchForm, LastSynchronisedShowsOnlyForAPoolWithAnAdministrator)
{
    SynchFixture f;
    // Every pool gets the timestamp, Campus Classic included, so when the label hides later the
    // cause is the missing account and not a missing LastSynch.
    f.env.dm.db.exec(S("UPDATE \"Pool\" SET \"LastSynch\" = '2026-09-13 13:05:07'"));
    f.env.dm.db.touch(S("Pool"));
    Window w(f);
    auto *value = child<QLabel>(w.form, "lblLastSynch");
    EXPECT_TRUE(value->isVisible());
    EXPECT_TRUE(child<QLabel>(w.form, "lblLastSynchCaption")->isVisible());
    // The stored value 2026-09-13 13:05:07 is shown as month/day/two-digit year and a 12-hour
    // clock: 9/13/26 1:05:07 PM.
    EXPECT_EQ(value->text(), S("9/13/26 1:05:07 PM"));
    // Plain text keeps the stored value from being read as rich-text markup.
    EXPECT_EQ(value->textFormat(), Qt::PlainText);

    // Campus Classic has no account.
    QTest::keyClick(child<QComboBox>(w.form, "cbPools"), Qt::Key_Down);
    EXPECT_EQ(f.env.dm.currentPoolId(), f.otherPoolId);
    EXPECT_FALSE(value->isVisible());
    EXPECT_FALSE(child<QLabel>(w.form, "lblLastSynchCaption")->isVisible());
    EXPECT_TRUE(child<QLineEdit>(w.form, "edtPoolAdmin_ID")->text().isEmpty());
}

TEST(WebSynchForm, ChangingThePoolPostsTheTypedAccountAndTakesTheFirstPoolOfThatTitle)
{
    SynchFixture f;
    // Adds a third pool with the same title as pool 1, so two items of the list read "Friday
    // Picks".
    const int twin = f.env.builder().pool(S("Friday Picks"), S("NFL"));
    f.env.dm.db.touch(S("Pool"));
    Window w(f);
    auto *pools = child<QComboBox>(w.form, "cbPools");
    ASSERT_EQ(pools->count(), 3);

    auto *admin = child<QLineEdit>(w.form, "edtPoolAdmin_ID");
    // Typing over the admin ID puts the pool cursor into Edit, but nothing reaches the table yet.
    admin->selectAll();
    QTest::keyClicks(admin, S("newadmin"));
    EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Edit);
    EXPECT_EQ(poolColumn(f, f.poolId, "PoolAdmin_ID"), S("pooladmin"));

    // Leaving the pool posts the pending edit to pool 1 first, then switches to Campus Classic and
    // its NCAA schedule.
    QTest::keyClick(pools, Qt::Key_Down); // Campus Classic
    EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Browse);
    EXPECT_EQ(poolColumn(f, f.poolId, "PoolAdmin_ID"), S("newadmin"));
    EXPECT_EQ(f.env.dm.currentPoolId(), f.otherPoolId);
    EXPECT_EQ(f.env.dm.currentScheduleType(), S("NCAA"));

    // Choosing the twin's item selects pool 1, the first pool with that title, so the edit box
    // shows pool 1's posted account.
    QTest::keyClick(pools, Qt::Key_Down); // the second "Friday Picks"
    EXPECT_EQ(f.env.dm.currentPoolId(), f.poolId);
    EXPECT_NE(f.env.dm.currentPoolId(), twin);
    EXPECT_EQ(admin->text(), S("newadmin"));
}

TEST(WebSynchForm, TestPostsTheAccountOnlyWhenTheServiceKnowsIt)
{
    SynchFixture f;
    Window w(f);
    auto *admin = child<QLineEdit>(w.form, "edtPoolAdmin_ID");
    admin->selectAll();
    // "other" is not an account the service knows yet, because the fixture only answers
    // GetPoolAdmin after accountKnown().
    QTest::keyClicks(admin, S("other"));

    f.env.messages.expect(BoxKind::Information,
                          S("Pool Admin / Password not found! Please verify information or go to "
                            "http://pool.example.test/fplogin and setup your online account first"));
    // An unknown account is not posted: the cursor stays in Edit and Test stays enabled.
    w.click("btnTest");
    EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Edit);
    EXPECT_TRUE(button(w.form, "btnTest")->isEnabled());

    // Now GetPoolAdmin answers one row, so the same typed account is posted and the cursor returns
    // to Browse.
    f.accountKnown();
    f.env.messages.expect(BoxKind::Information, S("Pool Admin Found Successfully!"));
    w.click("btnTest");
    EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Browse);
    EXPECT_EQ(poolColumn(f, f.poolId, "PoolAdmin_ID"), S("other"));
    // Each Test click sends exactly one GetPoolAdmin, and the request carries the typed ID.
    EXPECT_EQ(f.operations(), (QStringList{S("GetPoolAdmin"), S("GetPoolAdmin")}));
    EXPECT_EQ(f.service.requests().last().param(S("PoolAdmin_ID")), S("other"));
}

TEST(WebSynchForm, UpdateDisablesTheWindowWhileItRunsAndRefusesToClose)
{
    SynchFixture f;
    f.accountKnown();
    Window w(f);
    QStringList enabledWhileRunning;
    bool visibleAfterClose = false;
    // Runs when the update opens its progress window, that is, while it is still running. It
    // records every control still enabled, then tries both reject() and close(); the window must
    // refuse both and stay visible.
    f.feedback.onShow = [&] {
        for (const char *name : {"btnTest", "btnSynch", "btnRecover", "BitBtn2", "btnOk", "cbPools"})
            if (w.form.findChild<QWidget *>(S(name))->isEnabled())
                enabledWhileRunning << S(name);
        EXPECT_TRUE(w.form.isRunning());
        w.form.reject();
        EXPECT_FALSE(w.form.close());
        visibleAfterClose = w.form.isVisible();
    };
    f.env.messages.expect(BoxKind::Information, S("Players and Player Picks Settings successfully updated"));
    w.click("btnSynch");

    // Exactly one progress window opened, and every listed control was disabled at that moment.
    EXPECT_EQ(f.feedback.shown, 1);
    EXPECT_TRUE(enabledWhileRunning.isEmpty()) << enabledWhileRunning.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(visibleAfterClose);
    // After the update the controls are enabled again, the running flag is cleared and the
    // last-synchronised label has a value.
    EXPECT_TRUE(button(w.form, "btnSynch")->isEnabled());
    EXPECT_TRUE(button(w.form, "btnOk")->isEnabled());
    EXPECT_FALSE(w.form.isRunning());
    EXPECT_FALSE(child<QLabel>(w.form, "lblLastSynch")->text().isEmpty());
}

TEST(WebSynchForm, UpdateWithAnUnknownAccountDoesNothingElseAndStaysReady)
{
    SynchFixture f;
    Window w(f);
    f.env.messages.expect(BoxKind::Information,
                          S("Pool Admin / Password not found! Please verify information or go to "
                            "http://pool.example.test/fplogin and setup your online account first"));
    w.click("btnSynch");
    // With an unknown account only the account lookup is sent, and no progress window opens.
    EXPECT_EQ(f.operations(), QStringList{S("GetPoolAdmin")});
    EXPECT_TRUE(button(w.form, "btnSynch")->isEnabled());
    EXPECT_EQ(f.feedback.shown, 0);
}

TEST(WebSynchForm, ClearResetsTheSeasonOrShowsTheErrorAlone)
{
    SynchFixture f;
    Window w(f);
    // Clear lives on the Recovery Tool page.
    w.onPage(1);
    const QString warning = S("Warning! All picks data related to players will be deleted! Do you want to continue?");
    // These counts come from the fixture and are the baseline every later step is compared with.
    ASSERT_EQ(pickCount(f), 5);
    ASSERT_EQ(lockedWeeks(f), 3);

    // Answering No to the warning leaves picks and locked weeks untouched.
    f.env.messages.expectQuestion(warning, false);
    w.click("BitBtn2");
    EXPECT_EQ(pickCount(f), 5);
    EXPECT_EQ(lockedWeeks(f), 3);

    // Another view of Picks holds the table: nothing changes, the error alone shows.
    {
        // A second open view of Picks makes the clear fail. The error box is the last box shown,
        // and "Picks Cleared!" never appears. The block's end closes the view before the next
        // attempt.
        Cursor holder(f.env.dm.db, S("Picks"));
        holder.open();
        f.env.messages.expectQuestion(warning, true);
        f.env.messages.expect(BoxKind::Error);
        w.click("BitBtn2");
        EXPECT_EQ(pickCount(f), 5);
        EXPECT_EQ(lockedWeeks(f), 3);
        EXPECT_NE(f.env.messages.boxes().last().text, S("Picks Cleared!"));
    }

    // Answering Yes with nothing else holding Picks deletes every pick.
    f.env.messages.expectQuestion(warning, true);
    f.env.messages.expect(BoxKind::Information, S("Picks Cleared!"));
    w.click("BitBtn2");
    EXPECT_EQ(pickCount(f), 0);
    EXPECT_EQ(lockedWeeks(f), 1); // the week view holds the current schedule type's weeks
    // After clearing, both picks cursors are open again and the current week is still 1.
    EXPECT_TRUE(f.env.dm.tblPicks.isOpen());
    EXPECT_TRUE(f.env.dm.tblPicksCount.isOpen());
    EXPECT_EQ(f.env.dm.currentWeek(), 1);
}

TEST(WebSynchForm, RecoverShowsAStoreErrorAndLeavesTheDataAsItWas)
{
    SynchFixture f;
    // A GetPlayers row of 11 columns: account, alias, key, then nulls. The twin repeats the alias
    // with key 13, so the second player cannot be saved.
    QVariantList kim{S("pooladmin"), S("Kim"), 12};
    while (kim.size() < 11)
        kim << QVariant();
    QVariantList twin = kim;
    twin[2] = 13;
    f.service.answerBean(S("GetPlayers"), test::bean({kim, twin}));
    Window w(f);
    w.onPage(1);
    // The question reports the two rows the service returned.
    f.env.messages.expectQuestion(S("This will recover 2 players from the server and will remove any existing "
                                    "players from your systsm.  Proceed?"),
                                  true);
    f.env.messages.expect(BoxKind::Error);
    w.click("btnRecover");
    // Still the fixture's four players and five picks, and Recover is enabled again.
    EXPECT_EQ(f.env.dm.tblPlayers.recordCount(), 4);
    EXPECT_EQ(pickCount(f), 5);
    EXPECT_TRUE(button(w.form, "btnRecover")->isEnabled());
}

TEST(WebSynchForm, CloseAndEscapePostTheTypedAccount)
{
    // Runs once with the Close button and once with Escape, each in its own working directory and
    // a new fixture.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        test::CaseDirectory dir;
        SynchFixture f;
        Window w(f);
        auto *password = child<QLineEdit>(w.form, "edtPassword");
        password->selectAll();
        QTest::keyClicks(password, S("changed"));
        // Escape rejects the dialog and Close accepts it, yet both post the typed password, as the
        // checks below show.
        if (escape)
            QTest::keyClick(&w.form, Qt::Key_Escape);
        else
            w.click("btnOk");
        EXPECT_FALSE(w.form.isVisible());
        EXPECT_EQ(w.form.result(), escape ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Browse);
        EXPECT_EQ(poolColumn(f, f.poolId, "Password"), S("changed"));
    }
}
