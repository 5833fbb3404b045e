/*
 * Backs up, checks and restores the SQLite form of the service store. backupStore writes a copy
 * with VACUUM INTO under a ".part" name, runs checkBackup on it and only then gives it its final
 * name. restoreStore runs the same check on the file it is given, stages a copy beside the live
 * store, keeps the live store under a timestamped name and moves the copy into place. checkBackup
 * and restoreStore open files on their own uniquely named connections, separate from the ServiceDb
 * the service uses.
 */
#include "service/store/backup.h"

#include "service/store/migrations.h"
#include "service/store/service_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace gv::service {

namespace {

QString stamp()
{
    // UTC to the second; two backups taken in the same second get one name, and the later replaces
    // the earlier.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

void ownerOnly(const QString &file)
{
    // Only the owner may read or write these files, which hold the accounts' password hashes.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString checkBackup(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return QStringLiteral("There is no file %1.").arg(file);
    QFile f(file);
    // Every SQLite 3 file begins with this 16-byte header, so any other file is refused before
    // SQLite opens it.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("%1 is not an SQLite database.").arg(file);
    f.close();
    const QString name = QStringLiteral("gridvale-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            why = QStringLiteral("%1 cannot be opened.").arg(file);
        } else {
            QSqlQuery q(db);
            // The integrity check must return a first row reading "ok"; then both tables must
            // exist, and the highest schema version must be at least 1 and no higher than
            // latestSchemaVersion(), each failure giving its own reason.
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
                why = QStringLiteral("%1 fails the integrity check.").arg(file);
            else if (!db.tables().contains(QStringLiteral("schema_version")) || !db.tables().contains(QStringLiteral("accounts")))
                why = QStringLiteral("%1 is not a store of gridvale-server.").arg(file);
            else if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()
                     || q.value(0).toInt() < 1)
                why = QStringLiteral("%1 has no schema version.").arg(file);
            else if (q.value(0).toInt() > latestSchemaVersion())
                why = QStringLiteral("%1 has schema version %2, newer than this gridvale-server knows.")
                          .arg(file)
                          .arg(q.value(0).toInt());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

QString backupStore(ServiceDb &db, const QString &folder)
{
    if (!db.isSqlite())
        throw StoreError("A PostgreSQL store is backed up with pg_dump (see the README).");
    QDir().mkpath(folder);
    const QString target = QDir(folder).absoluteFilePath(QStringLiteral("gridvale-server-%1.db").arg(stamp()));
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // The previous ".part" is removed first because VACUUM INTO does not write over an existing
    // non-empty file; the copy is consistent while the service keeps running.
    db.exec(QStringLiteral("VACUUM INTO ?"), {part});
    ownerOnly(part);
    const QString why = checkBackup(part);
    if (!why.isEmpty()) {
        QFile::remove(part);
        throw StoreError(QStringLiteral("The backup failed its check: %1").arg(why).toStdString());
    }
    // QFile::rename does not replace an existing file, so a backup of the same name is removed
    // first.
    QFile::remove(target);
    if (!QFile::rename(part, target))
        throw StoreError(QStringLiteral("The backup cannot be named %1.").arg(target).toStdString());
    return target;
}

QString restoreStore(const ServiceConfig &config, const QString &file)
{
    if (config.driver != QLatin1String("QSQLITE"))
        throw StoreError("A PostgreSQL store is restored with pg_restore (see the README).");
    const QString why = checkBackup(file);
    if (!why.isEmpty())
        throw StoreError(QStringLiteral("Refused: %1").arg(why).toStdString());
    const QString live = config.databasePath();
    const QString incoming = live + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!QFile::copy(file, incoming))
        throw StoreError(QStringLiteral("%1 cannot be copied beside the store.").arg(file).toStdString());
    ownerOnly(incoming);
    // Fold the live store's journal into it, so what is kept beside is whole;
    // the connection is closed again before any file is moved.
    if (QFileInfo::exists(live)) {
        const QString name = QStringLiteral("gridvale-restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase liveDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            liveDb.setDatabaseName(live);
            if (liveDb.open())
                QSqlQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), liveDb).exec();
            liveDb.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // The kept copy is taken after the checkpoint, so its main file alone is whole; the live -wal
    // and -shm files are then removed so they are not applied to the restored file.
    const QString kept = live + QStringLiteral(".before-restore-") + stamp();
    if (QFileInfo::exists(live) && !QFile::copy(live, kept))
        throw StoreError(QStringLiteral("The current store cannot be kept as %1.").arg(kept).toStdString());
    ownerOnly(kept);
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    QFile::remove(live);
    // By this point the live file has been removed, so the message names the kept copy to put back
    // by hand.
    if (!QFile::rename(incoming, live))
        throw StoreError(QStringLiteral("The restored store cannot be put in place; the previous one is %1.")
                             .arg(kept)
                             .toStdString());
    return kept;
}

} // namespace gv::service
