/*
 * Shows a week's games as a pick sheet and hands the sheet on for printing, export or e-mail.
 * buildLayout creates the option controls, the kGameRows game rows and the buttons. FormShow fills
 * the week list, reads the schedule type's teams into m_allTeams, then calls cbWeekChange, which
 * selects the week and calls GetWeeksGames to refill the rows and m_openDates. The text export
 * reads the rows as they are shown. reportData reads every game of the week from tblSchedule
 * again, but takes the open dates from the last GetWeeksGames, so the rows must be filled first.
 */
#include "entry/pick_sheet_form.h"

#include "data/captions.h"
#include "data/cursor_range.h"
#include "data/data_module.h"
#include "entry/game_rows.h"
#include "entry/pick_sheet_report.h"
#include "reports/email_handover.h"
#include "reports/report_export.h"
#include "scoring/shown_numbers.h"
#include "ui/app_context.h"
#include "ui/form_widgets.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

namespace {

// Converts from UTF-8, so the "¹" tie-breaker mark in reportData reaches the sheet as one
// character.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Removes the first entry equal to either team of a game.
void removeFirstOf(QStringList &teams, const QString &away, const QString &home)
{
    for (int i = 0; i < teams.size(); ++i) {
        if (teams.at(i) == away || teams.at(i) == home) {
            teams.removeAt(i);
            return;
        }
    }
}

} // namespace

// The caption goes to WeekWindow and updateCaption runs once the controls exist. Picks are due
// three days after today by default; opened on a Thursday, the sheet says Sunday.
PickSheetWindow::PickSheetWindow(AppContext &ctx, QWidget *parent, const QString &poolWebSite)
    : WeekWindow(ctx, parent, S("Print Weekly Pick Sheet"))
    , m_poolWebSite(poolWebSite)
{
    setObjectName(S("frmPrintPickSheet"));
    setWindowTitle(S("Gridvale - Print Pick Sheet"));
    buildLayout();
    setFirstFocus(m_cbWeek);
    updateCaption();
    // This must follow buildLayout, which creates the date edit.
    m_edtPicksDue->setDate(QDate::currentDate().addDays(3));
}

PickSheetWindow::~PickSheetWindow() = default;

// Options come first: week, due date and comments on the left, the three display check boxes in
// column 2. The game grid's callback runs once per game row n from 1, filling m_rows[n - 1] and
// returning its widgets in column order.
void PickSheetWindow::buildLayout()
{
    const WeekList weeks = makeWeekList(this);
    m_cbWeek = weeks.combo;
    auto *dueLabel = new QLabel(S("Picks &Due:"), this);
    m_edtPicksDue = new QDateEdit(this);
    m_edtPicksDue->setObjectName(S("edtPicksDue"));
    m_edtPicksDue->setCalendarPopup(true);
    dueLabel->setBuddy(m_edtPicksDue);
    auto *commentsLabel = new QLabel(S("Co&mments:"), this);
    m_memoComments = new QPlainTextEdit(this);
    m_memoComments->setObjectName(S("memoComments"));
    m_memoComments->setTabChangesFocus(true);
    m_memoComments->setMaximumHeight(70);
    commentsLabel->setBuddy(m_memoComments);
    m_cbShowSpread = makeFormCheck(this, S("cbShowSpread"), S("Show &Spread"));
    m_cbShowRecord = makeFormCheck(this, S("cbShowRecord"), S("Show &Record"), true);
    m_cbPrintAutoPicks = makeFormCheck(this, S("cbPrintAutoPicks"), S("Print Computer Picks"), true);
    // All three boxes, including Print Computer Picks, rebuild the rows, so the team texts follow
    // the record and spread flags at once.
    for (QCheckBox *box : {m_cbShowSpread, m_cbShowRecord, m_cbPrintAutoPicks})
        connect(box, &QCheckBox::clicked, this, &PickSheetWindow::cbShowSpreadClick);
    // activated fires only when the user picks an entry, so openWeekList filling the list does not
    // reload the rows.
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *options = new QGridLayout;
    options->addWidget(weeks.label, 0, 0);
    options->addWidget(m_cbWeek, 0, 1);
    options->addWidget(dueLabel, 1, 0);
    options->addWidget(m_edtPicksDue, 1, 1);
    options->addWidget(m_cbShowSpread, 0, 2);
    options->addWidget(m_cbShowRecord, 1, 2);
    options->addWidget(m_cbPrintAutoPicks, 2, 2);
    options->addWidget(commentsLabel, 2, 0, Qt::AlignTop);
    options->addWidget(m_memoComments, 2, 1);
    options->setColumnStretch(1, 1);

    // The stretch columns 1 and 3 are the away and home names; the time label and "at" keep their
    // natural width.
    QGridLayout *grid = gameRowGrid(
        [this](int n) -> QList<QWidget *> {
            GameRow &r = m_rows[size_t(n - 1)];
            r.label = makeGameLabel(this, n);
            r.names = TeamLabels::make(this, n);
            r.at = new QLabel(S("at"), this);
            return {r.label, r.names.away, r.at, r.names.home};
        },
        {1, 3});
    m_lblTieBreaker = makeTieBreakerLegend(this);
    // The teams without a game this week, shown as plain text and wrapped under the rows.
    m_lblOpenDates = makeFormLabel(this, S("lblOpenDates"), QString(), Qt::PlainText);
    m_lblOpenDates->setWordWrap(true);

    m_btnEmail = makeFormButton(this, S("btnEmail"), S("&Email"), S("Send weekly pick sheet via email"));
    m_btnSave = makeFormButton(this, S("btnSave"), S("E&xport"), S("Export weekly pick sheet to a file"));
    m_btnPrint = makeFormButton(this, S("btnPrint"), S("&Print"), S("Print weekly pick sheet"));
    m_btnOk = makeFormButton(this, S("btnOk"), S("C&lose"), S("Close current screen"));
    connect(m_btnEmail, &QPushButton::clicked, this, &PickSheetWindow::btnEmailClick);
    connect(m_btnSave, &QPushButton::clicked, this, &PickSheetWindow::btnSaveClick);
    connect(m_btnPrint, &QPushButton::clicked, this, &PickSheetWindow::btnPrintClick);
    // Close only accepts the dialog; the window stores nothing, so there is nothing to save or
    // confirm.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(options);
    outer->addLayout(grid);
    outer->addWidget(m_lblOpenDates);
    outer->addLayout(weekButtonRow(m_lblTieBreaker, {m_btnEmail, m_btnSave, m_btnPrint, m_btnOk}));

    // The game rows hold only labels, so the keyboard skips them.
    setTabChain({m_cbWeek, m_edtPicksDue, m_memoComments, m_cbShowSpread, m_cbShowRecord, m_cbPrintAutoPicks,
                 m_btnEmail, m_btnSave, m_btnPrint, m_btnOk});
}

// openWeekList must run first, because cbWeekChange selects a week by its index in that list.
void PickSheetWindow::FormShow()
{
    DataModule &dm = m_ctx.dm;
    openWeekList(dm, m_cbWeek);
    // setChecked does not emit clicked, so when the pool uses spreads the handler is called by
    // hand to rebuild the rows.
    if (dm.tblPool.boolean(S("UseSpreads"))) {
        m_cbShowSpread->setChecked(true);
        cbShowSpreadClick();
    }
    // readAllTeams must run before the last cbWeekChange, since GetWeeksGames starts the open
    // dates from m_allTeams.
    readAllTeams();
    cbWeekChange();
}

// Scans the whole teams table and keeps the TeamID of each team of the current schedule type, in
// table order. These become the starting list for the open dates.
void PickSheetWindow::readAllTeams()
{
    const QString type = m_ctx.dm.currentScheduleType();
    m_allTeams.clear();
    m_ctx.dm.tblTeams.scan([&](const Record &team, qint64) {
        if (team.text(S("ScheduleType")) == type)
            m_allTeams << team.text(S("TeamID"));
        return true;
    });
}

// selectWeekAt moves tblWeeks to the chosen entry. GetWeeksGames and the caption then read that
// week.
void PickSheetWindow::cbWeekChange()
{
    selectWeekAt(m_ctx.dm, m_cbWeek->currentIndex());
    GetWeeksGames();
    updateCaption();
}

void PickSheetWindow::cbShowSpreadClick()
{
    cbWeekChange();
}

// Starts the open dates from every team and hides the tie-breaker legend. gameRowTime shows the
// legend again only when a row holds the tie-breaker game. Rows with no game are hidden.
void PickSheetWindow::GetWeeksGames()
{
    DataModule &dm = m_ctx.dm;
    const WeekGames week = currentWeekGames(dm);
    const bool showRecord = m_cbShowRecord->isChecked();
    const bool showSpread = m_cbShowSpread->isChecked();
    m_openDates = m_allTeams;
    m_lblTieBreaker->hide();
    forEachGameRow(dm, week, [&](int n, bool exists) {
        GameRow &r = m_rows[size_t(n - 1)];
        r.exists = exists;
        if (exists) {
            r.label->setText(gameRowTime(dm, week, n, S("*"), m_lblTieBreaker));
            const QString away = dm.tblSchedule.text(S("AwayTeam"));
            const QString home = dm.tblSchedule.text(S("HomeTeam"));
            // GameTeamText reads the schedule record forEachGameRow is on, so the name carries the
            // record and spread only if their boxes are checked.
            r.names.away->setText(GameTeamText(dm, QLatin1Char('A'), showRecord, showSpread));
            r.names.home->setText(GameTeamText(dm, QLatin1Char('H'), showRecord, showSpread));
            // Each of the two team labels strikes one team off the open dates.
            removeFirstOf(m_openDates, away, home);
            removeFirstOf(m_openDates, away, home);
        }
        showRow({r.label, r.names.away, r.at, r.names.home}, exists);
    });
    // If every team plays this week, the list is empty and the label reads just "Open Dates: ".
    m_lblOpenDates->setText(S("Open Dates: ") + m_openDates.join(S(", ")));
}

// Each shown game gives three lines: its time or status padded to 25, the teams padded to 32
// around a right-aligned "at", and a blank line. Rows are read from the labels, so the text
// matches the screen, including only the kGameRows rows.
QStringList PickSheetWindow::BuildPickSheetText() const
{
    const DataModule &dm = m_ctx.dm;
    QStringList lines;
    lines << poolTitleLine(dm) << dm.tblWeeks.text(S("WeekName")) << QString()
          << S("Picks Due:") + m_edtPicksDue->text() << QString();
    for (const GameRow &r : m_rows) {
        if (!r.exists)
            continue;
        lines << padRight(r.label->text(), 25)
              << padRight(r.names.away->text(), 32) + padLeft(S("at"), 6) + QLatin1Char(' ')
                     + padRight(r.names.home->text(), 32)
              << QString();
    }
    lines << QString() << S("*=Tie Breaker Points _______") << QString();
    // The fee uses the default locale's currency format with two decimals; an empty symbol means
    // the locale's own symbol.
    lines << S("Pool Fee - ") + QLocale().toCurrencyString(dm.tblPool.number(S("PoolFee")), QString(), 2);
    return lines;
}

// The games come from tblSchedule, not the rows, so a week with more games than rows prints them
// all. The due line spells out the weekday, as in "Picks Due Sunday, September 8". The display
// flags are read from the check boxes at the time of the call.
PickSheetData PickSheetWindow::reportData() const
{
    DataModule &dm = m_ctx.dm;
    PickSheetData out;
    out.poolLine = poolTitleLine(dm);
    out.weekName = dm.tblWeeks.text(S("WeekName"));
    out.dueLine = S("Picks Due ") + QLocale().toString(m_edtPicksDue->date(), S("dddd, MMMM d"));
    const bool showRecord = m_cbShowRecord->isChecked();
    const bool showSpread = m_cbShowSpread->isChecked();
    const QString type = dm.currentScheduleType();
    const WeekGames shown = currentWeekGames(dm);
    const int week = shown.week;
    const int tieBreakerGame = shown.tieBreakerGame;
    bool mondayNightFound = false;
    // A week of 0, one that is not of the pool's schedule type, gives a sheet with no games.
    if (week > 0) {
        // Every game of the week, above the sixteen rows of the window too.
        Cursor &games = dm.tblSchedule;
        // The range covers this type and week for game numbers 0 to 9999. The loop walks it in key
        // order, and each GameTeamText call reads the game the cursor is on.
        withRange(games, {type, week, 0}, {type, week, 9999}, [&] {
            for (games.first(); !games.eof(); games.next()) {
                PickSheetGame g;
                const int game = games.integer(S("Game"));
                g.timeText = GameTimeText(dm, games.dateTime(S("DateTime")));
                // mondayNightFound records that the tie-breaker game is on the sheet; the points
                // line below depends on it.
                if (game == tieBreakerGame) {
                    g.timeText.prepend(S("¹"));
                    mondayNightFound = true;
                }
                g.awayText = GameTeamText(dm, QLatin1Char('A'), showRecord, showSpread);
                g.homeText = GameTeamText(dm, QLatin1Char('H'), showRecord, showSpread);
                const QString favored = games.text(S("FavoredTeam"));
                // A side is bold only when spreads are shown and FavoredTeam equals that side.
                // With favoured NE at home, homeBold is true and awayBold false. An empty
                // FavoredTeam makes neither bold.
                g.awayBold = showSpread && !favored.isEmpty() && favored == games.text(S("AwayTeam"));
                g.homeBold = showSpread && !favored.isEmpty() && favored == games.text(S("HomeTeam"));
                out.games.append(g);
            }
        });
    }
    // These are the open dates from the last GetWeeksGames, worked out from the shown rows only.
    out.openDates = m_openDates;
    out.showSpread = showSpread;
    out.tieBreakerLine = dm.tblPool.boolean(S("UseTieBreaker")) && mondayNightFound;
    // Money on the printout as everywhere on screen and in the exports' totals.
    out.poolFee = currencyText(currencyUnits(dm.tblPool.number(S("PoolFee"))));
    const QString comments = m_memoComments->toPlainText();
    // An empty memo gives no comment lines. "a\n\nb" gives three, the middle one empty.
    if (!comments.isEmpty())
        out.comments = comments.split(QLatin1Char('\n'));
    out.printAutoPicks = m_cbPrintAutoPicks->isChecked();
    return out;
}

// Each click rebuilds the report from the current options and previews it.
void PickSheetWindow::btnPrintClick()
{
    PickSheetReport report(reportData());
    report.preview(m_ctx, this);
}

// For the week "Week 1" the file name offered is "Week 1 Pick Sheet". The text and HTML come from
// BuildPickSheetText, the PDF-style output from a fresh PickSheetReport.
void PickSheetWindow::btnSaveClick()
{
    ExportSpec job;
    job.dialogTitle = S("Save pick sheet");
    job.presetName = m_cbWeek->currentText() + S(" Pick Sheet");
    job.htmlTitle = S("Pick Sheet");
    job.lines = [this] { return BuildPickSheetText(); };
    job.report = [this]() -> std::unique_ptr<Report> { return std::make_unique<PickSheetReport>(reportData()); };
    exportReport(m_ctx, this, job);
}

// With the default empty web site, the second line names no address.
QStringList PickSheetWindow::emailBodyLines() const
{
    return {S("See attached pick sheet"),
            S("To make picks online - please go to ") + m_poolWebSite + S(" and click the Pool Members link."),
            S("You will need to use the Pool Admin ID, your alias and your password - log on as a Pool Member."),
            S("If you are unaware of the required information please contact the pool administrator.")};
}

// The subject uses tblWeeks' WeekName, while the attachment name uses the week list's text.
void PickSheetWindow::btnEmailClick()
{
    PickSheetReport report(reportData());
    EmailHandOver handOver;
    handOver.subject = m_ctx.dm.tblWeeks.text(S("WeekName")) + S(" Pick Sheet");
    handOver.bodyLines = emailBodyLines();
    handOver.attachmentName = m_cbWeek->currentText() + S(" Pick Sheet.pdf");
    emailReport(m_ctx, this, report, handOver);
}

} // namespace gv
