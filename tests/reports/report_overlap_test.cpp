// Every printed report of the program, generated from its own window on the
// sample season with every name as long as its field allows: no two texts of a
// page may overlap, no text may cover a tick box or a dot, and nothing may
// leave the page.
#include "admin/player_list_form.h"
#include "admin/pool_list_form.h"
#include "data/data_module.h"
#include "entry/pick_sheet_form.h"
#include "entry/picks_form.h"
#include "entry/scores_form.h"
#include "entry/spreads_form.h"
#include "games/squares_form.h"
#include "reports/print_preview_form.h"
#include "reports/report_pages.h"
#include "sample_season.h"
#include "schedule/team_schedule_form.h"
#include "scoring/team_standings.h"
#include "standings/recap_form.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"
#include "support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <memory>

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A name of exactly `length` characters made of the widest letters, in words
// as a real name would be, ending in `tail` (which keeps keys unique).
QString longest(int length, const QString &tail = QString())
{
    static const QString words = S("Wmwmw Mwmwm ");
    QString out;
    while (out.size() < length - tail.size())
        out += words;
    out = out.left(length - tail.size());
    if (out.endsWith(QLatin1Char(' ')))
        out[out.size() - 1] = QLatin1Char('W');
    return out + tail;
}

// The sample season with every text a report prints stretched to its field's size.
void seedLongestSeason(TestEnv &env)
{
    env.builder();
    SeasonOptions options;
    options.players = 14;
    const SeasonSummary season = buildSampleSeason(env.dm.db, options);
    Database &db = env.dm.db;
    db.exec(S("UPDATE Pool SET PoolTitle = ?"), {longest(60)});
    db.exec(S("UPDATE Teams SET City = ?, Mascott = ?"), {longest(20), longest(20)});
    db.exec(S("UPDATE Weeks SET WeekName = ? || Week"), {longest(18)});
    db.exec(S("UPDATE Conferen SET Conference_Name = ?"), {longest(30)});
    db.exec(S("UPDATE Division SET Description = ?"), {longest(30)});
    db.exec(S("UPDATE Players SET Alias = ? || substr('00' || Player_ID, -2), LastName = ?, FirstName = ?, "
              "Email = ?, Phone = ?"),
            {longest(18), longest(30), longest(20), longest(48) + S("@example.com"), S("(555)555-5555")});
    env.openTables(season.poolId, 1);
    RecalculateTeamStandings(env.dm);
}

// One report of the program: the window that prints it, how to bring it to a
// state worth printing, and the button that prints it.
struct PrintedReport {
    const char *name;
    std::function<std::unique_ptr<QWidget>(AppContext &)> open;
    const char *printButton = "btnPrint";
    std::function<void(QWidget &)> prepare = {};
};

// Names the report in failure messages.
void PrintTo(const PrintedReport &r, std::ostream *os)
{
    *os << r.name;
}

template<class W> std::function<std::unique_ptr<QWidget>(AppContext &)> window()
{
    return [](AppContext &ctx) { return std::make_unique<W>(ctx); };
}

void click(QWidget &w, const char *button)
{
    auto *b = w.findChild<QPushButton *>(S(button));
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

const PrintedReport kReports[] = {
    {"PoolListing", window<PoolListWindow>()},
    {"PlayerListing", window<PlayerListWindow>()},
    {"PickSheet", window<PickSheetWindow>()},
    {"PlayerPicks", window<PicksWindow>()},
    {"FinalScores", window<ScoresWindow>()},
    {"PointSpreads", window<SpreadsWindow>()},
    {"WeeklyRecap", window<RecapWindow>()},
    {"Ranking", window<StatisticsWindow>()},
    {"TeamStandings", window<StandingsWindow>(), "BitBtn1"},
    {"TeamSchedule", window<TeamScheduleWindow>()},
    {"SquaresBoard", window<SquaresWindow>(), "btnPrint", [](QWidget &w) { click(w, "btnAssign"); }},
};

struct Found {
    QString text;
    QRectF extent;
};

QString where(const Found &f)
{
    const QRectF &r = f.extent;
    return S("\"%1\" at %2,%3 %4x%5")
        .arg(f.text)
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

// Two areas overlap when they share more than a hair (glyph boxes of
// neighbouring lines may touch).
bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    return both.width() > 0.25 && both.height() > 0.25;
}

// What is wrong with one page: one line per fault.
QStringList pageFaults(const ReportPages &pages, int index)
{
    QList<Found> texts, marks;
    for (const DrawCommand &c : pages.pages[size_t(index)].commands) {
        if (c.type == DrawCommand::Type::Text && !c.text.trimmed().isEmpty())
            texts.append({c.text, textExtent(c)});
        else if (c.type == DrawCommand::Type::TickBox || c.type == DrawCommand::Type::Dot)
            marks.append({c.type == DrawCommand::Type::Dot ? S("(dot)") : S("(tick box)"), c.rect});
    }
    QStringList faults;
    const QRectF page(QPointF(0, 0), pages.pageSize);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!page.contains(texts[i].extent))
            faults << S("leaves the page: ") + where(texts[i]);
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (overlaps(texts[i].extent, texts[j].extent))
                faults << S("overlap: ") + where(texts[i]) + S(" and ") + where(texts[j]);
        }
        for (const Found &m : marks) {
            if (overlaps(texts[i].extent, m.extent))
                faults << S("covers a mark: ") + where(texts[i]) + S(" and ") + where(m);
        }
    }
    return faults;
}

class EveryReport : public ::testing::TestWithParam<PrintedReport> {
protected:
    TestEnv env;
};

TEST_P(EveryReport, LongestNamesNeitherOverlapNorLeaveThePage)
{
    const PrintedReport &r = GetParam();
    seedLongestSeason(env);
    std::unique_ptr<QWidget> w = r.open(env.ctx);
    w->show();
    QApplication::processEvents();
    if (r.prepare)
        r.prepare(*w);

    ReportPages pages;
    env.runner.expect([&](QDialog &dialog) {
        auto &preview = dynamic_cast<PrintPreviewWindow &>(dialog);
        QElapsedTimer timer;
        timer.start();
        while (!preview.isGenerated() && timer.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        pages = preview.pages();
        dialog.accept();
    });
    click(*w, r.printButton);
    ASSERT_TRUE(env.runner.allUsed()) << "the report was not shown";
    ASSERT_GT(pages.count(), 0);

    // The long names did reach the page (a report that printed none of them
    // would pass for the wrong reason).
    bool longNamePrinted = false;
    for (int p = 0; p < pages.count(); ++p) {
        for (const QString &t : pages.pageTexts(p))
            longNamePrinted = longNamePrinted || t.contains(S("Wmwmw Mwmwm"));
    }
    EXPECT_TRUE(longNamePrinted);

    if (qEnvironmentVariableIsSet("GV_DUMP"))
        std::cerr << pages.dump().toStdString();
    for (int p = 0; p < pages.count(); ++p) {
        const QStringList faults = pageFaults(pages, p);
        EXPECT_TRUE(faults.isEmpty()) << r.name << ", page " << p + 1 << ":\n  "
                                      << faults.join(S("\n  ")).toStdString();
    }
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Reports, EveryReport, ::testing::ValuesIn(kReports),
                         [](const ::testing::TestParamInfo<PrintedReport> &p) { return std::string(p.param.name); });

} // namespace
