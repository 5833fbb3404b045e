/*
 * Checks BulkAppend, which writes rows into one table inside an open transaction, against the rows
 * a Cursor post produces. The fixture file holds two tables of identical layout, Posted and
 * Appended, so each row can be posted through a cursor and also appended in bulk, and the stored
 * cells compared with their SQLite storage classes. Further tests cover refused rows, which leave
 * the table and the prepared statement usable, and the need for a transaction and an unshared
 * table. They also cover indexes set aside during the load and then rebuilt by finish or restored
 * by rollback, and the automatic key of Players.
 */
#include "engine/bulk_append.h"
#include "engine/cursor.h"
#include "engine/errors.h"
#include "engine/index_sql.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Two tables of one layout: rows posted through a cursor go to Posted, the
// same rows appended in bulk to Appended. Players has an automatic key.
QList<TableDef> schema()
{
    QList<TableDef> out;
    for (const char *name : {"Posted", "Appended"}) {
        TableDef t;
        t.name = S(name);
        t.columns = {{S("Kind"), ColType::Text, 4},      {S("Num"), ColType::SmallInt, 0},
                     {S("Name"), ColType::Text, 10},     {S("Flag"), ColType::Boolean, 0},
                     {S("Price"), ColType::Currency, 0}, {S("Day"), ColType::Date, 0},
                     {S("At"), ColType::DateTime, 0},    {S("Note"), ColType::Memo, 0},
                     {S("Rate"), ColType::Double, 0}};
        // Index names get the table's name as a prefix in the file, so this key becomes
        // Appended_Appended_KEY, as checked below. FLAG_KEY is unique, so only one row may exist
        // per Flag and Kind.
        t.indexes = {{S("%1_KEY").arg(S(name)), {S("Kind"), S("Num")}, true},
                     {S("NAME_IDX"), {S("Name"), S("Kind")}, false},
                     {S("FLAG_KEY"), {S("Flag"), S("Kind")}, true}};
        t.required = {S("Kind"), S("Num")};
        out << t;
    }
    TableDef p;
    p.name = S("Players");
    p.columns = {{S("Player_ID"), ColType::AutoInc, 0}, {S("Alias"), ColType::Text, 20}};
    p.indexes = {{S("PLAYERS_KEY"), {S("Player_ID")}, true}};
    p.required = {S("Player_ID")};
    out << p;
    return out;
}

// Note, the memo column, is never given, so both tables must store it the same untouched way.
const QStringList kColumns{S("Kind"), S("Num"), S("Name"), S("Flag"), S("Price"), S("Day"), S("At"), S("Rate")};

class BulkAppendTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(QDir::current().filePath(S("bulk.db")), true, schema(), 42, 1); }

    // Every stored value of a table with its storage class, in row order.
    QStringList stored(const char *table)
    {
        QStringList rows;
        Statement st = db.prepare(S("SELECT * FROM \"%1\" ORDER BY rowid").arg(S(table)));
        while (st.step()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells << QStringLiteral("%1:%2").arg(st.columnIsNull(i) ? S("null") : st.column(i).toString(),
                                                     S(sqlite3Type(st, i)));
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Names the storage class from the QVariant type the statement returns; any other type,
    // including an invalid one, reads as null.
    static const char *sqlite3Type(const Statement &st, int i)
    {
        const QVariant v = st.column(i);
        switch (v.typeId()) {
        case QMetaType::LongLong:
            return "integer";
        case QMetaType::Double:
            return "real";
        case QMetaType::QString:
            return "text";
        default:
            return "null";
        }
    }
    qint64 count(const char *table)
    {
        Statement st = db.prepare(S("SELECT count(*) FROM \"%1\"").arg(S(table)));
        st.step();
        return st.columnInt64(0);
    }

    Database db;
};

TEST_F(BulkAppendTest, RowsAreStoredExactlyAsACursorPostStoresThem)
{
    const QList<QVariantList> rows = {
        {S("A"), 1, S("plain"), true, 12.5, QDate(2026, 9, 10), QDateTime(QDate(2026, 9, 10), QTime(13, 5, 7)), 1.5},
        // Cut to width, trailing spaces gone, leading kept; numbers given as text.
        {S("LONGKIND"), S(" 2 "), S("  a name far too long   "), S("false"), S("3.14159"), S("2026-09-11"),
         S("2026-09-11 20:15:00"), S("2.25")},
        // Nothing given: empty text, no value; a whole double is a number of the column's kind.
        {S("B"), 3.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {S("C"), 4, S("   "), 0, -0.00005, S("09/12/2026"), QDate(2026, 9, 12), 0},
        {S("D"), -32768, QString(), S("yes"), 99999999.99994, QVariant(), S("2026-09-13T08:00:00"), -1e300},
    };
    Cursor posted(db, S("Posted"));
    posted.open();
    // BulkAppend refuses to start outside a transaction, so one transaction wraps both the posts
    // and the appends.
    Transaction tx(db);
    BulkAppend bulk(db, S("Appended"), kColumns);
    for (const QVariantList &row : rows) {
        posted.insert();
        for (int i = 0; i < kColumns.size(); ++i)
            posted.setField(kColumns[i], row[i]);
        posted.post();
        bulk.append(row);
    }
    tx.commit();
    EXPECT_EQ(bulk.appended(), rows.size());
    ASSERT_EQ(count("Appended"), rows.size());
    EXPECT_EQ(stored("Appended"), stored("Posted"));
    // The second row traced: LONGKIND is cut to width 4 as LONG, ' 2 ' becomes the integer 2, and
    // the name keeps its two leading spaces and is cut to 10 characters. Then 'false' is stored as
    // 0, and 3.14159 in ten-thousandths rounds to 31416.
    EXPECT_TRUE(stored("Appended")[1].startsWith(S("LONG:text|2:integer|  a name f:text|0:integer|31416:integer")))
        << stored("Appended")[1].toStdString();
}

TEST_F(BulkAppendTest, EmptyRequiredFieldsAndBadValuesAreRefusedAndTheRowIsNotWritten)
{
    struct Case {
        const char *what;
        QVariantList row;
        ErrorKind kind;
    };
    // 40000 is beyond the SmallInt range, while -32768 was accepted in the test above; 1.5 fails
    // because the column holds whole numbers.
    const Case cases[] = {
        {"empty key text", {S(""), 1}, ErrorKind::RequiredField},
        {"key text of spaces", {S("   "), 1}, ErrorKind::RequiredField},
        {"no key number", {S("A"), QVariant()}, ErrorKind::RequiredField},
        {"key number of spaces", {S("A"), S("  ")}, ErrorKind::RequiredField},
        {"not a number", {S("A"), S("4x")}, ErrorKind::Other},
        {"beyond a small integer", {S("A"), 40000}, ErrorKind::Other},
        {"a fraction", {S("A"), 1.5}, ErrorKind::Other},
        {"a key already there", {S("K"), 1}, ErrorKind::KeyViolation},
    };
    Transaction tx(db);
    BulkAppend bulk(db, S("Appended"), {S("Kind"), S("Num")});
    // K,1 is written first so that the duplicate-key case has a row to collide with.
    bulk.append({S("K"), 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            bulk.append(c.row);
            ADD_FAILURE() << "accepted";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        }
        // Each refusal leaves the single K,1 row and nothing more.
        EXPECT_EQ(count("Appended"), 1);
    }
    bulk.append({S("K"), 2}); // the statement is whole after each refusal
    EXPECT_EQ(count("Appended"), 2);

    // Kind and Num are required but are not among the columns, so the row is refused.
    BulkAppend withoutKey(db, S("Appended"), {S("Name")});
    EXPECT_THROW(withoutKey.append({S("x")}), EngineError) << "a required column no value is given for";
    EXPECT_THROW(bulk.append({S("K")}), EngineError) << "fewer values than columns";
    EXPECT_THROW(BulkAppend(db, S("Appended"), {S("Nope")}), EngineError);
    tx.commit();
    EXPECT_EQ(count("Appended"), 2);
}

TEST_F(BulkAppendTest, RowsGoWithTheirTransactionAndOpenCursorsSeeThem)
{
    EXPECT_THROW(BulkAppend(db, S("Appended"), kColumns), EngineError) << "only inside a transaction";
    Cursor view(db, S("Appended"));
    view.open();
    {
        Transaction tx(db);
        BulkAppend bulk(db, S("Appended"), {S("Kind"), S("Num")});
        for (int i = 1; i <= 100; ++i)
            bulk.append({S("A"), i});
        // A cursor opened before the transaction already sees the uncommitted rows, in key order.
        EXPECT_EQ(view.recordCount(), 100);
        view.first();
        EXPECT_EQ(view.integer(S("Num")), 1);
        view.last();
        EXPECT_EQ(view.integer(S("Num")), 100);
    } // not committed
    // Leaving the block without a commit rolls the transaction back, and the open cursor follows.
    EXPECT_EQ(count("Appended"), 0);
    EXPECT_EQ(view.recordCount(), 0);
    view.close();

    {
        Transaction outer(db);
        BulkAppend bulk(db, S("Appended"), {S("Kind"), S("Num")});
        bulk.append({S("A"), 1});
        outer.commit();
    }
    EXPECT_EQ(count("Appended"), 1);

    Cursor exclusive(db, S("Appended"));
    // Holding the table exclusively makes the BulkAppend constructor itself fail with TableInUse.
    exclusive.openExclusive();
    Transaction tx(db);
    try {
        BulkAppend refused(db, S("Appended"), {S("Kind"), S("Num")});
        ADD_FAILURE() << "a table held exclusively";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::TableInUse);
    }
}

// Indexes built at the end: those that refuse nothing are set aside while
// the rows go in and are whole again afterwards; the key and a unique index
// still refuse row by row; a rollback brings everything back.
TEST_F(BulkAppendTest, IndexesSetAsideAreBuiltAgainAtTheEndOrComeBackWithARollback)
{
    const auto present = [this](const char *name) { return hasIndex(db.handle(), S(name)); };
    {
        Transaction tx(db);
        // The last argument sets aside indexes that refuse nothing: NAME_IDX, which is not unique,
        // is dropped now. The key and the unique FLAG_KEY stay, to check each row.
        BulkAppend bulk(db, S("Appended"), {S("Kind"), S("Num"), S("Name"), S("Flag")}, true);
        EXPECT_FALSE(present("Appended_NAME_IDX"));
        EXPECT_TRUE(present("Appended_Appended_KEY"));
        EXPECT_TRUE(present("Appended_FLAG_KEY"));
        bulk.append({S("A"), 1, S("zed"), true});
        bulk.append({S("A"), 2, S("amy"), false});
        EXPECT_THROW(bulk.append({S("A"), 1, S("dup"), false}), EngineError) << "the key, row by row";
        // Flag true with Kind A is already taken by the first row, so FLAG_KEY refuses this one.
        EXPECT_THROW(bulk.append({S("A"), 3, S("dup"), true}), EngineError) << "a unique index, row by row";
    } // rolled back
    // The rollback restores the dropped index along with the empty table.
    EXPECT_TRUE(present("Appended_NAME_IDX"));
    EXPECT_EQ(count("Appended"), 0);

    Transaction tx(db);
    BulkAppend bulk(db, S("Appended"), {S("Kind"), S("Num"), S("Name")}, true);
    for (int i = 1; i <= 50; ++i)
        bulk.append({S("B"), i, S("n%1").arg(50 - i, 2, 10, QLatin1Char('0'))});
    // finish rebuilds the set-aside index and closes the appender, so later appends throw.
    bulk.finish();
    EXPECT_THROW(bulk.append({S("B"), 99, S("late")}), EngineError);
    tx.commit();
    EXPECT_TRUE(present("Appended_NAME_IDX"));
    EXPECT_TRUE(db.integrityCheck().isEmpty());
    // INDEXED BY forces the query through the rebuilt index rather than a table scan.
    Statement first = db.prepare(
        S("SELECT \"Num\" FROM \"Appended\" INDEXED BY \"Appended_NAME_IDX\" ORDER BY \"Name\", \"Kind\" LIMIT 1"));
    ASSERT_TRUE(first.step());
    EXPECT_EQ(first.columnInt64(0), 50);
}

TEST_F(BulkAppendTest, TheAutomaticKeyIsWrittenOnlyWhileKeysAreGiven)
{
    const QStringList columns{S("Player_ID"), S("Alias")};
    {
        Transaction tx(db);
        BulkAppend numbered(db, S("Players"), columns);
        numbered.append({500, S("Ann")}); // left to the file, as a post does
        numbered.append({QVariant(), S("Bob")});
        tx.commit();
    }
    // Once Player_ID is a plain integer column, given keys are kept and an empty one counts as a
    // missing required field.
    db.executeAlter(S("ALTER TABLE Players ALTER COLUMN Player_ID Player_ID integer"));
    {
        Transaction tx(db);
        BulkAppend given(db, S("Players"), columns);
        given.append({500, S("Cy")});
        try {
            given.append({QVariant(), S("Di")});
            ADD_FAILURE() << "a given key left empty";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::RequiredField);
        }
        tx.commit();
    }
    Statement st = db.prepare(S("SELECT \"Player_ID\", \"Alias\" FROM \"Players\" ORDER BY rowid"));
    QStringList rows;
    while (st.step())
        rows << st.column(0).toString() + S(" ") + st.column(1).toString();
    // Ann and Bob got 1 and 2 from the automatic key, which ignored the 500 given for Ann; Cy
    // keeps 500.
    EXPECT_EQ(rows, QStringList({S("1 Ann"), S("2 Bob"), S("500 Cy")}));
}

} // namespace
