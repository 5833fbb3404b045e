/*
 * Shows the player list: a grid bound to srcPlayers, a pool filter, and buttons to create, edit,
 * delete and print players. Filtering ranges tblPoolPlayers to the chosen pool, makes that pool
 * the current tblPool row, and toggles the players filter. PoolIDs runs in parallel with the
 * combo's entries. firstShown fills the combo and applies the remembered pool once the window
 * first appears. A subscription on srcPlayers keeps the Delete button in step with the data, and
 * DeletePlayerRows removes a player with its dependent rows in one transaction.
 */
#include "admin/player_list_form.h"

#include "admin/player_form.h"
#include "admin/player_report.h"
#include "data/cursor_range.h"
#include "data/data_module.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/form_widgets.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/record_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Grids show that a password is set, never the password itself.
static QString maskedPassword(const Record &r)
{
    // The mask is always eight asterisks, so the grid does not reveal the password's length
    // either.
    return r.text(S("password")).isEmpty() ? QString() : QString(8, QLatin1Char('*'));
}

PlayerListWindow::PlayerListWindow(AppContext &ctx, QWidget *parent, const QString &helpAddress)
    : ProgramWindow(ctx, parent), m_helpAddress(helpAddress)
{
    setObjectName(S("frmPlayerList"));
    setWindowTitle(applicationTitle() + S(" - Player List"));

    lblNote = makeFormLabel(this, S("lblNote"), S("Note: Inactive players shown in "));
    lblRed = makeFormLabel(this, S("lblRed"), S("red"));
    QPalette red = lblRed->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblRed->setPalette(red);
    cbPools = new QComboBox(this);
    cbPools->setObjectName(S("cbPools"));
    cbPools->setMinimumContentsLength(30);
    auto *filterLabel = new QLabel(S("Filter by Pool:"), this);
    filterLabel->setBuddy(cbPools);

    const QList<DbGrid::Column> columns = {
        {S("Alias"), S("Alias"), 120, {}},
        {S("password"), S("Password"), 80, maskedPassword},
        {S("FullName"), S("Name"), 200, {}},
        {S("Phone"), S("Phone"), 110, {}},
        {S("Fax"), S("Fax"), 110, {}},
        {S("Email"), S("Email"), 200, {}},
    };
    grdPlayers = new DbGrid(ctx.dm.srcPlayers, columns, this);
    grdPlayers->setObjectName(S("grdPlayers"));
    // Inactive players are painted red; the default-constructed QColor is returned for every other
    // row.
    grdPlayers->rowColor = [](const Record &r) { return r.boolean(S("Inactive")) ? QColor(Qt::red) : QColor(); };
    grdPlayers->reload();
    setHint(grdPlayers, S("Click to select player, double click to edit player information"));
    grdPlayers->horizontalHeader()->setStretchLastSection(true);
    grdPlayers->setMinimumSize(840, 300);

    btnNew = makeButton(this, "btnNew", "&New", "Insert new player");
    btnEdit = makeButton(this, "btnEdit", "&Edit", "Edit player information");
    btnDelete = makeButton(this, "btnDelete", "&Delete", "Delete current player");
    btnPrint = makeButton(this, "btnPrint", "&Print", "Print player listing");
    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(lblNote);
    top->addWidget(lblRed);
    top->addStretch();
    top->addWidget(filterLabel);
    top->addSpacing(6);
    top->addWidget(cbPools);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdPlayers, 1);
    layout->addLayout(buttonRow({}, {btnNew, btnEdit, btnDelete, btnPrint, btnClose}));

    // Only user activation triggers a change. fillPools sets the index with signals blocked, and
    // firstShown calls cbPoolsChange itself.
    connect(cbPools, &QComboBox::activated, this, &PlayerListWindow::cbPoolsChange);
    connect(btnNew, &QPushButton::clicked, this, &PlayerListWindow::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &PlayerListWindow::btnEditClick);
    connect(grdPlayers, &DbGrid::rowActivated, this, &PlayerListWindow::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &PlayerListWindow::btnDeleteClick);
    connect(btnPrint, &QPushButton::clicked, this, &PlayerListWindow::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Any srcPlayers event re-evaluates whether Delete is available.
    m_listener = Subscription(ctx.dm.srcPlayers, [this](DataEvent, const QString &) { updateButtons(); });
    updateButtons();
}

void PlayerListWindow::showEvent(QShowEvent *event)
{
    ProgramWindow::showEvent(event);
    btnClose->setFocus();
}

void PlayerListWindow::firstShown()
{
    DataModule &dm = m_ctx.dm;
    // The list starts from the program's current pool, which is also made the current tblPool row
    // before the filter is applied.
    m_poolId = dm.currentPoolId();
    fillPools();
    if (dm.tblPool.isOpen() && m_poolId != 0)
        dm.tblPool.findKey({m_poolId});
    cbPoolsChange(cbPools->currentIndex());
}

void PlayerListWindow::fillPools()
{
    // Entry 0 is always "- All Pools -" with id "0", so each combo index matches the same index in
    // PoolIDs.
    const QSignalBlocker quiet(cbPools);
    cbPools->clear();
    PoolIDs.clear();
    cbPools->addItem(S("- All Pools -"));
    PoolIDs << S("0");
    int current = 0;
    if (m_ctx.dm.tblPool.isOpen())
        m_ctx.dm.tblPool.scan([&](const Record &pool, qint64) {
            const int id = pool.integer(S("Pool_ID"));
            // Only the first match is taken. When the remembered pool is absent or 0, "- All Pools
            // -" stays selected.
            if (id == m_poolId && current == 0)
                current = int(PoolIDs.size());
            cbPools->addItem(pool.text(S("PoolTitle")));
            PoolIDs << QString::number(id);
            return true;
        });
    cbPools->setCurrentIndex(current);
}

int PlayerListWindow::chosenPoolId() const
{
    // With an empty combo the index is -1; value() then returns an empty string, which converts to
    // 0 and is read as all pools.
    return PoolIDs.value(cbPools->currentIndex()).toInt();
}

void PlayerListWindow::cbPoolsChange(int index)
{
    DataModule &dm = m_ctx.dm;
    if (!dm.tblPlayers.isOpen())
        return;
    const int poolId = PoolIDs.value(index).toInt();
    // "- All Pools -" cancels the membership range and the filter but keeps m_poolId. The
    // remembered pool is restored as the current tblPool row, so the program's current pool is
    // unchanged.
    if (poolId == 0) {
        dm.tblPoolPlayers.cancelRange();
        if (m_poolId != 0)
            dm.tblPool.findKey({m_poolId});
        dm.tblPlayers.setFiltered(false);
    } else {
        dm.tblPoolPlayers.setRange({poolId}, {poolId});
        dm.tblPool.findKey({poolId});
        // The filter reads the current pool: switch it off and on so the view
        // is read again for the pool just chosen.
        dm.tblPlayers.setFiltered(false);
        dm.tblPlayers.setFiltered(true);
        m_poolId = poolId;
    }
    // The Alias order is set again after every filter change.
    dm.tblPlayers.setOrder(S("Alias"));
    updateButtons();
}

void PlayerListWindow::updateButtons()
{
    const Cursor &players = m_ctx.dm.tblPlayers;
    // Only Delete depends on the data; Edit checks the row itself in btnEditClick.
    btnDelete->setEnabled(players.isOpen() && !players.isEmpty());
}

void PlayerListWindow::runEditor()
{
    PlayerWindow editor(m_ctx, this, m_helpAddress);
    m_ctx.runner.run(editor);
    updateButtons();
}

void PlayerListWindow::btnNewClick()
{
    // The editor works on the current row, so the new row is inserted before it opens.
    m_ctx.dm.tblPlayers.insert();
    runEditor();
}

void PlayerListWindow::btnEditClick()
{
    const Cursor &players = m_ctx.dm.tblPlayers;
    // Nothing happens on an empty table or a row without an Alias.
    if (players.isEmpty() || players.text(S("Alias")).isEmpty())
        return;
    runEditor();
}

void DeletePlayerRows(DataModule &dm, const QString &scheduleType)
{
    Cursor &players = dm.tblPlayers;
    // The id is read before anything is removed, while the player is still the current row.
    const int playerId = players.integer(S("Player_ID"));
    Transaction tx(dm.db);

    // Its picks of this schedule type; those of other schedule types stay.
    removeRange(dm.tblPicks, {scheduleType, playerId, 0}, {scheduleType, playerId, 99});

    // Its memberships in every pool, through the view ordered by player.
    Cursor &members = dm.tblPoolPlayersLookup;
    members.setOrder(S("Player_ID"));
    members.setRange({playerId}, {playerId});
    // Rows are removed from the front of the range until it is empty. On failure the usual
    // Pool_ID;Player_ID order is put back before rethrowing.
    try {
        while (!members.isEmpty())
            members.remove();
    } catch (...) {
        members.setOrder(S("Pool_ID;Player_ID"));
        throw;
    }
    members.setOrder(S("Pool_ID;Player_ID"));

    // The player row goes last, after its picks and memberships.
    players.remove();
    tx.commit();
}

void PlayerListWindow::btnDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    if (!confirmDelete(m_ctx.messages, this, dm.tblPlayers, S("player"), S("Alias")))
        return;
    // The busy indicator is reset before the error box, so it is not left on while the message is
    // shown.
    auto busy = m_ctx.feedback.busy();
    try {
        DeletePlayerRows(dm, dm.currentScheduleType());
    } catch (const std::exception &e) {
        busy.reset();
        m_ctx.messages.error(this, errorText(e));
    }
    updateButtons();
}

void PlayerListWindow::btnPrintClick()
{
    // The report covers the pool chosen in the filter, or every player under 0.
    PlayerReport report(m_ctx.dm, m_ctx.globals, chosenPoolId());
    report.preview(m_ctx, this);
}

} // namespace gv
