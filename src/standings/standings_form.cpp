/*
 * Shows the team standings of one league in a grid, each conference and division under a bold
 * heading row, and hands the same rows to a printed report and to the exporter. Showing the window
 * remembers the current week, fills the league list and builds the grid; choosing a league moves
 * the schedule type cursor and rebuilds. The display rows kept in m_rows are the shared state: the
 * grid, createReport and the text and CSV exports all read them, so each output reflects the last
 * build. Closing through done runs FormClose at most once, which restores the pool's schedule type
 * and the remembered week.
 */
#include "standings/standings_form.h"

#include "data/data_module.h"
#include "reports/email_handover.h"
#include "reports/report_export.h"
#include "scoring/standings_list.h"
#include "standings/form_kit.h"
#include "ui/app_context.h"
#include "ui/record_editor.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

StandingsWindow::StandingsWindow(AppContext &ctx, QWidget *parent)
    : ResultsWindow(ctx, parent)
{
    setFrame(S("frmStandings"), applicationTitle() + S(" - Team Standings"), 560, 600);

    m_cbLeague = new QComboBox(this);
    m_cbLeague->setObjectName(S("cbLeague"));
    m_cbLeague->setMinimumContentsLength(20);
    m_StringGrid2 = makeStringGrid(this, S("StringGrid2"));
    m_StringGrid2->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_BitBtn1 = makeFormButton(this, S("BitBtn1"), S("&Print"), S("Print the team standings"));
    m_btnSave = makeFormButton(this, S("btnSave"), S("E&xport"), S("Export the team standings to a file"));
    m_btnOk = makeCloseButton();

    auto *top = new QHBoxLayout;
    top->addWidget(m_cbLeague);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_StringGrid2, 1);
    layout->addLayout(buttonRow({m_BitBtn1, m_btnSave}, {m_btnOk}));

    // QComboBox::activated is emitted only when the user picks an entry, so filling the list in
    // FormShow does not start a second rebuild.
    connect(m_cbLeague, &QComboBox::activated, this, [this] { runGuarded(m_ctx, this, [this] { cbLeagueChange(); }); });
    runOnClick(m_BitBtn1, [this] { BitBtn1Click(); });
    runOnClick(m_btnSave, [this] { btnSaveClick(); });
}

StandingsWindow::~StandingsWindow() = default;

void StandingsWindow::FormShow()
{
    // Taken before any league choice moves the week cursor, so FormClose can return to this week.
    m_rememberedWeek = m_ctx.dm.currentWeek();
    setWindowTitle(applicationTitle() + S(" - Team Standings"));
    FillScheduleTypeList(m_ctx.dm, m_cbLeague);
    BuildStandings();
}

void StandingsWindow::cbLeagueChange()
{
    DataModule &dm = m_ctx.dm;
    // The list shows descriptions; the schedule type cursor is in that order.
    dm.tblScheduleType.findKey({m_cbLeague->currentText()});
    BuildStandings();
}

void StandingsWindow::BuildStandings()
{
    // Read from the schedule type table's current record, which cbLeagueChange positions; at show
    // time it is wherever that table already stands.
    const QString type = m_ctx.dm.tblScheduleType.text(S("ScheduleType"));
    QList<QPair<QString, QString>> groups;
    // Qualified so the free function is called rather than this member of the same name; `groups`
    // receives each row's conference and division pair, indexed like m_rows.
    m_rows = gv::BuildStandings(TeamStandingRows(m_ctx.dm, type), &groups);

    // On screen each conference and division is headed by its names where
    // the exports leave an empty row between two divisions.
    m_StringGrid2->clear();
    m_StringGrid2->clearSpans();
    m_StringGrid2->setColumnCount(7);
    // Row 0 of the display list is the headings; value(0) yields an empty list when there are no
    // rows at all.
    m_StringGrid2->setHorizontalHeaderLabels(m_rows.value(0));
    m_StringGrid2->setRowCount(0);
    QPair<QString, QString> shownGroup;
    bool first = true;
    // Starts at 1 because row 0 has already become the header labels.
    for (int r = 1; r < m_rows.size(); ++r) {
        if (m_rows[r].join(QString()).isEmpty())
            continue; // between two divisions: the next heading takes its place
        // value() gives an empty pair if `groups` is shorter than the rows.
        const QPair<QString, QString> group = groups.value(r);
        // `first` forces a heading before the first team even if its group equals the empty
        // starting pair; e.g. ("AFC","East") then ("AFC","East") gives one heading, and a
        // following ("AFC","North") gives a second.
        if (first || group != shownGroup) {
            first = false;
            shownGroup = group;
            const QString name = StandingsGroupName(m_ctx.dm, type, group.first, group.second);
            // With no name no heading row is added, but the group is still recorded, so its later
            // rows add none either.
            if (!name.isEmpty()) {
                const int row = m_StringGrid2->rowCount();
                m_StringGrid2->insertRow(row);
                QTableWidgetItem *heading = gridItem(name);
                QFont bold = heading->font();
                bold.setBold(true);
                heading->setFont(bold);
                heading->setBackground(palette().brush(QPalette::Button));
                m_StringGrid2->setItem(row, 0, heading);
                m_StringGrid2->setSpan(row, 0, 1, 7);
            }
        }
        const int row = m_StringGrid2->rowCount();
        m_StringGrid2->insertRow(row);
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem *item = gridItem(m_rows[r].value(c));
            // Column 0 is the team name; the figures in columns 1-6 are right-aligned.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_StringGrid2->setItem(row, c, item);
        }
    }
    m_StringGrid2->resizeColumnsToContents();
}

std::unique_ptr<StandingsReport> StandingsWindow::createReport() const
{
    return std::make_unique<StandingsReport>(m_cbLeague->currentText(), m_rows);
}

void StandingsWindow::BitBtn1Click()
{
    createReport()->preview(m_ctx, this);
}

void StandingsWindow::btnSaveClick()
{
    ExportSpec job;
    job.dialogTitle = S("Save standings");
    job.presetName = safeAttachmentName(m_cbLeague->currentText() + S(" Standings"));
    job.htmlTitle = S("Team Standings");
    // These lambdas run inside exportReport and read m_rows and the combo text at that moment.
    job.lines = [this] { return BuildStandingsText(m_cbLeague->currentText(), m_rows); };
    job.report = [this]() -> std::unique_ptr<Report> { return createReport(); };
    job.csvRows = [this] { return BuildStandingsCsv(m_rows); };
    exportReport(m_ctx, this, job);
}

void StandingsWindow::FormClose()
{
    DataModule &dm = m_ctx.dm;
    // Back to the pool's schedule type (its weeks come back in range), then
    // to the week that was current when the window opened.
    dm.srcPoolDataChange();
    dm.tblWeeks.findKey({dm.currentScheduleType(), m_rememberedWeek});
}

void StandingsWindow::done(int result)
{
    // m_closed keeps FormClose to one run however often done is reached; a window never shown
    // skips it, since m_rememberedWeek was never set.
    if (shown() && !m_closed) {
        m_closed = true;
        runGuarded(m_ctx, this, [this] { FormClose(); });
    }
    QDialog::done(result);
}

} // namespace gv
