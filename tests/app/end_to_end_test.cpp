// A whole week of a new pool, from an empty working directory, done only with
// the main window's commands and the controls of the windows they open.
#include "app/getting_started.h"
#include "app/main_form.h"
#include "app/program.h"
#include "data/feedback.h"
#include "engine/cursor.h"
#include "net/query_bean.h"
#include "support/loopback_service.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"
#include "ui/db_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest show texts readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A control of `window` by object name; fails the test when it is missing.
template<class T> T *child(QWidget &window, const QString &name)
{
    T *w = window.findChild<T *>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString() << " in " << window.objectName().toStdString();
    return w;
}
template<class T> T *child(QWidget &window, const char *name)
{
    return child<T>(window, S(name));
}

void click(QWidget &window, const char *button)
{
    if (auto *b = child<QPushButton>(window, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a box as the user does: replaces its text and leaves it.
void type(QLineEdit *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &leave);
}

// Types a date or time into the game editor's boxes, which take it on Return.
void enter(QLineEdit *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Chooses the entry `text` of a drop-down list as the user does.
void choose(QComboBox *list, const QString &text)
{
    ASSERT_NE(list, nullptr);
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << "no entry " << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
}

QStringList gridTexts(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A file's lines with runs of blanks made one, as a reader compares them.
QStringList simplifiedLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << line.simplified();
    return lines;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QueryBean bean(const QList<QVariantList> &rows)
{
    QueryBean b;
    b.data = rows;
    return b;
}

// A fake xdg-open first on PATH that writes the address it was given to
// opened.txt in the working directory.
class RecordingOpener {
public:
    RecordingOpener()
        : m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(S("bin"));
        QFile opener(S("bin/xdg-open"));
        opener.open(QIODevice::WriteOnly);
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$PWD/opened.txt\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QDir::current().filePath(S("bin")).toUtf8() + ':' + m_oldPath);
    }
    ~RecordingOpener() { qputenv("PATH", m_oldPath); }
    QString take()
    {
        const QString opened = QString::fromUtf8(fileBytes(S("opened.txt")));
        QFile::remove(S("opened.txt"));
        return opened;
    }

private:
    QByteArray m_oldPath;
};

// The program as a user starts it, in the test's empty working directory,
// with the online pool service on loopback.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QDir().exists(S("data"))) << "the working directory starts empty";
        Program::Options o;
        o.workingDir = QDir::currentPath();
        o.settingsPath = QDir::current().filePath(S("config/Gridvale.conf"));
        o.serviceEndpoint = service.endpoint();
        o.showSplash = false;
        o.checkForUpdates = false;
        program = std::make_unique<Program>(o, messages, runner, feedback);
        program->start();
        main = program->mainWindow();
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        EXPECT_TRUE(messages.allUsed()) << "a box that was expected never showed";
        EXPECT_TRUE(runner.allUsed()) << "a window that was expected never opened";
        program.reset();
    }

    // Runs a command of the main window; `drive` operates the window it opens.
    void command(Command c, ScriptedRunner::Driver drive = {})
    {
        ASSERT_TRUE(main->isEnabled(c));
        if (drive)
            runner.expect(std::move(drive));
        main->trigger(c);
        QApplication::processEvents();
    }

    // The stored rows of a table in key order, fields joined by '|'.
    QStringList rows(const char *table, const char *order, const QStringList &fields)
    {
        Cursor c(program->dataModule().db, S(table));
        c.setOrder(S(order));
        c.open();
        QStringList out;
        for (c.first(); !c.eof(); c.next()) {
            QStringList values;
            for (const QString &f : fields)
                values << c.text(f);
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    ScriptedMessages messages;
    ScriptedRunner runner;
    SilentFeedback feedback;
    LoopbackService service;
    std::unique_ptr<Program> program;
    MainWindow *main = nullptr;
};

// The league the service publishes: one schedule type and six teams, with no
// weeks or games yet (those are entered by hand).
void publishLeague(LoopbackService &service)
{
    service.answerBean(S("GetScheduleTypes"), bean({{S("NFL"), S("Pro Football")}}));
    auto team = [](const char *id, const char *city, const char *name, const char *conf) -> QVariantList {
        return {S("NFL"), S(id), S(city), S(name), S("E"), S(conf), 0, 0, 0, 0, 0};
    };
    service.answerBean(S("GetTeams"), bean({team("ARC", "Arcadia", "Comets", "AC"),
                                            team("BRK", "Brookfield", "Kings", "AC"),
                                            team("CDR", "Cedar", "Rapids", "NC"), team("DUN", "Dunmore", "Owls", "NC"),
                                            team("ELM", "Elmwood", "Eagles", "AC"),
                                            team("FOX", "Foxboro", "Foxes", "NC")}));
}

TEST_F(EndToEnd, AWholeWeekFromAnEmptyFolderThroughTheWindowsAlone)
{
    EXPECT_EQ(main->windowTitle(), S("Gridvale - [ (), ]"));
    EXPECT_TRUE(main->pnlGettingStarted->isVisible()) << "no league yet";

    // 1. The league and its teams from the online service.
    publishLeague(service);
    messages.expectQuestion(S("Are you sure you want to update your schedule?  Doing so will rewrite all existing "
                              "schedule information."),
                            true);
    messages.expect(BoxKind::Information, S("Schedule successfully updated"));
    command(Command::UpdateSchedule);
    ASSERT_EQ(rows("Teams", "ScheduleType;TeamID", {S("TeamID")}).size(), 6);
    EXPECT_FALSE(main->pnlGettingStarted->isVisible()) << "a league exists now";

    // 2. A pool that uses point spreads; the tie-breaker stays on.
    command(Command::Pools, [this](QDialog &list) {
        EXPECT_EQ(list.objectName(), S("frmPoolList"));
        runner.expect([](QDialog &editor) {
            EXPECT_EQ(editor.objectName(), S("frmPools"));
            QTest::keyClicks(child<QLineEdit>(editor, "edtPoolTitle"), S("Office Pool"));
            child<DbCurrencyEdit>(editor, "edtPoolFee")->setTextAsTyped(S("10"));
            EXPECT_EQ(child<QComboBox>(editor, "cbLeague")->currentText(), S("Pro Football"));
            child<QCheckBox>(editor, "chkUseSpreads")->click();
            EXPECT_TRUE(child<QCheckBox>(editor, "chkUseTieBreaker")->isChecked());
            click(editor, "btnClose");
        });
        click(list, "btnNew");
        click(list, "btnClose");
    });
    EXPECT_EQ(rows("Pool", "Pool_ID", {S("PoolTitle"), S("PoolFee"), S("ScheduleType"), S("UseSpreads"),
                                        S("UseTieBreaker")}),
              QStringList{S("Office Pool|10|NFL|True|True")});

    // 3. Three players, each a member of the pool.
    command(Command::Players, [this](QDialog &list) {
        EXPECT_EQ(list.objectName(), S("frmPlayerList"));
        runner.expect([](QDialog &editor) {
            const struct {
                const char *alias, *first, *last, *email;
            } people[] = {{"Ann", "Ann", "Archer", "ann@example.com"},
                          {"Bob", "Bob", "Baker", "bob@example.com"},
                          {"Cal", "Cal", "Carter", "cal@example.com"}};
            bool first = true;
            for (const auto &p : people) {
                if (!first)
                    click(editor, "btnNew");
                first = false;
                QTest::keyClicks(child<QLineEdit>(editor, "edtAlias"), S(p.alias));
                QTest::keyClicks(child<QLineEdit>(editor, "edtFirstName"), S(p.first));
                QTest::keyClicks(child<QLineEdit>(editor, "edtLastName"), S(p.last));
                QTest::keyClicks(child<QLineEdit>(editor, "edtEmail"), S(p.email));
            }
            click(editor, "btnClose");
        });
        click(list, "btnNew");
        EXPECT_EQ(child<QTableWidget>(list, "grdPlayers")->rowCount(), 3);
        click(list, "btnClose");
    });
    EXPECT_EQ(rows("Players", "Alias", {S("Alias"), S("FirstName"), S("LastName"), S("Email"), S("Inactive")}),
              (QStringList{S("Ann|Ann|Archer|ann@example.com|False"), S("Bob|Bob|Baker|bob@example.com|False"),
                           S("Cal|Cal|Carter|cal@example.com|False")}));
    EXPECT_EQ(rows("PoolPlayers", "Pool_ID;Player_ID", {S("Pool_ID")}).size(), 3);

    // 4. Week 1 with three games by hand; the last one decides ties.
    command(Command::MaintainSchedules, [this](QDialog &schedule) {
        EXPECT_EQ(child<QComboBox>(schedule, "cbLeague")->currentText(), S("Pro Football"));
        runner.expect([](QDialog &week) {
            EXPECT_EQ(child<QLineEdit>(week, "edtWeekName")->text(), S("Week 1"));
            click(week, "btnClose");
        });
        click(schedule, "btnWeekNew");
        runner.expect([](QDialog &game) {
            const struct {
                const char *away, *home;
            } games[] = {{"Arcadia Comets", "Brookfield Kings"}, {"Cedar Rapids", "Dunmore Owls"},
                         {"Elmwood Eagles", "Foxboro Foxes"}};
            for (int g = 0; g < 3; ++g) {
                if (g > 0)
                    click(game, "btnNew");
                EXPECT_EQ(child<QLineEdit>(game, "edtGame")->text(), QString::number(g + 1));
                choose(child<QComboBox>(game, "cbAwayTeam"), S(games[g].away));
                choose(child<QComboBox>(game, "cbHomeTeam"), S(games[g].home));
                if (g == 0) {
                    enter(child<QLineEdit>(game, "edtDate"), S("9/13/2026"));
                    enter(child<QLineEdit>(game, "edtTime"), S("1:00 PM"));
                }
            }
            child<QCheckBox>(game, "chkTieBreaker")->click();
            click(game, "btnClose");
        });
        click(schedule, "btnGameNew");
        EXPECT_EQ(child<QTableWidget>(schedule, "grdGames")->rowCount(), 3);
        click(schedule, "btnClose");
    });
    EXPECT_EQ(rows("Weeks", "ScheduleType;Week", {S("Week"), S("WeekName"), S("TieBreaker"), S("Locked")}),
              QStringList{S("1|Week 1|3|False")});
    EXPECT_EQ(rows("Schedule", "ScheduleType;Week;Game", {S("Game"), S("AwayTeam"), S("HomeTeam"), S("DateTime")}),
              (QStringList{S("1|ARC|BRK|2026-09-13 13:00:00"), S("2|CDR|DUN|2026-09-13 13:00:00"),
                           S("3|ELM|FOX|2026-09-13 13:00:00")}));
    EXPECT_EQ(main->windowTitle(), S("Gridvale - [Office Pool (NFL), Week 1]"));

    // 5. Spreads: Brookfield by 3.5 at home, Cedar by 7 away, Foxboro by 2.5 at home.
    command(Command::Spreads, [](QDialog &spreads) {
        child<QRadioButton>(spreads, "rbHome1")->click();
        type(child<QLineEdit>(spreads, "Edit1"), S("3.5"));
        child<QRadioButton>(spreads, "rbAway2")->click();
        type(child<QLineEdit>(spreads, "Edit2"), S("7"));
        child<QRadioButton>(spreads, "rbHome3")->click();
        type(child<QLineEdit>(spreads, "Edit3"), S("2.5"));
        click(spreads, "btnOk");
    });
    EXPECT_EQ(rows("Schedule", "ScheduleType;Week;Game", {S("FavoredTeam"), S("Spread")}),
              (QStringList{S("BRK|3.5"), S("CDR|7"), S("FOX|2.5")}));

    // 6. Every player's picks and tie-breaker score, player after player.
    command(Command::Picks, [](QDialog &picks) {
        auto *players = child<QComboBox>(picks, "cbPlayer");
        ASSERT_EQ(players->currentText(), S("Ann")) << "the first player without picks";
        const struct {
            const char *rows[3]; // the radio button picked in each game
            const char *tieBreaker;
        } entries[] = {{{"rbHome1", "rbAway2", "rbAway3"}, "30"},  // Ann: BRK CDR ELM
                       {{"rbAway1", "rbHome2", "rbAway3"}, "35"},  // Bob: ARC DUN ELM
                       {{"rbHome1", "rbHome2", "rbHome3"}, "28"}}; // Cal: BRK DUN FOX
        for (int p = 0; p < 3; ++p) {
            for (const char *row : entries[p].rows)
                child<QRadioButton>(picks, row)->click();
            type(child<QLineEdit>(picks, "edtTieBreakerPoints"), S(entries[p].tieBreaker));
            if (p < 2) // the next player: the picks shown are saved
                QTest::keyClick(players, Qt::Key_Down);
        }
        EXPECT_EQ(players->currentText(), S("Cal"));
        click(picks, "btnOk");
    });
    EXPECT_EQ(rows("Picks", "ScheduleType;Player_ID;Week;Game", {S("Player_ID"), S("Game"), S("PickTeam")}),
              (QStringList{S("1|1|BRK"), S("1|2|CDR"), S("1|3|ELM"), S("1|99|30"), S("2|1|ARC"), S("2|2|DUN"),
                           S("2|3|ELM"), S("2|99|35"), S("3|1|BRK"), S("3|2|DUN"), S("3|3|FOX"), S("3|99|28")}));

    // 7. Final scores: Brookfield covers, Cedar wins by exactly 7 (a push),
    // Elmwood wins 17-14; the tie-breaker total is 31.
    command(Command::Scores, [](QDialog &scores) {
        const char *typed[][2] = {{"20", "24"}, {"27", "20"}, {"17", "14"}};
        for (int g = 1; g <= 3; ++g) {
            type(child<QLineEdit>(scores, S("edtAway%1").arg(g)), S(typed[g - 1][0]));
            type(child<QLineEdit>(scores, S("edtHome%1").arg(g)), S(typed[g - 1][1]));
        }
        click(scores, "btnOk");
    });
    EXPECT_EQ(rows("Teams", "ScheduleType;TeamID", {S("TeamID"), S("Wins"), S("Losses"), S("PF"), S("PA")}),
              (QStringList{S("ARC|0|1|20|24"), S("BRK|1|0|24|20"), S("CDR|1|0|27|20"), S("DUN|0|1|20|27"),
                           S("ELM|1|0|17|14"), S("FOX|0|1|14|17")}))
        << "closing the scores rebuilt the team records";

    // 8. The statistics: Ann 2-0-1; Bob and Cal 1-1-1, Cal ahead by his
    // tie-breaker (3 under the total beats 4 over).
    const QString statisticsFile = QDir::current().filePath(S("week1-statistics.txt"));
    command(Command::Statistics, [&](QDialog &statistics) {
        auto *grid = child<QTableWidget>(statistics, "MyGrid");
        EXPECT_EQ(gridTexts(grid), (QStringList{S("Ann|1|2-0-1|-1|0.67|3"), S("Cal|2|1-1-1|-3|0.33|3"),
                                                S("Bob|3|1-1-1|4|0.33|3")}));
        messages.expectPath(statisticsFile, S("Text file (*.txt)"));
        click(statistics, "btnSave");
        click(statistics, "BitBtn1"); // the overall ranking: the season is this one week
        EXPECT_TRUE(statistics.windowTitle().endsWith(S(" - Overall Player Ranking")));
        EXPECT_EQ(gridTexts(grid), (QStringList{S("Ann|1|2-0-1|-1|0.67|3"), S("Cal|2|1-1-1|-3|0.33|3"),
                                                S("Bob|3|1-1-1|4|0.33|3")}));
        click(statistics, "BitBtn1"); // back to the week for the next opening
        click(statistics, "btnOk");
    });
    const QStringList statistics = simplifiedLines(statisticsFile);
    EXPECT_EQ(statistics.mid(0, 2), (QStringList{S("Office Pool (NFL)"), S("Week 1")}));
    for (const char *line : {"Ann 1 2-0-1 -1 0.67 3", "Cal 2 1-1-1 -3 0.33 3", "Bob 3 1-1-1 4 0.33 3"})
        EXPECT_TRUE(statistics.contains(S(line))) << line;

    // 9. The weekly recap: every pick against the results, week and season
    // standings, and the pool's value.
    const QString recapFile = QDir::current().filePath(S("week1-recap.txt"));
    command(Command::Recap, [&](QDialog &recap) {
        EXPECT_EQ(child<QLabel>(recap, "lblPlayerCount")->text(), S("3"));
        messages.expectPath(recapFile, S("Text file (*.txt)"));
        click(recap, "btnSave");
        click(recap, "btnOk");
    });
    const QStringList recap = simplifiedLines(recapFile);
    EXPECT_EQ(recap.mid(0, 2), (QStringList{S("Office Pool (NFL)"), S("Week 1")}));
    EXPECT_TRUE(recap.contains(S("Total Players: 3 - $30.00")));
    EXPECT_TRUE(recap.join(QLatin1Char('\n')).contains(S("Winning Pick: BRK TIE ELM")));
    // Player, week record and standing, season points, record and standing,
    // the three picks and the tie-breaker score.
    for (const char *line : {"Ann 2- 0- 1 1 -1 2-0-1 1 BRK CDR ELM 30", "Bob 1- 1- 1 3 4 1-1-1 3 ARC DUN ELM 35",
                             "Cal 1- 1- 1 2 -3 1-1-1 2 BRK DUN FOX 28"})
        EXPECT_TRUE(recap.contains(S(line))) << line;

    // 10. A backup, a mistake, and the restore that undoes it.
    const QString backupFolder = QDir::current().filePath(S("backup"));
    ASSERT_TRUE(QDir().mkpath(backupFolder));
    messages.expectQuestion(S("Backing up data keeps a prior backup in the chosen folder under a dated name "
                              "(gridvale-YYYYMMDD-HHMMSS.db). Continue to backup current data?"),
                            true);
    messages.expectPath(backupFolder);
    messages.expect(BoxKind::Information, S("Data backed up successfully!"));
    command(Command::Backup);
    ASSERT_TRUE(QFile::exists(QDir(backupFolder).filePath(S("gridvale.db"))));

    command(Command::Picks, [this](QDialog &picks) {
        choose(child<QComboBox>(picks, "cbPlayer"), S("Ann"));
        messages.expectQuestion(S("Current picks will be erased, continue?"), true);
        click(picks, "btnReset");
        click(picks, "btnOk");
    });
    ASSERT_EQ(rows("Picks", "ScheduleType;Player_ID;Week;Game", {S("Player_ID")}).count(S("1")), 0)
        << "Ann's picks are gone";

    messages.expectPath(backupFolder);
    messages.expectQuestion(S("Restoring information from a backup will overwrite all current information. Continue "
                              "to restore current data?"),
                            true);
    messages.expect(BoxKind::Information, S("Data restored successfully!"));
    command(Command::Restore, [](QDialog &list) {
        auto *backups = child<QTreeWidget>(list, "lvBackups");
        ASSERT_EQ(backups->topLevelItemCount(), 1);
        EXPECT_EQ(backups->topLevelItem(0)->text(1), S("Office Pool"));
        click(list, "btnOK");
    });
    EXPECT_EQ(rows("Picks", "ScheduleType;Player_ID;Week;Game", {S("Player_ID")}).count(S("1")), 4)
        << "Ann's three picks and her tie-breaker are back";

    // The week reads as it did before the mistake.
    const QString againFile = QDir::current().filePath(S("week1-recap-restored.txt"));
    command(Command::Recap, [&](QDialog &again) {
        messages.expectPath(againFile, S("Text file (*.txt)"));
        click(again, "btnSave");
        click(again, "btnOk");
    });
    EXPECT_EQ(simplifiedLines(againFile), recap);
    EXPECT_EQ(main->windowTitle(), S("Gridvale - [Office Pool (NFL), Week 1]"));
}

// F1 and the player editor's Help button open the user guide: the copy
// installed beside the program or, from a build folder, the source tree's.
TEST_F(EndToEnd, HelpOpensTheUserGuideAndThePlayerEditorItsTopic)
{
    const QUrl guide(main->helpAddress);
    ASSERT_TRUE(guide.isLocalFile()) << main->helpAddress.toStdString();
    EXPECT_TRUE(guide.toLocalFile().endsWith(S("/guide/index.html")));
    const QString html = QString::fromUtf8(fileBytes(guide.toLocalFile()));
    ASSERT_FALSE(html.isEmpty()) << "the guide is missing";
    EXPECT_TRUE(html.contains(S("id=\"Player_Edit\"")));
    // Every picture the guide shows is there.
    const QRegularExpression picture(S("src=\"([^\"]+)\""));
    int pictures = 0;
    for (auto it = picture.globalMatch(html); it.hasNext(); ++pictures) {
        const QString source = it.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(guide.toLocalFile()).dir().filePath(source))) << source.toStdString();
    }
    EXPECT_GT(pictures, 0);

    RecordingOpener opener;
    command(Command::Help);
    EXPECT_EQ(opener.take(), main->helpAddress);

    // A pool and a player to open the editor on.
    command(Command::Pools, [this](QDialog &list) {
        runner.expect([](QDialog &editor) {
            QTest::keyClicks(child<QLineEdit>(editor, "edtPoolTitle"), S("Office Pool"));
            click(editor, "btnClose");
        });
        click(list, "btnNew");
        click(list, "btnClose");
    });
    command(Command::Players, [this](QDialog &list) {
        runner.expect([](QDialog &editor) {
            QTest::keyClicks(child<QLineEdit>(editor, "edtAlias"), S("Ann"));
            click(editor, "btnHelp");
            click(editor, "btnClose");
        });
        click(list, "btnNew");
        click(list, "btnClose");
    });
    EXPECT_EQ(opener.take(), main->helpAddress + S("#Player_Edit"));
}

} // namespace
