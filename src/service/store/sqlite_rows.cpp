/*
 * Runs one SQLite statement straight through the C API on the connection handle held by Qt's
 * SQLite driver. The constructor takes the raw sqlite3 pointer from the driver and prepares the
 * statement. The object finalizes the prepared statement on destruction but never closes the
 * connection. Writes bind values with text, utf8 and number and then call run once per row. Reads
 * go through read or firstText. Each of these paths resets the statement before it returns or
 * throws.
 */
#include "service/store/sqlite_rows.h"

#include "service/store/service_db.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace gv::service {

SqliteRows::SqliteRows(const QSqlDatabase &db, const QString &sql)
{
    // The driver gives its handle as a QVariant, and only one typed sqlite3* holds a pointer this
    // class can cast; any other driver, or a database with no driver, is refused.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw StoreError("The store's connection is not an open SQLite connection.");
    m_db = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_db)
        throw StoreError("The store's connection is not an open SQLite connection.");
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so SQLite does not scan for a terminator. With a null tail
    // pointer, only the first statement in sql is prepared.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK)
        fail("The store cannot prepare a statement", rc);
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_statement);
}

SqliteRows &SqliteRows::text(int at, const QString &value)
{
    return utf8(at, value.toUtf8());
}

SqliteRows &SqliteRows::utf8(int at, const QByteArray &value)
{
    // A null text is empty text, as every other statement of the store binds it.
    sqlite3_bind_text(m_statement, at, value.isNull() ? "" : value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteRows &SqliteRows::number(int at, qlonglong value)
{
    sqlite3_bind_int64(m_statement, at, value);
    return *this;
}

void SqliteRows::run()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(m_statement);
        fail("A statement of the store failed", rc);
    }
    // A reset keeps the bindings, so the next row of a batch only needs to rebind the values that
    // change.
    sqlite3_reset(m_statement);
}

QList<QVariantList> SqliteRows::read(const QVariantList &values)
{
    // The reset comes first because an earlier step may have left the statement mid-run, and
    // binding to a running statement fails.
    sqlite3_reset(m_statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = ServiceDb::bindable(values.at(i));
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_statement, at);
        } else {
            // Integer-like types bind as 64-bit integers. Other non-blob types bind as UTF-16
            // text, whose length SQLite takes in bytes: a 5-character string binds 10 bytes.
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(m_statement, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_statement, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(m_statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(m_statement, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail("The store cannot bind a value", rc);
    }
    QList<QVariantList> out;
    const int columns = sqlite3_column_count(m_statement);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(m_statement, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(m_statement, c));
                break;
            case SQLITE_TEXT:
                // The byte count is halved to get UTF-16 code units, so 10 bytes make a
                // 5-character QString.
                row << QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, c)),
                                        sqlite3_column_bytes16(m_statement, c) / 2));
                break;
            case SQLITE_BLOB:
                row << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, c)),
                                           sqlite3_column_bytes(m_statement, c)));
                break;
            default:
                row << QVariant();
                break;
            }
        }
        out << std::move(row);
    }
    sqlite3_reset(m_statement);
    // Clearing the bindings releases the copied values and leaves every parameter NULL for the
    // next use.
    sqlite3_clear_bindings(m_statement);
    if (rc != SQLITE_DONE)
        fail("A statement of the store failed", rc);
    return out;
}

QByteArray SqliteRows::firstText()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(m_statement);
        fail("A statement of the store failed", rc);
    }
    QByteArray out;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, 0));
        // A NULL first column gives an empty but non-null array, so a caller can tell it apart
        // from no row at all, which gives a null array.
        out = text ? QByteArray(text, sqlite3_column_bytes(m_statement, 0)) : QByteArray("");
    }
    // Reset at once: a read left open would hold its snapshot.
    sqlite3_reset(m_statement);
    return out;
}

void SqliteRows::fail(const char *what, int code)
{
    // The message joins the caller's context with SQLite's error text for the connection, and the
    // numeric result code travels as the error's second part.
    throw StoreError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))).toStdString(),
                     QString::number(code));
}

} // namespace gv::service
