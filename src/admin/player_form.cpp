/*
 * Edits the current player row through a RecordEditor bound to the players source, beside a check
 * list of every pool marking the player's memberships. Ticking or clearing a box adds or removes a
 * membership row at once, through the pool-players lookup cursor. On first showing, the players
 * table is unfiltered; done() restores the filter and drops any unsaved edit. Saving checks the
 * alias and the phone numbers, then posts inside a transaction. That transaction commits only if
 * the player ends up a member of the current pool; otherwise the typed values are put back into a
 * fresh edit. A subscription on the players source keeps the list's contents and its enabled state
 * current.
 */
#include "admin/player_form.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "engine/record.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/explore_web.h"
#include "ui/form_widgets.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}


// The editor saves through SavePlayer, so Save, Close and the Prior/Next moves all pass the same
// checks before a row is posted.
PlayerWindow::PlayerWindow(AppContext &ctx, QWidget *parent, const QString &helpAddress)
    : ProgramWindow(ctx, parent),
      m_editor(new RecordEditor(*this, ctx.dm.srcPlayers, [this] { return SavePlayer(); })),
      m_helpAddress(helpAddress)
{
    setObjectName(S("frmPlayers"));
    setWindowTitle(applicationTitle() + S(" - Player Maintenance"));
    DataSource &players = ctx.dm.srcPlayers;

    gbPlayerInfo = makeFormGroup(this, S("gbPlayerInfo"), S(" Player Information "));
    // Each edit takes its maximum length from its field, so typing cannot exceed what the column
    // holds.
    auto makeEdit = [&](const char *name, const char *field) {
        auto *e = new DbEdit(players, S(field), gbPlayerInfo);
        e->setObjectName(S(name));
        e->setMaxLengthFromField();
        return e;
    };
    edtAlias = makeEdit("edtAlias", "Alias");
    edtFirstName = makeEdit("edtFirstName", "FirstName");
    edtLastName = makeEdit("edtLastName", "LastName");
    edtPhone = new DbPhoneEdit(players, S("Phone"), gbPlayerInfo);
    edtPhone->setObjectName(S("edtPhone"));
    edtFax = new DbPhoneEdit(players, S("Fax"), gbPlayerInfo);
    edtFax->setObjectName(S("edtFax"));
    edtEmail = makeEdit("edtEmail", "Email");
    edtPassword = makeEdit("edtPassword", "password");
    edtPassword->setEchoMode(QLineEdit::Password);
    // Hidden characters show as '*'.
    edtPassword->setStyleSheet(S("QLineEdit { lineedit-password-character: 42; }"));
    chkShowPassword = makeFormCheck(gbPlayerInfo, S("chkShowPassword"), S("Sh&ow"));
    setHint(chkShowPassword, S("Show the password while typing it"));
    chkInactive = new DbCheckBox(QString(), players, S("Inactive"), gbPlayerInfo);
    chkInactive->setObjectName(S("chkInactive"));
    chklbPools = new QListWidget(gbPlayerInfo);
    chklbPools->setObjectName(S("chklbPools"));

    auto *form = new QFormLayout;
    // The label's buddy is always the field widget, even when the row is a layout, so the mnemonic
    // focuses the edit rather than its row.
    auto addRow = [&](const char *caption, QWidget *field, QLayout *row = nullptr) {
        auto *label = new QLabel(S(caption), gbPlayerInfo);
        label->setBuddy(field);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, field);
    };
    addRow("&Alias:", edtAlias);
    addRow("&First Name:", edtFirstName);
    addRow("Las&t Name:", edtLastName);
    addRow("P&hone:", edtPhone);
    addRow("Fa&x:", edtFax);
    addRow("&Email:", edtEmail);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edtPassword, 1);
    passwordRow->addWidget(chkShowPassword);
    addRow("&Password:", edtPassword, passwordRow);
    addRow("&Inactive:", chkInactive);

    auto *poolsColumn = new QVBoxLayout;
    auto *poolsLabel = new QLabel(S("A&vailable Pools:"), gbPlayerInfo);
    poolsLabel->setBuddy(chklbPools);
    poolsColumn->addWidget(poolsLabel);
    poolsColumn->addWidget(chklbPools, 1);

    // The fields take three fifths of the width and the pool list two fifths.
    auto *info = new QHBoxLayout(gbPlayerInfo);
    info->addLayout(form, 3);
    info->addLayout(poolsColumn, 2);

    btnNew = makeButton(this, "btnNew", "Ne&w", "Insert new player");
    btnPrior = makeButton(this, "btnPrior", "&Prior", "Scroll to prior player");
    btnNext = makeButton(this, "btnNext", "&Next", "Scroll to next player");
    btnSave = makeButton(this, "btnSave", "&Save", "Commit current edits");
    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");
    btnCancel = makeButton(this, "btnCancel", "&Cancel", "Cancel current edits");
    btnHelp = makeButton(this, "btnHelp", "Help", "Help on player maintenance");
    btnHelp->setEnabled(!m_helpAddress.isEmpty());
    btnClose->setDefault(true); // Enter saves and closes, as Close does

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbPlayerInfo, 1);
    layout->addLayout(buttonRow({btnNew, btnPrior, btnNext, btnSave, btnClose, btnCancel}, {btnHelp}));
    setMinimumWidth(620);

    connect(chkShowPassword, &QCheckBox::toggled, this, [this](bool on) {
        edtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    // itemChanged also fires when the code itself sets a check state. LoadPoolList and the revert
    // in chklbPoolsClickCheck block signals, so only the user's clicks reach the handler.
    connect(chklbPools, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { chklbPoolsClickCheck(chklbPools->row(item)); });
    connect(btnNew, &QPushButton::clicked, this, &PlayerWindow::btnNewClick);
    connect(btnSave, &QPushButton::clicked, this, &PlayerWindow::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, m_editor, &RecordEditor::cancelEdit);
    connect(btnHelp, &QPushButton::clicked, this, &PlayerWindow::btnHelpClick);
    m_editor->connectMoves(btnPrior, btnNext, btnClose);
    m_editor->enableWhileEditing({btnCancel, btnSave});
    m_editor->useEscapeToCancel();
    // Every players event refreshes the list's enabled state. Every event except a state change
    // also reloads the check marks: moving to another player reloads them, while merely starting
    // an edit does not.
    m_listener = Subscription(players, [this](DataEvent event, const QString &) {
        updatePoolList();
        if (event != DataEvent::StateChange)
            LoadPoolList();
    });
    LoadPoolList();
    updatePoolList();
}

void PlayerWindow::showEvent(QShowEvent *event)
{
    ProgramWindow::showEvent(event);
    edtAlias->setFocus();
}

// The filter state is recorded here so that done() can put it back.
void PlayerWindow::firstShown()
{
    Cursor &players = m_ctx.dm.tblPlayers;
    m_wasFiltered = players.isFiltered();
    // Switching the filter would post a new row still empty: start it again
    // on the unfiltered view instead.
    if (players.state() == CursorState::Insert) {
        players.cancel();
        players.setFiltered(false);
        players.insert();
    } else {
        players.setFiltered(false);
    }
    LoadPoolList();
    updatePoolList();
}

bool PlayerWindow::event(QEvent *event)
{
    // The base class handles the event first; focus returns to the alias on each reactivation.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        edtAlias->setFocus();
    return handled;
}

void PlayerWindow::done(int result)
{
    // Cancelling first drops an unsaved row rather than letting the filter change post it.
    m_editor->cancelEdit();
    Cursor &players = m_ctx.dm.tblPlayers;
    if (players.isOpen() && shown())
        players.setFiltered(m_wasFiltered);
    QDialog::done(result);
}

void PlayerWindow::updatePoolList()
{
    const Cursor &players = m_ctx.dm.tblPlayers;
    // The list is disabled while inserting, because an unposted player has no Player_ID to attach
    // memberships to.
    chklbPools->setEnabled(players.isOpen() && players.state() != CursorState::Insert);
}

bool PlayerWindow::SavePlayer()
{
    Cursor &players = m_ctx.dm.tblPlayers;
    // Answers true when there is nothing to save, so btnNewClick and the editor's moves go ahead.
    if (!players.isOpen() || !players.isEditing())
        return true;
    if (edtAlias->text().trimmed().isEmpty()) {
        m_ctx.messages.error(this, S("Error: Alias is required!"));
        edtAlias->setFocus();
        return false;
    }
    // Half a number is refused rather than kept.
    for (const auto &[box, name] : {std::pair{edtPhone, S("Phone")}, std::pair{edtFax, S("Fax")}}) {
        if (!DbPhoneEdit::isWhole(players.text(name))) {
            m_ctx.messages.error(this, S("Error: %1 must be a 7-digit local number or a 10-digit number with its "
                                         "area code!")
                                           .arg(name));
            box->setFocus();
            return false;
        }
    }
    DataModule &dm = m_ctx.dm;
    // The typed values, the state and the row are captured before posting, because a rollback
    // would leave the cursor without the user's input.
    const Record typed = players.record();
    const bool inserting = players.state() == CursorState::Insert;
    const qint64 row = inserting ? -1 : players.bookmark();
    // The player and the membership the after-post rule gives him are one
    // save: a crash or a refused membership leaves neither.
    bool saved = false;
    {
        // The transaction is committed only in the member branch; the early return after a refused
        // post also leaves it uncommitted.
        Transaction tx(dm.db);
        try {
            players.post();
        } catch (const std::exception &) {
            // Any refused post is reported as the duplicate it almost always is.
            m_ctx.messages.error(this, S("Error: Alias \"") + edtAlias->text() +
                                           S("\" is already being used by another player!"));
            edtAlias->setFocus();
            return false;
        }
        const int playerId = players.integer(S("Player_ID"));
        // With no pool open, or no pools at all, there is nothing to join and the save counts as
        // complete. Otherwise the lookup must hold the pair (current pool, player).
        const bool member = !dm.tblPool.isOpen() || dm.tblPool.isEmpty() ||
                            dm.tblPoolPlayersLookup.findKey({dm.currentPoolId(), playerId});
        if (member) {
            tx.commit();
            saved = true;
        }
    }
    if (!saved) {
        // Rolled back: the rows are as before the save; the typed values wait
        // in the editor.
        if (!inserting)
            players.gotoBookmark(row);
        if (inserting)
            players.insert();
        else
            players.edit();
        // Only the first storedCount fields are copied back. On an insert, the auto-increment
        // field is skipped, so the new row receives its own number.
        const FieldLayout &layout = typed.layout();
        for (int i = 0; i < layout.storedCount; ++i) {
            if (!(inserting && layout.fields[i].type == ColType::AutoInc))
                players.setField(layout.fields[i].name, typed.value(i));
        }
        m_ctx.messages.error(this, S("Error: Player \"") + edtAlias->text() +
                                       S("\" could not be made a member of pool \"") +
                                       dm.tblPool.text(S("PoolTitle")) + S("\"; nothing was saved."));
        edtAlias->setFocus();
        return false;
    }
    // The after-post rule has made the player a member of the current pool.
    LoadPoolList();
    return true;
}

void PlayerWindow::LoadPoolList()
{
    DataModule &dm = m_ctx.dm;
    // Signals are blocked so that setting the check marks creates or removes no memberships.
    // PoolIDs runs parallel to the list rows: row i holds pool i's id as text.
    const QSignalBlocker quiet(chklbPools);
    chklbPools->clear();
    PoolIDs.clear();
    if (!dm.tblPool.isOpen() || !dm.tblPlayers.isOpen())
        return;
    // A row being inserted uses id 0, so every pool shows unchecked.
    const int playerId = dm.tblPlayers.state() == CursorState::Insert ? 0 : dm.tblPlayers.integer(S("Player_ID"));
    Cursor &members = dm.tblPoolPlayersLookup;
    // The pools are read without moving the current pool.
    dm.tblPool.scan([&](const Record &pool, qint64) {
        const int poolId = pool.integer(S("Pool_ID"));
        auto *item = new QListWidgetItem(pool.text(S("PoolTitle")), chklbPools);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool member = playerId > 0 && members.isOpen() && members.findKey({poolId, playerId});
        item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
        PoolIDs << QString::number(poolId);
        return true;
    });
}

void PlayerWindow::chklbPoolsClickCheck(int index)
{
    DataModule &dm = m_ctx.dm;
    QListWidgetItem *item = chklbPools->item(index);
    const int playerId = dm.tblPlayers.integer(S("Player_ID"));
    // Clicks on rows outside PoolIDs, or for a player without a saved id, change nothing.
    if (!item || index >= PoolIDs.size() || playerId <= 0 || dm.tblPlayers.state() == CursorState::Insert)
        return;
    const int poolId = PoolIDs[index].toInt();
    Cursor &members = dm.tblPoolPlayersLookup;
    // When a box is ticked, a membership is added unless one already exists. If the post fails,
    // the pending insert is cancelled and nothing is reported.
    if (item->checkState() == Qt::Checked) {
        if (members.findKey({poolId, playerId}))
            return;
        try {
            members.insert();
            members.setField(S("Pool_ID"), poolId);
            members.setField(S("Player_ID"), playerId);
            members.post();
        } catch (const std::exception &) {
            if (members.isEditing())
                members.cancel();
        }
        return;
    }
    // Clearing a box removes the membership only after the user confirms; any error from the
    // removal is swallowed. If the user declines, the tick is restored with signals blocked, so
    // this handler does not run again.
    if (m_ctx.messages.destructiveQuestion(
            this, S("Removing association will remove all prior player information from selected pool, Continue?"))) {
        try {
            if (members.findKey({poolId, playerId}))
                members.remove();
        } catch (const std::exception &) {
        }
    } else {
        const QSignalBlocker quiet(chklbPools);
        item->setCheckState(Qt::Checked);
    }
}

void PlayerWindow::btnSaveClick()
{
    SavePlayer();
}

void PlayerWindow::btnNewClick()
{
    // The current edits must save first; the new row is then started on the unfiltered view.
    if (!SavePlayer())
        return;
    Cursor &players = m_ctx.dm.tblPlayers;
    players.setFiltered(false);
    players.insert();
    edtAlias->setFocus();
}

QString PlayerWindow::playerHelpAddress() const
{
    QUrl url(m_helpAddress);
    // An address without a scheme is treated as a local file, and the player section is chosen by
    // the Player_Edit fragment.
    if (url.scheme().isEmpty())
        url = QUrl::fromLocalFile(m_helpAddress);
    url.setFragment(S("Player_Edit"));
    return url.toString();
}

void PlayerWindow::btnHelpClick()
{
    // The help opens only when an address was given, matching the button's enabled state.
    if (!m_helpAddress.isEmpty())
        ExploreWeb(this, m_ctx.messages, playerHelpAddress());
}

} // namespace gv
