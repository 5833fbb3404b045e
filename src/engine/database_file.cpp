/*
 * Checks a database file before use and offers small helpers over a raw SQLite handle.
 * databaseFileProblem reads only the file's length and first 100 header bytes, without SQLite, and
 * returns a sentence or an empty string. openFileAlone opens the file through an immutable URI, so
 * nothing beside it is touched. rowCounts, integrityProblems and missingSchemaParts each take any
 * open handle and report through their return values instead of throwing.
 */
#include "engine/database_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>

namespace gv {

// Reads `bytes` bytes starting at `at` as a big-endian unsigned number, the byte order of the
// SQLite header; bytes 16 and 0 give 16 * 256 = 4096.
static quint32 bigEndian(const QByteArray &h, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(h[at + i]);
    return v;
}

QString databaseFileProblem(const QString &path, const QString &shownPath)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file %1 does not exist.").arg(shownPath);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("The file %1 cannot be read: %2.").arg(shownPath, f.errorString());
    const qint64 size = f.size();
    if (size == 0)
        return QStringLiteral("The file %1 is empty.").arg(shownPath);
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("The file %1 is not a Gridvale database.").arg(shownPath);
    quint32 pageSize = bigEndian(h, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // A page size must be a power of two: 4096 & 4095 is 0, while 3000 & 2999 is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("The file %1 has an invalid page size (%2 bytes): it is damaged.")
            .arg(shownPath)
            .arg(pageSize);
    if (QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-journal")))
        return QString();
    // With 4096-byte pages, a 10000-byte file leaves 1808 bytes over and is refused.
    if (size % pageSize != 0)
        return QStringLiteral("The file %1 is incomplete: its length (%2 bytes) is not a whole number of %3-byte "
                              "pages.")
            .arg(shownPath)
            .arg(size)
            .arg(pageSize);
    // The page count in the header holds when the change counter and the
    // "valid for" number agree (every file this program writes).
    const quint32 pages = bigEndian(h, 28, 4);
    // A header page count of 0 gives no expected length, so only a positive count is compared;
    // with 10 pages of 4096 bytes, a 36864-byte file reports 36864 of 40960.
    if (pages > 0 && bigEndian(h, 24, 4) == bigEndian(h, 92, 4)) {
        const qint64 expected = qint64(pages) * pageSize;
        if (size < expected)
            return QStringLiteral("The file %1 is incomplete: %2 of its %3 bytes are there.")
                .arg(shownPath)
                .arg(size)
                .arg(expected);
    }
    return QString();
}

// The absolute path is percent-encoded with '/' kept, so a space, '?' or '#' in a folder name
// cannot end the path part of the URI.
sqlite3 *openFileAlone(const QString &path)
{
    // immutable: no locks, no journal or WAL looked for, nothing written.
    const QString uri = QStringLiteral("file:") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
                        QStringLiteral("?immutable=1");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

int pageCacheKiB(qint64 fileBytes)
{
    // A 100 MiB file gives 104857600 / 2 / 1024 = 51200 KiB; the 262144 KiB ceiling is reached
    // from a 512 MiB file upward.
    constexpr qint64 kLargeFile = qint64(32) << 20;
    constexpr qint64 kMostCacheKiB = qint64(256) << 10;
    if (fileBytes < kLargeFile)
        return 0;
    return int(std::min(fileBytes / 2 / 1024, kMostCacheKiB));
}

QHash<QString, qint64> rowCounts(sqlite3 *db, const QStringList &tables)
{
    QHash<QString, qint64> counts;
    for (const QString &table : tables) {
        // -1 stays when the count cannot be prepared, as for an absent table, or yields no row;
        // finalizing a null statement does nothing.
        qint64 n = -1;
        sqlite3_stmt *st = nullptr;
        // The name comes from our own schema; quoted as an identifier all the same.
        const QByteArray sql = "SELECT count(*) FROM \"" + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + "\"";
        // Doubling each double quote keeps the name a single identifier: a"b becomes "a""b".
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        counts.insert(table.toLower(), n);
    }
    return counts;
}

QStringList integrityProblems(sqlite3 *db, int maxLines)
{
    QStringList lines;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        // Stepping goes on past `maxLines` so the check runs to its end and rc finishes as
        // SQLITE_DONE; the lone "ok" line of a sound file is never kept.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok") && lines.size() < maxLines)
                lines << line;
        }
    }
    // A failed prepare or step with nothing collected adds SQLite's message, so a check that could
    // not run never reads as sound.
    if (rc != SQLITE_DONE && lines.isEmpty())
        lines << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return lines;
}

QStringList missingSchemaParts(sqlite3 *db, const QList<TableDef> &schema)
{
    QStringList missing;
    for (const TableDef &def : schema) {
        QSet<QString> columns;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = def.name.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                columns.insert(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower());
        }
        sqlite3_finalize(st);
        if (columns.isEmpty()) {
            missing << QStringLiteral("table %1").arg(def.name);
            continue;
        }
        for (const ColumnDef &col : def.columns)
            if (!columns.contains(col.name.toLower()))
                missing << QStringLiteral("column %1.%2").arg(def.name, col.name);
    }
    return missing;
}

} // namespace gv
