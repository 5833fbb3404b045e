/*
 * Tests how season files are planned and applied. planSeasonImport parses CSV bytes of a given
 * kind against the stored league into an ImportPlan. That plan's previewLines give a count
 * summary, then bad lines, then additions, changes and unchanged rows, and apply writes it. The
 * fixture seeds the league and opens week 1. value() reads one SQL result, and databaseBytes()
 * reads the whole database file so a failed import can be compared byte for byte. The last test
 * drives the import window: choosing a file, previewing it, toggling team creation and skipping
 * bad lines.
 */
#include "engine/errors.h"
#include "net/qstring_printer.h"
#include "schedule/schedule_import_form.h"
#include "schedule/season_import.h"
#include "schedule_seed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

class SeasonImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = seedLeague(env);
        env.openTables(pool, 1);
    }
    // By default the import targets the NFL league and does not create teams.
    ImportPlan plan(SeasonFileKind kind, const QByteArray &bytes, bool createTeams = false,
                    const QString &league = S("NFL"))
    {
        SeasonImportOptions o;
        o.league = league;
        o.createTeams = createTeams;
        return planSeasonImport(env.dm, kind, bytes, o);
    }
    QString value(const QString &sql, const QVariantList &params = {})
    {
        Statement st = env.dm.db.prepare(sql);
        st.bindAll(params);
        return st.step() ? st.column(0).toString() : S("<none>");
    }
    // If the file cannot be opened, the test failure is recorded and empty bytes are returned.
    QByteArray databaseBytes()
    {
        QFile f(env.dm.databasePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    TestEnv env;
    int pool = 0;
};

struct CsvCase {
    const char *name;
    QByteArray bytes;
    QStringList preview;
};

// The stored week 1 holds game 1 HAR at MET on 9/13 1:00 PM and game 2 RIV at CAP at 4:25 PM.
TEST_F(SeasonImport, ScheduleCsvCasesShowTheirPreview)
{
    const QList<CsvCase> cases{
        {"headers in another order, a team by its full name",
         "home,AWAY,time,date,week,game\r\nMetro Hawks,harbor gulls,1:00 PM,2026-09-13,1,1\r\n",
         {S("0 to add, 0 to change, 1 unchanged, 0 bad lines"),
          S("Unchanged: week 1 game 1: HAR at MET, 2026-09-13 13:00")}},
        {"month/day/year and quoted fields",
         "Week,Game,Date,Time,Away,Home\n1,2,9/13/2026,\"8:20 PM\",\"River Bears\",\"CAP\"\n",
         {S("0 to add, 1 to change, 0 unchanged, 0 bad lines"),
          S("Change: week 1 game 2: RIV at CAP, 2026-09-13 20:20")}},
        {"semicolons after a byte-order mark, a new named week with its tie-breaker",
         "\xEF\xBB\xBFWeek;Game;Date;Time;Away;Home;WeekName;TieBreaker\n4;1;2026-10-04;13:00;CAP;HAR;Week Four;x\n",
         {S("2 to add, 0 to change, 0 unchanged, 0 bad lines"), S("Add: week 4 game 1: CAP at HAR, 2026-10-04 13:00"),
          S("Add: week 4 (Week Four)")}},
        {"Windows-1252 text and an unknown team",
         "Week,Date,Time,Away,Home\n2,2026-09-20,13:00,Montr\xE9" "al C\x9C" "urs,HAR\n",
         {S("0 to add, 0 to change, 0 unchanged, 1 bad line"), QString::fromUtf8("Line 2: unknown team \"Montréal Cœurs\"")}},
        {"a game twice in a week",
         "Week,Game,Date,Time,Away,Home\n2,1,2026-09-20,13:00,CAP,MET\n2,1,2026-09-20,16:00,HAR,RIV\n",
         {S("1 to add, 0 to change, 0 unchanged, 1 bad line"), S("Line 3: game 1 of week 2 appears twice"),
          S("Add: week 2 game 1: CAP at MET, 2026-09-20 13:00")}},
        {"a bad date",
         "Week,Date,Time,Away,Home\n2,2026-13-01,13:00,CAP,MET\n",
         {S("0 to add, 0 to change, 0 unchanged, 1 bad line"),
          S("Line 2: bad date \"2026-13-01\" (YYYY-MM-DD or M/D/YYYY)")}},
        {"a bad score",
         "Week,Game,Date,Time,Away,Home,AwayScore,HomeScore\n1,1,2026-09-13,13:00,HAR,MET,x,7\n",
         {S("0 to add, 0 to change, 0 unchanged, 1 bad line"),
          S("Line 2: bad score \"x\" - \"7\" (whole numbers from 0)")}},
        {"a missing column",
         "Week,Date,Away,Home\n1,2026-09-13,HAR,MET\n",
         {S("0 to add, 0 to change, 0 unchanged, 1 bad line"), S("Line 1: missing column Time")}},
    };
    for (const CsvCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan(SeasonFileKind::ScheduleCsv, c.bytes).previewLines(), c.preview);
    }
}

TEST_F(SeasonImport, ANewLeagueWithItsTeamsCreatedFromTheirNames)
{
    // createTeams is set for the league CLUB, which is not stored. With no Game column, games are
    // numbered 1 and 2 in file order.
    const ImportPlan p = plan(SeasonFileKind::ScheduleCsv,
                              "Week,Date,Time,Away,Home,Favorite,Spread,AwayScore,HomeScore\n"
                              "1,2026-09-12,12:00 PM,North Owls,South Owls,South Owls,3.5,10,24\n"
                              "1,2026-09-12,3:30 PM,Lake City Pike,North Owls,,,,\n",
                              true, S("CLUB"));
    EXPECT_EQ(p.unknownTeams, (QStringList{S("North Owls"), S("South Owls"), S("Lake City Pike")}));
    // Ids come from the mascot: Owls gives OWL and then OWL2, and Pike gives PIK. The new league's
    // description is its id, and week 1 is named "Week 1".
    EXPECT_EQ(p.added, (QStringList{S("league CLUB (CLUB)"), S("team OWL (North Owls)"), S("team OWL2 (South Owls)"),
                                    S("team PIK (Lake City Pike)"),
                                    S("week 1 game 1: OWL at OWL2, 2026-09-12 12:00"),
                                    S("week 1 game 2: PIK at OWL, 2026-09-12 15:30"), S("week 1 (Week 1)")}));
    ImportPlan apply = p;
    apply.apply(env.dm, false);
    // The last word of a name becomes the mascot and the rest becomes the city.
    EXPECT_EQ(value(S("SELECT City || '|' || Mascott FROM Teams WHERE ScheduleType = 'CLUB' AND TeamID = 'PIK'")),
              S("Lake City|Pike"));
    EXPECT_EQ(value(S("SELECT FavoredTeam || ' ' || Spread || ' ' || DateTime FROM Schedule WHERE ScheduleType = "
                      "'CLUB' AND Week = 1 AND Game = 1")),
              S("OWL2 3.5 2026-09-12 12:00:00"));
    // South Owls won 24 to 10 at home, so it is 1-0 with PF 24 and PA 10.
    EXPECT_EQ(value(S("SELECT Wins || '-' || Losses || ' ' || PF || '-' || PA FROM Teams WHERE ScheduleType = "
                      "'CLUB' AND TeamID = 'OWL2'")),
              S("1-0 24-10"))
        << "the team records are rebuilt from the imported scores";
}

TEST_F(SeasonImport, NewTeamsSharingAMascotAllGetTheirOwnIdentifier)
{
    // This builds 12 games among Town 2 Owls through Town 25 Owls, which is 24 new teams that all
    // share one mascot.
    QByteArray csv("Week,Date,Time,Away,Home\n");
    for (int g = 1; g <= 12; ++g)
        csv += QStringLiteral("1,2026-09-12,13:00,Town %1 Owls,Town %2 Owls\n").arg(2 * g).arg(2 * g + 1).toUtf8();
    const ImportPlan p = plan(SeasonFileKind::ScheduleCsv, csv, true, S("CLUB"));
    QSet<QString> ids;
    // The id is the word after "team " in each added line.
    for (const QString &line : p.added) {
        if (line.startsWith(S("team ")))
            ids.insert(line.section(QLatin1Char(' '), 1, 1));
    }
    EXPECT_EQ(ids.size(), 24);
    // The ninth team gets OWL9, and from the tenth on the ids are OW10 to OW24, so they keep four
    // characters.
    EXPECT_TRUE(ids.contains(S("OWL9")) && ids.contains(S("OW10")) && ids.contains(S("OW24")));
}

TEST_F(SeasonImport, ScoresAndSpreadsFindTheirGamesByNumberOrTeams)
{
    // HAR at CAP matches no game. The RIV and CAP line matches game 2 by its teams and scores it
    // 14-14.
    ImportPlan scores = plan(SeasonFileKind::Scores, "Week,Away,Home,AwayScore,HomeScore\n"
                                                     "1,Harbor Gulls,MET,20,27\n"
                                                     "1,HAR,CAP,3,0\n"
                                                     "1,RIV,CAP,14,14\n");
    EXPECT_EQ(scores.previewLines(),
              (QStringList{S("0 to add, 2 to change, 0 unchanged, 1 bad line"),
                           S("Line 3: there is no game HAR at CAP in week 1"), S("Change: week 1 game 1: HAR 20, MET 27"),
                           S("Change: week 1 game 2: RIV 14, CAP 14")}));
    // With true, the plan is applied even though it has a bad line. With false, a bad line makes
    // apply throw.
    scores.apply(env.dm, true);
    EXPECT_EQ(value(S("SELECT Wins || '-' || Losses || '-' || Ties FROM Teams WHERE TeamID = 'MET'")), S("1-0-0"));
    // The 14-14 game counts as a tie for CAP.
    EXPECT_EQ(value(S("SELECT Wins || '-' || Losses || '-' || Ties FROM Teams WHERE TeamID = 'CAP'")), S("0-0-1"));

    // A favourite of -3 is previewed as "MET by 3". HAR plays in neither side of game 2, game 3
    // does not exist, and a spread of 7 without a favourite is rejected.
    const ImportPlan spreads = plan(SeasonFileKind::Spreads, "Week,Game,Favorite,Spread\n1,1,MET,-3\n1,2,HAR,2\n1,3,,\n1,2,,7\n");
    EXPECT_EQ(spreads.previewLines(),
              (QStringList{S("0 to add, 1 to change, 0 unchanged, 3 bad lines"),
                           S("Line 3: the favourite \"HAR\" plays in neither side of the game"),
                           S("Line 4: there is no week 1 game 3"), S("Line 5: a spread needs its favourite"),
                           S("Change: week 1 game 1: MET by 3")}));
}

TEST_F(SeasonImport, TeamsBringTheirConferencesAndDivisions)
{
    // "American" finds AFC by its description. East is new for AFC and Lake is new for NFC, so 3
    // to add means two divisions and LAK. HAR matches what is stored, so it is unchanged.
    ImportPlan p = plan(SeasonFileKind::Teams, "TeamID,City,Mascot,Conference,Division\n"
                                               "HAR,Harbor,Gulls,American,East\n"
                                               "LAK,Lake,Pike,NFC,Lake\n"
                                               "PIN,Pine,Elks,Northern,N\n"
                                               "OAK,Oak,Owls,,North\n");
    EXPECT_EQ(p.previewLines(),
              (QStringList{S("3 to add, 0 to change, 1 unchanged, 2 bad lines"),
                           S("Line 4: conference \"Northern\" is not known and longer than 3 characters"),
                           S("Line 5: division \"North\" needs its conference"), S("Add: division East of AFC"),
                           S("Add: division Lake of NFC"),
                           S("Add: team LAK (Lake Pike)"), S("Unchanged: team HAR (Harbor Gulls)")}));
    p.apply(env.dm, true);
    EXPECT_EQ(value(S("SELECT ConferenceID || '/' || DivisionID FROM Teams WHERE TeamID = 'LAK'")), S("NFC/Lake"));
}

TEST_F(SeasonImport, AFailedImportLeavesTheDatabaseByteForByteAsItWas)
{
    const QByteArray before = databaseBytes();
    // The second line names an unknown team, so the whole plan is refused when applied with false.
    ImportPlan bad = plan(SeasonFileKind::ScheduleCsv, "Week,Date,Time,Away,Home\n"
                                                       "2,2026-09-20,13:00,CAP,MET\n"
                                                       "2,2026-09-20,13:00,CAP,Nobody\n");
    EXPECT_THROW(bad.apply(env.dm, false), UserError);
    EXPECT_EQ(databaseBytes(), before) << "bad lines refuse the whole file";

    // A store error part-way through the writes rolls back those before it.
    ImportPlan failing = plan(SeasonFileKind::ScheduleCsv, "Week,Date,Time,Away,Home,AwayScore,HomeScore\n"
                                                           "2,2026-09-20,13:00,CAP,MET,3,6\n"
                                                           "3,2026-09-27,13:00,HAR,RIV,1,0\n");
    // The extra step fails after the scores have been written.
    failing.addStep([](Database &db) { db.exec(S("INSERT INTO \"NoSuchTable\" VALUES (1)")); });
    EXPECT_ANY_THROW(failing.apply(env.dm, false));
    EXPECT_EQ(databaseBytes(), before);
    // Only the two seeded games remain, because neither new week's game was kept.
    EXPECT_EQ(value(S("SELECT count(*) FROM Schedule")), S("2"));
}

TEST_F(SeasonImport, TheWindowPreviewsAndImportsOnlyWhenBadLinesAreSkipped)
{
    QFile f(QDir::current().filePath(S("week2.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second game names an unknown team, so the plan has one bad line.
    f.write("Week,Date,Time,Away,Home\n2,2026-09-20,1:00 PM,CAP,MET\n2,2026-09-20,4:05 PM,CAP,Nowhere Nobodies\n");
    f.close();

    ScheduleImportWindow window(env.ctx);
    window.show();
    EXPECT_EQ(window.objectName(), S("frmScheduleImport"));
    EXPECT_EQ(window.cbLeague->currentText(), S("NFL"));
    // The queued path answers the file dialog that the browse button opens.
    env.messages.expectPath(f.fileName());
    QTest::mouseClick(window.findChild<QPushButton *>(S("btnBrowse")), Qt::LeftButton);
    auto *import = window.findChild<QPushButton *>(S("btnImport"));
    auto *skip = window.findChild<QCheckBox *>(S("chkSkipBad"));
    EXPECT_EQ(window.findChild<QLabel *>(S("lblSummary"))->text(), S("1 to add, 0 to change, 0 unchanged, 1 bad line"));
    EXPECT_EQ(window.findChild<QPlainTextEdit *>(S("memoPreview"))->toPlainText(),
              S("Teams not found: Nowhere Nobodies\nLine 3: unknown team \"Nowhere Nobodies\"\n"
                "Add: week 2 game 1: CAP at MET, 2026-09-20 13:00"));
    // Import stays disabled while bad lines exist and are not skipped.
    EXPECT_FALSE(import->isEnabled());

    window.chkCreateTeams->setChecked(true); // the preview is worked out again
    // With team creation on, the plan adds the new team and both games.
    EXPECT_EQ(window.plan().added.size(), 3);
    window.chkCreateTeams->setChecked(false);
    skip->setChecked(true);
    ASSERT_TRUE(import->isEnabled());
    env.messages.expect(BoxKind::Information, S("Import complete: 1 added, 0 changed."));
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Only the valid game is imported, and no team is created.
    EXPECT_EQ(value(S("SELECT AwayTeam || HomeTeam FROM Schedule WHERE Week = 2")), S("CAPMET"));
    EXPECT_EQ(value(S("SELECT count(*) FROM Teams")), S("4"));
    EXPECT_TRUE(env.messages.allUsed());
}

} // namespace
