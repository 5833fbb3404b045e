/*
 * Shows one week's recap sheet and prints, exports or e-mails it. The week list and the option
 * controls feed CalculateRecapStandings, which rebuilds m_sheet through the scoring layer and then
 * calls fillGrid. fillGrid packs the sheet's first three rows into one grid row and freezes the
 * header rows and the first two columns. Every output is built from m_sheet, and canOutput refuses
 * it while m_calculated is false. Calculations and outputs run under FormBusy, so the window
 * cannot close while they let events run.
 */
#include "standings/recap_form.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "data/program_state.h"
#include "reports/email_handover.h"
#include "reports/report_export.h"
#include "scoring/recap_text.h"
#include "scoring/shown_numbers.h"
#include "standings/form_kit.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/form_widgets.h"
#include "ui/frozen_panes.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Grid row 0 combines sheet rows 0 to 2, and grid rows 1 to 3 show sheet rows 3 to 5.
constexpr int kHeaderGridRows = 4;
constexpr int kFixedGridColumns = 2;
// The column of the "Score:", "Winning Team:" and "Winning Pick:" labels.
constexpr int kLabelColumn = 6;

// A header text on two lines, broken at its last blank: a team and its pick
// share ("RIV*" over "50%"), "Winning" over "Team:". The game columns stay as
// narrow as their scores, so a week of sixteen games fits a wide screen.
QString stacked(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.lastIndexOf(QLatin1Char(' '));
    if (blank <= 0)
        return text;
    // "Winning Team:" becomes "Winning\nTeam:". A text with no inner blank comes back unchanged
    // and untrimmed.
    return trimmed.left(blank).trimmed() + QLatin1Char('\n') + trimmed.mid(blank + 1);
}

} // namespace

RecapWindow::RecapWindow(AppContext &ctx, QWidget *parent)
    : ResultsWindow(ctx, parent)
{
    setFrame(S("frmPrintRecap"), applicationTitle(), 960, 560);

    m_cbWeek = makeWeekChoice();
    m_cbShowAbsentPlayers = makeFormCheck(this, S("cbShowAbsentPlayers"), S("&Show players w/no picks"), false);
    m_cbIncludePreseason =
        makeFormCheck(this, S("cbIncludePreseason"), S("&Include preseason in overall stats"), false);
    m_cbPrintPoolValue = makeFormCheck(this, S("cbPrintPoolValue"), S("Print Pool Value"), true);

    m_rgSortType = makeFormGroup(this, S("rgSortType"), S(" Sort "));
    m_sortButtons = new QButtonGroup(this);
    auto *sortLayout = new QHBoxLayout(m_rgSortType);
    const char *sortNames[] = {"rbSortAlias", "rbSortWeek", "rbSortSeason"};
    const char *sortCaptions[] = {"&Alias", "&Week", "Seas&on"};
    // The button ids 0, 1 and 2 are what checkedId later turns into a RecapSort.
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(S(sortCaptions[i]), m_rgSortType);
        rb->setObjectName(S(sortNames[i]));
        m_sortButtons->addButton(rb, i);
        sortLayout->addWidget(rb);
    }
    // Alias starts checked, so a sort is chosen from the first calculation on.
    m_sortButtons->button(0)->setChecked(true);

    auto *playersLabel = makeFormLabel(this, S("lblTotalPlayers"), S("Total Players:"));
    m_lblPlayerCount = makeFormLabel(this, S("lblPlayerCount"), S("0"), Qt::PlainText);

    m_MyGrid = makeStringGrid(this, S("MyGrid"));
    m_MyGrid->horizontalHeader()->hide();
    // The header rows and the player's name and week record stay in view
    // while the picks scroll under them.
    m_frozen = new FrozenPanes(m_MyGrid, kHeaderGridRows, kFixedGridColumns);
    const OutputButtons outputs = makeOutputButtons(
        S("the recap sheet"), [this] { btnPrintClick(); }, [this] { btnSaveClick(); }, [this] { btnEmailClick(); });

    auto *options = new QGridLayout;
    options->addWidget(m_cbWeek, 0, 0);
    options->addWidget(m_cbShowAbsentPlayers, 0, 1);
    options->addWidget(m_cbIncludePreseason, 1, 1);
    options->addWidget(m_rgSortType, 0, 2, 2, 1);
    options->addWidget(m_cbPrintPoolValue, 0, 3);
    auto *count = new QHBoxLayout;
    count->addWidget(playersLabel);
    count->addWidget(m_lblPlayerCount);
    options->addLayout(count, 1, 3);
    options->setColumnStretch(4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(m_MyGrid, 1);
    layout->addLayout(outputs.row());

    // Each option change runs guarded: a failed calculation shows its error and the window stays
    // open.
    const auto change = [this] { runGuarded(m_ctx, this, [this] { OptionChange(); }); };
    connect(m_cbWeek, &QComboBox::activated, this, change);
    connect(m_cbShowAbsentPlayers, &QCheckBox::clicked, this, change);
    connect(m_cbIncludePreseason, &QCheckBox::clicked, this, change);
    connect(m_cbPrintPoolValue, &QCheckBox::clicked, this, change);
    connect(m_sortButtons, &QButtonGroup::idClicked, this, change);

    DataModule &dm = ctx.dm;
    // The week list is filled before the first calculation, which reads the current week. An error
    // here is shown, and the window is still built.
    runGuarded(m_ctx, this, [&] {
        dm.tblWeeks.cancelRange();
        dm.tblTeams.cancelRange();
        FillWeekList(dm, m_cbWeek, dm.currentScheduleType());
        CalculateRecapStandings();
    });
}

RecapWindow::~RecapWindow() = default;

int RecapWindow::sheetRowOf(int gridRow)
{
    // Grid 1 gives sheet 3 and grid 4 gives sheet 6. Grid row 0 has no single sheet row because it
    // merges sheet rows 0 to 2.
    return gridRow <= 0 ? -1 : gridRow + 2;
}

QString RecapWindow::weekName() const
{
    return m_ctx.dm.tblWeeks.text(S("WeekName"));
}

void RecapWindow::OptionChange()
{
    DataModule &dm = m_ctx.dm;
    // The key is the schedule type and the list index plus one, so the list has to hold the weeks
    // in order from week 1.
    dm.tblWeeks.findKey({dm.currentScheduleType(), m_cbWeek->currentIndex() + 1});
    CalculateRecapStandings();
}

void RecapWindow::CalculateRecapStandings()
{
    DataModule &dm = m_ctx.dm;
    // The guard is taken before the calculation, so the controls stay disabled until the grid has
    // been refilled.
    FormBusy hold(*this, m_busy);
    BusyCursor busy;
    RecapOptions options;
    options.week = dm.currentWeek();
    options.showAbsentPlayers = m_cbShowAbsentPlayers->isChecked();
    options.includePreseason = m_cbIncludePreseason->isChecked();
    // max turns an unchecked group's -1 into the first sort.
    options.sort = RecapSort(std::max(0, m_sortButtons->checkedId()));
    // The title is set before calculating, so a failed week still shows its own name.
    setWindowTitle(PoolWeekCaption(dm) + S(" - Weekly Recap"));
    try {
        m_sheet = gv::CalculateRecapStandings(dm, m_ctx.globals, options);
    } catch (...) {
        // The week has moved on: last week's sheet must not be shown, printed
        // or sent under this week's name.
        m_calculated = false;
        m_sheet = RecapSheet();
        // A sheet with the header rows and a single empty player row keeps the grid's shape while
        // showing no figures.
        m_sheet.rows.assign(RecapSheet::kFirstPlayerRow + 1, EmptyRecapRow(m_sheet));
        m_lblPlayerCount->setText(S("0"));
        fillGrid();
        // Rethrown so the caller's runGuarded shows the error.
        throw;
    }
    m_calculated = true;
    m_lblPlayerCount->setText(QString::number(m_sheet.playerCount()));
    fillGrid();
}

bool RecapWindow::canOutput(const QString &what)
{
    if (m_calculated)
        return true;
    m_ctx.messages.warning(this, S("There is nothing to ") + what + S(": the recap of \"") + weekName() +
                                     S("\" could not be calculated. Correct the error and choose the week again."));
    return false;
}

void RecapWindow::fillGrid()
{
    DataModule &dm = m_ctx.dm;
    QSet<QString> teams;
    // The current schedule's team ids tell the pick cells apart: only a cell whose text equals a
    // team id is marked.
    Statement st = dm.db.prepare(S("SELECT \"TeamID\" FROM \"Teams\" WHERE \"ScheduleType\" = ?"));
    st.bind(1, dm.currentScheduleType());
    while (st.step())
        teams.insert(st.column(0).toString());
    const bool spreads = dm.tblPool.boolean(S("UseSpreads"));

    m_MyGrid->setUpdatesEnabled(false);
    // The guard turns painting back on even if the fill throws.
    const auto restorePainting = qScopeGuard([this] { m_MyGrid->setUpdatesEnabled(true); });
    m_MyGrid->clear();
    const int columns = m_sheet.shownColumnCount();
    // Four header rows, then one grid row for each sheet row from kFirstPlayerRow on.
    const int gridRows = kHeaderGridRows + int(m_sheet.rows.size()) - RecapSheet::kFirstPlayerRow;
    m_MyGrid->setColumnCount(columns);
    m_MyGrid->setRowCount(gridRows);

    const QBrush fixed = palette().brush(QPalette::Button);
    for (int r = 0; r < gridRows; ++r) {
        const bool header = r < kHeaderGridRows;
        const int sheetRow = sheetRowOf(r);
        for (int c = 0; c < columns; ++c) {
            QString text;
            if (r == 0) {
                // Away over home, and with spreads also the point spread, each team text broken
                // onto two lines.
                text = stacked(m_sheet.cell(0, c)) + QLatin1Char('\n') + stacked(m_sheet.cell(1, c));
                if (spreads)
                    text += QLatin1Char('\n') + m_sheet.cell(2, c);
            } else {
                text = m_sheet.cell(sheetRow, c);
                // Breaking the label column's text keeps "Winning Team:" from widening its column.
                if (c == kLabelColumn)
                    text = stacked(text);
            }
            QTableWidgetItem *item = gridItem(text);
            QFont font = item->font();
            // Header rows and the two fixed columns take the button colour and lose selection.
            if (header || c < kFixedGridColumns) {
                item->setBackground(fixed);
                item->setFlags(Qt::ItemIsEnabled);
            }
            if (header) {
                font.setBold(true);
            } else if (c > 0 && teams.contains(text)) {
                const PickMark mark = RecapPickMark(m_sheet, c, text);
                if (mark == PickMark::Right) {
                    item->setForeground(QColor(Qt::blue));
                    font.setBold(true);
                    font.setUnderline(true);
                } else if (mark == PickMark::Wrong) {
                    item->setForeground(QColor(Qt::gray));
                }
            }
            item->setFont(font);
            m_MyGrid->setItem(r, c, item);
        }
    }
    // Columns are sized after the fill. Header rows are resized for their multi-line text.
    m_MyGrid->resizeColumnsToContents();
    for (int r = 0; r < kHeaderGridRows; ++r)
        m_MyGrid->resizeRowToContents(r);
    m_frozen->update();
}

QStringList RecapWindow::BuildRecapText() const
{
    DataModule &dm = m_ctx.dm;
    RecapHeading heading;
    heading.poolTitle = dm.tblPool.text(S("PoolTitle"));
    heading.scheduleType = dm.currentScheduleType();
    heading.weekName = weekName();
    heading.playerCountText = m_lblPlayerCount->text();
    heading.poolFeeUnits = currencyUnits(dm.tblPool.number(S("PoolFee")));
    return gv::BuildRecapText(m_sheet, heading);
}

std::unique_ptr<RecapReport> RecapWindow::createReport() const
{
    DataModule &dm = m_ctx.dm;
    RecapPrintout p;
    p.title1 = dm.tblPool.text(S("PoolTitle")) + S(" (") + dm.currentScheduleType() + S(")");
    p.title2 = weekName() + S(" Recap");
    p.useSpreads = dm.tblPool.boolean(S("UseSpreads"));
    p.printPoolValue = m_cbPrintPoolValue->isChecked();
    // The count comes back from the label, which shows "0" after a failed calculation.
    p.playerCount = m_lblPlayerCount->text().toInt();
    p.poolFeeUnits = currencyUnits(dm.tblPool.number(S("PoolFee")));
    p.sheet = m_sheet;
    return std::make_unique<RecapReport>(p);
}

void RecapWindow::btnPrintClick()
{
    if (!canOutput(S("print")))
        return;
    FormBusy hold(*this, m_busy);
    // The guard holds for the whole preview.
    createReport()->preview(m_ctx, this);
}

void RecapWindow::btnSaveClick()
{
    if (!canOutput(S("export")))
        return;
    ExportSpec job;
    job.dialogTitle = S("Save recap sheet");
    job.presetName = m_cbWeek->currentText() + S(" Recap");
    job.htmlTitle = S("Recap Sheet");
    // The export gets three lazy sources (text lines, the report and CSV rows), each built from
    // the current m_sheet.
    job.lines = [this] { return BuildRecapText(); };
    job.report = [this]() -> std::unique_ptr<Report> { return createReport(); };
    job.csvRows = [this] { return BuildRecapCsv(m_sheet); };
    FormBusy hold(*this, m_busy);
    exportReport(m_ctx, this, job);
}

void RecapWindow::btnEmailClick()
{
    if (!canOutput(S("e-mail")))
        return;
    EmailHandOver handOver;
    handOver.subject = weekName() + S(" Recap");
    handOver.bodyLines = {S("See attached recap report")};
    handOver.attachmentName = m_cbWeek->currentText() + S(" Recap.pdf");
    // The report is created before the guard, so only the handover runs with the controls
    // disabled.
    std::unique_ptr<RecapReport> report = createReport();
    FormBusy hold(*this, m_busy);
    emailReport(m_ctx, this, *report, handOver);
}

} // namespace gv
