/*
 * Builds one AppContext for a test from a data module, settings, globals and scripted boxes and
 * windows, all rooted in the current working directory.
 */
#include "support/test_env.h"

#include "data/feedback.h"

namespace gv::test {

// settings and dm take their paths from the current directory, so a TestEnv belongs inside a test,
// after its working directory is set.
TestEnv::TestEnv()
    : settings(QDir::current().filePath(QStringLiteral("config/Gridvale/Gridvale.conf")))
    , dm(QDir::currentPath())
    , feedback(std::make_unique<SilentFeedback>())
    , ctx{dm, globals, messages, settings, runner, *feedback, QUrl()}
{
    dm.setFeedback(feedback.get());
}

TestEnv::~TestEnv()
{
    dm.disconnect();
}

LeagueBuilder &TestEnv::builder()
{
    // connect() runs on every call, while the builder is made once and reused.
    dm.connect();
    if (!m_builder)
        m_builder = std::make_unique<LeagueBuilder>(dm.db);
    return *m_builder;
}

void TestEnv::openTables(int poolId, int week)
{
    dm.openTables();
    dm.tblWeeks.first();
    dm.restorePosition(poolId, week);
    // As the main window's first showing does: the pool reaction runs once.
    dm.srcPool.setEnabled(false);
    dm.srcPool.setEnabled(true);
}

} // namespace gv::test
