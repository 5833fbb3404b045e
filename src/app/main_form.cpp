/*
 * Implements the main window. Every menu entry, tool button and pop-up item leads to one QAction
 * per Command. Each action starts disabled and becomes enabled only when registerWindow or
 * registerAction gives it a handler. trigger sends a command either to runWindow, which runs a
 * modal dialog and saves and restores table positions around it, or to a plain function, and then
 * rechecks the getting-started panel. The Pools submenu is rebuilt from tblPool as an exclusive
 * list of pools. Status tips are dropped while a command's window is open. The window's fixed
 * height is the bars' height plus the panel's height when the panel shows.
 */
#include "app/main_form.h"

#include "app/getting_started.h"
#include "data/captions.h"
#include "data/data_module.h"
#include "online/service_access.h"
#include "ui/app_context.h"
#include "ui/explore_web.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/player_marks.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

namespace gv {

// The captions in this file are plain ASCII, so Latin-1 conversion is enough.
static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

namespace {

// Stops hint routing to the status panel for the life of a command's window.
class HintPause {
public:
    // Clears the status panel and turns routing off; the destructor sets routing back to true, so
    // event() drops the dialog's status tips only while the pause lives.
    HintPause(bool &route, QStatusBar *bar) : m_route(route)
    {
        bar->clearMessage();
        m_route = false;
    }
    ~HintPause() { m_route = true; }
    HintPause(const HintPause &) = delete;
    HintPause &operator=(const HintPause &) = delete;

private:
    bool &m_route;
};

} // namespace

MainWindow::MainWindow(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
    , m_ctx(ctx)
{
    setObjectName(S("frmMain"));
    setWindowTitle(applicationTitle());
    loadPlayerMarks(m_ctx.globals);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    buildMenus();
    buildToolBar();
    // ImportSchedule already exists from buildMenus, so makeAction returns it unchanged.
    // SampleSeason is in no menu and is created here. Leagues is looked up directly, so buildMenus
    // must run first.
    pnlGettingStarted = new GettingStartedPanel(makeAction(Command::ImportSchedule, S("&Import a Schedule...")),
                                                m_actions.value(Command::Leagues),
                                                makeAction(Command::SampleSeason, S("Open the Sample Season")), this);
    pnlGettingStarted->hide();
    setCentralWidget(pnlGettingStarted);

    // These three get their handlers here and are enabled at once; every other command stays
    // disabled until its handler is registered elsewhere.
    registerAction(Command::Exit, [this] { close(); });
    registerAction(Command::Help, [this] { ExploreWeb(this, m_ctx.messages, helpAddress); });
    registerAction(Command::HomePage, [this] { ExploreWeb(this, m_ctx.messages, homeAddress); });

    // Sized to the tool bar, at the top left of the screen.
    ensurePolished();
    // m_barsHeight is kept so updateGettingStarted can add the panel's height to it later; the
    // width is only provisional, and showEvent may widen it.
    const QSize bar = ToolBar1->sizeHint();
    m_barsHeight = menuBar()->sizeHint().height() + bar.height() + StatusBar1->sizeHint().height();
    setFixedSize(bar.width() + 4, m_barsHeight);
    move(0, 0);
}

MainWindow::~MainWindow()
{
    clearPlayerMarks(m_ctx.globals);
}

QAction *MainWindow::makeAction(Command command, const QString &caption)
{
    // When the command already has an action, that action is returned and the caption passed in is
    // ignored.
    QAction *a = m_actions.value(command);
    if (a)
        return a; // one action per command; several menus may show it
    a = new QAction(caption, this);
    // The object name carries the command's enum value, e.g. "act3".
    a->setObjectName(S("act%1").arg(int(command)));
    a->setEnabled(false);
    // Clicks go through trigger, so the enabled check and the panel refresh apply to every route.
    connect(a, &QAction::triggered, this, [this, command] { trigger(command); });
    m_actions.insert(command, a);
    return a;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(S("MainMenu1"));

    QMenu *file = bar->addMenu(S("&File"));
    file->addAction(makeAction(Command::Picks, S("&Picks")));
    file->addAction(makeAction(Command::Players, S("P&layers")));
    // The Pools action is not put in the File menu; the submenu of the same name holds the pool
    // list that LoadPoolHeaderMenu fills.
    makeAction(Command::Pools, S("P&ools")); // the pool menu's "Edit Pools..." and the tool button
    mnuPools = file->addMenu(S("P&ools"));
    mnuPools->setObjectName(S("mnuPools"));
    file->addAction(makeAction(Command::Scores, S("&Scores")));
    file->addAction(makeAction(Command::Spreads, S("Spr&eads")));
    file->addSeparator();
    file->addAction(makeAction(Command::ClearPicks, S("Clear Picks/Start New Season")));
    QMenu *sync = file->addMenu(S("&Synchronization..."));
    sync->addAction(makeAction(Command::Synchronize, S("Settings && Synchronize...")));
    sync->addAction(makeAction(Command::UpdateSchedule, S("Update &Schedule")));
    file->addAction(makeAction(Command::EmailSettings, S("E&mail Settings...")));
    file->addSeparator();
    file->addAction(makeAction(Command::Backup, S("&Backup...")));
    file->addAction(makeAction(Command::Restore, S("Res&tore...")));
    file->addAction(makeAction(Command::Repair, S("Repair Database...")));
    file->addSeparator();
    file->addAction(makeAction(Command::Exit, S("E&xit")));

    QMenu *reports = bar->addMenu(S("&Reports"));
    reports->addAction(makeAction(Command::Statistics, S("Statistics...")));
    reports->addAction(makeAction(Command::TeamSchedule, S("&Team by Team Schedule...")));
    reports->addAction(makeAction(Command::TeamStandings, S("Team &Standings...")));
    reports->addAction(makeAction(Command::PickSheet, S("Weekly &Pick Sheet...")));
    reports->addAction(makeAction(Command::Recap, S("Weekly Recap Sheet...")));

    mnuExtras = bar->addMenu(S("&Extras"));
    mnuExtras->addAction(makeAction(Command::MaintainSchedules, S("Maintain &Schedules...")));
    mnuExtras->addAction(makeAction(Command::MaintainTeams, S("Maintain &Teams...")));
    mnuExtras->addAction(makeAction(Command::ImportSchedule, S("&Import a Schedule...")));
    mnuExtras->addAction(makeAction(Command::ImportPlayers, S("Import &Players...")));
    mnuExtras->addAction(makeAction(Command::Squares, S("Squares &Game...")));
    mnuExtras->addAction(makeAction(Command::Leagues, S("&Leagues...")));
    mnuExtras->menuAction()->setVisible(false); // shown at the first showing

    QMenu *help = bar->addMenu(S("&Help"));
    QAction *online = makeAction(Command::Help, S("Online Help"));
    // The application-wide context lets F1 work while a command's dialog has focus, not only in
    // the main window.
    online->setShortcut(QKeySequence(Qt::Key_F1));
    online->setShortcutContext(Qt::ApplicationShortcut);
    help->addAction(online);
    help->addSeparator();
    help->addAction(makeAction(Command::HomePage, S("Gridvale &Home Page")));
    help->addAction(makeAction(Command::CheckUpdates, S("Check for Program &Updates")));
    help->addSeparator();
    help->addAction(makeAction(Command::About, S("&About...")));

    // The Reports button's drop-down list: its own items, the same commands.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(S("PopupMenu1"));
    // Items are separate actions, so their captions can differ from the menu's; they mirror the
    // command's enabled state and fire through trigger.
    auto popupItem = [this](const QString &caption, Command command) {
        QAction *item = PopupMenu1->addAction(caption);
        QAction *cmd = m_actions.value(command);
        item->setEnabled(cmd->isEnabled());
        connect(cmd, &QAction::enabledChanged, item, &QAction::setEnabled);
        connect(item, &QAction::triggered, this, [this, command] { trigger(command); });
    };
    popupItem(S("Weekly Pick Sheet..."), Command::PickSheet);
    popupItem(S("Weekly Recap Sheet..."), Command::Recap);
    popupItem(S("Statistics..."), Command::Statistics);
}

QToolButton *MainWindow::makeButton(const QString &name, const QString &caption, const QString &status,
                                  Command command)
{
    // When the command has no action yet, the button stays enabled but nothing is connected to its
    // click.
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setStatusTip(status); // shown in the status panel; no tool tip
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    QAction *cmd = m_actions.value(command);
    if (cmd) {
        b->setEnabled(cmd->isEnabled());
        connect(cmd, &QAction::enabledChanged, b, &QWidget::setEnabled);
        connect(b, &QToolButton::clicked, this, [this, command] { trigger(command); });
    }
    return b;
}

void MainWindow::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(S("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // Each button's Alt letter is its own: the menu bar takes F, R, E and H.
    makeButton(S("ToolButton1"), S("P&ools"), S("Click to add/edit pool info"), Command::Pools);
    makeButton(S("ToolButton2"), S("Pl&ayers"), S("Click to add/edit player info"), Command::Players);
    makeButton(S("ToolButton3"), S("Sprea&d"), S("Click to maintain point spread info"), Command::Spreads);
    makeButton(S("ToolButton4"), S("&Picks"), S("Click to add/edit players picks"), Command::Picks);
    makeButton(S("ToolButton5"), S("&Scores"), S("Click to enter/edit final scores"), Command::Scores);
    // Built as a Statistics button, then cut loose from that action: it stays enabled and only
    // opens PopupMenu1, which buildMenus must already have made.
    QToolButton *reports = makeButton(S("ToolButton7"), S("Repor&ts"), S("Click to show report options"),
                                      Command::Statistics);
    disconnect(reports, &QToolButton::clicked, nullptr, nullptr);
    disconnect(m_actions.value(Command::Statistics), &QAction::enabledChanged, reports, nullptr);
    reports->setEnabled(true);
    reports->setMenu(PopupMenu1);
    reports->setPopupMode(QToolButton::InstantPopup);
    makeButton(S("ToolButton8"), S("He&lp"), S("Application help"), Command::Help);
    // Kept so that showEvent can measure the button's right edge once the layout is done.
    m_exitButton = makeButton(S("ToolButton9"), S("     E&xit     "), S("Exit Gridvale"), Command::Exit);
}

void MainWindow::registerWindow(Command command, WindowFactory factory)
{
    // A command registered both ways is run as a window, since trigger checks m_windows first.
    m_windows.insert(command, std::move(factory));
    if (QAction *a = m_actions.value(command))
        a->setEnabled(true);
}

void MainWindow::registerAction(Command command, std::function<void()> action)
{
    m_work.insert(command, std::move(action));
    if (QAction *a = m_actions.value(command))
        a->setEnabled(true);
}

bool MainWindow::isEnabled(Command command) const
{
    const QAction *a = m_actions.value(command);
    return a && a->isEnabled();
}

void MainWindow::trigger(Command command)
{
    // A disabled command does nothing, even when it comes from a pop-up item or a button.
    if (!isEnabled(command))
        return;
    if (m_windows.contains(command))
        runWindow(command);
    else if (m_work.contains(command))
        m_work.value(command)();
    // Any command may have created or removed the league, so the panel is rechecked after each
    // one.
    updateGettingStarted();
}

void MainWindow::updateGettingStarted()
{
    const bool show = NeedsGettingStarted(m_ctx);
    // Nothing changes when the visibility already matches. Otherwise, with bars 80 high and a
    // panel hint of 60, the height becomes 140 when shown and 80 when hidden.
    if (show == !pnlGettingStarted->isHidden())
        return;
    pnlGettingStarted->setVisible(show);
    setFixedHeight(m_barsHeight + (show ? pnlGettingStarted->sizeHint().height() : 0));
}

// The common routine of a command that opens a window.
void MainWindow::runWindow(Command command)
{
    DataModule &dm = m_ctx.dm;
    // The pause spans the whole routine, the repositioning after the dialog included.
    HintPause pause(m_routeHints, StatusBar1);

    // Positions are saved before the dialog: a week bookmark for Players, the schedule type and
    // week key for Synchronize and Schedules, and the pool and week every time for the team
    // windows.
    qint64 weekMark = 0;
    QString rememberedType;
    int rememberedWeek = 0;
    const int rememberedPool = dm.currentPoolId();
    const int poolWeek = dm.currentWeek();
    switch (command) {
    case Command::Players:
        weekMark = dm.tblWeeks.bookmark();
        break;
    case Command::Synchronize:
    case Command::MaintainSchedules:
        rememberedType = dm.tblWeeks.text(S("ScheduleType"));
        rememberedWeek = dm.tblWeeks.integer(S("Week"));
        break;
    default:
        break;
    }

    {
        // The window exists only in this block and is destroyed when the runner returns, before
        // the tables are repositioned.
        std::unique_ptr<QDialog> window = m_windows.value(command)(m_ctx, this);
        m_ctx.runner.run(*window);
    }

    bool caption = true;
    switch (command) {
    case Command::Pools:
        // Pools may have been added, renamed or deleted, so the submenu is rebuilt; the caption is
        // refreshed there too.
        LoadPoolHeaderMenu();
        break;
    case Command::Players:
        LoadPoolHeaderMenu();
        try {
            // When the bookmark fails, the exception is swallowed and the weeks table stays where
            // the dialog left it.
            dm.tblWeeks.gotoBookmark(weekMark);
        } catch (const std::exception &) {
            // the week may have been deleted meanwhile
        }
        dm.tblPlayers.setFiltered(false);
        break;
    case Command::Synchronize:
        // The range is cancelled first, so the key search covers all weeks and not only a filtered
        // part.
        dm.tblWeeks.cancelRange();
        dm.tblWeeks.findKey({rememberedType, rememberedWeek});
        if (afterSynchronize)
            afterSynchronize();
        caption = false;
        break;
    case Command::MaintainSchedules:
        dm.tblWeeks.findKey({rememberedType, rememberedWeek});
        break;
    case Command::TeamSchedule:
    case Command::MaintainTeams:
        // The team windows browse any league; the pool's league and week come back.
        dm.restorePosition(rememberedPool, poolWeek);
        caption = false;
        break;
    case Command::EmailSettings:
        caption = false;
        break;
    default:
        break;
    }
    if (caption)
        updateCaption();
}

void MainWindow::updateCaption()
{
    setWindowTitle(PoolWeekCaption(m_ctx.dm));
}

// Rebuilds the submenu from nothing: a fresh exclusive group, the Edit Pools item that follows the
// Pools action, then one checkable item per pool.
void MainWindow::LoadPoolHeaderMenu()
{
    DataModule &dm = m_ctx.dm;
    mnuPools->clear();
    delete m_poolGroup;
    m_poolGroup = new QActionGroup(this);
    m_poolGroup->setExclusive(true);
    QAction *edit = mnuPools->addAction(S("Edit Pools..."));
    edit->setObjectName(S("mnuEditPools"));
    QAction *pools = m_actions.value(Command::Pools);
    edit->setEnabled(pools->isEnabled());
    connect(pools, &QAction::enabledChanged, edit, &QAction::setEnabled);
    connect(edit, &QAction::triggered, this, [this] { trigger(Command::Pools); });
    mnuPools->addSeparator();

    if (dm.tblPool.isOpen()) {
        const QString remembered = dm.tblPool.text(S("PoolTitle"));
        // Bound controls are kept quiet while the cursor walks the rows, and the bookmark puts the
        // cursor back on the current pool afterwards.
        DisabledSource quiet(dm.srcPool);
        const qint64 mark = dm.tblPool.bookmark();
        for (dm.tblPool.first(); !dm.tblPool.eof(); dm.tblPool.next()) {
            const QString title = dm.tblPool.text(S("PoolTitle"));
            // Ampersands are doubled so that a title like "A&B" shows as written instead of making
            // B a mnemonic.
            QAction *item = mnuPools->addAction(QString(title).replace(QLatin1Char('&'), S("&&")));
            item->setCheckable(true);
            item->setData(dm.tblPool.integer(S("Pool_ID")));
            m_poolGroup->addAction(item);
            // Matching is by title; since the group is exclusive, the last pool with the current
            // title stays checked.
            if (title == remembered)
                item->setChecked(true);
            connect(item, &QAction::triggered, this, [this, item] { choosePool(item); });
        }
        dm.tblPool.gotoBookmark(mark);
    }
    updateCaption();
}

void MainWindow::choosePool(QAction *item)
{
    item->setChecked(true);
    // Moves the pool cursor by the Pool_ID kept in the item's data; the caption then names the new
    // pool.
    m_ctx.dm.tblPool.findKey({item->data().toInt()});
    updateCaption();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The work below runs only at the first showing, when the buttons have their final geometry.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const QSize bar = ToolBar1->sizeHint();
    // With the Exit button's right edge at 399, right is 400 and the width becomes at least 404.
    const int right = m_exitButton ? m_exitButton->geometry().right() + 1 : bar.width();
    setFixedWidth(std::max(width(), right + 4));
    mnuExtras->menuAction()->setVisible(true);
    LoadPoolHeaderMenu();
    updateGettingStarted();
}

bool MainWindow::event(QEvent *event)
{
    // While a pause is active, status tips are consumed here and never reach the status bar.
    if (event->type() == QEvent::StatusTip && !m_routeHints)
        return true;
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing is refused while a service session runs, and the user is told how to end it.
    if (ServiceSession::running()) {
        // Its calls and their data are not left half-way.
        event->ignore();
        m_ctx.messages.information(this, S("Gridvale cannot close while it works with the pool service. Wait until "
                                           "it has finished, or press Cancel in its progress window."));
        return;
    }
    QMainWindow::closeEvent(event);
    // An accepted close also ends the application's main loop, even when other top-level windows
    // are still open.
    if (event->isAccepted())
        QApplication::quit();
}

} // namespace gv
