#pragma once

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"
#include "league_builder.h"
#include "support/scripted_messages.h"
#include "support/scripted_runner.h"
#include "ui/app_context.h"

#include <QDir>
#include <memory>

namespace gv::test {

// A program's data in the test's working directory: the data module with its
// database, a settings file, the globals, scripted boxes and windows, and the
// context windows take. Seed with builder() and then openTables().
class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    // Connects and creates the database (first run) without opening the cursors.
    LeagueBuilder &builder();
    // Opens the tables and positions on pool and week as a start-up does.
    void openTables(int poolId = 0, int week = 0);

    static QString workingDir() { return QDir::currentPath(); }

    SettingsStore settings;
    ProgramState globals;
    DataModule dm;
    ScriptedMessages messages;
    ScriptedRunner runner;
    std::unique_ptr<Feedback> feedback;
    AppContext ctx;

private:
    std::unique_ptr<LeagueBuilder> m_builder;
};

} // namespace gv::test
