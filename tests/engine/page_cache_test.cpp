/*
 * Checks the page-cache size chosen from a database file's length. pageCacheKiB maps bytes to KiB,
 * with zero meaning SQLite's default. Each open applies that value to the connection's cache_size,
 * so the setting follows the file's size at the time of opening.
 */
#include "engine/database.h"
#include "engine/database_file.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QList<TableDef> schema()
{
    TableDef t;
    t.name = S("Items");
    t.columns = {{S("Num"), ColType::SmallInt, 0}, {S("Name"), ColType::Text, 10}};
    t.indexes = {{S("ITEMS_KEY"), {S("Num")}, true}};
    t.required = {S("Num")};
    return {t};
}

qint64 cacheSetting(Database &db)
{
    Statement st = db.prepare(S("PRAGMA cache_size"));
    EXPECT_TRUE(st.step());
    return st.columnInt64(0);
}

TEST(PageCache, LargeFilesKeepHalfTheirLengthUpToALimitAndSmallOnesTheDefault)
{
    constexpr qint64 MiB = qint64(1) << 20;
    // Below 32 MiB the result is 0. From 32 MiB it is half the length, so 278 MiB gives 139 MiB.
    // From 512 MiB on it stays at 256 MiB.
    const struct {
        qint64 bytes;
        int kib;
    } cases[] = {
        {0, 0},
        {4096, 0},
        {32 * MiB - 4096, 0},
        {32 * MiB, 16 * 1024},
        {278 * MiB, 139 * 1024},
        {512 * MiB, 256 * 1024},
        {600 * MiB, 256 * 1024},
        {qint64(64) << 30, 256 * 1024},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageCacheKiB(c.bytes), c.kib) << c.bytes;
}

TEST(PageCache, AConnectionToALargeFileKeepsTheLargerCacheAndOneToASmallFileTheDefault)
{
    const QString path = QDir::current().filePath(S("cache.db"));
    QFile::remove(path);
    qint64 defaultSetting = 0;
    {
        Database db;
        db.open(path, true, schema(), 42, 1);
        defaultSetting = cacheSetting(db);
        EXPECT_LT(defaultSetting, 0); // SQLite's own, in KiB
        // A 40 MiB blob pushes the file past the 32 MiB threshold, so the next open must pick the
        // larger cache.
        db.exec(S("CREATE TABLE \"Filler\" (\"Bytes\" BLOB)"));
        db.exec(S("INSERT INTO \"Filler\" VALUES (zeroblob(40 * 1024 * 1024))"));
    }
    const qint64 bytes = QFileInfo(path).size();
    ASSERT_GE(bytes, qint64(40) << 20);
    {
        Database db;
        db.open(path, false, schema(), 42, 1);
        // The KiB value is applied negated, so SQLite reads it as a size rather than a page count.
        EXPECT_EQ(cacheSetting(db), -qint64(pageCacheKiB(bytes)));
        // Reading through the larger cache gives the rows as before.
        db.exec(S("INSERT INTO \"Items\" (\"Num\", \"Name\") VALUES (7, 'seven')"));
        {
            Statement st =
                db.prepare(S("SELECT \"Name\", (SELECT length(\"Bytes\") FROM \"Filler\") FROM \"Items\""));
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.column(0).toString(), S("seven"));
            EXPECT_EQ(st.columnInt64(1), qint64(40) << 20);
        }
        db.exec(S("DROP TABLE \"Filler\""));
        // Dropping the filler and vacuuming shrinks the file below 1 MiB, so the third open must
        // fall back to the default, which shows the size is not kept in the file.
        db.exec(S("VACUUM"));
    }
    ASSERT_LT(QFileInfo(path).size(), qint64(1) << 20);
    Database db;
    db.open(path, false, schema(), 42, 1);
    EXPECT_EQ(cacheSetting(db), defaultSetting);
    QFile::remove(path);
}

} // namespace
