#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace gv {

// The backups in a folder: the newest as gridvale.db, earlier ones kept as
// gridvale-YYYYMMDD-HHMMSS.db (the time each was written).
struct BackupEntry {
    QString path;
    QString fileName;
    QDateTime written;  // the file's modification time
    QString pools;      // the pool titles it holds, or why they cannot be read
};

// gridvale.db and the dated backups of `folder`, newest first.
QList<BackupEntry> listBackups(const QString &folder);

// The name a backup written at `written` is kept under.
QString datedBackupName(const QDateTime &written);

// Renames gridvale.db of `folder`, with any journal, WAL or shm file beside it,
// to its dated name, so that a new backup can take its place and nothing lies
// beside the new one. Returns the dated name, empty when there was no backup.
// Throws UserError when the files cannot be renamed.
QString keepPreviousBackup(const QString &folder);

} // namespace gv
