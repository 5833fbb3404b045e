/*
 * Checks that indexes listed in a table's schema are created when an existing database file is
 * reopened. An index whose rows break its uniqueness is skipped without failing the open or
 * harming the file. The generated SQL names each index as the table name, an underscore and the
 * index name.
 */
#include "engine/database.h"
#include "engine/index_sql.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Items keyed by number, with a name; `extra` indexes join the schema later.
QList<TableDef> schema(const QList<IndexDef> &extra = {})
{
    TableDef t;
    t.name = S("Items");
    t.columns = {{S("Num"), ColType::SmallInt, 0}, {S("Name"), ColType::Text, 10}};
    t.indexes = QList<IndexDef>{{S("ITEMS_KEY"), {S("Num")}, true}} + extra;
    t.required = {S("Num")};
    return {t};
}

TEST(DatabaseIndexes, IndexesAddedToTheSchemaAreBuiltOnOpenAndOnesThatCannotBeAreLeftOut)
{
    const QString path = QDir::current().filePath(S("items.db"));
    {
        Database db;
        // The first open builds the file with only the key index, so the later open must add the
        // two extra indexes to rows already present.
        db.open(path, true, schema(), 42, 1);
        for (int i = 1; i <= 3; ++i)
            db.exec(S("INSERT INTO \"Items\" (\"Num\", \"Name\") VALUES (?, 'same')"), {i});
    }
    const IndexDef byName{S("NAME_IDX"), {S("Name"), S("Num")}, false};
    const IndexDef uniqueName{S("NAME_KEY"), {S("Name")}, true}; // the rows hold one name three times
    Database db;
    db.open(path, false, schema({byName, uniqueName}), 42, 1);
    EXPECT_TRUE(hasIndex(db.handle(), S("Items_NAME_IDX")));
    // The three rows all named 'same' break the unique NAME_KEY, so it is not built, while the
    // plain NAME_IDX still is.
    EXPECT_FALSE(hasIndex(db.handle(), S("Items_NAME_KEY")));
    Statement count = db.prepare(S("SELECT count(*) FROM \"Items\" INDEXED BY \"Items_NAME_IDX\" WHERE \"Name\" = 'same'"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt64(0), 3);
    EXPECT_TRUE(db.integrityCheck().isEmpty());
}

TEST(DatabaseIndexes, CreateStatementsNameEachIndexAfterItsTable)
{
    const TableDef def = schema({{S("NAME_IDX"), {S("Name"), S("Num")}, false}}).first();
    // mid(1) drops the leading statement, so only the two index statements are compared, in schema
    // order.
    EXPECT_EQ(createStatements(def).mid(1),
              QStringList({S("CREATE UNIQUE INDEX \"Items_ITEMS_KEY\" ON \"Items\" (\"Num\")"),
                           S("CREATE INDEX \"Items_NAME_IDX\" ON \"Items\" (\"Name\", \"Num\")")}));
    // Passing true adds IF NOT EXISTS, the form that can run against a file that may already hold
    // the index.
    EXPECT_EQ(createIndexStatement(def, def.indexes[1], true),
              S("CREATE INDEX IF NOT EXISTS \"Items_NAME_IDX\" ON \"Items\" (\"Name\", \"Num\")"));
}

} // namespace
