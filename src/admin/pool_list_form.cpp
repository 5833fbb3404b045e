/*
 * Builds the pool list: a grid over the pool data source with buttons to add, edit, delete and
 * print pools. New inserts and posts a pool with starting values, opens the editor on it, and
 * removes that pool again unless the editor closes with OK. Delete first tells the pool service,
 * when one is set up, and then removes the pool's memberships and the pool in one transaction
 * through DeletePoolRows; m_waiting keeps Escape from closing the window while that call runs. A
 * subscription to the pool source refreshes the Edit and Delete buttons after every data event.
 */
#include "admin/pool_list_form.h"

#include "admin/pool_form.h"
#include "admin/pool_report.h"
#include "data/cursor_range.h"
#include "data/data_module.h"
#include "engine/errors.h"
#include "net/pool_service.h"
#include "online/service_access.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/grid_columns.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/record_editor.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

PoolListWindow::PoolListWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    setObjectName(S("frmPoolList"));
    setWindowTitle(applicationTitle() + S(" - Pool List"));

    // Each entry gives field, heading, width and an optional text function; only the fee has one,
    // and it goes through poolFeeText so the grid and the printed report show fees alike.
    const QList<DbGrid::Column> columns = {
        {S("PoolTitle"), S("Title"), 200, {}},
        {S("PoolFee"), S("Fee"), 70, [](const Record &r) { return poolFeeText(r); }},
        {S("UseSpreads"), S("Point Spreads"), 0, {}},
        {S("SpreadTiesGoToCorrectPick"), S("Pt. Sprd. Tie Correct Pick"), 0, {}},
        {S("UseTieBreaker"), S("Tie Breakers"), 0, {}},
        {S("CombinedScore_Margin"), S("(C)ombined Score/(M)argin"), 0, {}},
        {S("ClosestWithoutGoingOver"), S("Tie Break Closest w/o going over"), 0, {}},
        {S("ScheduleType"), S("League"), 0, {}},
        {S("TimeZoneDescription"), S("Time Zone"), 0, {}},
    };
    grdPools = new DbGrid(ctx.dm.srcPool, columns, this);
    grdPools->setObjectName(S("grdPools"));
    setHint(grdPools, S("Click to select pool, double click to edit pool information"));
    // The long titles take two lines, so every column shows without
    // scrolling sideways at the list's opening width.
    UseTwoLineHeadings(grdPools);
    // Columns are sized to their contents first, so the header length is the full table width. For
    // example, a 900-pixel header, a 1-pixel frame and a 16-pixel scroll bar give 918; columns
    // totalling 600 pixels give the floor of 760.
    grdPools->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int columnsWidth = grdPools->horizontalHeader()->length() + 2 * grdPools->frameWidth() +
                             grdPools->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdPools);
    grdPools->setMinimumSize(std::max(760, columnsWidth), 240);

    btnNew = makeButton(this, "btnNew", "Ne&w", "Insert new pool");
    btnEdit = makeButton(this, "btnEdit", "&Edit", "Edit pool information");
    btnDelete = makeButton(this, "btnDelete", "&Delete", "Delete current pool");
    btnPrint = makeButton(this, "btnPrint", "&Print", "Print pool listing");
    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdPools, 1);
    layout->addLayout(buttonRow({}, {btnNew, btnEdit, btnDelete, btnPrint, btnClose}));

    connect(btnNew, &QPushButton::clicked, this, &PoolListWindow::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &PoolListWindow::btnEditClick);
    connect(grdPools, &DbGrid::rowActivated, this, &PoolListWindow::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &PoolListWindow::btnDeleteClick);
    connect(btnPrint, &QPushButton::clicked, this, &PoolListWindow::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The subscription is held in a member so it stays live exactly as long as the window; any
    // data event on the pool source refreshes the buttons.
    m_listener = Subscription(ctx.dm.srcPool, [this](DataEvent, const QString &) { updateButtons(); });
    updateButtons();
}

void PoolListWindow::showEvent(QShowEvent *event)
{
    ProgramWindow::showEvent(event);
    btnClose->setFocus();
}

// Delete needs two or more pools, since the last pool is never deleted; Edit needs at least one.
void PoolListWindow::updateButtons()
{
    const Cursor &pools = m_ctx.dm.tblPool;
    const bool open = pools.isOpen();
    btnDelete->setEnabled(open && pools.recordCount() > 1);
    btnEdit->setEnabled(open && !pools.isEmpty());
}

// The editor lives on the stack for one modal run, and its dialog result is returned.
int PoolListWindow::runEditor()
{
    PoolWindow editor(m_ctx, this);
    return m_ctx.runner.run(editor);
}

void PoolListWindow::btnNewClick()
{
    Cursor &pools = m_ctx.dm.tblPool;
    try {
        // The insert defaults run first; a new pool then starts without a fee,
        // in Eastern time, without point spreads and with the tie breaker.
        pools.insert();
        // Set after insert so that they override whatever the insert defaults gave these fields.
        pools.setField(S("PoolFee"), 0);
        pools.setField(S("TimeZone"), S("E"));
        pools.setField(S("UseSpreads"), false);
        pools.setField(S("UseTieBreaker"), true);
        pools.post();
    } catch (const std::exception &e) {
        // A failed insert or post is cancelled so the cursor does not stay in insert state behind
        // the message.
        if (pools.isEditing())
            pools.cancel();
        m_ctx.messages.error(this, errorText(e));
        return;
    }
    // Read after post, once the new row holds its key; it is used to find the row again after the
    // editor.
    const int poolId = pools.integer(S("Pool_ID"));
    // Only an accepted editor keeps the new pool; any other result deletes it.
    if (runEditor() == QDialog::Accepted)
        return;
    try {
        // The new pool is removed only if it is still the current row or a key search finds it;
        // otherwise nothing is removed.
        if (pools.integer(S("Pool_ID")) == poolId || pools.findKey({poolId}))
            pools.remove();
    } catch (const std::exception &e) {
        m_ctx.messages.error(this, errorText(e));
    }
}

void PoolListWindow::btnEditClick()
{
    // Guards the double-click path too, which is wired here regardless of the Edit button's state.
    if (m_ctx.dm.tblPool.isEmpty())
        return;
    runEditor();
}

// If either removal throws, tx is destroyed without commit; removeRange takes the lookup rows
// whose key runs from poolId to poolId, and remove deletes whatever row tblPool is on.
void DeletePoolRows(DataModule &dm, int poolId)
{
    Transaction tx(dm.db);
    removeRange(dm.tblPoolPlayersLookup, {poolId}, {poolId});
    dm.tblPool.remove();
    tx.commit();
}

void PoolListWindow::btnDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    Cursor &pools = dm.tblPool;
    // Checked again here, as well as by the button's enabled state.
    if (pools.recordCount() <= 1)
        return; // the last pool stays
    if (!confirmDelete(m_ctx.messages, this, pools, S("pool"), S("PoolTitle")))
        return;

    // The busy indicator is held until the end, and reset before each error message so the message
    // is not shown under it.
    auto busy = m_ctx.feedback.busy();
    // Key, admin id and password are read before the service call; the key also finds the row
    // again afterwards.
    const int poolId = pools.integer(S("Pool_ID"));
    const QString adminId = pools.text(S("PoolAdmin_ID"));
    const QString password = pools.text(S("Password"));
    // Nothing re-enters the window while the call waits.
    setEnabled(false);
    m_waiting = true;
    bool failed = false;
    QString failure;
    try {
        // Without a pool service set up there is no account to tell.
        if (!poolServiceAddress(m_ctx).isEmpty()) {
            ServiceSession session(m_ctx, this);
            // A session that does not become ready is turned into a failure, handled like a failed
            // call below.
            if (session.ready())
                session.binding()->DeletePool(adminId, QString::number(poolId), password);
            else
                throw UserError(S("The pool was not deleted: the pool service was not called."));
        }
    } catch (const std::exception &e) {
        failed = true;
        failure = errorText(e);
    }
    m_waiting = false;
    setEnabled(true);
    // A pool that never had an account on the service is deleted all the
    // same; any other stays whole until the service took the call.
    if (failed && !adminId.isEmpty()) {
        busy.reset();
        m_ctx.messages.error(this, failure);
        return;
    }
    try {
        // Deletes only a pool that is still current or can be found by its key.
        if (pools.integer(S("Pool_ID")) == poolId || pools.findKey({poolId}))
            DeletePoolRows(dm, poolId);
    } catch (const std::exception &e) {
        busy.reset();
        m_ctx.messages.error(this, errorText(e));
    }
    // Refreshes the buttons whether or not the delete succeeded.
    updateButtons();
}

void PoolListWindow::reject()
{
    // While the service call waits, Escape and closing the window are ignored.
    if (!m_waiting)
        QDialog::reject();
}

void PoolListWindow::btnPrintClick()
{
    // The report reads the pools when it generates, so the preview shows them as they are now.
    PoolReport report(m_ctx.dm);
    report.preview(m_ctx, this);
}

} // namespace gv
