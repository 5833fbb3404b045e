/*
 * Shows one league's weeks and the games of the selected week, and opens editors to add, change or
 * delete them. The league selector sets the current schedule type. A subscription on the weeks
 * source calls weekChanged on scroll or refresh, which narrows the schedule table to the current
 * week's games and updates the New game button. Each edit opens a modal editor on the current
 * record. Once the editor is destroyed, the grids are reloaded and the game range is reset, since
 * the editor may change week numbers or game counts.
 */
#include "schedule/schedule_maint_form.h"

#include "data/data_module.h"
#include "schedule/game_form.h"
#include "schedule/game_time_entry.h"
#include "schedule/league_choice.h"
#include "schedule/league_guard.h"
#include "schedule/schedule_rows.h"
#include "schedule/weeks_form.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/record_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

ScheduleMaintWindow::ScheduleMaintWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmScheduleMaint"));
    setWindowTitle(applicationTitle() + S(" - Maintain Schedule"));

    cbLeague = makeLeagueList(this, 24);

    auto *weekBox = new QGroupBox(S(" &Week "), this);
    grdWeeks = new DbGrid(dm.srcWeeks,
                          {{S("Week"), S("Week #"), 60, {}},
                           {S("WeekName"), S("Name"), 150, {}},
                           {S("PreSeason"), S("Preseason"), 70, {}},
                           {S("TieBreaker"), S("Tie Breaker Game #"), 120, {}},
                           {S("Locked"), S("Locked"), 60, {}}},
                          weekBox);
    grdWeeks->setObjectName(S("grdWeeks"));
    setHint(grdWeeks, S("Click to select game, double click to edit week information"));
    btnWeekNew = makeButton(weekBox, "btnWeekNew", "New", "Insert new week");
    btnWeekEdit = makeButton(weekBox, "btnWeekEdit", "Edit", "Edit selected week");
    btnWeekDelete = makeButton(weekBox, "btnWeekDelete", "Delete", "Delete selected week");

    auto *gameBox = new QGroupBox(S(" &Games "), this);
    grdGames = new DbGrid(dm.srcSchedule,
                          {{S("Game"), S("Game #"), 60, {}},
                           {S("DateTime"), S("Game Date & Time"), 160,
                            [](const Record &r) {
                                // Shows the date and time in the game-time entry formats, or a
                                // blank for a game with no valid kick-off.
                                const QDateTime when = r.dateTime(S("DateTime"));
                                return when.isValid() ? GameDateText(when.date()) + QLatin1Char(' ') +
                                                            GameTimeEntryText(when.time())
                                                      : QString();
                            }},
                           {S("AwayTeam"), S("Away Team"), 90, {}},
                           {S("HomeTeam"), S("Home Team"), 90, {}}},
                          gameBox);
    grdGames->setObjectName(S("grdGames"));
    setHint(grdGames, S("Click to select game, double click to edit game information"));
    // The week's tie-breaker game stands out in blue (game 0 stands for none).
    grdGames->rowColor = [this](const Record &game) {
        // Read from the weeks table's current row, which is the selected week. With TieBreaker 5,
        // only game 5 is drawn in blue.
        const int tieBreaker = m_ctx.dm.tblWeeks.integer(S("TieBreaker"));
        return tieBreaker != 0 && game.integer(S("Game")) == tieBreaker ? QColor(Qt::blue) : QColor();
    };
    btnGameNew = makeButton(gameBox, "btnGameNew", "New", "Insert new game");
    btnGameEdit = makeButton(gameBox, "btnGameEdit", "Edit", "Edit selected game");
    btnGameDelete = makeButton(gameBox, "btnGameDelete", "Delete", "Delete selected game");
    btnClose = makeButton(this, "btnClose", "C&lose");
    btnLeagues = makeButton(this, "btnLeagues", "Lea&gues...", "Create, rename and delete leagues, conferences and divisions");

    gridWithButtons(weekBox, grdWeeks, {btnWeekNew, btnWeekEdit, btnWeekDelete});
    gridWithButtons(gameBox, grdGames, {btnGameNew, btnGameEdit, btnGameDelete});

    auto *top = leagueRow(this, cbLeague);
    top->addWidget(btnLeagues);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(weekBox, 1);
    layout->addWidget(gameBox, 1);
    layout->addLayout(buttonRow({}, {btnClose}));
    resize(620, 560);

    connect(cbLeague, &QComboBox::activated, this, &ScheduleMaintWindow::cbLeagueChange);
    connect(grdWeeks, &DbGrid::rowActivated, this, &ScheduleMaintWindow::btnWeekEditClick);
    connect(grdGames, &DbGrid::rowActivated, this, &ScheduleMaintWindow::btnGameEditClick);
    connect(btnWeekNew, &QPushButton::clicked, this, &ScheduleMaintWindow::btnWeekNewClick);
    connect(btnWeekEdit, &QPushButton::clicked, this, &ScheduleMaintWindow::btnWeekEditClick);
    connect(btnWeekDelete, &QPushButton::clicked, this, &ScheduleMaintWindow::btnWeekDeleteClick);
    connect(btnGameNew, &QPushButton::clicked, this, &ScheduleMaintWindow::btnGameNewClick);
    connect(btnGameEdit, &QPushButton::clicked, this, &ScheduleMaintWindow::btnGameEditClick);
    connect(btnGameDelete, &QPushButton::clicked, this, &ScheduleMaintWindow::btnGameDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnLeagues, &QPushButton::clicked, this, &ScheduleMaintWindow::btnLeaguesClick);

    // The games follow the selected week.
    m_listener = Subscription(dm.srcWeeks, [this](DataEvent event, const QString &) {
        // Only scroll and refresh events move the game range; other events are ignored.
        if (event == DataEvent::Scroll || event == DataEvent::Refresh)
            weekChanged();
    });
}

void ScheduleMaintWindow::firstShown()
{
    // The list is filled on first show, and weekChanged then sets the range for the week that is
    // current at that moment.
    FillScheduleTypeList(m_ctx.dm, cbLeague);
    weekChanged();
}

void ScheduleMaintWindow::cbLeagueChange(int index)
{
    // A negative index means no item, so nothing changes.
    if (index < 0)
        return;
    ChooseScheduleType(m_ctx.dm, cbLeague, index);
    weekChanged();
}

void ScheduleMaintWindow::weekChanged()
{
    DataModule &dm = m_ctx.dm;
    const QString league = CurrentLeague(dm);
    if (dm.tblWeeks.isEmpty()) {
        // No week: no games (an empty range).
        dm.tblSchedule.setRange({league, -1, 1}, {league, -1, 0});
    } else {
        const int week = dm.tblWeeks.integer(S("Week"));
        // Covers all games of the selected week numbered 0 to 99. For week 3 of league X, the
        // range runs from (X, 3, 0) to (X, 3, 99).
        dm.tblSchedule.setRange({league, week, 0}, {league, week, 99});
    }
    updateGameButtons();
}

void ScheduleMaintWindow::updateGameButtons()
{
    DataModule &dm = m_ctx.dm;
    // New is allowed only while a week is selected and that week holds fewer than kMaxGamesPerWeek
    // games.
    btnGameNew->setEnabled(!dm.tblWeeks.isEmpty() &&
                           WeekGameCount(dm.db, CurrentLeague(dm), dm.currentWeek()) < kMaxGamesPerWeek);
}

void ScheduleMaintWindow::runEditor(QDialog &editor)
{
    m_ctx.runner.run(editor);
}

void ScheduleMaintWindow::btnLeaguesClick()
{
    OpenLeaguesWindow(m_ctx, this);
    // Refreshes after every visit, since the leagues window can rename or delete leagues.
    leaguesChanged();
}

// After the leagues window: the selector lists the leagues as they are now,
// on the league that is current.
void ScheduleMaintWindow::leaguesChanged()
{
    // Refills the selector from the stored leagues, so deleted ones drop out and new ones appear.
    RefillScheduleTypeList(m_ctx.dm, cbLeague);
    // The league shown is the current one, also when the one current before is gone.
    ChooseScheduleType(m_ctx.dm, cbLeague, cbLeague->currentIndex());
    grdWeeks->reload();
    weekChanged();
    grdGames->reload();
}

void ScheduleMaintWindow::btnWeekNewClick()
{
    DataModule &dm = m_ctx.dm;
    if (CurrentLeague(dm).isEmpty()) {
        // A week belongs to a league: offer to create one instead of a week
        // that could never be stored.
        const bool ready = LeagueReady(m_ctx, this);
        // The selector is refreshed before the answer is checked, so a league created through
        // LeagueReady is listed even when no week follows.
        leaguesChanged();
        if (!ready)
            return;
    }
    // Inserts the next week record for the current league; the editor opened below works on that
    // record.
    InsertNextWeek(dm);
    {
        // The editor is scoped so that it is destroyed before the grids reload and the game range
        // is reset.
        WeeksWindow editor(m_ctx, this);
        runEditor(editor);
    }
    grdWeeks->reload();
    weekChanged();
    grdGames->reload();
}

void ScheduleMaintWindow::btnWeekEditClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblWeeks.isEmpty())
        return; // no week to edit
    dm.tblWeeks.edit();
    {
        WeeksWindow editor(m_ctx, this);
        runEditor(editor);
    }
    grdWeeks->reload();
    weekChanged();
    grdGames->reload(); // the games may have moved to a new week number
}

void ScheduleMaintWindow::btnWeekDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    // Nothing happens unless the user confirms deleting the selected week, which is named by its
    // WeekName.
    if (!confirmDelete(m_ctx.messages, this, dm.tblWeeks, QString(), S("WeekName")))
        return;
    {
        const auto busy = dm.feedback().busy();
        // The week's games and the week itself are removed inside one transaction, games first,
        // and committed together.
        Transaction tx(dm.db);
        DeleteWeekGames(dm.db, dm.tblWeeks.text(S("ScheduleType")), dm.tblWeeks.integer(S("Week")));
        dm.tblWeeks.remove();
        tx.commit();
    }
    weekChanged();
    grdGames->reload();
}

void ScheduleMaintWindow::btnGameNewClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblWeeks.isEmpty())
        return;
    // The last game supplies the next number and the default kick-off. After game 7, the new game
    // is 8, with game 7's date and time.
    const LastGame last = GoToLastGame(dm.tblSchedule);
    dm.tblSchedule.insert();
    dm.tblSchedule.setField(S("ScheduleType"), CurrentLeague(dm));
    dm.tblSchedule.setField(S("Week"), dm.currentWeek());
    dm.tblSchedule.setField(S("Game"), last.number + 1);
    if (last.when.isValid())
        dm.tblSchedule.setField(S("DateTime"), last.when);
    {
        GameWindow editor(m_ctx, this); // stores the new game at once
        runEditor(editor);
    }
    // A newly stored game can bring the week to its limit, which disables New.
    updateGameButtons();
    grdGames->reload();
}

void ScheduleMaintWindow::btnGameEditClick()
{
    DataModule &dm = m_ctx.dm;
    // Editing needs both a selected week and a selected game.
    if (dm.tblWeeks.isEmpty() || dm.tblSchedule.isEmpty())
        return;
    dm.tblSchedule.edit();
    {
        GameWindow editor(m_ctx, this);
        runEditor(editor);
    }
    grdGames->reload();
    updateGameButtons();
}

void ScheduleMaintWindow::btnGameDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    // Asks for confirmation by game number before removing the current schedule row.
    if (!confirmDelete(m_ctx.messages, this, dm.tblSchedule, S("Game"), S("Game")))
        return;
    {
        const auto busy = dm.feedback().busy();
        dm.tblSchedule.remove();
    }
    // Deleting frees room under kMaxGamesPerWeek, so New may be enabled again.
    updateGameButtons();
}

} // namespace gv
