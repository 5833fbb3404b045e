/*
 * Tests league maintenance. LeaguesWindow creates, renames and deletes leagues, conferences and
 * divisions through LeagueEntryWindow, and DeleteLeague either removes a whole league or nothing.
 * The NoLeague tests cover what the schedule, team and week editors do while no league exists.
 * leagueTables takes a snapshot of every league-owned row so a test can compare the database
 * before and after an action, and answerEntry queues a script for the next entry window. Scripts
 * and expected message boxes are queued in the order their windows and boxes will appear, ahead of
 * the click that opens them.
 */
#include "data/data_module.h"
#include "engine/errors.h"
#include "schedule/league_entry_form.h"
#include "schedule/league_store.h"
#include "schedule/leagues_form.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/schedule_store.h"
#include "schedule/team_list_form.h"
#include "schedule/teams_form.h"
#include "schedule/weeks_form.h"
#include "schedule_seed.h"
#include "ui/db_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Every row of the tables a league owns, as "table: row" texts.
QStringList leagueTables(Database &db)
{
    QStringList rows;
    // Every table lists ScheduleType first so that withoutLeague can match it, except Pool. A Pool
    // row starts with the title, as in "Pool: Friday|NFL", so withoutLeague never drops it.
    const struct {
        const char *table;
        QStringList fields;
    } tables[] = {
        {"SchType", {S("ScheduleType"), S("Description")}},
        {"Conferen", {S("ScheduleType"), S("ConferenceID"), S("Conference_Name")}},
        {"Division", {S("ScheduleType"), S("ConferenceID"), S("DivisionID"), S("Description")}},
        {"Teams", {S("ScheduleType"), S("TeamID")}},
        {"Weeks", {S("ScheduleType"), S("Week")}},
        {"Schedule", {S("ScheduleType"), S("Week"), S("Game")}},
        {"Picks", {S("ScheduleType"), S("Week"), S("Game"), S("PickTeam")}},
        {"Pool", {S("PoolTitle"), S("ScheduleType")}},
    };
    // Each row is prefixed with its table name, as in "Division: NCAA|BIG|N|North".
    for (const auto &t : tables)
        for (const QString &row : tableRows(db, S(t.table), t.fields))
            rows << S(t.table) + S(": ") + row;
    return rows;
}

// A row is dropped when its first field equals the league key. Matching ": NCAA|" drops "Teams:
// NCAA|TECH", but a key such as "NC" would not match it, because of the "|" that must follow the
// key.
QStringList withoutLeague(const QStringList &rows, const QString &type)
{
    QStringList out;
    for (const QString &row : rows)
        if (!row.contains(S(": ") + type + S("|")))
            out << row;
    return out;
}

// Answers the next key-and-name entry window: types both and presses OK;
// with `thenCancel` the window is expected to stay open (a refused entry) and
// is cancelled.
void answerEntry(ScriptedRunner &runner, const QString &key, const QString &name, bool thenCancel = false)
{
    runner.expect([key, name, thenCancel](QDialog &d) {
        auto &entry = dynamic_cast<LeagueEntryWindow &>(d);
        // Rename windows show the key read-only, so callers pass an empty key for them and only
        // the name is retyped.
        if (!entry.edtKey->isReadOnly()) {
            entry.edtKey->clear();
            QTest::keyClicks(entry.edtKey, key);
        }
        // clear comes first because rename windows open with the current name already filled in.
        entry.edtName->clear();
        QTest::keyClicks(entry.edtName, name);
        QTest::mouseClick(entry.btnOk, Qt::LeftButton);
        if (thenCancel) {
            // A result other than Accepted means OK did not close the window after the refusal.
            EXPECT_TRUE(entry.result() != QDialog::Accepted) << "stays open for a correction";
            QTest::mouseClick(entry.btnCancel, Qt::LeftButton);
        }
    });
}

class Leagues : public ::testing::Test {
protected:
    // Beside the pool's NFL: the College league (NCAA) with one of everything,
    // and a pick of it.
    void SetUp() override
    {
        // The returned pool number is passed to openTables below.
        pool = seedLeague(env);
        LeagueBuilder &b = env.builder();
        // These NCAA rows give the counts in the deletion question: one conference, one division,
        // two teams, one week, one game and one pick.
        b.conference(S("NCAA"), S("BIG"), S("Big Conference")).division(S("NCAA"), S("BIG"), S("N"), S("North"));
        b.team(S("NCAA"), S("TECH"), S("Tech"), S("Owls"), S("N"), S("BIG"));
        b.team(S("NCAA"), S("STAT"), S("State"), S("Elks"), S("N"), S("BIG"));
        b.week(S("NCAA"), 1, S("Week 1")).game(S("NCAA"), 1, 1, S("TECH"), S("STAT"), at(9, 12, 12));
        b.pick(S("NCAA"), b.player(S("Ann")), 1, 1, S("TECH"));
        env.openTables(pool, 1);
    }
    // Moving the grid's current cell is what moves the league cursor, and the ASSERT checks that
    // it moved. If no row matches, the ASSERT fails and ends only this helper, not the calling
    // test.
    void selectLeague(LeaguesWindow &window, const QString &type)
    {
        for (int r = 0; r < window.grdLeagues->rowCount(); ++r)
            if (window.grdLeagues->item(r, 0)->text() == type)
                window.grdLeagues->setCurrentCell(r, 0);
        ASSERT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), type);
    }

    TestEnv env;
    int pool = 0;
};

// A league played by a pool is refused with a warning and no question. For NCAA, No leaves every
// row in place, while Yes removes exactly the NCAA rows. The grid then falls back to NFL and shows
// NFL's two conferences.
TEST_F(Leagues, DeletingALeagueNamesWhatGoesAndTakesItAllInOneGo)
{
    LeaguesWindow window(env.ctx);
    window.show();
    EXPECT_EQ(window.windowTitle(), S("Gridvale - Leagues"));
    ASSERT_EQ(window.grdLeagues->rowCount(), 2);
    const QStringList before = leagueTables(env.dm.db);

    // A league that a pool plays stays.
    selectLeague(window, S("NFL"));
    env.messages.expect(BoxKind::Warning, S("League \"NFL\" cannot be deleted: the pool \"Friday\" plays it."));
    QTest::mouseClick(window.btnLeagueDelete, Qt::LeftButton);
    EXPECT_EQ(leagueTables(env.dm.db), before);

    // The question names everything that goes with the league; No keeps it.
    selectLeague(window, S("NCAA"));
    EXPECT_EQ(window.grdConferences->rowCount(), 1);
    EXPECT_EQ(window.grdDivisions->rowCount(), 1);
    const QString question = S("Warning! All data related to league \"NCAA\" will be deleted: 1 conference, "
                               "1 division, 2 teams, 1 week, 1 game and 1 pick. Do you want to continue?");
    env.messages.expectQuestion(question, false);
    QTest::mouseClick(window.btnLeagueDelete, Qt::LeftButton);
    EXPECT_EQ(leagueTables(env.dm.db), before);

    env.messages.expectQuestion(question, true);
    QTest::mouseClick(window.btnLeagueDelete, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(leagueTables(env.dm.db), withoutLeague(before, S("NCAA")));
    EXPECT_EQ(window.grdLeagues->rowCount(), 1);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("NFL"));
    EXPECT_EQ(window.grdConferences->rowCount(), 2) << "the conferences of the league now shown";

    // Closing the window leaves the data module's current league and week on NFL week 1.
    window.close();
    EXPECT_EQ(env.dm.currentScheduleType(), S("NFL"));
    EXPECT_EQ(env.dm.currentWeek(), 1);
}

TEST_F(Leagues, ADeleteThatFailsPartWayChangesNothing)
{
    // The league's own row is refused after its games, teams and weeks went:
    // the whole delete is undone.
    env.dm.db.exec(S("CREATE TRIGGER refuse BEFORE DELETE ON \"SchType\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = leagueTables(env.dm.db);
    EXPECT_THROW(DeleteLeague(env.dm.db, S("NCAA")), EngineError);
    EXPECT_EQ(leagueTables(env.dm.db), before);

    LeaguesWindow window(env.ctx);
    window.show();
    selectLeague(window, S("NCAA"));
    // Yes is answered to the question, and the failure then shows an error box. The database is
    // still compared with the snapshot taken before.
    env.messages.expectQuestion(QString(), true);
    env.messages.expect(BoxKind::Error);
    QTest::mouseClick(window.btnLeagueDelete, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(leagueTables(env.dm.db), before);
}

TEST_F(Leagues, CreatesRenamesAndRefusesLeaguesConferencesAndDivisions)
{
    LeaguesWindow window(env.ctx);
    window.show();

    // Refused entries keep the window open with the reason.
    const struct {
        const char *key;
        const char *name;
        const char *message;
    } refused[] = {
        {"", "Arena", "Error: League ID is required!"},
        {"ARENA", "", "Error: League name is required!"},
        {"NCAA", "Arena", "Error: League \"NCAA\" already exists!"},
        {"ARENA", "College", "Error: A league named \"College\" already exists!"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.message);
        env.messages.expect(BoxKind::Error, S(r.message));
        answerEntry(env.runner, S(r.key), S(r.name), true);
        QTest::mouseClick(window.btnLeagueNew, Qt::LeftButton);
        EXPECT_TRUE(env.messages.allUsed());
    }

    // A key longer than the column is cut to its size as it is typed.
    answerEntry(env.runner, S("ARENAFOOTBALL"), S("Arena"));
    QTest::mouseClick(window.btnLeagueNew, Qt::LeftButton);
    EXPECT_EQ(env.dm.tblScheduleType.text(S("ScheduleType")), S("ARENAFOOTB"));
    EXPECT_EQ(window.grdLeagues->rowCount(), 3);

    // Renaming needs no key because the key field is read-only, and the new league is current
    // after the insert.
    answerEntry(env.runner, QString(), S("Arena League"));
    QTest::mouseClick(window.btnLeagueRename, Qt::LeftButton);
    answerEntry(env.runner, S("EAS"), S("Eastern"));
    QTest::mouseClick(window.btnConferenceNew, Qt::LeftButton);
    answerEntry(env.runner, S("N"), S("North"));
    QTest::mouseClick(window.btnDivisionNew, Qt::LeftButton);
    // A duplicate division key is refused within the same conference, and the window stays open
    // until it is cancelled.
    env.messages.expect(BoxKind::Error, S("Error: Division \"N\" already exists!"));
    answerEntry(env.runner, S("N"), S("Again"), true);
    QTest::mouseClick(window.btnDivisionNew, Qt::LeftButton);
    answerEntry(env.runner, S("S"), S("South"));
    QTest::mouseClick(window.btnDivisionNew, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(window.grdDivisions->rowCount(), 2);

    // Renaming shows the current row's key, read-only, and its name.
    const struct {
        QPushButton *button;
        const char *caption;
        const char *key;
        const char *name;
    } renames[] = {
        {window.btnConferenceRename, "Rename Conference", "EAS", "Eastern"},
        {window.btnDivisionRename, "Rename Division", "S", "South"},
    };
    for (const auto &r : renames) {
        SCOPED_TRACE(r.caption);
        // The lambda captures r by reference. This is sound because the click below runs the
        // dialog, and so the script, within the same loop iteration.
        env.runner.expect([&](QDialog &d) {
            auto &entry = dynamic_cast<LeagueEntryWindow &>(d);
            EXPECT_TRUE(entry.windowTitle().endsWith(S(r.caption))) << entry.windowTitle().toStdString();
            EXPECT_TRUE(entry.edtKey->isReadOnly());
            EXPECT_EQ(entry.edtKey->text(), S(r.key));
            EXPECT_EQ(entry.edtName->text(), S(r.name));
            entry.edtName->clear();
            QTest::keyClicks(entry.edtName, S(r.name) + S(" Renamed"));
            QTest::mouseClick(entry.btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(r.button, Qt::LeftButton);
    }
    EXPECT_TRUE(leagueTables(env.dm.db).contains(S("Conferen: ARENAFOOTB|EAS|Eastern Renamed")));
    EXPECT_TRUE(leagueTables(env.dm.db).contains(S("Division: ARENAFOOTB|EAS|S|South Renamed")));
    // Renaming back to the original names lets the arena list below match exactly.
    answerEntry(env.runner, QString(), S("Eastern"));
    QTest::mouseClick(window.btnConferenceRename, Qt::LeftButton);
    answerEntry(env.runner, QString(), S("South"));
    QTest::mouseClick(window.btnDivisionRename, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());

    const QStringList arena{S("SchType: ARENAFOOTB|Arena League"), S("Conferen: ARENAFOOTB|EAS|Eastern"),
                            S("Division: ARENAFOOTB|EAS|N|North"), S("Division: ARENAFOOTB|EAS|S|South")};
    for (const QString &row : arena)
        EXPECT_TRUE(leagueTables(env.dm.db).contains(row)) << row.toStdString();

    // A conference goes with its divisions.
    env.messages.expectQuestion(S("Warning! All data related to conference \"EAS\" will be deleted: 2 divisions. "
                                  "Do you want to continue?"),
                                true);
    QTest::mouseClick(window.btnConferenceDelete, Qt::LeftButton);
    EXPECT_EQ(window.grdConferences->rowCount(), 0);
    EXPECT_EQ(window.grdDivisions->rowCount(), 0);
    EXPECT_FALSE(window.btnDivisionNew->isEnabled()) << "a division needs a conference";
    EXPECT_EQ(tableRows(env.dm.db, S("Division"), {S("ScheduleType")}), QStringList{S("NCAA")});

    // An empty league goes after the plain question.
    env.messages.expectQuestion(
        S("Warning! All data related to league \"ARENAFOOTB\" will be deleted! Do you want to continue?"), true);
    QTest::mouseClick(window.btnLeagueDelete, Qt::LeftButton);
    EXPECT_EQ(window.grdLeagues->rowCount(), 2);
}

// Without a league the editors cannot store anything: instead of "is
// required" errors the user is told to create a league and offered the window.
class NoLeague : public ::testing::Test {
protected:
    void SetUp() override
    {
        // builder() is called but given no rows, and openTables is called without a pool or week.
        env.builder();
        env.openTables();
    }
    TestEnv env;
    const QString offer = S("Create a league first.\nDo you want to open the leagues window now?");
};

// No answers the offer with nothing inserted and no editor opened. Yes opens the leagues window,
// whose New button is answered by the queued answerEntry script. After that, the week editor opens
// on week 1 of the new league, and the combo selects that league.
TEST_F(NoLeague, NewWeekOffersTheLeaguesWindowAndGoesOnWithTheNewLeague)
{
    ScheduleMaintWindow window(env.ctx);
    window.show();
    ASSERT_EQ(window.cbLeague->count(), 0);

    // No: nothing is inserted and no editor opens.
    env.messages.expectQuestion(offer, false);
    QTest::mouseClick(window.btnWeekNew, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_EQ(env.runner.opened(), 0);
    EXPECT_TRUE(tableRows(env.dm.db, S("Weeks"), {S("Week")}).isEmpty());

    // Yes: the leagues window; once a league exists the new week follows in it.
    env.messages.expectQuestion(offer, true);
    env.runner.expect([](QDialog &d) {
        ASSERT_EQ(d.objectName(), S("frmLeagues"));
        // Clicking btnLeagueNew opens the entry window, which is answered by the answerEntry
        // script queued below.
        QTest::mouseClick(d.findChild<QPushButton *>(S("btnLeagueNew")), Qt::LeftButton);
        QTest::mouseClick(d.findChild<QPushButton *>(S("btnClose")), Qt::LeftButton);
    });
    answerEntry(env.runner, S("PRO"), S("Pro Football"));
    env.runner.expect([](QDialog &d) {
        auto &editor = dynamic_cast<WeeksWindow &>(d);
        EXPECT_EQ(editor.edtWeek->text(), S("1"));
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(window.btnWeekNew, Qt::LeftButton);
    EXPECT_TRUE(env.runner.allUsed());
    EXPECT_EQ(window.cbLeague->currentText(), S("Pro Football"));
    EXPECT_EQ(tableRows(env.dm.db, S("Weeks"), {S("ScheduleType"), S("Week"), S("WeekName")}),
              QStringList{S("PRO|1|Week 1")});
    EXPECT_EQ(window.grdWeeks->rowCount(), 1);
}

// The leagues window is closed without creating a league, so the team editor is never opened.
// tblTeams is left in browse mode with no inserted row.
TEST_F(NoLeague, NewTeamOffersTheLeaguesWindowAndStopsWhenNoneWasMade)
{
    TeamListWindow window(env.ctx);
    window.show();
    env.messages.expectQuestion(offer, true);
    env.runner.expect([](QDialog &d) {
        ASSERT_EQ(d.objectName(), S("frmLeagues"));
        QTest::mouseClick(d.findChild<QPushButton *>(S("btnClose")), Qt::LeftButton);
    });
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_TRUE(env.messages.allUsed());
    EXPECT_TRUE(env.runner.allUsed()) << "no team editor without a league";
    EXPECT_EQ(env.dm.tblTeams.state(), CursorState::Browse);
}

// Calling the store procedures directly shows that each one checks for a league before it checks
// the key. Each returns false, shows one error, and leaves the typed row open.
TEST_F(NoLeague, TheEditorsStoreProceduresSaySoInsteadOfAMissingKey)
{
    DataModule &dm = env.dm;
    const StoreContext ui{env.messages, nullptr, {}};
    struct Case {
        const char *name;
        Cursor &cursor;
        const char *keyField;
        QVariant typed;
        std::function<bool()> store;
    } cases[] = {
        {"team", dm.tblTeams, "TeamID", S("BOS"), [&] { return StoreTeam(dm, ui); }},
        {"week", dm.tblWeeks, "Week", 1, [&] { return StoreWeek(dm, ui); }},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.cursor.insert();
        c.cursor.setField(S(c.keyField), c.typed);
        env.messages.expect(BoxKind::Error, S("Create a league first."));
        EXPECT_FALSE(c.store());
        EXPECT_TRUE(env.messages.allUsed());
        EXPECT_TRUE(c.cursor.isEditing()) << "the typed row stays for a league to be made";
        // Cancelling clears the insert so that the next case starts from browse mode.
        c.cursor.cancel();
    }
}

} // namespace
