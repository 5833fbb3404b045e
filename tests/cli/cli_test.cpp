/*
 * Tests the command-line program in two ways: parseCliOptions is called directly for usage errors,
 * and the built gridvale-cli runs as a child process in the test's folder through cli(). Exit
 * status 0 means success, 1 means a failure reported on exactly one stderr line starting with
 * "gridvale-cli: ", and 2 means a usage error followed by the usage text. The CliExport fixture
 * builds a small season, saves reports from the real windows through scripted file dialogs, then
 * releases its DataModule and exports the same reports with the CLI for a byte-for-byte
 * comparison. That release is required: a connected DataModule holds the folder lock, and the CLI
 * refuses a locked folder.
 */
#include "cli/cli_options.h"
#include "entry/picks_form.h"
#include "net/qstring_printer.h"
#include "sample_season.h"
#include "standings/recap_form.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

struct CliRun {
    // Stays -1 only if cli() never fills it in.
    int status = -1;
    QString out;
    QString err;
};

// gridvale-cli as a user runs it, in the test's folder.
CliRun cli(const QStringList &args)
{
    // Every run starts in the test's current folder, so a relative "data" folder and relative -o
    // paths land there. After the 60 second wait the result is returned even if the wait failed.
    QProcess p;
    p.setWorkingDirectory(QDir::currentPath());
    p.start(QStringLiteral(GV_CLI_PROGRAM), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString sample(const char *name)
{
    // GV_SAMPLES_DIR is a build definition that points at the sample import files.
    return QDir(QStringLiteral(GV_SAMPLES_DIR)).filePath(S(name));
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that cannot be read yields a fixed marker rather than empty bytes, so a missing file
    // does not compare equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString run(const QString &program, const QStringList &args)
{
    // Runs an external tool such as pdftotext and returns only its stdout. A tool that fails or
    // times out yields an empty string.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One line on stderr, saying what went wrong.
void expectOneLine(const CliRun &r, const QString &contains)
{
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // The stderr text must hold exactly one newline, and it must be the last character: one whole
    // line.
    EXPECT_TRUE(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(S("gridvale-cli: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(contains)) << r.err.toStdString();
}

TEST(CliOptions, UsageErrorsAreNamed)
{
    // Each pair is an argument list and the exact message the parser must put in error. Between
    // them they cover a missing command, an unknown import kind, missing --week or --player, week
    // 100 just above the 1..99 range, an unknown format, an unknown option, a wrong argument
    // count, and two conflicting pool options.
    const QList<std::pair<QStringList, QString>> cases{
        {{}, S("no command given")},
        {{S("import"), S("games"), S("x.csv")}, S("import what? schedule, teams, players, scores or spreads")},
        {{S("export"), S("recap"), S("--pool"), S("1"), S("--format"), S("txt"), S("-o"), S("x")},
         S("export recap needs --week N")},
        {{S("export"), S("picks"), S("--pool"), S("1"), S("--week"), S("1"), S("--format"), S("txt"), S("-o"), S("x")},
         S("export picks needs --player ALIAS")},
        {{S("export"), S("recap"), S("--pool"), S("1"), S("--week"), S("100")},
         S("--week needs a week number from 1 to 99, not \"100\"")},
        {{S("export"), S("recap"), S("--format"), S("doc")}, S("--format must be csv, txt, html or pdf")},
        {{S("check"), S("--frobnicate")}, S("unknown option --frobnicate")},
        {{S("backup")}, S("backup takes 1 argument")},
        {{S("import"), S("players"), S("p.csv"), S("--pool"), S("1"), S("--new-pool"), S("X")},
         S("give --pool or --new-pool, not both")},
    };
    for (const auto &[args, why] : cases) {
        QString error;
        EXPECT_FALSE(parseCliOptions(args, error)) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(error, why);
    }
    QString error;
    // --folder goes before the command, and the format is matched without regard to case.
    const auto ok = parseCliOptions({S("--folder"), S("/tmp/x"), S("export"), S("overall"), S("--pool"), S("3"),
                                     S("--format"), S("HTML"), S("-o"), S("r.htm")},
                                    error);
    ASSERT_TRUE(ok) << error.toStdString();
    // The parsed format is stored lower-cased, so "HTML" becomes "html".
    EXPECT_EQ(ok->format, S("html"));
    EXPECT_EQ(ok->folder, S("/tmp/x"));
}

TEST(Cli, ExitStatusesAndOneLineOnFailure)
{
    const CliRun usage = cli({S("export"), S("recap")});
    // A usage error exits with 2, and its message is followed by the usage text, unlike the
    // single-line failures.
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.startsWith(S("gridvale-cli: export needs --pool ID\nUsage: "))) << usage.err.toStdString();

    // Without a data folder, check fails with status 1 and creates nothing.
    expectOneLine(cli({S("check")}), S("there is no data folder in"));
    EXPECT_FALSE(QDir(S("data")).exists()) << "only an import starts a database";

    // A fresh folder: the league is created with its teams, then the schedule.
    const CliRun teams = cli({S("import"), S("teams"), sample("valley_teams.csv"), S("--league"), S("VALLEY"),
                           S("--description"), S("Valley League")});
    // The first import in a fresh folder creates the database and the VALLEY league, adding all 15
    // teams.
    EXPECT_EQ(teams.status, 0) << teams.err.toStdString();
    EXPECT_TRUE(teams.out.startsWith(S("15 to add, 0 to change, 0 unchanged, 0 bad lines\n"))) << teams.out.toStdString();
    EXPECT_EQ(teams.err, QString());

    // A schedule naming a team the league lacks: nothing changes.
    QFile bad(QDir::current().filePath(S("bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Week,Date,Time,Away,Home\n1,2026-10-04,1:00 PM,HAR,MIL\n1,2026-10-04,1:00 PM,Nowhere Nobodies,OAK\n");
    bad.close();
    const QString db = QDir::current().filePath(S("data/gridvale.db"));
    const QByteArray before = bytesOf(db);
    // One bad line rejects the whole file, and the unchanged database bytes below show that
    // nothing was written.
    expectOneLine(cli({S("import"), S("schedule"), bad.fileName(), S("--league"), S("VALLEY")}),
                  S("1 bad line, nothing was imported; the first: Line 3: unknown team \"Nowhere Nobodies\" (teams "
                    "not found: Nowhere Nobodies; --create-teams adds them)"));
    EXPECT_EQ(bytesOf(db), before);
    // An unknown --zone value is a usage error with status 2, not a failure with status 1.
    EXPECT_EQ(cli({S("import"), S("schedule"), bad.fileName(), S("--league"), S("VALLEY"), S("--zone"), S("Mars")})
                  .status,
              2);

    expectOneLine(cli({S("export"), S("recap"), S("--pool"), S("7"), S("--week"), S("1"), S("--format"), S("txt"),
                       S("-o"), S("x.txt")}),
                  S("there is no pool 7"));
    // The checks above leave the database sound. On success, check prints one line to stdout.
    EXPECT_EQ(cli({S("check")}).out, S("The database is sound.\n"));

    // The single-program lock: a running Gridvale on the folder refuses the command.
    {
        // This DataModule holds the folder lock until its scope ends, so check and import both
        // fail with status 1 while it lives.
        DataModule running(QDir::currentPath());
        running.connect();
        expectOneLine(cli({S("check")}), S("is in use by another Gridvale"));
        expectOneLine(cli({S("import"), S("teams"), sample("valley_teams.csv"), S("--league"), S("VALLEY")}),
                      S("is in use by another Gridvale"));
    }

    // --folder names the data explicitly, and the copy goes to the relative folder "saved".
    const CliRun backup = cli({S("--folder"), QDir::currentPath(), S("backup"), S("saved")});
    EXPECT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_TRUE(QFile::exists(S("saved/gridvale.db")));
    // The backup copy grants no read permission to group or others.
    EXPECT_EQ(QFile::permissions(S("saved/gridvale.db")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(Cli, WithoutALeagueNamedTheOnlyOneIsUsedOrOneNamedAfterTheFile)
{
    // A fresh folder: the league is keyed after the file and its teams are made.
    const CliRun first = cli({S("import"), S("schedule"), sample("valley_schedule.csv"), S("--create-teams")});
    // With no --league given in a fresh folder, the league is keyed after the file name, and
    // --create-teams adds the teams the schedule names.
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The only league takes the next import; what it holds already is unchanged.
    const CliRun again = cli({S("import"), S("schedule"), sample("valley_schedule.csv")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    // Reimporting the same 35 games finds every one unchanged.
    EXPECT_TRUE(again.out.startsWith(S("0 to add, 0 to change, 35 unchanged, 0 bad lines\n"))) << again.out.toStdString();
    const CliRun other = cli({S("import"), S("teams"), sample("valley_teams.csv"), S("--league"), S("OTHER")});
    ASSERT_EQ(other.status, 0) << other.err.toStdString();
    const CliRun which = cli({S("import"), S("teams"), sample("valley_teams.csv")});
    // Once a second league exists, leaving out --league is a usage error (status 2) that lists the
    // league keys.
    EXPECT_EQ(which.status, 2);
    EXPECT_TRUE(which.err.contains(S("several leagues (OTHER, VALLEY); give --league KEY"))) << which.err.toStdString();
}

TEST(Cli, AWeekFromTheSampleFilesInAFreshFolder)
{
    // Teams, then the schedule from the calendar file, then players into a new pool. In a fresh
    // folder that pool gets key 1, which the recap export below relies on.
    for (const QStringList &args :
         {QStringList{S("import"), S("teams"), sample("valley_teams.csv"), S("--league"), S("VALLEY")},
          QStringList{S("import"), S("schedule"), sample("valley_schedule.ics"), S("--league"), S("VALLEY")},
          QStringList{S("import"), S("players"), sample("valley_players.csv"), S("--new-pool"), S("Office Pool")}}) {
        const CliRun r = cli(args);
        ASSERT_EQ(r.status, 0) << args.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
    }
    // The calendar and the CSV hold the same games: importing the CSV over it changes nothing but the
    // week names and tie-breakers the calendar cannot carry.
    const CliRun csv = cli({S("import"), S("schedule"), sample("valley_schedule.csv"), S("--league"), S("VALLEY")});
    // 7 changed and 28 unchanged make up the same 35 games the CSV holds.
    EXPECT_TRUE(csv.out.startsWith(S("0 to add, 7 to change, 28 unchanged, 0 bad lines\n"))) << csv.out.toStdString();

    QFile scores(QDir::current().filePath(S("scores.csv")));
    ASSERT_TRUE(scores.open(QIODevice::WriteOnly));
    // Scores for the first four games of week 1, among them a tie at 24.
    scores.write("Week,Game,AwayScore,HomeScore\n1,1,17,20\n1,2,3,0\n1,3,24,24\n1,4,10,31\n");
    scores.close();
    EXPECT_EQ(cli({S("import"), S("scores"), scores.fileName(), S("--league"), S("VALLEY")}).status, 0);
    const CliRun recap = cli({S("export"), S("recap"), S("--pool"), S("1"), S("--week"), S("1"), S("--format"),
                           S("txt"), S("-o"), S("recap.txt")});
    ASSERT_EQ(recap.status, 0) << recap.err.toStdString();
    const QString text = QString::fromUtf8(bytesOf(S("recap.txt")));
    // The text export ends lines with CR LF and starts with the pool title, the league key in
    // parentheses, then the week.
    EXPECT_TRUE(text.startsWith(S("Office Pool (VALLEY)\r\nWeek 1\r\n"))) << text.toStdString();
    // Each score is right-aligned in a fixed-width column, so a single digit gets a leading space.
    EXPECT_TRUE(text.contains(S("Score:         17 - 20    3 -  0   24 - 24   10 - 31"))) << text.toStdString();
}

class CliExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A small season: 6 players, 3 weeks of 6 games, picks in 2 weeks, scores in 1, and no
        // NCAA league. Tables open at week 1 of the new pool.
        SeasonOptions o;
        o.players = 6;
        o.weeks = 3;
        o.gamesPerWeek = 6;
        o.pickedWeeks = 2;
        o.scoredWeeks = 1;
        o.withNcaa = false;
        env.builder();
        pool = buildSampleSeason(env.dm.db, o).poolId;
        env.openTables(pool, 1);
    }
    // The same report through the command line, once the program's data is let go.
    CliRun exportWithCli(const QString &what, const QString &format, const QString &path,
                      const QStringList &more = {})
    {
        // Disconnecting releases the folder lock so the child process can open the data. The
        // direct cli() calls that follow in a test rely on this having run first.
        env.dm.disconnect();
        return cli(QStringList{S("export"), what, S("--pool"), QString::number(pool), S("--week"), S("1"),
                               S("--format"), format, S("-o"), path} +
                   more);
    }

    TestEnv env;
    int pool = 0;
};

TEST_F(CliExport, TheRecapIsByteForByteTheWindowsExport)
{
    // Each click on the save button is answered by the path and file-type filter queued just
    // before it, so the window writes the recap in txt, htm, pdf and csv in turn.
    RecapWindow window(env.ctx);
    window.show();
    env.messages.expectPath(QDir::current().filePath(S("window.txt")), S("Text file (*.txt)"));
    window.findChild<QPushButton *>(S("btnSave"))->click();
    env.messages.expectPath(QDir::current().filePath(S("window.htm")), S("HTML file (*.htm)"));
    window.findChild<QPushButton *>(S("btnSave"))->click();
    env.messages.expectPath(QDir::current().filePath(S("window.pdf")), S("Adobe Acrobat (*.pdf)"));
    window.findChild<QPushButton *>(S("btnSave"))->click();
    env.messages.expectPath(QDir::current().filePath(S("window.csv")), S("CSV file (*.csv)"));
    window.findChild<QPushButton *>(S("btnSave"))->click();

    ASSERT_EQ(exportWithCli(S("recap"), S("txt"), S("cli.txt")).status, 0);
    EXPECT_EQ(bytesOf(S("cli.txt")), bytesOf(S("window.txt")));
    // A size floor, so two empty or near-empty files cannot pass the comparison.
    EXPECT_GT(bytesOf(S("cli.txt")).size(), 500);
    ASSERT_EQ(cli({S("export"), S("recap"), S("--pool"), QString::number(pool), S("--week"), S("1"), S("--format"),
                   S("html"), S("-o"), S("cli.htm")})
                  .status,
              0);
    EXPECT_EQ(bytesOf(S("cli.htm")), bytesOf(S("window.htm")));
    ASSERT_EQ(cli({S("export"), S("recap"), S("--pool"), QString::number(pool), S("--week"), S("1"), S("--format"),
                   S("csv"), S("-o"), S("cli.csv")})
                  .status,
              0);
    EXPECT_EQ(bytesOf(S("cli.csv")), bytesOf(S("window.csv")));
    EXPECT_GT(bytesOf(S("cli.csv")).size(), 200);
    ASSERT_EQ(cli({S("export"), S("recap"), S("--pool"), QString::number(pool), S("--week"), S("1"), S("--format"),
                   S("pdf"), S("-o"), S("cli.pdf")})
                  .status,
              0);
    // The same text but for the moment of printing in the footer.
    const auto pdfText = [](const QString &path) {
        // pdftotext with -layout writes the page text to stdout ("-"). The pattern matches digits
        // and slashes, a time, then AM or PM, and replaces that stamp with a fixed text.
        QString text = run(S("pdftotext"), {S("-layout"), path, S("-")});
        return text.replace(QRegularExpression(S("Printed at [0-9/]+ [0-9:]+ [AP]M")), S("Printed at"));
    };
    const QString windowText = pdfText(S("window.pdf"));
    EXPECT_TRUE(windowText.contains(S("Week 1 Recap"))) << windowText.toStdString();
    EXPECT_EQ(pdfText(S("cli.pdf")), windowText);
    const auto pages = [](const QString &info) {
        // Returns the "Pages:" line of pdfinfo's output with its spacing collapsed, or an empty
        // string if there is none.
        for (const QString &l : info.split(QLatin1Char('\n'))) {
            if (l.startsWith(S("Pages:")))
                return l.simplified();
        }
        return QString();
    };
    EXPECT_EQ(pages(run(S("pdfinfo"), {S("cli.pdf")})), pages(run(S("pdfinfo"), {S("window.pdf")})));
}

TEST_F(CliExport, StatisticsOverallStandingsAndAPlayersPicksMatchTheirWindows)
{
    {
        // ShowOverallStats picks which report the statistics window builds: false for the week,
        // true for the whole season. Each window lives in its own scope and is gone before the
        // next one opens.
        env.globals.ShowOverallStats = false;
        StatisticsWindow week(env.ctx);
        week.show();
        env.messages.expectPath(QDir::current().filePath(S("week.txt")), S("Text file (*.txt)"));
        week.findChild<QPushButton *>(S("btnSave"))->click();
    }
    {
        env.globals.ShowOverallStats = true;
        StatisticsWindow overall(env.ctx);
        overall.show();
        env.messages.expectPath(QDir::current().filePath(S("overall.htm")), S("HTML file (*.htm)"));
        overall.findChild<QPushButton *>(S("btnSave"))->click();
    }
    {
        StandingsWindow standings(env.ctx);
        standings.show();
        env.messages.expectPath(QDir::current().filePath(S("standings.csv")), S("CSV file (*.csv)"));
        standings.findChild<QPushButton *>(S("btnSave"))->click();
    }
    QString alias;
    {
        PicksWindow picks(env.ctx);
        picks.show();
        auto *players = picks.findChild<QComboBox *>(S("cbPlayer"));
        ASSERT_GT(players->count(), 2);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to make the window load the third player.
        players->setCurrentIndex(2);
        emit players->activated(2);
        alias = players->currentText();
        env.messages.expectPath(QDir::current().filePath(S("picks.txt")), S("Text file (*.txt)"));
        // On the picks window the save button is named BitBtn1.
        picks.findChild<QPushButton *>(S("BitBtn1"))->click();
    }
    ASSERT_EQ(exportWithCli(S("statistics"), S("txt"), S("cli-week.txt")).status, 0);
    EXPECT_EQ(bytesOf(S("cli-week.txt")), bytesOf(S("week.txt")));
    // The overall and standings exports take no --week.
    ASSERT_EQ(cli({S("export"), S("overall"), S("--pool"), QString::number(pool), S("--format"), S("html"), S("-o"),
                   S("cli-overall.htm")})
                  .status,
              0);
    EXPECT_EQ(bytesOf(S("cli-overall.htm")), bytesOf(S("overall.htm")));
    ASSERT_EQ(cli({S("export"), S("standings"), S("--pool"), QString::number(pool), S("--format"), S("csv"), S("-o"),
                   S("cli-standings.csv")})
                  .status,
              0);
    EXPECT_EQ(bytesOf(S("cli-standings.csv")), bytesOf(S("standings.csv")));
    ASSERT_EQ(cli({S("export"), S("picks"), S("--pool"), QString::number(pool), S("--week"), S("1"), S("--player"),
                   alias, S("--format"), S("txt"), S("-o"), S("cli-picks.txt")})
                  .status,
              0);
    EXPECT_EQ(bytesOf(S("cli-picks.txt")), bytesOf(S("picks.txt")));
    // An alias that is not an active member of the pool fails with status 1.
    expectOneLine(cli({S("export"), S("picks"), S("--pool"), QString::number(pool), S("--week"), S("1"),
                       S("--player"), S("Nobody"), S("--format"), S("txt"), S("-o"), S("x.txt")}),
                  S("Nobody is not an active player of the pool."));
}

} // namespace
