/*
 * Tests removeRange and withRange, which limit a Cursor to the rows between two keys, both ends
 * included. Items creates a real table file with a two-part key and eight rows. removeRange
 * deletes the rows in a range and leaves the cursor unlimited. withRange runs the work with the
 * range set, removes the range even when the work throws, and passes the exception on.
 */
#include "data/cursor_range.h"

#include "engine/database.h"

#include <QDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace gv;
using namespace Qt::StringLiterals;

namespace {

// Items keyed by (Kind, Num): A1..A5 and B1..B3, in a real file.
struct Items {
    Items()
    {
        TableDef t{u"Items"_s,
                   {{u"Kind"_s, ColType::Text, 4}, {u"Num"_s, ColType::SmallInt, 0}},
                   {{u"ITEMS_KEY"_s, {u"Kind"_s, u"Num"_s}, true}},
                   {u"Kind"_s, u"Num"_s}};
        // Creates range.db in the test's folder with application id 42 and schema version 1.
        db.open(QDir::current().filePath(u"range.db"_s), true, {t}, 42, 1);
        rows.open();
        for (const auto &[kind, count] : {std::pair{u"A"_s, 5}, std::pair{u"B"_s, 3}})
            for (int i = 1; i <= count; ++i)
                rows.insertRecord({kind, i});
    }

    QStringList keys()
    {
        QStringList out;
        // Walks from the first row to eof and builds keys such as "A1".
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.text(u"Kind"_s) + QString::number(rows.integer(u"Num"_s));
        return out;
    }

    Database db;
    Cursor rows{db, u"Items"_s};
};

TEST(CursorRange, RemovesOnlyTheRowsOfTheRangeAndShowsTheWholeTableAfter)
{
    Items items;
    // A2 through A4 are removed inclusively: 8 rows become 5.
    removeRange(items.rows, {u"A"_s, 2}, {u"A"_s, 4});
    EXPECT_FALSE(items.rows.hasRange());
    EXPECT_EQ(items.keys(), (QStringList{u"A1"_s, u"A5"_s, u"B1"_s, u"B2"_s, u"B3"_s}));

    // A range that holds no rows removes nothing and raises no error.
    removeRange(items.rows, {u"C"_s, 0}, {u"C"_s, 99}); // nothing in it
    EXPECT_EQ(items.rows.recordCount(), 5);
}

TEST(CursorRange, WorkThatFailsPassesItsErrorOnAndLeavesNoRangeBehind)
{
    Items items;
    int seen = 0;
    const auto failingWork = [&] {
        seen = items.rows.recordCount();
        throw std::runtime_error("the work failed");
    };
    EXPECT_THROW(withRange(items.rows, {u"B"_s, 1}, {u"B"_s, 3}, failingWork), std::runtime_error);
    // The work saw only B1..B3, which proves the range was set while it ran.
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(items.rows.hasRange());
    // After the exception the whole table is visible again: 5 A rows and 3 B rows.
    EXPECT_EQ(items.rows.recordCount(), 8);
}

} // namespace
