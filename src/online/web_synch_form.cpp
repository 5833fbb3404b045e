/*
 * Builds a two-page dialog for the current pool's online account and runs each of its buttons
 * through runCommand, which disables the pages and Close, sets m_busy and turns a thrown
 * std::exception into one error box once the controls are back. The account edits and the
 * last-synch label are bound to dm.srcPool, so they follow whichever pool row tblPool stands on.
 * Choosing a title in cbPools moves tblPool by a scan. The Test, Update and Recover commands each
 * open a ServiceSession and pass the free functions of web_synch.h a WebSynchContext that borrows
 * it. Close, Escape and the close box settle the pool row first and stay open when that fails.
 */
#include "online/web_synch_form.h"

#include "online/service_access.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "net/pool_service.h"
#include "online/web_synch.h"
#include "ui/app_context.h"
#include "ui/form_buttons.h"
#include "ui/db_controls.h"
#include "ui/form_widgets.h"
#include "ui/guarded_application.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

// Every literal passed here is plain ASCII, which Latin-1 converts unchanged.
QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The local short date and the long time without a zone: 12/13/26 1:05:07 PM.
QString lastSynchText(const QVariant &value)
{
    const QDateTime at = value.toDateTime();
    // A null or unparsable LastSynch, such as a pool never synchronised, shows as an empty label.
    if (!at.isValid())
        return QString();
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Drops the zone letter: a long format of "h:mm:ss AP t" becomes "h:mm:ss AP ", and trimmed()
    // then removes the trailing space.
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(at.time(), timeFormat.trimmed());
}

} // namespace

WebSynchWindow::WebSynchWindow(AppContext &ctx, QWidget *parent, const QString &loginPage)
    : BusyAwareDialog(ctx, parent)
    , m_loginPage(loginPage)
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmWebSynch"));
    setWindowTitle(S("Web Synchronize"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(S("PageControl1"));

    // Page "Settings": the account of the chosen pool and the synchronisation.
    auto *tsSettings = new QWidget;
    tsSettings->setObjectName(S("tsSettings"));
    cbPools = new QComboBox(tsSettings);
    cbPools->setObjectName(S("cbPools"));

    auto *gbSignon = makeFormGroup(tsSettings, S("gbSignon"), S(" Pool Signon "));
    edtPoolAdmin_ID = new DbEdit(dm.srcPool, S("PoolAdmin_ID"), gbSignon);
    edtPoolAdmin_ID->setObjectName(S("edtPoolAdmin_ID"));
    edtPoolAdmin_ID->setMaxLengthFromField();
    edtPassword = new DbEdit(dm.srcPool, S("Password"), gbSignon);
    edtPassword->setObjectName(S("edtPassword"));
    edtPassword->setMaxLengthFromField();
    edtPassword->setEchoMode(QLineEdit::Password);
    // Typed characters show as '*'.
    edtPassword->setStyleSheet(S("QLineEdit { lineedit-password-character: 42; }"));
    auto *lblPoolAdmin = makeFormLabel(gbSignon, S("lblPoolAdmin_ID"), S("&Pool Admin ID:"));
    lblPoolAdmin->setBuddy(edtPoolAdmin_ID);
    auto *lblPassword = makeFormLabel(gbSignon, S("lblPassword"), S("&Password:"));
    lblPassword->setBuddy(edtPassword);
    lblLastSynchCaption = makeFormLabel(gbSignon, S("lblLastSynchCaption"), S("Last Synchronized:"));
    // format is the text the label shows for each LastSynch value the field gives it, so later
    // values read like the first one set below.
    lblLastSynch = new DbLabel(dm.srcPool, S("LastSynch"), gbSignon);
    lblLastSynch->setObjectName(S("lblLastSynch"));
    lblLastSynch->format = lastSynchText;
    // The first text is set here because tblPool may still be closed; a closed table gives an
    // empty text, not a read from it.
    lblLastSynch->setText(lastSynchText(dm.tblPool.isOpen() ? dm.tblPool.value(S("LastSynch")) : QVariant()));
    btnTest = makeFormButton(gbSignon, S("btnTest"), S("&Test"));
    auto *signon = new QGridLayout(gbSignon);
    signon->addWidget(lblPoolAdmin, 0, 0);
    signon->addWidget(edtPoolAdmin_ID, 0, 1);
    signon->addWidget(lblPassword, 1, 0);
    signon->addWidget(edtPassword, 1, 1);
    signon->addWidget(btnTest, 1, 2);
    signon->addWidget(lblLastSynchCaption, 2, 0);
    signon->addWidget(lblLastSynch, 2, 1, 1, 2);

    auto *gbSynch = makeFormGroup(tsSettings, S("gbSynch"), S(" Synchronization "));
    btnSynch = makeFormButton(gbSynch, S("btnSynch"), S("Update"));
    auto *synch = new QGridLayout(gbSynch);
    synch->addWidget(makeFormLabel(gbSynch, S("lblSynch"), S("Synchronize data for the selected pool:")), 0, 0);
    synch->addWidget(btnSynch, 0, 1);
    synch->addWidget(makeFormLabel(gbSynch, S("lblSynchNote"),
                                   S("Note: If you have lost your data You should not update\n"
                                     "the player picks.  Doing so will remove all of your online\n"
                                     "players and associated information.")),
                     1, 0, 1, 2);

    auto *settings = new QVBoxLayout(tsSettings);
    settings->addWidget(cbPools);
    settings->addWidget(gbSignon);
    settings->addWidget(gbSynch);
    settings->addStretch(1);
    PageControl1->addTab(tsSettings, S("Settings"));

    // Page "Recovery Tool": the service's copy back into the tables, and the
    // start of a new season.
    auto *tsRecovery = new QWidget;
    tsRecovery->setObjectName(S("tsRecovery"));
    auto *gbRecover = makeFormGroup(tsRecovery, S("gbRecover"), S(" Recover Lost Pool/Player Data "));
    btnRecover = makeFormButton(gbRecover, S("btnRecover"), S("Recover"));
    auto *lblOverwritten = makeFormLabel(gbRecover, S("lblOverwritten"), S("All local data will be overwritten!"));
    QFont bold = lblOverwritten->font();
    bold.setBold(true);
    lblOverwritten->setFont(bold);
    QPalette red = lblOverwritten->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblOverwritten->setPalette(red);
    auto *recover = new QGridLayout(gbRecover);
    recover->addWidget(makeFormLabel(gbRecover, S("lblRecover"), S("Recover lost data:")), 0, 0);
    recover->addWidget(btnRecover, 0, 1);
    recover->addWidget(makeFormLabel(gbRecover, S("lblRecoverNote"),
                                     S("This tool will retrieve player data based on the information\n"
                                       "stored on the web server.  But will not recover the pool\n"
                                       "record(s).  You will need to associated players as needed\n"
                                       "after recovery.")),
                       1, 0, 1, 2);
    recover->addWidget(lblOverwritten, 2, 0, 1, 2);

    auto *gbNewSeason = makeFormGroup(tsRecovery, S("gbNewSeason"), S(" Start New Season "));
    BitBtn2 = makeFormButton(gbNewSeason, S("BitBtn2"), S("Clear"));
    auto *season = new QGridLayout(gbNewSeason);
    season->addWidget(makeFormLabel(gbNewSeason, S("lblClear"), S("Clear All Picks:")), 0, 0);
    season->addWidget(BitBtn2, 0, 1);
    season->addWidget(makeFormLabel(gbNewSeason, S("lblClearNote"),
                                    S("Note: To start a new season - press the \"Clear\" button.")),
                      1, 0, 1, 2);
    season->addWidget(
        makeFormLabel(gbNewSeason, S("lblClearNote2"), S("Doing so will remove all existing player picks.")), 2, 0, 1,
        2);

    auto *recovery = new QVBoxLayout(tsRecovery);
    recovery->addWidget(gbRecover);
    recovery->addWidget(gbNewSeason);
    recovery->addStretch(1);
    PageControl1->addTab(tsRecovery, S("Recovery Tool"));

    btnOk = makeFormButton(this, S("btnOk"), S("C&lose"));
    btnOk->setStatusTip(S("Close current screen"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    outer->addLayout(buttons);
    // The dialog takes the size its contents need and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only when the user picks an entry, so FillPoolList filling the box in
    // showEvent does not move tblPool.
    connect(cbPools, &QComboBox::activated, this, &WebSynchWindow::cbPoolsChange);
    connect(btnTest, &QPushButton::clicked, this, &WebSynchWindow::btnTestClick);
    connect(btnSynch, &QPushButton::clicked, this, &WebSynchWindow::btnSynchClick);
    connect(btnRecover, &QPushButton::clicked, this, &WebSynchWindow::btnRecoverClick);
    connect(BitBtn2, &QPushButton::clicked, this, &WebSynchWindow::BitBtn2Click);
    connect(btnOk, &QPushButton::clicked, this, &WebSynchWindow::btnOkClick);
}

WebSynchWindow::~WebSynchWindow() = default;

void WebSynchWindow::showEvent(QShowEvent *event)
{
    BusyAwareDialog::showEvent(event);
    // Only shows started by the program recentre the window and refill the pool list; a
    // spontaneous show, such as a restore from minimised, keeps both as they were.
    if (!event->spontaneous()) {
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        FillPoolList(m_ctx.dm, cbPools);
        showLastSynch();
    }
}

void WebSynchWindow::showLastSynch()
{
    const Cursor &pool = m_ctx.dm.tblPool;
    // The last-synch line is shown only for a pool that has a Pool Admin ID, and is hidden while
    // the table is closed.
    const bool shown = pool.isOpen() && !pool.text(S("PoolAdmin_ID")).isEmpty();
    lblLastSynchCaption->setVisible(shown);
    lblLastSynch->setVisible(shown);
}

void WebSynchWindow::postPool()
{
    Cursor &pool = m_ctx.dm.tblPool;
    // Settles the current pool row before tblPool moves or the window closes; a closed table is
    // left alone, and an error from the cursor reaches runCommand.
    if (pool.isOpen())
        pool.checkBrowseMode();
}

WebSynchContext WebSynchWindow::synchContext(ServiceSession &session)
{
    // The lambdas keep a reference to session, so the context must not be used after the session
    // that built it ends; each caller keeps both inside one command.
    WebSynchContext c{m_ctx.dm, m_ctx.messages, this, [&session] { return session.binding(); }, m_loginPage,
                      m_ctx.globals.Version, {}};
    // Set after construction because the braced list leaves this last member empty.
    c.useProgress = [&session](ProgressSink *progress) { session.useProgress(progress); };
    return c;
}

void WebSynchWindow::runCommand(const std::function<void()> &command)
{
    // A second command started while one runs, for example from events handled while a progress
    // window waits, returns without doing anything.
    if (m_busy)
        return;
    m_busy = true;
    PageControl1->setEnabled(false);
    btnOk->setEnabled(false);
    QString error;
    try {
        command();
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    PageControl1->setEnabled(true);
    btnOk->setEnabled(true);
    m_busy = false;
    // The box is shown only after the controls are enabled and m_busy is cleared, so the window is
    // usable again when the user dismisses it.
    if (!error.isEmpty())
        m_ctx.messages.error(this, error);
}

void WebSynchWindow::cbPoolsChange(int index)
{
    // -1 means the box has no current entry, so there is no title to look up.
    if (index < 0)
        return;
    runCommand([&] {
        postPool();
        // Looked up by title: the first pool (by key) with the chosen title.
        const QString title = cbPools->itemText(index);
        Cursor &pool = m_ctx.dm.tblPool;
        int poolId = 0;
        bool found = false;
        // The callback returns true to go on to the next row and false to stop at the first match.
        // When no pool has the title, tblPool stays where it was but the last-synch line is still
        // refreshed.
        pool.scan([&](const Record &r, qint64) {
            if (r.text(S("PoolTitle")) != title)
                return true;
            poolId = r.integer(S("Pool_ID"));
            found = true;
            return false;
        });
        if (found)
            pool.findKey({poolId});
        showLastSynch();
    });
}

void WebSynchWindow::btnTestClick()
{
    runCommand([&] {
        ServiceSession session(m_ctx, this);
        // A session that is not ready, or a failed check, ends the command here; CheckPoolAdmin
        // has already shown why, so only success is reported here, and only then is the row
        // settled.
        if (!session.ready() || !CheckPoolAdmin(synchContext(session)))
            return;
        m_ctx.messages.information(this, S("Pool Admin Found Successfully!"));
        postPool();
    });
}

void WebSynchWindow::btnSynchClick()
{
    runCommand([&] {
        ServiceSession session(m_ctx, this);
        // SynchronizePool and RecoverFromService show their own results; their return values are
        // not needed here.
        if (session.ready())
            SynchronizePool(synchContext(session));
    });
}

void WebSynchWindow::btnRecoverClick()
{
    runCommand([&] {
        ServiceSession session(m_ctx, this);
        if (session.ready())
            RecoverFromService(synchContext(session));
    });
}

void WebSynchWindow::BitBtn2Click()
{
    runCommand([&] {
        // A local command: no call to the service.
        ClearAllPicks(WebSynchContext{m_ctx.dm, m_ctx.messages, this, {}, m_loginPage, m_ctx.globals.Version, {}});
    });
}

void WebSynchWindow::btnOkClick()
{
    // posted stays false when postPool throws or when runCommand refuses because a command runs,
    // so the window then stays open with the typed account unchanged.
    bool posted = false;
    runCommand([&] {
        postPool();
        posted = true;
    });
    if (posted)
        accept();
}

void WebSynchWindow::reject()
{
    // Escape and the close box keep the typed account as Close does.
    if (m_busy)
        return;
    bool posted = false;
    runCommand([&] {
        postPool();
        posted = true;
    });
    // Closes only after the pool row was settled without error, as btnOkClick does before
    // accept().
    if (posted)
        QDialog::reject();
}

} // namespace gv
