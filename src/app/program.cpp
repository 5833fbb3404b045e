/*
 * Brings the program up and down in a fixed order. The constructor builds the data module and then
 * one shared context over the settings, globals, data module, messages, runner and feedback.
 * start() shows the splash, builds the main window and registers its commands, then opens the data
 * and reacts to what it finds. A lock error may lead to a single take-over and retry, while other
 * errors are shown and start-up goes on. shutdown() runs at most once, from the destructor if it
 * was not called earlier.
 */
#include "app/program.h"

#include "app/build_config.h"
#include "app/main_form.h"
#include "app/shell_commands.h"
#include "app/splash_form.h"
#include "app/window_registry.h"
#include "app/version.h"
#include "engine/errors.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>

namespace gv {

Program::Program(const Options &options, Messages &messages, ModalRunner &runner, Feedback &feedback)
    : m_options(options)
    , m_messages(messages)
    , m_settings(options.settingsPath)
    , m_dm(std::make_unique<DataModule>(options.workingDir))
{
    m_dm->setFeedback(&feedback);
    // The context keeps references to *m_dm and m_globals, so it can only be made once m_dm
    // exists.
    m_ctx.reset(new AppContext{*m_dm, m_globals, messages, m_settings, runner, feedback, options.serviceEndpoint});
}

Program::~Program()
{
    // A no-op when shutdown() already ran, because m_shutDown is set on its first run.
    shutdown();
}

bool Program::start()
{
    // 1. The splash window, the application title, the bar at 0.
    SplashWindow splash(builtVersion());
    QApplication::setApplicationName(applicationTitle());
    QApplication::setApplicationDisplayName(QString());
    splash.ProgressBar1->setValue(0);
    if (m_options.showSplash) {
        splash.adjustSize();
        splash.show();
    }
    // Cut to 10 characters; CheckForUpdates compares the service's answer against this text.
    m_globals.Version = globalsVersionText(builtVersion());
    // Each step moves the bar one place, up to its maximum, before onStep is called, so the
    // callback gets the new position: the first step reports 1.
    auto step = [&](const QString &status) {
        splash.stepTo(status);
        if (m_options.onStep)
            m_options.onStep(splash.ProgressBar1->value(), status);
    };

    // 2. The main window.
    step(QStringLiteral("Loading Main Form"));
    // The commands are registered before the window is stored, and before any data is opened.
    auto main = std::make_unique<MainWindow>(*m_ctx);
    registerCommands(*main, *m_ctx);
    m_main = std::move(main);
    // With the splash hidden, the update messages get no parent. In silent mode, an equal version
    // shows nothing.
    if (m_options.checkForUpdates)
        CheckForUpdates(*m_ctx, m_options.showSplash ? &splash : nullptr, true, QStringLiteral(GV_DOWNLOAD_URL));

    // 3. The data module; a store error ends its steps and start-up goes on.
    step(QStringLiteral("Loading Database"));
    QWidget *boxParent = m_options.showSplash ? &splash : nullptr;
    bool tookOver = false;
    // Repeats only after a take-over; every other path breaks or returns. tookOver limits the
    // offer to one, so a second lock error shows its message and ends start-up.
    for (;;) {
        try {
            m_dm->DataModule1Create(m_settings, m_globals, step);
        } catch (const DataLockError &e) {
            // The data is not ours to use: nothing else is shown, the settings stay as they are.
            const bool offer = e.canTakeOver() && !tookOver;
            // A No answer ends start-up without a further message, because offer is true and the
            // error box is skipped.
            if (offer && m_messages.question(boxParent, e.message())) {
                m_dm->folder().takeOver();
                tookOver = true;
                continue;
            }
            if (!offer)
                m_messages.error(boxParent, e.message());
            return false;
        } catch (const EngineError &e) {
            // Unlike a lock error, this is shown and start-up goes on with whatever the data
            // module managed to load.
            QString text = e.message();
            if (e.kind() == ErrorKind::Damaged)
                text += QStringLiteral("\n\nRestore it from a backup (File, Restore...).");
            m_messages.error(boxParent, text);
        } catch (const std::exception &e) {
            m_messages.error(boxParent, errorText(e));
        }
        break;
    }
    // Checked even after a caught error, so a read-only store still disables the writing commands.
    if (m_dm->db.isReadOnly()) {
        m_messages.warning(boxParent, QStringLiteral("Gridvale opened read-only: %1 is not writable. Nothing can be "
                                                     "changed until the file is made writable and Gridvale is "
                                                     "started again.")
                                          .arg(QDir::toNativeSeparators(m_dm->databasePath())));
        disableWritingCommands(*m_main);
    }

    // 4. Done.
    step(QStringLiteral("Done!"));
    return true;
}

// The data module is closed first, so it can write to the settings. Its exceptions are only
// logged, so the main window is still destroyed and the module still disconnected.
void Program::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    try {
        m_dm->DataModule1Destroy(m_settings);
    } catch (const std::exception &e) {
        qWarning("Gridvale: %s", qPrintable(errorText(e)));
    }
    m_main.reset();
    m_dm->disconnect();
}

} // namespace gv
