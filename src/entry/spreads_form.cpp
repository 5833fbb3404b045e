/*
 * Edits the favoured team and point spread of each game in the chosen week. BuildSpreadRows fills
 * the fixed array of game rows from the schedule rows of the current week. Choosing a side goes
 * through rbAway1Click, which enables that row's spread box and recolours the choices. SaveSpreads
 * first checks every chosen spread and then writes each favourite and spread through StoreSpread
 * inside one transaction. Changing the week or closing saves first and stays put if a spread
 * cannot be read, while Reset and a download clear the week's stored spreads at once through
 * ClearWeekSpreads.
 */
#include "entry/spreads_form.h"

#include "data/captions.h"
#include "data/cursor_range.h"
#include "data/data_module.h"
#include "engine/errors.h"
#include "entry/game_rows.h"
#include "entry/point_spreads_report.h"
#include "net/query_bean.h"
#include "net/soap_value.h"
#include "ui/app_context.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace gv {

namespace {

// Wraps the ASCII literals of this file as QStrings.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Rounds to one decimal for display and storage alike, e.g. 11.46 gives "11.5" and 3 gives "3.0".
QString spreadText(double spread)
{
    return QString::asprintf("%2.1f", spread);
}

} // namespace

SpreadsWindow::SpreadsWindow(AppContext &ctx, QWidget *parent)
    : WeekWindow(ctx, parent, S("Point Spreads"))
{
    setObjectName(S("frmSpreads"));
    setWindowTitle(S("Gridvale - Point Spreads & Favorites"));
    buildLayout();
    setFirstFocus(m_cbWeek);
    // Replaces the plain title set above with the pool and week caption followed by "Point
    // Spreads".
    updateCaption();
}

SpreadsWindow::~SpreadsWindow() = default;

// gameRowGrid calls the lambda once per game number n, counting from 1, and the lambda stores the
// row's widgets in m_rows[n - 1] so that later code can index rows by game number.
void SpreadsWindow::buildLayout()
{
    const WeekBar top = makeWeekBar(this);
    m_cbWeek = top.combo;
    m_lblWeekLocked = top.locked;
    // The warning lines stay hidden until BuildSpreadRows shows or hides them from the pool's
    // UseSpreads setting.
    m_warning = SpreadsWarning::make(this, S("lblWarning1"), S("lblWarning2"));
    for (QLabel *l : {m_warning.first, m_warning.second}) {
        setTextColour(l, Qt::blue);
        l->hide();
    }
    QVBoxLayout *warnings = m_warning.lines();
    warnings->setSpacing(0);

    QGridLayout *grid = gameRowGrid(
        [this](int n) -> QList<QWidget *> {
            GameRow &r = m_rows[size_t(n - 1)];
            r.label = makeGameLabel(this, n);
            r.spread = new EntryEdit(this);
            r.spread->setObjectName(S("Edit%1").arg(n));
            r.spread->acceptDecimal(4);
            r.side = SideChoice::make(this, n);
            // Both radio buttons of a row report their row number, so one handler serves the away
            // and the home choice alike.
            r.side.whenClicked(this, [this, n] { rbAway1Click(n); });
            // Edit1Exit's result is not used here; a bad value already keeps the focus in the box
            // and shows an error.
            connect(r.spread, &EntryEdit::left, this, [this, n] { Edit1Exit(n); });
            return {r.label, r.spread, r.side.away, r.side.home};
        },
        {2, 3});

    m_buttons =
        DownloadButtons::make(this, S("Reset all spread amounts and favored teams"), S("Print point spread report"));
    m_buttons.connectTo(this);
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top.layout);
    outer->addLayout(warnings);
    outer->addLayout(grid);
    outer->addLayout(weekButtonRow(nullptr, m_buttons.all()));

    // Keyboard order: the week, then per game the favourite and its spread, then the buttons.
    QList<QWidget *> chain{m_cbWeek};
    for (GameRow &r : m_rows)
        chain << r.side.away << r.side.home << r.spread;
    for (QPushButton *b : m_buttons.all())
        chain << b;
    setTabChain(chain);
}

// Runs through firstShown. The week list and the Web button are set up before the rows are read
// for the current week.
void SpreadsWindow::FormShow()
{
    openDownloadableWeeks(m_cbWeek, m_buttons.web);
    ClearSpreadDisplay();
    BuildSpreadRows();
}

// Unlocking does not enable any spread box here. The "locked" property is only read later, when a
// row is filled or a side is chosen.
void SpreadsWindow::LockSpreads(bool locked)
{
    for (GameRow &r : m_rows) {
        enableRow({r.label, r.side.away, r.side.home}, !locked);
        // A spread box is usable only once its game has a favourite.
        r.spread->setProperty("locked", locked);
        if (locked)
            r.spread->setEnabled(false);
    }
    m_lblWeekLocked->setVisible(locked);
    m_buttons.reset->setEnabled(!locked);
}

// Changes only the screen: every row loses its side, shows "0.0" and has its spread box disabled,
// while the schedule is left as it is.
void SpreadsWindow::ClearSpreadDisplay()
{
    for (GameRow &r : m_rows) {
        r.side.clear();
        r.spread->setText(S("0.0"));
        r.spread->setEnabled(false);
        setTextColour(r.label, Qt::black);
    }
}

// Callers must have set the current week first, because currentWeekGames and forEachGameRow read
// the schedule for that week. For each existing row the schedule cursor's fields supply the time,
// the teams, the favourite and the spread.
void SpreadsWindow::BuildSpreadRows()
{
    DataModule &dm = m_ctx.dm;
    const bool useSpreads = dm.tblPool.boolean(S("UseSpreads"));
    m_warning.showFor(useSpreads);
    ClearSpreadDisplay();
    const WeekGames week = currentWeekGames(dm);
    LockSpreads(week.locked);
    // While this flag is set, choose does not move the focus into a spread box as the rows are
    // filled.
    m_building = true;
    forEachGameRow(dm, week, [&](int n, bool exists) {
        GameRow &r = m_rows[size_t(n - 1)];
        r.exists = exists;
        if (exists) {
            r.label->setText(GameTimeText(dm, dm.tblSchedule.dateTime(S("DateTime"))));
            r.awayTeam = dm.tblSchedule.text(S("AwayTeam"));
            r.homeTeam = dm.tblSchedule.text(S("HomeTeam"));
            r.side.away->setText(teamFullName(dm, r.awayTeam));
            r.side.home->setText(teamFullName(dm, r.homeTeam));
            const QString favored = dm.tblSchedule.text(S("FavoredTeam"));
            const double spread = dm.tblSchedule.number(S("Spread"));
            // A favourite that matches neither team code leaves both choices clear.
            if (!favored.isEmpty() && favored == r.awayTeam)
                choose(n, false);
            else if (!favored.isEmpty() && favored == r.homeTeam)
                choose(n, true);
            r.spread->setText(spreadText(spread));
            // This recomputes what choose set, so a row with no favourite keeps a disabled box
            // that still shows its stored spread.
            r.spread->setEnabled(!favored.isEmpty() && !r.spread->property("locked").toBool());
        }
        // Rows beyond the week's games are hidden along with all their widgets.
        showRow({r.label, r.spread, r.side.away, r.side.home}, exists);
    });
    m_building = false;
    ColourFavorites();
}

// Serves both the user's clicks and choose. Whichever side is checked, the row's label goes back
// to black and its spread box opens unless the week is locked.
void SpreadsWindow::rbAway1Click(int row)
{
    GameRow &r = m_rows[size_t(row - 1)];
    setTextColour(r.label, Qt::black);
    r.spread->setEnabled(!r.spread->property("locked").toBool());
    // The user's choice moves on to its spread; rows filled by the window keep the focus where it is.
    if (!m_building && isActiveWindow()) {
        r.spread->setFocus(Qt::OtherFocusReason);
        r.spread->selectAll();
    }
    ColourFavorites();
}

// Checks the side and then runs the same steps as a click, so a side set by the window is enabled
// and coloured just like one the user chose.
void SpreadsWindow::choose(int row, bool home)
{
    GameRow &r = m_rows[size_t(row - 1)];
    r.side.check(home);
    rbAway1Click(row);
}

// An empty box becomes "0". A box that does not read as a number keeps its text, keeps the focus
// and returns false. A number is rewritten with one decimal, e.g. "7" becomes "7.0".
bool SpreadsWindow::Edit1Exit(int row)
{
    EntryEdit *box = m_rows.at(size_t(row - 1)).spread;
    if (box->text().isEmpty())
        box->setText(S("0"));
    bool ok = false;
    const double value = box->text().toDouble(&ok);
    if (!ok) {
        m_ctx.messages.error(this, S("'%1' is not a valid floating point value").arg(box->text()));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    box->setText(spreadText(value));
    return true;
}

// Counts the rows with either side checked. FormCloseQuery uses this count to decide whether
// anything needs saving.
int SpreadsWindow::CountFavorites() const
{
    int n = 0;
    for (const GameRow &r : m_rows)
        n += r.side.chosen() ? 1 : 0;
    return n;
}

void SpreadsWindow::ColourFavorites()
{
    for (const GameRow &r : m_rows)
        r.side.colour();
}

bool SpreadsWindow::SaveSpreads()
{
    // The first pass only reads and checks the boxes. The second pass writes, so a single bad box
    // means no row at all is written.
    DataModule &dm = m_ctx.dm;
    // Every spread must read as a number before anything is written.
    std::array<double, kGameRows> spreads{};
    for (int n = 1; n <= kGameRows; ++n) {
        GameRow &r = m_rows[size_t(n - 1)];
        // Rows without a chosen side are skipped in both passes, so whatever the schedule holds
        // for them stays as it is.
        if (!r.exists || !r.side.chosen())
            continue;
        bool ok = false;
        // An empty box counts as 0, the same as in Edit1Exit.
        const QString text = r.spread->text().isEmpty() ? S("0") : r.spread->text();
        spreads[size_t(n - 1)] = text.toDouble(&ok);
        if (!ok) {
            m_ctx.messages.error(this, S("'%1' is not a valid floating point value").arg(r.spread->text()));
            r.spread->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    Transaction tx(dm.db);
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        // findWeekGame must place the schedule cursor on game n before StoreSpread writes; a game
        // it cannot find is skipped.
        if (!r.exists || !r.side.chosen() || !findWeekGame(dm, n))
            continue;
        // The favourite is stored as the team code of the checked side, not as the full name shown
        // on the button.
        StoreSpread(r.side.home->isChecked() ? r.homeTeam : r.awayTeam, spreads[size_t(n - 1)]);
    }
    tx.commit();
    return true;
}

// Writes to whichever schedule row the cursor is on, so the caller must position the cursor first.
void SpreadsWindow::StoreSpread(const QString &team, double spread)
{
    Cursor &games = m_ctx.dm.tblSchedule;
    games.edit();
    games.setField(S("FavoredTeam"), team);
    games.setField(S("Spread"), spread);
    games.post();
}

void SpreadsWindow::ClearWeekSpreads()
{
    DataModule &dm = m_ctx.dm;
    Cursor &games = dm.tblSchedule;
    const QString type = dm.currentScheduleType();
    const int week = dm.currentWeek();
    Transaction tx(dm.db);
    // The key range runs from game 0 to game 99 within the current schedule type and week, which
    // covers every game of that week.
    withRange(games, {type, week, 0}, {type, week, 99}, [&] {
        for (games.first(); !games.eof(); games.next())
            StoreSpread(QString(), 0.0);
    });
    tx.commit();
}

void SpreadsWindow::cbWeekChange()
{
    DataModule &dm = m_ctx.dm;
    // The week that is still shown is saved before the combo's new choice is applied.
    if (!SaveSpreads()) {
        // The week shown stays until its spreads can be saved.
        SelectCurrentWeek(dm, m_cbWeek);
        return;
    }
    selectWeekAt(dm, m_cbWeek->currentIndex());
    BuildSpreadRows();
    ColourFavorites();
    updateCaption();
}

// The stored spreads are cleared at once rather than on close, and the rows keep their teams but
// lose their sides.
void SpreadsWindow::btnResetClick()
{
    ClearWeekSpreads();
    ClearSpreadDisplay();
}

bool SpreadsWindow::FormCloseQuery()
{
    // When no side is checked on screen, nothing is written.
    if (CountFavorites() > 0 && !SaveSpreads())
        return false;
    // Posts any pending edit of the weeks table before the window closes.
    if (m_ctx.dm.tblWeeks.isEditing())
        m_ctx.dm.tblWeeks.post();
    return true;
}

void SpreadsWindow::btnOkClick()
{
    accept();
}

void SpreadsWindow::done(int result)
{
    // Accept, reject and Close all reach done. Closing is refused while a download holds m_busy or
    // while the spreads on screen cannot be saved.
    if (m_busy || !FormCloseQuery())
        return;
    QDialog::done(result);
}

// Builds the report from the screen as it stands, saved or not, with the spread text exactly as
// typed and only the rows that have a game.
PointSpreadsData SpreadsWindow::reportData() const
{
    PointSpreadsData out;
    out.poolLine = poolTitleLine(m_ctx.dm);
    out.titleLine = m_cbWeek->currentText().trimmed();
    for (const GameRow &r : m_rows) {
        if (r.exists)
            out.rows.append({r.label->text(), r.spread->text(), r.side.away->text(), r.side.home->text(),
                             r.side.away->isChecked(), r.side.home->isChecked()});
    }
    return out;
}

void SpreadsWindow::btnPrintClick()
{
    // Print does not save first; the report shows the unsaved screen.
    PointSpreadsReport report(reportData());
    report.preview(m_ctx, this);
}

// The stored spreads of the week are cleared before the lines are applied. The new values reach
// the schedule only when SaveSpreads runs on a week change or on close. For example, "3,A,11.5"
// puts "11.5" in row 3 and checks its away side.
void SpreadsWindow::ApplyDownloadedSpreads(const QStringList &lines)
{
    ClearWeekSpreads();
    ClearSpreadDisplay();
    for (const QString &line : lines) {
        QStringList items = line.split(QLatin1Char(','));
        for (QString &item : items)
            item = item.trimmed();
        bool ok = false;
        const int game = items.value(0).toInt(&ok);
        // Lines for games the window does not show are passed over.
        if (!ok || game < 1 || game > kGameRows || !m_rows[size_t(game - 1)].exists)
            continue;
        // The text is set before choose runs, so the box already holds the downloaded value when
        // it takes the focus.
        m_rows[size_t(game - 1)].spread->setText(items.value(2));
        if (items.value(1) == QLatin1String("A"))
            choose(game, false);
        else if (items.value(1) == QLatin1String("H"))
            choose(game, true);
    }
    ColourFavorites();
}

void SpreadsWindow::btnDownloadFromWebClick()
{
    // The whole answer is read and checked first: a failure changes nothing.
    QStringList lines;
    // Each row of the answer is turned into a "game,side,spread" line for ApplyDownloadedSpreads.
    const bool ok = downloadChosenWeek(m_cbWeek, [&lines](const QueryBean &answer, int row) {
        const qlonglong game = soapValueInteger(answer.value(row, 2));
        const QString away = soapValueText(answer.value(row, 4));
        const QString home = soapValueText(answer.value(row, 5));
        const QString favored = soapValueText(answer.value(row, 8));
        const double spread = soapValueNumber(answer.value(row, 9));
        // A spread box holds at most four characters: 0.0 to 99.9.
        if (!std::isfinite(spread) || spread < 0 || spread >= 99.95)
            throw UserError(S("The spread %1 cannot be entered.").arg(spread));
        // "N" is used when the favourite is blank or matches neither team; that row then gets its
        // spread text but no side.
        QString side = S("N");
        if (!favored.isEmpty() && favored == away)
            side = S("A");
        else if (!favored.isEmpty() && favored == home)
            side = S("H");
        lines << QString::number(game) + QLatin1Char(',') + side + QLatin1Char(',') + spreadText(spread);
    });
    // After a failed download or an empty answer, neither the screen nor the schedule is touched.
    if (ok && !lines.isEmpty())
        ApplyDownloadedSpreads(lines);
}

} // namespace gv
