/*
 * Edits one game of the current week through the data module's schedule cursor. The constructor
 * builds the widgets, wires each edit to a handler that puts the cursor into edit mode before
 * writing a field, and subscribes to the schedule source so that scrolling or refreshing reloads
 * the tie-breaker tick and team choices while state changes re-check the New button. Until
 * firstShown fills the team lists, m_teamIds is empty and no team can be selected or set. Every
 * store goes through storeGame, which commits the date and time boxes first. A game inserted by
 * this window is remembered by bookmark so that reject can drop it when it still lacks a team.
 */
#include "schedule/game_form.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "engine/record.h"
#include "schedule/game_time_controls.h"
#include "schedule/game_time_entry.h"
#include "schedule/schedule_rows.h"
#include "schedule/schedule_store.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/form_widgets.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

GameWindow::GameWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent),
      m_editor(new RecordEditor(*this, ctx.dm.srcSchedule, [this] { return storeGame(true); }))
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmGame"));
    setWindowTitle(applicationTitle() + S(" - [") + dm.tblScheduleType.text(S("Description")) + S(" (") +
                   dm.tblWeeks.text(S("WeekName")) + S(")] - Maintain Game"));
    const QString league = CurrentLeague(dm);
    // Both ends of the range are the current league, so fillTeamLists scans only that league's
    // teams.
    dm.tblTeams.setRange({league}, {league});

    edtGame = new DbEdit(dm.srcSchedule, S("Game"), this);
    edtGame->setObjectName(S("edtGame"));
    edtGame->setValidator(new QIntValidator(0, 99, edtGame));
    chkTieBreaker = makeFormCheck(this, S("chkTieBreaker"), S("Tie &Breaker"));
    cbAwayTeam = new QComboBox(this);
    cbAwayTeam->setObjectName(S("cbAwayTeam"));
    cbHomeTeam = new QComboBox(this);
    cbHomeTeam->setObjectName(S("cbHomeTeam"));
    for (QComboBox *list : {cbAwayTeam, cbHomeTeam}) {
        list->setMinimumContentsLength(28);
        list->setMaxVisibleItems(20);
    }
    calDate = new GameCalendar(dm.srcSchedule, S("DateTime"), this);
    calDate->setObjectName(S("calDate"));
    edtDate = new GameDateEdit(dm.srcSchedule, S("DateTime"), this);
    edtDate->setObjectName(S("edtDate"));
    clkTime = new GameClock(dm.srcSchedule, S("DateTime"), this);
    clkTime->setObjectName(S("clkTime"));
    edtTime = new GameTimeEdit(dm.srcSchedule, S("DateTime"), this);
    edtTime->setObjectName(S("edtTime"));
    spnTime = new TimeSpinner(this);
    spnTime->setObjectName(S("spnTime"));

    QHBoxLayout *buttons = m_editor->makeRecordButtons(btnNew, btnPrior, btnNext, btnClose, btnCancel, edtGame);

    auto *teamBox = new QGroupBox(S(" Team &Information "), this);
    auto *teamGrid = new QGridLayout(teamBox);
    auto *gameLabel = new QLabel(S("&Game #"), teamBox);
    gameLabel->setBuddy(edtGame);
    teamGrid->addWidget(gameLabel, 0, 0);
    teamGrid->addWidget(edtGame, 0, 1);
    teamGrid->addWidget(chkTieBreaker, 0, 2);
    auto *awayLabel = new QLabel(S("&Away Team"), teamBox);
    awayLabel->setBuddy(cbAwayTeam);
    teamGrid->addWidget(awayLabel, 1, 0);
    teamGrid->addWidget(cbAwayTeam, 1, 1, 1, 2);
    auto *homeLabel = new QLabel(S("&Home Team"), teamBox);
    homeLabel->setBuddy(cbHomeTeam);
    teamGrid->addWidget(homeLabel, 2, 0);
    teamGrid->addWidget(cbHomeTeam, 2, 1, 1, 2);

    auto *dateBox = new QGroupBox(S(" &Date "), this);
    auto *dateLayout = new QVBoxLayout(dateBox);
    dateLayout->addWidget(calDate);
    dateLayout->addWidget(edtDate);

    auto *timeBox = new QGroupBox(S(" &Time ET "), this);
    auto *timeLayout = new QVBoxLayout(timeBox);
    timeLayout->addWidget(clkTime, 0, Qt::AlignHCenter);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(edtTime);
    timeRow->addWidget(spnTime);
    timeLayout->addLayout(timeRow);
    timeLayout->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(dateBox);
    middle->addWidget(timeBox);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(teamBox);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(cbAwayTeam, &QComboBox::activated, this, &GameWindow::cbAwayTeamChange);
    connect(cbHomeTeam, &QComboBox::activated, this, &GameWindow::cbHomeTeamChange);
    connect(chkTieBreaker, &QCheckBox::clicked, this, &GameWindow::chkTieBreakerClick);
    connect(calDate, &GameCalendar::entered, this, &GameWindow::ensureEditing);
    connect(calDate, &GameCalendar::dateChosen, this, &GameWindow::calDateClick);
    connect(edtDate, &GameDateEdit::editingStarted, this, &GameWindow::ensureEditing);
    connect(edtDate, &GameDateEdit::dateEntered, this, &GameWindow::setGameDate);
    connect(edtTime, &GameTimeEdit::editingStarted, this, &GameWindow::ensureEditing);
    connect(edtTime, &GameTimeEdit::timeEntered, this, &GameWindow::setGameTime);
    connect(spnTime, &TimeSpinner::up, this, &GameWindow::spnTimeUpClick);
    connect(spnTime, &TimeSpinner::down, this, &GameWindow::spnTimeDownClick);
    connect(btnNew, &QPushButton::clicked, this, &GameWindow::btnNewClick);
    connect(btnCancel, &QPushButton::clicked, m_editor, &RecordEditor::cancelEdit);

    // Scroll and Refresh reload the shown game, StateChange re-checks the New button, and every
    // other event is ignored.
    m_listener = Subscription(dm.srcSchedule, [this](DataEvent event, const QString &) {
        if (event == DataEvent::Scroll || event == DataEvent::Refresh)
            gameChanged();
        else if (event == DataEvent::StateChange)
            updateNewButton();
    });

    // The state is read before storeGame runs, since storing may take the cursor out of insert; a
    // row that was being inserted and stores is then remembered as made here.
    const bool inserted = dm.tblSchedule.state() == CursorState::Insert;
    if (storeGame() && inserted)
        m_newGame = dm.tblSchedule.bookmark();
    // The team lists are still empty at this point, so both lists start with no selection until
    // firstShown.
    gameChanged();
}

void GameWindow::firstShown()
{
    fillTeamLists();
    selectGameTeams();
}

void GameWindow::fillTeamLists()
{
    // The blockers keep clearing and refilling the lists from sending index signals to anything
    // connected.
    const QSignalBlocker quietAway(cbAwayTeam);
    const QSignalBlocker quietHome(cbHomeTeam);
    cbAwayTeam->clear();
    cbHomeTeam->clear();
    m_teamIds.clear();
    // Each team adds one row to both lists and one ID, so list row i and m_teamIds[i] always name
    // the same team; returning true keeps the scan going.
    m_ctx.dm.tblTeams.scan([&](const Record &team, qint64) {
        const QString name = team.text(S("TeamFullName"));
        cbAwayTeam->addItem(name);
        cbHomeTeam->addItem(name);
        m_teamIds << team.text(S("TeamID"));
        return true;
    });
}

void GameWindow::selectGameTeams()
{
    const Cursor &games = m_ctx.dm.tblSchedule;
    // indexOf gives -1 for an ID not in the list or an empty field, and index -1 clears the list's
    // selection.
    const int away = int(m_teamIds.indexOf(games.text(S("AwayTeam"))));
    const int home = int(m_teamIds.indexOf(games.text(S("HomeTeam"))));
    // A game without its team shows an empty list, never a team it does not have.
    cbAwayTeam->setCurrentIndex(away);
    cbHomeTeam->setCurrentIndex(home);
}

void GameWindow::gameChanged()
{
    const DataModule &dm = m_ctx.dm;
    const Cursor &games = dm.tblSchedule;
    // Tie-breaker game 0 stands for "none".
    const int tieBreaker = dm.tblWeeks.integer(S("TieBreaker"));
    // A new row being edited counts as a game even before it is stored; an empty cursor that is
    // not editing does not.
    const bool onGame = games.isEditing() || !games.isEmpty();
    // With TieBreaker 3, game 3 is ticked and game 4 is not; TieBreaker 0 ticks nothing, not even
    // a game numbered 0.
    chkTieBreaker->setChecked(onGame && tieBreaker != 0 && games.integer(S("Game")) == tieBreaker);
    // While editing, the lists keep the user's pending choices rather than being reset from the
    // stored fields.
    if (!games.isEditing())
        selectGameTeams();
}

void GameWindow::updateNewButton()
{
    DataModule &dm = m_ctx.dm;
    // New stays enabled only while the current week of the current league has fewer than
    // kMaxGamesPerWeek games.
    btnNew->setEnabled(WeekGameCount(dm.db, CurrentLeague(dm), dm.currentWeek()) < kMaxGamesPerWeek);
}

void GameWindow::ensureEditing()
{
    if (!m_ctx.dm.tblSchedule.isEditing())
        m_ctx.dm.tblSchedule.edit();
}

bool GameWindow::storeGame(bool leaving)
{
    // Committing first moves any typed date or time into the field, so StoreGame sees it.
    edtDate->commit();
    edtTime->commit();
    // The two callbacks move focus to the game number box and to the away team list.
    const bool stored = StoreGame(m_ctx.dm, {m_ctx.messages, this, [this] { edtGame->setFocus(); }},
                                  leaving ? GameTeams::Required : GameTeams::Unchecked,
                                  [this] { cbAwayTeam->setFocus(); });
    updateNewButton();
    return stored;
}

void GameWindow::setTeam(const QString &field, int index)
{
    // An index outside the list, such as -1 from an empty list, changes nothing and starts no
    // edit.
    if (index < 0 || index >= m_teamIds.size())
        return;
    ensureEditing();
    m_ctx.dm.tblSchedule.setField(field, m_teamIds[index]);
}

void GameWindow::cbAwayTeamChange(int index)
{
    setTeam(S("AwayTeam"), index);
}

void GameWindow::cbHomeTeamChange(int index)
{
    setTeam(S("HomeTeam"), index);
}

void GameWindow::chkTieBreakerClick(bool checked)
{
    Cursor &weeks = m_ctx.dm.tblWeeks;
    const int game = m_ctx.dm.tblSchedule.integer(S("Game"));
    // Ticking makes this game the week's tie-breaker, replacing any other; unticking clears it
    // only if it still names this game, so with TieBreaker 5, unticking game 3 leaves 5.
    if (checked) {
        weeks.edit();
        weeks.setField(S("TieBreaker"), game);
        weeks.post();
    } else if (weeks.integer(S("TieBreaker")) == game) {
        weeks.edit();
        weeks.setField(S("TieBreaker"), 0);
        weeks.post();
    }
}

void GameWindow::setGameDate(const QDate &date)
{
    // The time of day is kept: the stored one, else the time waiting in the box, else midnight.
    const QDateTime now = m_ctx.dm.tblSchedule.dateTime(S("DateTime"));
    QTime time = now.isValid() ? now.time() : edtTime->shownTime();
    if (!time.isValid())
        time = QTime(0, 0);
    ensureEditing();
    m_ctx.dm.tblSchedule.setField(S("DateTime"), wallClock(date, time));
}

void GameWindow::setGameTime(const QTime &time)
{
    const QDateTime now = m_ctx.dm.tblSchedule.dateTime(S("DateTime"));
    // Without a stored date-time there is nothing to combine the time with, so the cursor is left
    // unchanged.
    if (!now.isValid()) {
        // No date yet: the time waits in its box for the date.
        edtTime->setText(GameTimeEntryText(time));
        edtTime->setModified(true);
        return;
    }
    ensureEditing();
    m_ctx.dm.tblSchedule.setField(S("DateTime"), wallClock(now.date(), time));
}

void GameWindow::calDateClick(const QDate &date)
{
    ensureEditing();
    setGameDate(date);
    edtDate->setFocus();
}

void GameWindow::moveTime(int minutes)
{
    edtTime->setFocus();
    ensureEditing();
    // Committing first makes a just-typed time the starting point of the step.
    edtTime->commit();
    const QDateTime now = m_ctx.dm.tblSchedule.dateTime(S("DateTime"));
    QTime time = now.isValid() ? now.time() : edtTime->shownTime();
    if (!time.isValid())
        time = QTime(0, 0);
    // QTime wraps at midnight while the date is kept: 23:58 plus 5 minutes gives 00:03 on the same
    // date, and 19:58 gives 20:03.
    setGameTime(time.addSecs(minutes * 60));
}

void GameWindow::spnTimeUpClick()
{
    moveTime(5);
}

void GameWindow::spnTimeDownClick()
{
    moveTime(-5);
}

void GameWindow::btnNewClick()
{
    // The current game is stored with both teams required before a new one is started; a failed
    // store keeps the user on it.
    if (!storeGame(true))
        return;
    DataModule &dm = m_ctx.dm;
    const LastGame last = GoToLastGame(dm.tblSchedule);
    try {
        // The new row takes the next number after the last game and that game's date-time, or a
        // null one if it has none; after game 7 comes game 8 at game 7's time.
        dm.tblSchedule.insertRecord({CurrentLeague(dm), dm.currentWeek(), last.number + 1,
                                     last.when.isValid() ? QVariant(last.when) : QVariant()});
    } catch (const EngineError &) {
        // insertRecord has cancelled the row.
        m_ctx.messages.error(this, S("Unable to insert new game."));
        updateNewButton();
        return;
    }
    // The inserted row is stored at once and remembered, so that reject can find it.
    if (storeGame())
        m_newGame = dm.tblSchedule.bookmark();
    edtGame->setFocus();
}

void GameWindow::reject()
{
    // Cancelling first drops any unsaved team choice, so the check below reads the stored fields.
    m_editor->cancelEdit();
    Cursor &games = m_ctx.dm.tblSchedule;
    // A game made here and left without its two teams is not kept.
    if (m_newGame >= 0 && !games.isEmpty() && games.bookmark() == m_newGame &&
        (games.text(S("AwayTeam")).isEmpty() || games.text(S("HomeTeam")).isEmpty()))
        games.remove();
    QDialog::reject();
}

} // namespace gv
