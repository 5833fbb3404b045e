/*
 * Builds the start panel whose buttons stand in for main-window actions, tells whether that panel
 * is needed, and builds the sample season and then relaunches the program in it. The buttons hold
 * no logic of their own: each follows its action's enabled state and fires the action, so the main
 * window's handler does the work. OpenSampleSeason asks for a folder, refuses one that already has
 * a data subfolder, seeds the season, reports, and only then calls startIn. StartProgramIn is what
 * such a startIn can use to run a detached copy in the new folder.
 */
#include "app/getting_started.h"

#include "data/data_module.h"
#include "engine/errors.h"
#include "seed_run.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/form_buttons.h"
#include "ui/form_widgets.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

// The captions here hold non-ASCII characters such as the ellipsis, so they are read as UTF-8.
static QString S(const char *s)
{
    return QString::fromUtf8(s);
}

GettingStartedPanel::GettingStartedPanel(QAction *importSchedule, QAction *createLeague, QAction *openSample,
                                         QWidget *parent)
    : QFrame(parent)
{
    setObjectName(S("pnlGettingStarted"));
    setFrameShape(QFrame::StyledPanel);
    lblGettingStarted = makeFormLabel(this, S("lblGettingStarted"), S("There is no league yet. To start a season:"));

    auto *buttons = new QHBoxLayout;
    // Each button takes the action's enabled state now and follows later changes through
    // enabledChanged; a click calls trigger, so the same handler runs as from the menu.
    auto button = [&](const char *name, const char *caption, const char *hint, QAction *command) {
        QPushButton *b = makeFormButton(this, S(name), S(caption), S(hint));
        b->setEnabled(command->isEnabled());
        connect(command, &QAction::enabledChanged, b, &QWidget::setEnabled);
        connect(b, &QPushButton::clicked, command, &QAction::trigger);
        buttons->addWidget(b);
        return b;
    };
    btnImportSchedule = button("btnImportSchedule", "Import a schedule…",
                               "Read a league's teams, weeks and games from a schedule file", importSchedule);
    btnCreateLeague = button("btnCreateLeague", "Create a league…",
                             "Create a league, its conferences and divisions, then its teams, weeks and games",
                             createLeague);
    btnOpenSample = button("btnOpenSample", "Open the sample season",
                           "Build a made-up season with a pool and players in a folder of your choice and work there",
                           openSample);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblGettingStarted);
    layout->addLayout(buttons);
}

// A table that failed to open does not bring up the panel; only an open table with no schedule
// type does.
bool NeedsGettingStarted(AppContext &ctx)
{
    const Cursor &types = ctx.dm.tblScheduleType;
    return types.isOpen() && types.isEmpty();
}

bool OpenSampleSeason(AppContext &ctx, QWidget *parent, const std::function<void(const QString &)> &startIn)
{
    const QString folder = ctx.messages.folder(parent, S("Folder for the sample season"), QDir::homePath());
    if (folder.isEmpty())
        return false;
    // The check runs before anything is written, so a refused folder is left untouched.
    if (QDir(folder).exists(S("data"))) {
        ctx.messages.error(parent, S("The folder %1 already holds Gridvale data. Choose a folder without a "
                                     "\"data\" folder for the sample season.")
                                       .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // BusyCursor lives only inside the try block, so the normal cursor is back before any error
    // box; a failure returns false without calling startIn.
    try {
        BusyCursor busy;
        seedWorkingDirectory(folder, SeasonOptions{});
    } catch (const std::exception &e) {
        ctx.messages.error(parent, errorText(e));
        return false;
    }
    ctx.messages.information(parent, S("The sample season is ready in %1. Gridvale now starts again to work in "
                                       "that folder.")
                                         .arg(QDir::toNativeSeparators(folder)));
    // Reached only after the season was built and the message was closed.
    startIn(folder);
    return true;
}

bool StartProgramIn(const QString &folder, const QString &program, qint64 *pid)
{
    QProcess process;
    // An empty program means this executable. startDetached leaves the new run independent of this
    // process; a null pid is accepted.
    process.setProgram(program.isEmpty() ? QCoreApplication::applicationFilePath() : program);
    process.setWorkingDirectory(folder);
    return process.startDetached(pid);
}

} // namespace gv
