/*
 * Enters a player's picks for a week. Each game row has an away/home radio pair and a confidence
 * box, hidden unless the pool uses confidence. Picks live in tblPicks keyed by schedule type,
 * player id, week and game. The tie-breaker points are stored as a pick under game
 * kTieBreakerGame. Changing week or player, Close, Escape, closing the window and Print all check
 * completeness first: complete picks are saved and incomplete ones need the user's leave to be
 * dropped. BuildGameRows sets m_week and the tie-breaker game, and LoadPlayerPicks sets
 * m_playerId. SavePicks uses these ids, so it must run before a new week or player is selected.
 */
#include "entry/picks_form.h"

#include "data/captions.h"
#include "data/cursor_range.h"
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/schema.h"
#include "entry/game_rows.h"
#include "entry/picks_report.h"
#include "reports/report_export.h"
#include "scoring/outcome.h"
#include "ui/app_context.h"
#include "ui/form_widgets.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace gv {

namespace {

// Latin-1 is enough here: the literals in this file are plain ASCII.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

const QString kIncompleteQuestion =
    QStringLiteral("All available games have not been picked.Would you like to cancel current updates?");

// Suspends painting of a window while its rows are rebuilt, so they redraw once.
class FrozenPainting {
public:
    explicit FrozenPainting(QWidget *w)
        : m_w(w)
        , m_was(w->updatesEnabled())
    {
        m_w->setUpdatesEnabled(false);
    }
    ~FrozenPainting() { m_w->setUpdatesEnabled(m_was); }
    FrozenPainting(const FrozenPainting &) = delete;
    FrozenPainting &operator=(const FrozenPainting &) = delete;

private:
    QWidget *m_w;
    bool m_was;
};

} // namespace

PicksWindow::PicksWindow(AppContext &ctx, QWidget *parent)
    : WeekWindow(ctx, parent, S("Player Picks"))
{
    setObjectName(S("frmPicks"));
    setWindowTitle(S("Gridvale - Player Picks"));
    buildLayout();
    setFirstFocus(m_cbPlayer);
}

PicksWindow::~PicksWindow() = default;

void PicksWindow::buildLayout()
{
    const WeekList weeks = makeWeekList(this);
    m_cbWeek = weeks.combo;
    auto *playerLabel = new QLabel(S("Pla&yer:"), this);
    m_cbPlayer = new QComboBox(this);
    m_cbPlayer->setObjectName(S("cbPlayer"));
    m_cbPlayer->setToolTip(S("Click to select player"));
    m_cbPlayer->setStatusTip(S("Click to select player"));
    m_cbPlayer->setMinimumContentsLength(16);
    playerLabel->setBuddy(m_cbPlayer);
    m_lblPlayerFullName = makeFormLabel(this, S("lblPlayerFullName"), QString(), Qt::PlainText);
    m_lblWeekLocked = makeWeekLockedLabel(this);

    auto *top = new QHBoxLayout;
    top->addWidget(weeks.label);
    top->addWidget(m_cbWeek, 1);
    top->addWidget(playerLabel);
    top->addWidget(m_cbPlayer, 1);
    top->addWidget(m_lblPlayerFullName, 1);
    top->addWidget(m_lblWeekLocked);

    QGridLayout *grid = gameRowGrid(
        [this](int n) -> QList<QWidget *> {
            GameRow &r = m_rows[size_t(n - 1)];
            r.label = makeGameLabel(this, n);
            r.label->setMinimumWidth(170);
            r.side = SideChoice::make(this, n);
            r.confidence = new EntryEdit(this);
            r.confidence->setObjectName(S("edtConfidence%1").arg(n));
            r.confidence->acceptDigitsOnly(2);
            r.confidence->setText(S("0"));
            r.confidence->hide();
            // Either side runs the same handler with the row number. It clears a red mark,
            // recolours the sides and sets pending.
            r.side.whenClicked(this, [this, n] { rbAway1Click(n); });
            return {r.label, r.side.away, r.side.home, r.confidence};
        },
        {1, 2});
    // The confidence column's heading stands above its boxes.
    m_lblConfidence = makeFormLabel(this, S("lblConfidence"), S("Confidence"));
    m_lblConfidence->hide();
    // The heading goes in grid row 0, which is free because game row n sits in grid row n.
    grid->addWidget(m_lblConfidence, 0, 3);

    m_lblTieBreaker = makeFormLabel(this, S("lblTieBreaker"), S("* &Tie Breaker Score"));
    m_edtTieBreakerPoints = new EntryEdit(this);
    m_edtTieBreakerPoints->setObjectName(S("edtTieBreakerPoints"));
    m_edtTieBreakerPoints->acceptDigitsOnly(3);
    m_lblTieBreaker->setBuddy(m_edtTieBreakerPoints);
    connect(m_edtTieBreakerPoints, &QLineEdit::textEdited, this, &PicksWindow::edtTieBreakerPointsChange);
    connect(m_edtTieBreakerPoints, &EntryEdit::left, this, &PicksWindow::edtTieBreakerPointsExit);

    m_btnAway = makeFormButton(this, S("btnAway"), S("A&way"), S("Select all away games"));
    m_btnHome = makeFormButton(this, S("btnHome"), S("H&ome"), S("Select all home games"));
    m_btnFavorites = makeFormButton(this, S("btnFavorites"), S("&Fav."), S("Select all favored teams"));
    m_btnUnderDogs = makeFormButton(this, S("btnUnderDogs"), S("&Und."), S("Select all underdog teams"));
    m_btnRandom = makeFormButton(this, S("btnRandom"), S("Ra&nd."), S("Select games at random"));
    // The tag says which side is taken. Away 0 and Home 1 feed btnAwayClick, which picks home when
    // the tag is 1. Fav. 1 and Und. 0 feed btnFavoritesClick.
    m_btnAway->setProperty("Tag", 0);
    m_btnHome->setProperty("Tag", 1);
    m_btnFavorites->setProperty("Tag", 1);
    m_btnUnderDogs->setProperty("Tag", 0);
    m_BitBtn1 = makeFormButton(this, S("BitBtn1"), S("&Export"), S("Export weekly pick sheet to a file"));
    m_btnReset = makeFormButton(this, S("btnReset"), S("&Reset"), S("Reset players selected games"));
    m_btnPrint = makeFormButton(this, S("btnPrint"), S("&Print"), S("Print current players pick sheet"));
    m_btnOk = makeFormButton(this, S("btnOk"), S("C&lose"), S("Close current screen"));
    m_btnCancel = makeFormButton(this, S("btnCancel"), S("&Cancel"), S("Cancel current edits"));
    // Cancel is enabled only while setPending says there are unsaved edits.
    m_btnCancel->setEnabled(false);
    for (QPushButton *b : {m_btnAway, m_btnHome})
        connect(b, &QPushButton::clicked, this, [this, b] { btnAwayClick(b->property("Tag").toInt()); });
    for (QPushButton *b : {m_btnFavorites, m_btnUnderDogs})
        connect(b, &QPushButton::clicked, this, [this, b] { btnFavoritesClick(b->property("Tag").toInt()); });
    connect(m_btnRandom, &QPushButton::clicked, this, &PicksWindow::btnRandomClick);
    connect(m_BitBtn1, &QPushButton::clicked, this, &PicksWindow::BitBtn1Click);
    connect(m_btnReset, &QPushButton::clicked, this, &PicksWindow::btnResetClick);
    connect(m_btnPrint, &QPushButton::clicked, this, &PicksWindow::btnPrintClick);
    connect(m_btnOk, &QPushButton::clicked, this, &PicksWindow::btnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &PicksWindow::btnCancelClick);
    // Both lists fire only on the user's choice, not when FillPlayerList or openWeekList refill
    // them. Either change goes through the save-or-discard check.
    connect(m_cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });
    connect(m_cbPlayer, &QComboBox::activated, this, [this] { cbWeekChange(); });

    auto *tieBreaker = new QHBoxLayout;
    tieBreaker->addStretch(1);
    tieBreaker->addWidget(m_lblTieBreaker);
    tieBreaker->addWidget(m_edtTieBreakerPoints);
    auto *pickButtons = new QHBoxLayout;
    for (QPushButton *b : {m_btnAway, m_btnHome, m_btnFavorites, m_btnUnderDogs, m_btnRandom})
        pickButtons->addWidget(b);
    pickButtons->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_BitBtn1);
    buttons->addWidget(m_btnReset);
    buttons->addStretch(1);
    buttons->addWidget(m_btnPrint);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(grid);
    outer->addLayout(tieBreaker);
    outer->addLayout(pickButtons);
    outer->addLayout(buttons);

    // Keyboard order: the lists, the rows top to bottom, the tie-breaker, the buttons.
    QList<QWidget *> chain{m_cbWeek, m_cbPlayer};
    for (GameRow &r : m_rows)
        chain << r.side.away << r.side.home << r.confidence;
    chain << m_edtTieBreakerPoints << m_btnAway << m_btnHome << m_btnFavorites << m_btnUnderDogs << m_btnRandom
          << m_BitBtn1 << m_btnReset << m_btnPrint << m_btnOk << m_btnCancel;
    setTabChain(chain);
}

// Lifts the ranges on schedule and picks so the lists and lookups see whole tables, then fills the
// week and player lists.
void PicksWindow::FormShow()
{
    DataModule &dm = m_ctx.dm;
    FrozenPainting frozen(this);
    ClearPickDisplay();
    dm.tblSchedule.cancelRange();
    dm.tblPicks.cancelRange();
    openWeekList(dm, m_cbWeek);
    FillPlayerList(dm, m_ctx.globals, m_cbPlayer);
    {
        // The first player still without picks for the week, if any.
        const QSignalBlocker quiet(m_cbPlayer);
        int first = -1;
        // A player whose item data under kPlayerPickedRole is false has no picks yet. If every
        // player has picks, first stays -1 and no player is selected. Blocking signals keeps this
        // choice from starting a switch.
        for (int i = 0; i < m_cbPlayer->count() && first < 0; ++i) {
            if (!m_cbPlayer->itemData(i, kPlayerPickedRole).toBool())
                first = i;
        }
        m_cbPlayer->setCurrentIndex(first);
    }
    // The rows were just cleared and the tie-breaker box starts empty, so this first switch counts
    // as complete and saves nothing.
    cbWeekChange();
    m_lblConfidence->setVisible(dm.tblPool.boolean(S("UseConfidence")));
    const bool noPlayers = m_cbPlayer->count() == 0;
    const bool noWeeks = m_cbWeek->count() == 0;
    // With no players or no weeks, both lists are disabled and the rows locked. The lock notice
    // then reads "No Players" when there are no players.
    m_cbWeek->setEnabled(!noPlayers && !noWeeks);
    m_cbPlayer->setEnabled(!noPlayers && !noWeeks);
    SetRowsLocked(noPlayers || noWeeks || dm.tblWeeks.boolean(S("Locked")));
    m_lblWeekLocked->setText(noPlayers ? S("No Players") : S("Week is Locked"));
    updateCaption();
}

void PicksWindow::cbWeekChange()
{
    SwitchSelection();
}

// If the picks are complete, they are saved when at least one is made. If they are incomplete and
// the user refuses to drop them, the unpicked rows turn red, the lists go back to the week and
// player still loaded, and nothing new is loaded.
void PicksWindow::SwitchSelection()
{
    DataModule &dm = m_ctx.dm;
    FrozenPainting frozen(this);
    bool load = true;
    // With 14 games, 14 picked is complete and saved. 0 picked with tie-breaker "0" or empty is
    // complete with nothing to save. 0 picked with tie-breaker "45" is incomplete.
    if (PicksComplete()) {
        if (CountPicked() > 0)
            SavePicks();
    } else if (!m_ctx.messages.destructiveQuestion(this, kIncompleteQuestion)) {
        MarkUnpickedRows();
        restoreLists();
        load = false;
    }
    if (load) {
        selectWeekAt(dm, m_cbWeek->currentIndex());
        if (m_cbPlayer->currentIndex() >= 0) {
            // Players are looked up by alias; the list fillers leave Player_ID order.
            dm.tblPlayers.setOrder(S("Alias"));
            dm.tblPlayers.findKey({m_cbPlayer->currentText()});
            // Player_ID order is restored once the alias lookup has moved the cursor.
            dm.tblPlayers.setOrder(S("Player_ID"));
        }
        BuildGameRows();
        LoadPlayerPicks();
    }
    // The player list is refilled after any save.
    FillPlayerList(dm, m_ctx.globals, m_cbPlayer);
    ColourPicks();
    updateCaption();
}

void PicksWindow::restoreLists()
{
    SelectCurrentWeek(m_ctx.dm, m_cbWeek);
    SelectCurrentPlayer(m_ctx.dm, m_cbPlayer);
}

// Locks or unlocks every row and the pick, reset and tie-breaker controls together. The lock
// notice shows while locked.
void PicksWindow::SetRowsLocked(bool locked)
{
    for (GameRow &r : m_rows)
        enableRow({r.label, r.side.away, r.side.home, r.confidence}, !locked);
    enableRow({m_edtTieBreakerPoints, m_btnReset, m_btnAway, m_btnHome, m_btnFavorites, m_btnUnderDogs, m_btnRandom},
              !locked);
    m_lblWeekLocked->setVisible(locked);
}

void PicksWindow::setRowVisible(GameRow &row, bool visible)
{
    showRow({row.label, row.side.away, row.side.home}, visible);
    // The confidence box shows only for a shown row in a pool that uses confidence.
    row.confidence->setVisible(visible && m_ctx.dm.tblPool.boolean(S("UseConfidence")));
}

// Caches each shown game's teams, favourite, scores and time in its row for the later loads and
// saves. The tie-breaker game's time gets "*" and shows the points entry. Team captions carry the
// spread but not the record.
void PicksWindow::BuildGameRows()
{
    DataModule &dm = m_ctx.dm;
    const WeekGames week = currentWeekGames(dm);
    m_week = week.week;
    m_tieBreakerGame = week.tieBreakerGame;
    SetRowsLocked(week.locked);
    m_lblTieBreaker->hide();
    m_edtTieBreakerPoints->hide();
    forEachGameRow(dm, week, [&](int n, bool exists) {
        GameRow &r = m_rows[size_t(n - 1)];
        r.exists = exists;
        if (exists) {
            r.awayTeam = dm.tblSchedule.text(S("AwayTeam"));
            r.homeTeam = dm.tblSchedule.text(S("HomeTeam"));
            r.favoredTeam = dm.tblSchedule.text(S("FavoredTeam"));
            r.scoreAway = dm.tblSchedule.integer(S("ScoreAwayTeam"));
            r.scoreHome = dm.tblSchedule.integer(S("ScoreHomeTeam"));
            r.timeText = GameTimeText(dm, dm.tblSchedule.dateTime(S("DateTime")));
            if (n == m_tieBreakerGame) {
                r.timeText += QLatin1Char('*');
                m_lblTieBreaker->show();
                m_edtTieBreakerPoints->show();
            }
            r.label->setText(r.timeText);
            r.side.away->setText(GameTeamText(dm, QLatin1Char('A'), false, true));
            r.side.home->setText(GameTeamText(dm, QLatin1Char('H'), false, true));
        }
        setRowVisible(r, exists);
    });
}

// The player id is 0 when the players table is empty. The tie-breaker box is reset to "0", then
// loaded from the tie-breaker pick. Each shown row gets back its time and the stored choice. If
// the game has a result, the label shows the outcome against the pick.
void PicksWindow::LoadPlayerPicks()
{
    DataModule &dm = m_ctx.dm;
    const QString type = dm.currentScheduleType();
    m_playerId = dm.tblPlayers.isEmpty() ? 0 : dm.tblPlayers.integer(S("Player_ID"));
    m_lblPlayerFullName->setText(dm.tblPlayers.text(S("FirstName")) + QLatin1Char(' ') +
                                 dm.tblPlayers.text(S("LastName")));
    m_edtTieBreakerPoints->setText(S("0"));
    for (int n = 1; n <= kGameRows; ++n) {
        GameRow &r = m_rows[size_t(n - 1)];
        // Rows with no game are cleared too, so a pick from the last week cannot stay checked.
        clearChoice(r.side.group);
        if (!r.exists)
            continue;
        r.label->setText(r.timeText);
        // The points are read only when this week's tie-breaker game has a row, and only if that
        // pick exists.
        if (n == m_tieBreakerGame && dm.tblPicks.findKey({type, m_playerId, m_week, kTieBreakerGame}))
            m_edtTieBreakerPoints->setText(dm.tblPicks.text(S("PickTeam")));
        if (!dm.tblPicks.findKey({type, m_playerId, m_week, n}))
            continue;
        const QString pickTeam = dm.tblPicks.text(S("PickTeam"));
        // A stored team that is neither side shows as an away pick.
        r.side.check(pickTeam == r.homeTeam);
        // PickWinner's result and the score are cut to 10 characters. With winner "NE", pick "NE"
        // and scores 17 and 24, the label reads "Correct (17 - 24)". A tie reads "Push (…)"; a
        // game not played or an empty result keeps the time.
        const QString result = PickWinner(dm, m_ctx.globals, m_week, n).left(10);
        const QString score =
            QString(QString::number(r.scoreAway) + S(" - ") + QString::number(r.scoreHome)).left(10);
        if (result == kOutcomeTie)
            r.label->setText(S("Push (") + score + QLatin1Char(')'));
        else if (result == kOutcomeNotPlayed || result.isEmpty())
            r.label->setText(r.timeText);
        else if (result == pickTeam)
            r.label->setText(S("Correct (") + score + QLatin1Char(')'));
        else
            r.label->setText(S("Incorrect (") + score + QLatin1Char(')'));
    }
    for (GameRow &r : m_rows)
        setTextColour(r.label, Qt::black);
    setPending(false);
    ColourPicks();
}

int PicksWindow::CountPicked() const
{
    int n = 0;
    for (const GameRow &r : m_rows) {
        if (r.exists && r.side.chosen())
            ++n;
    }
    return n;
}

// Complete means every shown row has a side, or nothing was entered: no side chosen and the
// tie-breaker empty or "0".
bool PicksWindow::PicksComplete() const
{
    int visible = 0;
    for (const GameRow &r : m_rows)
        visible += r.exists ? 1 : 0;
    const int picked = CountPicked();
    const QString tieBreaker = m_edtTieBreakerPoints->text();
    const bool nothingEntered = picked == 0 && (tieBreaker.isEmpty() || tieBreaker == QLatin1String("0"));
    return nothingEntered || picked == visible;
}

void PicksWindow::MarkUnpickedRows()
{
    for (GameRow &r : m_rows) {
        if (r.exists && !r.side.chosen())
            setTextColour(r.label, Qt::red);
    }
}

// Does nothing without a player or a week. Each chosen side is written in one transaction. A row
// left unpicked keeps any pick already stored.
void PicksWindow::SavePicks()
{
    DataModule &dm = m_ctx.dm;
    if (m_playerId <= 0 || m_week <= 0)
        return;
    Transaction tx(dm.db);
    bool tieBreakerRow = false;
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists)
            continue;
        if (r.side.home->isChecked())
            StorePick(n, r.homeTeam);
        else if (r.side.away->isChecked())
            StorePick(n, r.awayTeam);
        tieBreakerRow = tieBreakerRow || n == m_tieBreakerGame;
    }
    // The points are written only when the tie-breaker game is among the shown rows; an empty box
    // is stored as "0".
    if (tieBreakerRow) {
        const QString points = m_edtTieBreakerPoints->text();
        StorePick(kTieBreakerGame, points.isEmpty() ? S("0") : points);
    }
    tx.commit();
}

// Edits the pick with this key or inserts a new one with its key fields, then sets PickTeam and
// posts.
void PicksWindow::StorePick(int game, const QString &text)
{
    Cursor &picks = m_ctx.dm.tblPicks;
    const QString type = m_ctx.dm.currentScheduleType();
    if (picks.findKey({type, m_playerId, m_week, game})) {
        picks.edit();
    } else {
        picks.insert();
        picks.setField(S("ScheduleType"), type);
        picks.setField(S("Player_ID"), m_playerId);
        picks.setField(S("Week"), m_week);
        picks.setField(S("Game"), game);
    }
    picks.setField(S("PickTeam"), text);
    picks.post();
}

// Removes this player's picks for the week, from game 0 up to kTieBreakerGame. The range includes
// the tie-breaker row's own key.
void PicksWindow::DeleteWeekPicks()
{
    DataModule &dm = m_ctx.dm;
    const QString type = dm.currentScheduleType();
    Transaction tx(dm.db);
    removeRange(dm.tblPicks, {type, m_playerId, m_week, 0}, {type, m_playerId, m_week, kTieBreakerGame});
    tx.commit();
}

void PicksWindow::ClearPickDisplay()
{
    for (GameRow &r : m_rows) {
        r.side.clear();
        setTextColour(r.label, Qt::black);
    }
}

void PicksWindow::ColourPicks()
{
    for (const GameRow &r : m_rows)
        r.side.colour();
}

// The Cancel button's enabled state mirrors pending; Escape reads it to choose between discarding
// and closing.
void PicksWindow::setPending(bool pending)
{
    m_pending = pending;
    m_btnCancel->setEnabled(pending);
}

void PicksWindow::rbAway1Click(int row)
{
    setTextColour(m_rows.at(size_t(row - 1)).label, Qt::black);
    ColourPicks();
    setPending(true);
}

// check does not run the click handler, so choose calls it itself to clear the red mark and set
// pending.
void PicksWindow::choose(int row, bool home)
{
    m_rows[size_t(row - 1)].side.check(home);
    rbAway1Click(row);
}

// Every one of the kGameRows rows is set, hidden ones included. A tag of 1 chooses home.
void PicksWindow::btnAwayClick(int tag)
{
    for (int n = 1; n <= kGameRows; ++n)
        choose(n, tag == 1);
}

void PicksWindow::btnFavoritesClick(int tag)
{
    for (int n = 1; n <= kGameRows; ++n) {
        const GameRow &r = m_rows[size_t(n - 1)];
        if (!r.exists)
            continue;
        // Fav. takes the favoured side, Und. the other; without a favourite both take the away team.
        const bool home = tag == 1 ? r.favoredTeam == r.homeTeam : r.favoredTeam == r.awayTeam;
        choose(n, home);
    }
}

void PicksWindow::btnRandomClick()
{
    // All rows start on away. bounded(100) gives 0 to 99, and 50 of those are even, so each row
    // turns home with an even chance.
    btnAwayClick(0);
    QRandomGenerator *random = QRandomGenerator::global();
    for (int n = 1; n <= kGameRows; ++n) {
        if (random->bounded(100) % 2 == 0)
            choose(n, true);
    }
}

void PicksWindow::edtTieBreakerPointsChange()
{
    setPending(true);
}

// An empty box becomes "0" when focus leaves it.
void PicksWindow::edtTieBreakerPointsExit()
{
    if (m_edtTieBreakerPoints->text().isEmpty())
        m_edtTieBreakerPoints->setText(S("0"));
}

// After confirmation, removes the player's stored picks for the week and clears the screen.
// Pending is reset, since nothing is left to save.
void PicksWindow::btnResetClick()
{
    if (!m_ctx.messages.destructiveQuestion(this, S("Current picks will be erased, continue?")))
        return;
    DeleteWeekPicks();
    m_edtTieBreakerPoints->setText(S("0"));
    ClearPickDisplay();
    setPending(false);
}

// Discards the edits by loading the stored picks again, which also clears pending.
void PicksWindow::btnCancelClick()
{
    LoadPlayerPicks();
}

// Returns true to let the caller go on. Complete picks are saved first. Incomplete ones need the
// user's leave; without it, the unpicked rows turn red and the window stays.
bool PicksWindow::confirmLeaving()
{
    if (PicksComplete()) {
        if (CountPicked() > 0)
            SavePicks();
        return true;
    }
    if (m_ctx.messages.destructiveQuestion(this, kIncompleteQuestion))
        return true;
    MarkUnpickedRows();
    return false;
}

void PicksWindow::btnOkClick()
{
    if (confirmLeaving())
        accept();
}

void PicksWindow::reject()
{
    // Closing the window goes the way of Close, so nothing typed is lost unasked.
    btnOkClick();
}

void PicksWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is the Cancel button while there are edits: it discards them
        // and keeps the window. With nothing to discard it closes the window.
        if (m_btnCancel->isEnabled())
            btnCancelClick();
        else
            btnOkClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Complete picks are saved before printing. If the user keeps incomplete picks, nothing is
// printed.
void PicksWindow::btnPrintClick()
{
    if (confirmLeaving())
        PrintPicks();
}

// Takes every shown row as it appears, the label's time or result included, with the checked side.
// The tie-breaker line is printed only while the points box is shown, which means the tie-breaker
// game has a row.
PicksReportData PicksWindow::reportData() const
{
    PicksReportData out;
    out.poolLine = poolTitleLine(m_ctx.dm);
    out.titleLine = m_cbWeek->currentText().trimmed() + S(" Picks Report - ") + m_cbPlayer->currentText().trimmed();
    for (const GameRow &r : m_rows) {
        if (!r.exists)
            continue;
        out.rows.append({r.label->text(), r.side.away->text(), r.side.home->text(), r.side.away->isChecked(),
                         r.side.home->isChecked()});
    }
    out.showTieBreaker = !m_edtTieBreakerPoints->isHidden();
    out.tieBreakerText = m_edtTieBreakerPoints->text();
    return out;
}

void PicksWindow::PrintPicks()
{
    PicksReport report(reportData(), applicationTitle() + S(" - Player Picks Report"));
    report.preview(m_ctx, this);
}

// One line per shown game: status padded to 25, away padded to 32, "at", home padded to 32. The
// chosen side is not marked in the text.
QStringList PicksWindow::WritePicksText() const
{
    QStringList lines;
    lines << poolTitleLine(m_ctx.dm) << m_ctx.dm.tblWeeks.text(S("WeekName")) << QString()
          << m_lblPlayerFullName->text() << QString();
    for (const GameRow &r : m_rows) {
        if (!r.exists)
            continue;
        lines << padRight(r.label->text(), 25) + padRight(r.side.away->text(), 32) + padLeft(S("at"), 6) +
                     QLatin1Char(' ') + padRight(r.side.home->text(), 32);
    }
    lines << S("*=Tie Breaker");
    return lines;
}

// A header, then one row per shown game. The Pick column holds the chosen team's id and is empty
// when no side is chosen.
QList<QStringList> PicksWindow::PicksCsvRows() const
{
    QList<QStringList> rows{{S("Date/Result"), S("Away"), S("Home"), S("Pick")}};
    for (const GameRow &r : m_rows) {
        if (!r.exists)
            continue;
        const QString picked =
            r.side.away->isChecked() ? r.awayTeam : r.side.home->isChecked() ? r.homeTeam : QString();
        rows << QStringList{r.label->text().trimmed(), r.side.away->text().trimmed(), r.side.home->text().trimmed(),
                            picked};
    }
    return rows;
}

// For the week "Week 1" the file name offered is "Week 1 Player Picks". Text, CSV and report
// output each come from their own builder above.
void PicksWindow::BitBtn1Click()
{
    ExportSpec job;
    job.dialogTitle = S("Save pick sheet");
    job.presetName = m_cbWeek->currentText() + S(" Player Picks");
    job.htmlTitle = S("Player Picks Report");
    job.lines = [this] { return WritePicksText(); };
    job.csvRows = [this] { return PicksCsvRows(); };
    job.report = [this]() -> std::unique_ptr<Report> {
        return std::make_unique<PicksReport>(reportData(), applicationTitle() + S(" - Picks Report"));
    };
    exportReport(m_ctx, this, job);
}

} // namespace gv
