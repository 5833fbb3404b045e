/*
 * Shows the player ranking for one week or for the whole season, and prints, exports and emails
 * it. The weekly or overall choice lives in the shared globals flag ShowOverallStats, so it
 * outlasts this window; LayoutView sets the widgets for that mode and always ends by recalculating
 * through cbWeekChange. cbWeekChange positions the weeks cursor, calculates and ranks the players
 * and rebuilds m_grid, from which the screen grid, the text and CSV exports, the report and the
 * email attachment are all made. The first three grid rows are coloured unless the grid is marked
 * stillAlive.
 */
#include "standings/statistics_form.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "data/program_state.h"
#include "reports/email_handover.h"
#include "reports/report_export.h"
#include "standings/form_kit.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/form_widgets.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

StatisticsWindow::StatisticsWindow(AppContext &ctx, QWidget *parent)
    : ResultsWindow(ctx, parent)
{
    setFrame(S("frmStatistics"), applicationTitle(), 720, 480);

    m_cbWeek = makeWeekChoice();
    m_BitBtn1 = makeFormButton(this, S("BitBtn1"), S("Overall"), S("Switch between the weekly and the overall ranking"));
    m_cbIncludePreseason = makeFormCheck(this, S("cbIncludePreseason"), S("Incl. preseason"));
    // Its lines are shown or hidden by the pool's UseSpreads flag, read once at the end of the
    // constructor.
    m_spreadsWarning = SpreadsWarning::make(this, S("lblPointSpreadsWarning1"), S("lblPointSpreadsWarning2"));
    // Says what the colours of the first three rows stand for; shown with them.
    m_lblRankColours = makeFormLabel(this, S("lblRankColours"),
                                     S("The first three rows of the ranking are shown in "
                                       "<span style=\"color:#0000ff\">blue</span>, "
                                       "<span style=\"color:#ff0000\">red</span> and "
                                       "<span style=\"color:#008000\">green</span>."),
                                     Qt::RichText);
    // FillStatisticsGrid shows it only when the rank colours are in use.
    m_lblRankColours->hide();
    m_MyGrid = makeStringGrid(this, S("MyGrid"));
    m_MyGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_Memo1 = new QPlainTextEdit(this);
    m_Memo1->setObjectName(S("Memo1"));
    // Never shown; BuildStatisticsText writes the export lines into it.
    m_Memo1->hide();
    const OutputButtons outputs = makeOutputButtons(
        S("the player ranking"), [this] { btnPrintClick(); }, [this] { btnSaveClick(); }, [this] { btnEmailClick(); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_cbWeek);
    top->addWidget(m_cbIncludePreseason);
    top->addWidget(m_BitBtn1);
    top->addStretch();
    top->addLayout(m_spreadsWarning.lines());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_MyGrid, 1);
    layout->addWidget(m_lblRankColours);
    layout->addLayout(outputs.row());

    m_spreadsWarning.showFor(ctx.dm.tblPool.boolean(S("UseSpreads")));

    // activated fires only on a user pick, so filling the week list in FormShow does not
    // recalculate on its own.
    connect(m_cbWeek, &QComboBox::activated, this, [this] { runGuarded(m_ctx, this, [this] { cbWeekChange(); }); });
    runOnClick(m_BitBtn1, [this] { BitBtn1Click(); });
    runOnClick(m_cbIncludePreseason, [this] { cbIncludePreseasonClick(); });
}

StatisticsWindow::~StatisticsWindow() = default;

bool StatisticsWindow::overall() const
{
    return m_ctx.globals.ShowOverallStats;
}

QString StatisticsWindow::selectedWeekText() const
{
    return m_cbWeek->currentText();
}

QString StatisticsWindow::viewTitle() const
{
    // The weekly title is the week name of the weeks table's current record, which cbWeekChange
    // positions.
    return overall() ? S("Overall Player Ranking") : m_ctx.dm.tblWeeks.text(S("WeekName"));
}

void StatisticsWindow::FormShow()
{
    DataModule &dm = m_ctx.dm;
    dm.tblSchedule.cancelRange();
    dm.tblWeeks.cancelRange();
    FillWeekList(dm, m_cbWeek, dm.currentScheduleType());
    // LayoutView ends in cbWeekChange, so showing the window calculates the ranking once.
    LayoutView();
}

void StatisticsWindow::LayoutView()
{
    if (overall()) {
        m_BitBtn1->setText(S("Weekly"));
        m_cbWeek->hide();
        m_cbIncludePreseason->show();
    } else {
        m_BitBtn1->setText(S("Overall"));
        m_cbWeek->show();
        m_cbWeek->setEnabled(true);
        m_cbIncludePreseason->hide();
    }
    // Every mode switch and preseason toggle comes through here and recalculates.
    cbWeekChange();
}

void StatisticsWindow::cbWeekChange()
{
    DataModule &dm = m_ctx.dm;
    const QString scheduleType = dm.currentScheduleType();
    // The list index is 0-based and week numbers 1-based: the first entry, index 0, looks up week
    // 1.
    dm.tblWeeks.findKey({scheduleType, m_cbWeek->currentIndex() + 1});

    FormBusy hold(*this, m_busy);
    BusyCursor busy;
    m_MyGrid->setUpdatesEnabled(false);
    // Restores painting on every exit, including a calculation that throws.
    const auto restorePainting = qScopeGuard([this] { m_MyGrid->setUpdatesEnabled(true); });

    m_rules = RankingRules::current(dm);
    m_ranking = PlayerRanking();
    m_grid = BuildStatisticsGrid(m_ranking, m_rules); // headings and one empty row while calculating
    StatisticsRequest request;
    request.view = overall() ? StatisticsView::Overall : StatisticsView::Weekly;
    request.week = dm.currentWeek();
    request.includePreseason = m_cbIncludePreseason->isChecked();
    // On an exception the grid is filled from the placeholder built above before rethrowing, so
    // the previous ranking is not left on screen under new rules.
    try {
        m_ranking = CalculatePlayerStatistics(dm, m_ctx.globals, request);
    } catch (...) {
        FillStatisticsGrid();
        throw;
    }
    if (!m_ranking.entries.empty()) {
        // The caption changes only when the pool has an active player.
        setWindowTitle(overall() ? applicationTitle() + S(" - [") + dm.tblPool.text(S("PoolTitle")) + S(" (") +
                                       scheduleType + S(")]") + S(" - Overall Player Ranking")
                                 : PoolWeekCaption(dm) + S(" - Player Ranking"));
        // Ranking runs only when there are entries; with none, the grid is built from the empty
        // ranking.
        RankPlayers(m_ranking.entries, m_rules);
    }
    m_grid = BuildStatisticsGrid(m_ranking, m_rules);
    FillStatisticsGrid();
}

void StatisticsWindow::FillStatisticsGrid()
{
    const int columns = m_grid.columnCount();
    m_MyGrid->clear();
    m_MyGrid->setColumnCount(columns);
    // Grid row 0 is the headings, so the table gets one row fewer; headings alone give an empty
    // table.
    m_MyGrid->setRowCount(int(m_grid.rows.size()) - 1);
    m_MyGrid->setHorizontalHeaderLabels(m_grid.rows.value(0));
    const QColor colours[] = {Qt::blue, Qt::red, Qt::darkGreen};
    for (int r = 1; r < m_grid.rows.size(); ++r) {
        const QStringList &cells = m_grid.rows[r];
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem *item = gridItem(cells.value(c));
            // Rows 1 to 3 take colours[0] to colours[2]; a stillAlive grid gets no colours.
            if (!m_grid.stillAlive && r <= 3)
                item->setForeground(colours[r - 1]);
            m_MyGrid->setItem(r - 1, c, item);
        }
    }
    // Shown only when colours apply and there is at least one data row.
    m_lblRankColours->setVisible(!m_grid.stillAlive && m_grid.rows.size() > 1);
    m_MyGrid->resizeColumnsToContents();
}

QStringList StatisticsWindow::BuildStatisticsText()
{
    // Each call also replaces the hidden memo's text with the same lines.
    const QStringList lines = gv::BuildStatisticsText(m_ctx.dm.tblPool.text(S("PoolTitle")),
                                                      m_ctx.dm.currentScheduleType(), viewTitle(), m_grid);
    m_Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    return lines;
}

std::unique_ptr<StatisticsReport> StatisticsWindow::createReport() const
{
    DataModule &dm = m_ctx.dm;
    StatisticsPrintout p;
    p.title1 = dm.tblPool.text(S("PoolTitle")) + S(" (") + dm.currentScheduleType() + S(")");
    p.title2 = overall() ? S("Overall Ranking Report") : dm.tblWeeks.text(S("WeekName")) + S(" - Weekly Ranking Report");
    // The printed points heading is column 3 of the grid's headings row, empty if that row is
    // missing or shorter.
    p.pointsHeading = m_grid.rows.value(0).value(3);
    p.stillAlive = m_grid.stillAlive;
    p.gridRows = m_grid.rows;
    return std::make_unique<StatisticsReport>(p);
}

void StatisticsWindow::BitBtn1Click()
{
    // Flips the shared flag, so other windows reading ShowOverallStats see the change; LayoutView
    // then redraws and recalculates.
    m_ctx.globals.ShowOverallStats = !m_ctx.globals.ShowOverallStats;
    LayoutView();
}

void StatisticsWindow::cbIncludePreseasonClick()
{
    // The checkbox is visible only in overall mode, and the request reads it on each
    // recalculation.
    LayoutView();
}

void StatisticsWindow::btnPrintClick()
{
    FormBusy hold(*this, m_busy);
    createReport()->preview(m_ctx, this);
}

void StatisticsWindow::btnSaveClick()
{
    ExportSpec job;
    job.dialogTitle = S("Save pick sheet");
    // The preset name follows the mode: the fixed overall name, or the chosen week's text plus "
    // Statistics".
    job.presetName = overall() ? S("Overall Player Ranking") : selectedWeekText() + S(" Statistics");
    job.htmlTitle = S("Standings Sheet");
    job.lines = [this] { return BuildStatisticsText(); };
    job.report = [this]() -> std::unique_ptr<Report> { return createReport(); };
    job.csvRows = [this] { return BuildStatisticsCsv(m_grid); };
    FormBusy hold(*this, m_busy);
    exportReport(m_ctx, this, job);
}

void StatisticsWindow::btnEmailClick()
{
    EmailHandOver handOver;
    handOver.subject = S("Statistics");
    handOver.bodyLines = {S("See attached statistics report")};
    // Matches the export naming, with a .pdf extension for the attached report.
    handOver.attachmentName =
        overall() ? S("Overall Player Ranking.pdf") : selectedWeekText() + S(" Statistics.pdf");
    std::unique_ptr<StatisticsReport> report = createReport();
    FormBusy hold(*this, m_busy);
    emailReport(m_ctx, this, *report, handOver);
}

} // namespace gv
