// Renders the windows of Gridvale for the user guide: seeds a sample season in
// a temporary folder, starts the program there on the offscreen platform,
// opens each window as the guide describes it and saves what it shows as PNG
// files. With --reports it also writes the week's printed pick sheet and
// weekly recap as PDF files into REPORT_FOLDER, to look at the printed pages.
//   gridvale-screenshots OUTPUT_FOLDER [--reports REPORT_FOLDER]
#include "shot_session.h"

#include "admin/player_list_form.h"
#include "admin/pool_list_form.h"
#include "app/build_config.h"
#include "app/main_form.h"
#include "app/program.h"
#include "app/splash_form.h"
#include "app/version.h"
#include "data/data_module.h"
#include "data/feedback.h"
#include "data/settings_store.h"
#include "entry/pick_sheet_form.h"
#include "entry/pick_sheet_report.h"
#include "entry/picks_form.h"
#include "entry/scores_form.h"
#include "entry/spreads_form.h"
#include "games/squares_form.h"
#include "online/internet_options_form.h"
#include "online/service_access.h"
#include "online/web_synch_form.h"
#include "sample_season.h"
#include "schedule/schedule_maint_form.h"
#include "schedule/team_list_form.h"
#include "schedule/team_schedule_form.h"
#include "scoring/team_standings.h"
#include "standings/recap_form.h"
#include "standings/recap_report.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

using namespace gv;
using namespace gv::shots;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The week the pictures show: scored, with every player's picks.
constexpr int kShownWeek = 3;

// Seeds `dir` with the sample season (team records filled from the scores, as
// the seeding tool does) and returns the sample pool's key.
int seedSeason(const QString &dir)
{
    DataModule dm(dir);
    dm.connect();
    SeasonOptions options;
    options.players = 8;
    options.inactivePlayers = 1;
    const SeasonSummary summary = buildSampleSeason(dm.db, options);
    dm.openTables();
    dm.tblSchedule.cancelRange();
    RecalculateTeamStandings(dm);
    dm.closeTables();
    dm.disconnect();
    return summary.poolId;
}

// Chooses the shown week in the window's week list as a user does (the windows
// react to a choice the user makes, not to the list's position).
void chooseShownWeek(QDialog &form)
{
    auto *weeks = form.findChild<QComboBox *>(S("cbWeek"));
    if (!weeks)
        return;
    const int index = weeks->findText(S("Week %1").arg(kShownWeek));
    if (index < 0 || index == weeks->currentIndex())
        return;
    weeks->setCurrentIndex(index);
    emit weeks->activated(index);
    settle();
}

class Shooter {
public:
    Shooter(const QDir &out, AppContext &ctx, ShotRunner &runner, MainWindow &main, const QString &reportDir)
        : m_out(out), m_ctx(ctx), m_runner(runner), m_main(main), m_reportDir(reportDir)
    {
    }

    int failures() const { return m_failures; }

    void save(QWidget &w, const char *name)
    {
        if (!savePicture(w, m_out, S(name)))
            ++m_failures;
    }

    // Writes a printed report as a PDF file into the report folder, when one was given.
    void savePdf(Report &report, const char *name)
    {
        if (m_reportDir.isEmpty())
            return;
        const QString path = QDir(m_reportDir).filePath(S(name) + S(".pdf"));
        try {
            report.exportPdf(path);
            std::printf("%s\n", qPrintable(path));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "gridvale-screenshots: %s: %s\n", qPrintable(path), e.what());
            ++m_failures;
        }
    }

    // Opens `form` through the runner as a command does; `scene` photographs
    // and drives it.
    void open(QDialog &form, ShotRunner::Scene scene)
    {
        m_runner.expect(std::move(scene));
        m_runner.run(form);
    }

    void run()
    {
        SplashWindow splash(builtVersion());
        splash.adjustSize();
        splash.show();
        save(splash, "splash");
        splash.close();

        save(m_main, "main_window");

        PoolListWindow pools(m_ctx, &m_main);
        open(pools, [&](QDialog &d) {
            save(d, "pool_list");
            m_runner.expect([&](QDialog &e) { save(e, "pool_editor"); });
            pools.btnEditClick();
        });

        PlayerListWindow players(m_ctx, &m_main, S("file:///guide/index.html"));
        open(players, [&](QDialog &d) {
            save(d, "player_list");
            m_runner.expect([&](QDialog &e) { save(e, "player_editor"); });
            players.btnEditClick();
        });

        ScheduleMaintWindow schedule(m_ctx, &m_main);
        open(schedule, [&](QDialog &d) {
            save(d, "schedule_maintenance");
            m_runner.expect([&](QDialog &e) { save(e, "week_editor"); });
            schedule.btnWeekEditClick();
            m_runner.expect([&](QDialog &e) { save(e, "game_editor"); });
            schedule.btnGameEditClick();
        });

        TeamListWindow teams(m_ctx, &m_main);
        open(teams, [&](QDialog &d) {
            save(d, "team_list");
            m_runner.expect([&](QDialog &e) { save(e, "team_editor"); });
            teams.btnEditClick();
        });

        TeamScheduleWindow teamSchedule(m_ctx, &m_main);
        open(teamSchedule, [&](QDialog &d) {
            if (teamSchedule.cbTeam->count() > 1) {
                teamSchedule.cbTeam->setCurrentIndex(1);
                teamSchedule.cbTeamChange(1);
            }
            save(d, "team_schedule");
        });

        WebSynchWindow synch(m_ctx, &m_main, poolLoginPage(m_ctx));
        open(synch, [&](QDialog &d) { save(d, "synchronization"); });

        InternetOptionsWindow mail(m_ctx, &m_main);
        open(mail, [&](QDialog &d) { save(d, "email_settings"); });

        PickSheetWindow sheet(m_ctx, &m_main, poolWebSite(m_ctx));
        open(sheet, [&](QDialog &d) {
            chooseShownWeek(d);
            save(d, "pick_sheet");
            PickSheetReport printed(sheet.reportData());
            savePdf(printed, "pick_sheet");
        });

        SpreadsWindow spreads(m_ctx, &m_main);
        open(spreads, [&](QDialog &d) {
            chooseShownWeek(d);
            save(d, "spreads");
        });

        PicksWindow picks(m_ctx, &m_main);
        open(picks, [&](QDialog &d) {
            chooseShownWeek(d);
            save(d, "picks");
        });

        ScoresWindow scores(m_ctx, &m_main);
        open(scores, [&](QDialog &d) {
            chooseShownWeek(d);
            save(d, "scores");
        });

        RecapWindow recap(m_ctx, &m_main);
        open(recap, [&](QDialog &d) {
            chooseShownWeek(d);
            save(d, "recap");
            savePdf(*recap.createReport(), "recap");
            m_runner.expect([&](QDialog &preview) {
                settle(600); // the preview generates its pages while it shows
                save(preview, "recap_preview");
            });
            recap.btnPrintClick();
            m_runner.expect([&](QDialog &e) { save(e, "email_list"); });
            recap.btnEmailClick();
        });

        StatisticsWindow statistics(m_ctx, &m_main);
        open(statistics, [&](QDialog &d) { save(d, "statistics"); });

        StandingsWindow standings(m_ctx, &m_main);
        open(standings, [&](QDialog &d) { save(d, "team_standings"); });

        SquaresWindow squares(m_ctx, &m_main);
        open(squares, [&](QDialog &d) {
            chooseShownWeek(d);
            squares.btnAssignClick(); // the board filled with the active players
            save(d, "squares");
        });
    }

private:
    QDir m_out;
    AppContext &m_ctx;
    ShotRunner &m_runner;
    MainWindow &m_main;
    QString m_reportDir;
    int m_failures = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The fonts the reports use, so the pictures look the same on every machine.
    QApplication::setFont(QFont(S("DejaVu Sans"), 9));
    const QStringList args = app.arguments().mid(1);
    const bool withReports = args.size() == 3 && args.at(1) == S("--reports");
    if (args.size() != 1 && !withReports) {
        std::fprintf(stderr, "usage: gridvale-screenshots OUTPUT_FOLDER [--reports REPORT_FOLDER]\n");
        return 2;
    }
    QString reportDir;
    if (withReports) {
        QDir reports(args.at(2));
        if (!reports.mkpath(S("."))) {
            std::fprintf(stderr, "gridvale-screenshots: cannot create %s\n", qPrintable(args.at(2)));
            return 1;
        }
        reportDir = reports.absolutePath();
    }
    QDir out(args.first());
    if (!out.mkpath(S("."))) {
        std::fprintf(stderr, "gridvale-screenshots: cannot create %s\n", qPrintable(args.first()));
        return 1;
    }
    out.makeAbsolute();

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "gridvale-screenshots: no temporary folder\n");
        return 1;
    }
    int failures = 0;
    LoggedMessages messages;
    ShotRunner runner;
    {
        const int poolId = seedSeason(dir.path());
        const QString settingsPath = dir.filePath(S("config/Gridvale.conf"));
        {
            SettingsStore settings(settingsPath);
            settings.setText(S("Pool_ID"), QString::number(poolId));
            settings.setText(S("Week"), QString::number(kShownWeek));
        }
        // The program works in its folder: e-mailed reports are written there.
        QDir::setCurrent(dir.path());

        SilentFeedback feedback;
        Program::Options options;
        options.workingDir = dir.path();
        options.settingsPath = settingsPath;
        options.showSplash = false;
        options.checkForUpdates = false;
        Program program(options, messages, runner, feedback);
        program.start();
        MainWindow &main = *program.mainWindow();
        main.show();
        settle();

        Shooter shooter(out, program.context(), runner, main, reportDir);
        shooter.run();
        failures = shooter.failures();
        program.shutdown();
        QDir::setCurrent(out.path());
    }
    if (!runner.allUsed() || runner.unexpected() > 0) {
        std::fprintf(stderr, "gridvale-screenshots: the windows did not open as expected\n");
        ++failures;
    }
    if (messages.shown() > 0)
        std::fprintf(stderr, "gridvale-screenshots: %d box(es) appeared; check the pictures\n", messages.shown());
    return failures == 0 ? 0 : 1;
}
