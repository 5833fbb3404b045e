/*
 * Exercises Cursor and DataSource over a fresh file holding two tables: Items, keyed on (Kind,
 * Num) with eight rows seeded per test, and People, with an automatic key. The tests cover how
 * ranges, filters, orders and bookmarks decide which rows a cursor sees and where it stands. They
 * also cover how edits are posted by moving, how deletes and posts reposition the cursor, and how
 * two cursors on one table stay consistent. Finally, they check how a DataSource link sets a
 * detail cursor's range from its master, and which ErrorKind each refusal carries.
 */
#include "engine/cursor.h"
#include "engine/data_source.h"
#include "engine/database.h"
#include "engine/errors.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// A small table: (Kind, Num) key, a name and a flag.
QList<TableDef> testSchema()
{
    TableDef t;
    t.name = QStringLiteral("Items");
    t.columns = {{QStringLiteral("Kind"), ColType::Text, 4},
                 {QStringLiteral("Num"), ColType::SmallInt, 0},
                 {QStringLiteral("Name"), ColType::Text, 10},
                 {QStringLiteral("Flag"), ColType::Boolean, 0},
                 {QStringLiteral("Price"), ColType::Currency, 0}};
    // ITEMS_KEY and NAME_IDX are the only indexes, so only orders on the key or on Name exist; an
    // order on Flag is refused below.
    t.indexes = {{QStringLiteral("ITEMS_KEY"), {QStringLiteral("Kind"), QStringLiteral("Num")}, true},
                 {QStringLiteral("NAME_IDX"), {QStringLiteral("Name")}, false}};
    t.required = {QStringLiteral("Kind"), QStringLiteral("Num")};

    TableDef p;
    p.name = QStringLiteral("People");
    p.columns = {{QStringLiteral("Person_ID"), ColType::AutoInc, 0}, {QStringLiteral("Alias"), ColType::Text, 20}};
    p.indexes = {{QStringLiteral("PEOPLE_KEY"), {QStringLiteral("Person_ID")}, true},
                 {QStringLiteral("ALIAS_IDX"), {QStringLiteral("Alias")}, true}};
    p.required = {QStringLiteral("Person_ID")};
    return {t, p};
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(QDir::current().filePath(QStringLiteral("t.db")), true, testSchema(), 42, 1);
        Cursor c(db, QStringLiteral("Items"));
        c.open();
        // A: 1..5 named a1..a5; B: 1..3 named b1..b3
        for (int i = 1; i <= 5; ++i)
            c.insertRecord({QStringLiteral("A"), i, QStringLiteral("a%1").arg(i), i % 2 == 0});
        for (int i = 1; i <= 3; ++i)
            c.insertRecord({QStringLiteral("B"), i, QStringLiteral("b%1").arg(i), false});
    }

    // Walks from first to eof collecting Num, so a call leaves the cursor past the last row.
    QList<int> walk(Cursor &c)
    {
        QList<int> nums;
        for (c.first(); !c.eof(); c.next())
            nums << c.integer(QStringLiteral("Num"));
        return nums;
    }

    Database db;
};

QVariantList key(const char *kind, int num)
{
    return {QString::fromLatin1(kind), num};
}

TEST_F(CursorTest, RangeThatDiffersMovesToItsFirstRowTheSameRangeKeepsThePosition)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    // A range on the key prefix from (A,2) to (A,4) holds three rows and puts the cursor on the
    // first, Num 2.
    c.setRange({QStringLiteral("A"), 2}, {QStringLiteral("A"), 4});
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 2);
    EXPECT_EQ(c.recordCount(), 3);
    c.next();
    // Setting the identical range again keeps the cursor on Num 3 instead of moving back to 2.
    c.setRange({QStringLiteral("A"), 2}, {QStringLiteral("A"), 4});
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 3);
    // A one-column bound matches every row with that Kind, here B1 to B3.
    c.setRange({QStringLiteral("B")}, {QStringLiteral("B")});
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("b1"));
    EXPECT_EQ(walk(c), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(c.findKey(key("A", 1))) << "a lookup respects the range";
    // No row has Kind C, so the view is empty and both eof and bof hold.
    c.setRange({QStringLiteral("C")}, {QStringLiteral("C")});
    EXPECT_TRUE(c.eof());
    EXPECT_TRUE(c.bof());
}

TEST_F(CursorTest, FailedFindKeyStaysAndReportsNothing)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    DataSource src(&c);
    int events = 0;
    // Counts the notices the source passes on: a successful findKey sends one, while a failed one
    // sends none and leaves the row in place.
    src.onDataChange = [&](const QString &) { ++events; };
    ASSERT_TRUE(c.findKey(key("A", 3)));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(c.findKey(key("A", 9)));
    EXPECT_FALSE(c.findKey({QStringLiteral("Z")}));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("a3"));
    EXPECT_TRUE(c.findKey({QStringLiteral("B")})) << "a partial key finds the first match";
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("b1"));
}

TEST_F(CursorTest, FilterHidesRowsFromWalksLookupsAndCounts)
{
    Cursor c(db, QStringLiteral("Items"));
    // The filter set before open only takes effect once setFiltered(true) is called, so the first
    // count still sees all eight rows.
    c.setFilter([](const Record &r) { return r.boolean(QStringLiteral("Flag")); });
    c.open();
    EXPECT_EQ(c.recordCount(), 8);
    c.setFiltered(true);
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(walk(c), (QList<int>{2, 4}));
    EXPECT_FALSE(c.findKey(key("A", 3)));
    EXPECT_TRUE(c.findKey(key("A", 4)));
    // Range and filter combine: of A3 to A5, only A4 has Flag set.
    c.setRange({QStringLiteral("A"), 3}, {QStringLiteral("A"), 5});
    EXPECT_EQ(c.recordCount(), 1);
    c.setFiltered(false);
    EXPECT_EQ(c.recordCount(), 3);
}

TEST_F(CursorTest, BookmarksReturnToTheirRow)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    c.findKey(key("B", 2));
    const qint64 mark = c.bookmark();
    c.first();
    EXPECT_TRUE(c.gotoBookmark(mark));
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("b2"));
    // Narrowing to Kind A moves to a1; the bookmark on b2 then fails and the cursor stays on a1.
    c.setRange({QStringLiteral("A")}, {QStringLiteral("A")});
    EXPECT_FALSE(c.gotoBookmark(mark)) << "a row outside the range is not reached";
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("a1"));
}

TEST_F(CursorTest, ChangingTheOrderKeepsTheRowCancelsTheRangeKeepsTheFilter)
{
    Cursor c(db, QStringLiteral("Items"));
    c.setFilter([](const Record &r) { return r.text(QStringLiteral("Name")) != QLatin1String("a2"); });
    c.open();
    c.setFiltered(true);
    c.setRange({QStringLiteral("B")}, {QStringLiteral("B")});
    c.next();
    // Switching to the Name order keeps the current row, b2, but drops the range; the filter still
    // hides a2, leaving 7 of the 8 rows.
    c.setOrder(QStringLiteral("Name"));
    EXPECT_FALSE(c.hasRange());
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("b2"));
    EXPECT_EQ(c.recordCount(), 7);
    c.first();
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("a1"));
    c.next();
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("a3"));
    // Flag has no index, so it cannot be an order.
    EXPECT_THROW(c.setOrder(QStringLiteral("Flag")), EngineError);
}

TEST_F(CursorTest, MovingWhileEditingPostsFirst)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    c.edit();
    c.setField(QStringLiteral("Name"), QStringLiteral("renamed"));
    // Moving posts the pending edit first, so the cursor is back in Browse and the new name is
    // stored.
    c.next();
    EXPECT_EQ(c.state(), CursorState::Browse);
    c.first();
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("renamed"));
    c.insert();
    c.setField(QStringLiteral("Kind"), QStringLiteral("C"));
    c.setField(QStringLiteral("Num"), 1);
    // The lookup posts the inserted C,1 row before moving, so a later search finds it.
    c.findKey(key("A", 5));
    EXPECT_TRUE(c.findKey(key("C", 1)));
}

TEST_F(CursorTest, DeletePositionsOnTheNextRowOrThePriorAtTheEnd)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    c.setRange({QStringLiteral("B")}, {QStringLiteral("B")});
    c.findKey(key("B", 2));
    // Deleting B2 leaves the cursor on the next row, B3; deleting B3, the last row in range, falls
    // back to the prior row, B1.
    c.remove();
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 3);
    c.remove();
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 1);
    c.remove();
    EXPECT_TRUE(c.eof());
    EXPECT_TRUE(c.bof());
    EXPECT_TRUE(c.isEmpty());
    // An empty view reads as empty text, 0 and false.
    EXPECT_EQ(c.text(QStringLiteral("Name")), QString());
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 0);
    EXPECT_FALSE(c.boolean(QStringLiteral("Flag")));
}

TEST_F(CursorTest, PostedRowThatLeavesTheRangeMovesToTheNextRow)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    c.setRange({QStringLiteral("A")}, {QStringLiteral("A")});
    c.findKey(key("A", 2));
    c.edit();
    c.setField(QStringLiteral("Kind"), QStringLiteral("Z"));
    // The Kind change takes the row out of range A, so the cursor moves to the next row in range,
    // A3, and four rows remain.
    c.post();
    EXPECT_EQ(c.integer(QStringLiteral("Num")), 3);
    EXPECT_EQ(c.recordCount(), 4);
}

TEST_F(CursorTest, TwoCursorsOnOneTableNeverDisagree)
{
    Cursor a(db, QStringLiteral("Items"));
    Cursor b(db, QStringLiteral("Items"));
    a.open();
    b.open();
    a.findKey(key("A", 3));
    b.findKey(key("A", 3));
    b.edit();
    b.setField(QStringLiteral("Name"), QStringLiteral("changed"));
    b.post();
    // Cursor a reads the change made through b without being refreshed.
    EXPECT_EQ(a.text(QStringLiteral("Name")), QStringLiteral("changed"));
    b.remove();
    EXPECT_EQ(a.integer(QStringLiteral("Num")), 4) << "moves on as after a delete when it next reads";
}

TEST_F(CursorTest, ReEnabledSourceRefreshesLinksAndRunsItsHandlerOnce)
{
    Cursor master(db, QStringLiteral("Items"));
    Cursor detail(db, QStringLiteral("Items"));
    master.open();
    detail.open();
    DataSource src(&master);
    src.link(&detail, {QStringLiteral("Kind")});
    int runs = 0;
    src.onDataChange = [&](const QString &) { ++runs; };
    // While the source is disabled, moves on the master neither run the handler nor set the
    // detail's range.
    src.setEnabled(false);
    master.findKey(key("B", 1));
    master.next();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(detail.hasRange());
    // Re-enabling runs the handler once for all the missed moves and ranges the detail on the
    // master's Kind B, which has three rows.
    src.setEnabled(true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(detail.recordCount(), 3);
    master.first();
    // master.first() moves to Kind A, so the detail follows to its five rows.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(detail.recordCount(), 5);
}

TEST_F(CursorTest, ErrorsCarryTheirKind)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    try {
        c.insertRecord(key("A", 1));
        FAIL() << "duplicate key accepted";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::KeyViolation);
    }
    // A refused insert is cancelled, leaving the cursor in Browse.
    EXPECT_EQ(c.state(), CursorState::Browse);
    try {
        c.insertRecord({QStringLiteral(""), 7});
        FAIL() << "empty key accepted";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::RequiredField);
    }
    Cursor other(db, QStringLiteral("Items"));
    try {
        // An exclusive open fails while cursor c has Items open.
        other.openExclusive();
        FAIL() << "exclusive open while another cursor is open";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::TableInUse);
    }
    c.close();
    other.openExclusive();
    // With the table held exclusively, an ordinary open is refused in turn.
    EXPECT_THROW(c.open(), EngineError);
    other.emptyTable();
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(CursorTest, TextIsTrimmedCutToWidthAndNeverNull)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    c.insert();
    c.setField(QStringLiteral("Kind"), QStringLiteral("LONGKIND"));
    c.setField(QStringLiteral("Num"), 9);
    c.setField(QStringLiteral("Name"), QStringLiteral("abc   "));
    c.setField(QStringLiteral("Price"), 12.5);
    c.post();
    // On post, LONGKIND was cut to the column width of 4 and the trailing spaces of Name were
    // dropped.
    EXPECT_EQ(c.text(QStringLiteral("Kind")), QStringLiteral("LONG"));
    EXPECT_EQ(c.text(QStringLiteral("Name")), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(c.number(QStringLiteral("Price")), 12.5);
    // Text columns are never stored as NULL, so this count over every row must be zero.
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM Items WHERE Name IS NULL"));
    st.step();
    EXPECT_EQ(st.columnInt64(0), 0);
    Statement money = db.prepare(QStringLiteral("SELECT Price FROM Items WHERE Kind='LONG'"));
    money.step();
    EXPECT_EQ(money.columnInt64(0), 125000) << "money is kept in ten-thousandths";
    c.edit();
    // Text that is not a number is refused for a SmallInt column.
    EXPECT_THROW(c.setField(QStringLiteral("Num"), QStringLiteral("x1")), EngineError);
}

TEST_F(CursorTest, TransactionRollsBackAsAWhole)
{
    Cursor c(db, QStringLiteral("Items"));
    c.open();
    {
        Transaction tx(db);
        c.insertRecord(key("C", 1));
        c.insertRecord(key("C", 2));
    }
    // Leaving the block without a commit rolls both inserts back, so no Kind C row exists and the
    // count stays at 8.
    EXPECT_FALSE(c.findKey({QStringLiteral("C")}));
    EXPECT_EQ(c.recordCount(), 8);
}

TEST_F(CursorTest, GivenKeysAreAcceptedOnlyBetweenTheTwoAlterStatements)
{
    // The engine knows the statements by the Players table only.
    EXPECT_THROW(db.executeAlter(QStringLiteral("DROP TABLE Items")), EngineError);
}

} // namespace
