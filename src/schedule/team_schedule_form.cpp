/*
 * Shows one team's season week by week in a read-only grid, and prints it. Choosing a league
 * narrows tblTeams and tblSchedule to that schedule type and refills the team list, and m_teamIds
 * keeps the TeamID for each entry at the same index. Choosing a team rebuilds m_rows with
 * BuildTeamSchedule and redraws the grid from them. Print hands the same rows to
 * TeamScheduleReport. On close, tblWeeks is returned to the week that was current when the window
 * was first shown.
 */
#include "schedule/team_schedule_form.h"

#include "data/data_module.h"
#include "schedule/league_choice.h"
#include "schedule/schedule_rows.h"
#include "schedule/team_schedule_report.h"
#include "ui/app_context.h"
#include "ui/grid_columns.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

TeamScheduleWindow::TeamScheduleWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    setObjectName(S("frmSchedule"));
    setWindowTitle(applicationTitle() + S(" - Team Schedules"));

    cbLeague = makeLeagueList(this, 20);
    cbTeam = new QComboBox(this);
    cbTeam->setObjectName(S("cbTeam"));
    cbTeam->setMinimumContentsLength(36);
    cbTeam->setMaxVisibleItems(20);
    setHint(cbTeam, S("Click to select team"));

    // The grid starts with one empty row under its four headings.
    sgSchedule = new QTableWidget(1, 4, this);
    sgSchedule->setObjectName(S("sgSchedule"));
    sgSchedule->setHorizontalHeaderLabels({S("Game Date/Time"), S("Opponent"), S("Result"), S("Against Spread")});
    sgSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSchedule->setSelectionMode(QAbstractItemView::NoSelection);
    sgSchedule->verticalHeader()->setVisible(false);
    sgSchedule->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    btnPrint = makeButton(this, "btnPrint", "&Print", "Print schedule report");
    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");

    auto *top = leagueRow(this, cbLeague);
    auto *teamLabel = new QLabel(S("Team:"), this);
    teamLabel->setBuddy(cbTeam);
    top->addWidget(teamLabel);
    top->addWidget(cbTeam, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgSchedule, 1);
    layout->addLayout(buttonRow({}, {btnPrint, btnClose}));
    resize(540, 560);

    connect(cbLeague, &QComboBox::activated, this, &TeamScheduleWindow::cbLeagueChange);
    connect(cbTeam, &QComboBox::activated, this, &TeamScheduleWindow::cbTeamChange);
    connect(btnPrint, &QPushButton::clicked, this, &TeamScheduleWindow::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TeamScheduleWindow::firstShown()
{
    // Taken before any league is chosen, so that done can return tblWeeks to this week.
    m_rememberedWeek = m_ctx.dm.currentWeek();
    FillScheduleTypeList(m_ctx.dm, cbLeague);
    cbLeagueChange(cbLeague->currentIndex());
}

void TeamScheduleWindow::cbLeagueChange(int index)
{
    DataModule &dm = m_ctx.dm;
    ChooseScheduleType(dm, cbLeague, index);
    const QString league = CurrentLeague(dm);
    // Both ranges cover every key that starts with the league.
    dm.tblTeams.setRange({league}, {league});
    dm.tblSchedule.setRange({league}, {league});
    {
        // The blocker stops the combo from emitting signals while it is refilled, and the chosen
        // team is then applied once, explicitly, below.
        const QSignalBlocker quiet(cbTeam);
        cbTeam->clear();
        m_teamIds.clear();
        dm.tblTeams.scan([&](const Record &team, qint64) {
            cbTeam->addItem(TeamEntryText(team));
            // Appended in the same order as the combo entries, so a combo index is also an index
            // into m_teamIds.
            m_teamIds << team.text(S("TeamID"));
            return true;
        });
        if (cbTeam->count() > 0)
            cbTeam->setCurrentIndex(0);
    }
    // With no teams the index is -1, and cbTeamChange returns without touching the rows or the
    // grid.
    cbTeamChange(cbTeam->currentIndex());
}

void TeamScheduleWindow::cbTeamChange(int index)
{
    if (cbTeam->count() == 0 || index < 0)
        return;
    // value returns an empty id when index is past the end of m_teamIds.
    m_rows = BuildTeamSchedule(m_ctx.dm, CurrentLeague(m_ctx.dm), m_teamIds.value(index));
    buildGrid();
}

void TeamScheduleWindow::buildGrid()
{
    // At least one row below the heading, as the grid always has.
    sgSchedule->clearContents();
    // A team with no weeks still gets one blank row.
    sgSchedule->setRowCount(std::max<int>(1, int(m_rows.size())));
    for (int r = 0; r < m_rows.size(); ++r) {
        const QString cells[] = {m_rows[r].date, m_rows[r].opponent, m_rows[r].result, m_rows[r].spread};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Colours come from the cell's text, so a Bye, an away opponent, a loss or a win is
            // coloured in any column, and other text keeps the default colour.
            const QColor color = TeamScheduleCellColor(cells[c]);
            if (color.isValid())
                item->setForeground(color);
            sgSchedule->setItem(r, c, item);
        }
    }
    // These base widths add up to 480, the same widths the report scales to its page.
    FitGridColumns(sgSchedule, {180, 130, 80, 90});
}

void TeamScheduleWindow::btnPrintClick()
{
    // The report prints the rows already built, not a fresh query, with the league and team taken
    // from the combo captions.
    TeamScheduleReport report(m_rows, cbLeague->currentText().trimmed(), cbTeam->currentText().trimmed());
    report.preview(m_ctx, this);
}

void TeamScheduleWindow::done(int result)
{
    // The week of the pool's schedule type with the number current at the start.
    DataModule &dm = m_ctx.dm;
    // Only after firstShown has run is m_rememberedWeek set, and only with tblWeeks open can its
    // range be cancelled and its key found.
    if (shown() && dm.tblWeeks.isOpen()) {
        dm.tblWeeks.cancelRange();
        dm.tblWeeks.findKey({dm.currentScheduleType(), m_rememberedWeek});
    }
    QDialog::done(result);
}

} // namespace gv
