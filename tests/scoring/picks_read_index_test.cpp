/*
 * Checks the picks-reading index on a real season file of 24 players. A new file has the index,
 * and the overall ranking reads picks from it alone. A file that lacks it gets it at the next
 * opening and ranks the same. A file that cannot be written at opening, because it is
 * write-protected or another connection holds a write transaction, opens without the index, ranks
 * the same and stays byte for byte unchanged. Rankings are compared as lists of formatted lines.
 */
#include "data/schema.h"
#include "engine/index_sql.h"
#include "sample_season.h"
#include "scoring/player_statistics.h"
#include "scoring/ranking.h"
#include "support/file_bytes.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A season of 24 players, every week picked and scored, on a real file.
class PicksReadIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.builder();
        SeasonOptions o;
        o.players = 24;
        o.pickedWeeks = 18;
        // One week more is picked than scored, so the season ends with a picked week that has no
        // results.
        o.scoredWeeks = 17;
        pool = buildSampleSeason(env.dm.db, o).poolId;
        // The path is kept for the permission changes and byte reads of the unwritable-file test.
        dbPath = env.dm.db.filePath();
    }

    bool fileHasIndex() { return hasIndex(env.dm.db.handle(), S(kPicksReadIndexInFile)); }

    // The file as an earlier version wrote it: the same schema without the index.
    void dropIndex()
    {
        env.dm.db.exec(S("DROP INDEX \"%1\"").arg(S(kPicksReadIndexInFile)));
        ASSERT_FALSE(fileHasIndex());
    }

    // The index is added, when it can be, while connecting, so reopening is how a test makes it
    // happen.
    void reopen()
    {
        env.dm.disconnect();
        env.dm.connect();
    }

    // The overall ranking of the pool, one line per entry as the window shows
    // it; `plans` receives the plans of the calculation's statements on the picks.
    QStringList overallRanking(QStringList *plans = nullptr)
    {
        env.openTables(pool, 1);
        PlayerRanking r;
        const auto calculate = [&] {
            r = CalculatePlayerStatistics(env.dm, env.globals, {StatisticsView::Overall, 0, false});
        };
        if (plans)
            *plans = picksPlansOf(calculate);
        else
            calculate();
        RankPlayers(r.entries, RankingRules::current(env.dm));
        QStringList lines;
        for (const RankingEntry &e : r.entries)
            lines << QStringLiteral("%1 %2 %3 %4 %5").arg(e.rank, e.alias, e.record).arg(e.margin).arg(e.picked);
        // Closing the tables after each ranking lets a test disconnect and reopen the file between
        // rankings.
        env.dm.closeTables();
        return lines;
    }

    // The plans of the statements that read picks' teams while `work` runs.
    QStringList picksPlansOf(const std::function<void()> &work)
    {
        QStringList sqls;
        // A lambda without captures converts to the C callback, and the list travels as the
        // context pointer. With SQLITE_TRACE_STMT the third argument is the prepared statement,
        // whose original SQL is matched.
        sqlite3_trace_v2(
            env.dm.db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void *ctx, void *stmt, void *) {
                const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
                if (sql.contains(S("\"PickTeam\" FROM \"Picks\"")))
                    static_cast<QStringList *>(ctx)->append(sql);
                return 0;
            },
            &sqls);
        work();
        // Tracing stops before the EXPLAIN statements are prepared. Their text contains the same
        // match and would otherwise be appended to sqls while it is being iterated.
        sqlite3_trace_v2(env.dm.db.handle(), 0, nullptr, nullptr);
        QStringList plans;
        for (const QString &sql : sqls) {
            // Column 3 of an EXPLAIN QUERY PLAN row is the detail text of that step.
            Statement plan = env.dm.db.prepare(S("EXPLAIN QUERY PLAN ") + sql);
            QStringList steps;
            while (plan.step())
                steps << plan.column(3).toString();
            plans << steps.join(S("; "));
        }
        return plans;
    }

    test::TestEnv env;
    int pool = 0;
    QString dbPath;
};

TEST_F(PicksReadIndex, NewFilesHaveItAndTheSeasonIsReadFromItAlone)
{
    ASSERT_TRUE(fileHasIndex());
    QStringList plans;
    EXPECT_EQ(overallRanking(&plans).size(), 24);
    EXPECT_EQ(plans.join(S("\n")).toStdString(),
              "SEARCH Picks USING COVERING INDEX Picks_PICKS_READ_IDX (ScheduleType=?)")
        << "one read of the index: no table rows, no sorting";
}

TEST_F(PicksReadIndex, AFileWithoutItGetsItWhenOpenedAndRanksTheSame)
{
    const QStringList withIndex = overallRanking();
    dropIndex();
    EXPECT_EQ(overallRanking(), withIndex) << "read from the table in storage order";

    reopen();
    EXPECT_TRUE(fileHasIndex());
    EXPECT_TRUE(env.dm.db.integrityCheck().isEmpty());
    EXPECT_EQ(overallRanking(), withIndex);
    reopen();
    EXPECT_TRUE(fileHasIndex()) << "opening again changes nothing";
}

// A file that cannot take the index now opens as before and ranks the same
// without it: write-protected, or held by another program's write.
TEST_F(PicksReadIndex, AFileThatCannotTakeItOpensAndRanksWithoutIt)
{
    const QStringList withIndex = overallRanking();
    for (const bool writeProtected : {true, false}) {
        SCOPED_TRACE(writeProtected ? "write-protected" : "busy");
        dropIndex();
        env.dm.disconnect();
        sqlite3 *other = nullptr;
        if (writeProtected) {
            // Owner-read-only permissions make the connection open read-only.
            ASSERT_TRUE(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        } else {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &other), SQLITE_OK);
            // BEGIN IMMEDIATE takes the write lock at once, so this program cannot write until the
            // ROLLBACK below.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const QByteArray before = test::readAll(dbPath);

        env.dm.connect();
        // Only the write-protected file opens read-only; the busy one opens for writing but still
        // cannot add the index.
        EXPECT_EQ(env.dm.db.isReadOnly(), writeProtected);
        EXPECT_FALSE(fileHasIndex());
        EXPECT_EQ(overallRanking(), withIndex);
        env.dm.disconnect();
        // Opening and ranking must not have written anything to the file.
        EXPECT_EQ(test::readAll(dbPath), before);

        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // Restoring write permission lets the next connect build the index and the next round drop
        // it again.
        ASSERT_TRUE(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        env.dm.connect();
        EXPECT_TRUE(fileHasIndex()) << "built at the next opening that can";
    }
}

} // namespace
