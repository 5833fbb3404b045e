#pragma once

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"
#include "ui/app_context.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace gv {

class MainWindow;

// The running program: settings, globals, data module and main window, brought
// up and down in the fixed start-up and shutdown order.
class Program {
public:
    struct Options {
        QString workingDir;     // holds the `data` directory
        QString settingsPath;   // the settings file
        QUrl serviceEndpoint;
        bool showSplash = true; // tests keep it hidden
        bool checkForUpdates = true; // the silent check ending the main window's creation
        // Called at each of the splash window's steps with the bar's position and the status text.
        std::function<void(int, const QString &)> onStep;
    };

    Program(const Options &options, Messages &messages, ModalRunner &runner, Feedback &feedback);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Start-up: splash, main window, data module, saved pool and week. False when
    // the program must end instead of showing its main window: the data is held
    // by another program (or the user declined to take it over), or its folder
    // cannot be used at all.
    bool start();
    // Shutdown: writes the current pool and week and closes the tables. Runs once.
    void shutdown();

    MainWindow *mainWindow() const { return m_main.get(); }
    AppContext &context() { return *m_ctx; }
    DataModule &dataModule() { return *m_dm; }
    ProgramState &globals() { return m_globals; }
    SettingsStore &settings() { return m_settings; }

private:
    Options m_options;
    Messages &m_messages;
    SettingsStore m_settings;
    ProgramState m_globals;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<MainWindow> m_main;
    bool m_shutDown = false;
};

} // namespace gv
