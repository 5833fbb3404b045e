#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace gv::service {

// One statement run straight on a SQLite connection that Qt
// opened, inside the transaction the caller holds: for writes of thousands
// of rows a call, where the Qt driver's binding and a JSON array to carry the
// rows cost more than SQLite's own work on them, and for the small reads every
// request makes, where the driver's description of each column at each run
// cost more than the read. Values are bound by
// position (1-based) and the statement is reset after each row.
class SqliteRows {
public:
    // StoreError when `db` is not an open SQLite connection or `sql` does
    // not prepare.
    SqliteRows(const QSqlDatabase &db, const QString &sql);
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    SqliteRows &text(int at, const QString &value);
    // A text already in UTF-8 (one encoded once for many rows).
    SqliteRows &utf8(int at, const QByteArray &value);
    SqliteRows &number(int at, qlonglong value);
    // Runs the row with the values bound so far; StoreError on failure.
    void run();
    // Runs the statement as a read with `values` bound in order (as the Qt
    // driver binds them: a null value is SQL NULL) and returns all its rows,
    // each a list of its values (NULL as an invalid value); the statement is
    // reset before this returns, so it holds no snapshot. StoreError on
    // failure.
    QList<QVariantList> read(const QVariantList &values);
    // Runs the row as a read and gives the first column of its first row as
    // UTF-8 text; a null text when it returns no row.
    QByteArray firstText();

private:
    [[noreturn]] void fail(const char *what, int code);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace gv::service
