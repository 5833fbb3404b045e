/*
 * Finds, describes and rotates the backups kept in a folder. listBackups takes gridvale.db and the
 * dated gridvale-digits files, opens each one alone through SQLite to read its pool titles, and
 * sorts them newest first. keepPreviousBackup renames gridvale.db and any companion files to a
 * free dated name built by datedBackupName, the same pattern listBackups matches, so that a new
 * backup can take the plain name.
 */
#include "app/backup_files.h"

#include "engine/database_file.h"
#include "engine/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

static const char *kDatabaseFile = "gridvale.db";
static const char *kCompanions[] = {"-journal", "-wal", "-shm"};

// Bad files return a marker text in parentheses instead of throwing, so one unreadable backup
// still lets the whole list show.
static QString poolTitles(const QString &path)
{
    // The file header is checked before SQLite opens the file.
    if (!databaseFileProblem(path, path).isEmpty())
        return S("(damaged or incomplete)");
    sqlite3 *db = openFileAlone(path);
    if (!db)
        return S("(cannot be read)");
    QStringList titles;
    sqlite3_stmt *st = nullptr;
    const bool ok = sqlite3_prepare_v2(db, "SELECT \"PoolTitle\" FROM \"Pool\" ORDER BY \"Pool_ID\"", -1, &st,
                                       nullptr) == SQLITE_OK;
    if (ok) {
        while (sqlite3_step(st) == SQLITE_ROW)
            titles << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // A failed query, such as a file without a Pool table, marks the file as not a backup of this
    // program.
    if (!ok)
        return S("(not a Gridvale backup)");
    return titles.isEmpty() ? S("(no pools)") : titles.join(S(", "));
}

QList<BackupEntry> listBackups(const QString &folder)
{
    // Matches eight digits, a dash, six digits and an optional "-n" suffix, the names
    // keepPreviousBackup creates.
    static const QRegularExpression dated(S("^gridvale-\\d{8}-\\d{6}(-\\d+)?\\.db$"));
    QList<BackupEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        if (fi.fileName() != S(kDatabaseFile) && !dated.match(fi.fileName()).hasMatch())
            continue;
        entries.append({fi.absoluteFilePath(), fi.fileName(), fi.lastModified(), poolTitles(fi.absoluteFilePath())});
    }
    // Newest first; at equal times gridvale.db comes before a dated file, and the stable sort
    // keeps the name order for other ties.
    std::stable_sort(entries.begin(), entries.end(), [](const BackupEntry &a, const BackupEntry &b) {
        if (a.written != b.written)
            return a.written > b.written;
        return a.fileName == S(kDatabaseFile) && b.fileName != S(kDatabaseFile);
    });
    return entries;
}

QString datedBackupName(const QDateTime &written)
{
    return S("gridvale-") + written.toString(S("yyyyMMdd-HHmmss")) + S(".db");
}

QString keepPreviousBackup(const QString &folder)
{
    const QDir dir(folder);
    const QString current = dir.filePath(S(kDatabaseFile));
    // Any one of the database, journal, WAL or shm file is enough to rotate.
    bool any = QFile::exists(current);
    for (const char *suffix : kCompanions)
        any = any || QFile::exists(current + S(suffix));
    if (!any)
        return QString();

    // A journal without its database is kept under the time it is found.
    const QDateTime written =
        QFile::exists(current) ? QFileInfo(current).lastModified() : QDateTime::currentDateTime();
    QString name = datedBackupName(written);
    // A taken name gets "-2", then "-3" and so on in place of the plain ".db" ending, until it is
    // free.
    for (int n = 2; QFile::exists(dir.filePath(name)); ++n)
        name = datedBackupName(written).replace(S(".db"), S("-%1.db").arg(n));

    const QString target = dir.filePath(name);
    auto move = [&](const QString &suffix) {
        const QString from = current + suffix;
        if (!QFile::exists(from))
            return;
        if (!QFile::rename(from, target + suffix))
            throw UserError(S("Unable to keep the previous backup %1 as %2; nothing was backed up.")
                                .arg(QDir::toNativeSeparators(from), name + suffix));
    };
    // The database and each companion get the same dated base name, so they stay paired.
    move(QString());
    for (const char *suffix : kCompanions)
        move(S(suffix));
    return name;
}

} // namespace gv
