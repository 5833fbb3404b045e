/*
 * Carries out backup, restore and repair of the program's database. Each asks the user first and
 * then hands its work to runFileWork, which closes the data module's cursors, runs the work,
 * reopens the cursors whatever happened and shows one message. Backup packs the database, writes
 * it through a .partial file in the chosen folder, rotates the previous backup with
 * keepPreviousBackup and only then gives the new file the plain name, copying the control file
 * beside it. Restore lets the user pick from listBackups, copies the choice into the data folder,
 * opens and checks the copy with the program's schema, and only then renames it over the live
 * database. Repair packs only after a clean integrity check.
 */
#include "app/data_files.h"

#include "app/backup_files.h"
#include "app/backup_list_form.h"
#include "engine/database_file.h"
#include "data/data_folder.h"
#include "data/data_module.h"
#include "data/schema.h"
#include "data/settings_store.h"
#include "engine/errors.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

static const char *kDatabaseFile = "gridvale.db";
static const char *kControlFile = "control.adt";

// Where the folder picker starts: C:\temp has no place here, the home folder does.
static QString pickerStart()
{
    return QDir::homePath();
}

static bool sameFolder(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// Copies one file, keeping its modification time; owner-only. False when nothing was copied.
static bool copyFileKeepDate(const QString &source, const QString &destination)
{
    // Source and destination naming the same file are refused, because the destination is removed
    // before writing.
    if (sameFolder(QFileInfo(source).absolutePath(), QFileInfo(destination).absolutePath()) &&
        QFileInfo(source).fileName() == QFileInfo(destination).fileName())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The old destination is removed first, so the file written is a new one, limited to its owner
    // below.
    QFile::remove(destination);
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        throw UserError(S("Unable to write %1: %2").arg(destination, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Copies in 64 KiB blocks; a short write throws with the file's error text.
    while (!in.atEnd()) {
        const QByteArray block = in.read(64 * 1024);
        if (out.write(block) != block.size())
            throw UserError(S("Unable to write %1: %2").arg(destination, out.errorString()));
    }
    // The modification time is set after the last write, so the writing itself does not change it.
    out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    return true;
}

// Closes the cursors, runs `work` and reopens the cursors whatever happened,
// so the program never stays without its tables; then shows the first error,
// or the success text. True on success.
static bool runFileWork(AppContext &ctx, QWidget *parent, const std::function<void()> &work, const QString &success)
{
    QString error;
    {
        // The busy cursor covers the work and the reopening only, and ends before any message
        // shows.
        BusyCursor busy;
        try {
            ctx.dm.closeForFileWork();
            work();
        } catch (const std::exception &e) {
            error = errorText(e);
        }
        // Reopening runs even after a failed step; its own error is shown only when the work
        // itself succeeded.
        try {
            ctx.dm.reopenAfterFileWork(ctx.settings);
        } catch (const std::exception &e) {
            if (error.isEmpty())
                error = errorText(e);
        }
    }
    if (!error.isEmpty()) {
        ctx.messages.error(parent, error);
        return false;
    }
    ctx.messages.information(parent, success);
    return true;
}

static QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

static const char *kRestoreAdvice = "Restore it from a backup (File, Restore...).";

// Connects when a failed start left the database closed; a database that still
// cannot be opened is reported with the advice that helps.
static void needConnection(DataModule &dm)
{
    // An open database is left as it is.
    if (dm.db.isOpen())
        return;
    try {
        dm.connect();
    } catch (const EngineError &e) {
        // An engine error is turned into a user message with the advice to restore from a backup.
        throw UserError(e.message() + S("\n\n") + S(kRestoreAdvice));
    }
}

bool BackupData(AppContext &ctx, QWidget *parent)
{
    if (!ctx.messages.question(parent, S("Backing up data keeps a prior backup in the chosen folder under a dated "
                                         "name (gridvale-YYYYMMDD-HHMMSS.db). Continue to backup current data?")))
        return false;
    const QString folder = ctx.messages.folder(parent, S("Select"), pickerStart());
    if (folder.isEmpty())
        return false;
    return runFileWork(
        ctx, parent,
        [&] {
            DataModule &dm = ctx.dm;
            needConnection(dm);
            // A read-only database is backed up without packing.
            if (!dm.db.isReadOnly())
                dm.db.pack();
            if (sameFolder(folder, dm.dataDir()))
                return; // each file would be its own copy
            if (!QFileInfo(folder).isDir())
                throw UserError(S("The folder %1 does not exist.").arg(shownPath(folder)));
            const QString why = folderWriteProblem(folder);
            if (!why.isEmpty())
                throw UserError(S("Nothing was backed up: the folder %1 cannot be written (%2).")
                                    .arg(shownPath(folder), why));
            const QDir dir(folder);
            // The backup is written first under "gridvale.db.partial", a name listBackups does not
            // match.
            const QString partial = dir.filePath(S(kDatabaseFile) + S(".partial"));
            dm.db.backupTo(partial); // checked before it takes any name a restore would read
            // The previous backup is rotated only after the new one is fully written, so a failed
            // write leaves it under its plain name.
            keepPreviousBackup(folder);
            if (!QFile::rename(partial, dir.filePath(S(kDatabaseFile)))) {
                // On a failed rename the partial file is removed; the previous backup has already
                // moved to its dated name.
                QFile::remove(partial);
                throw UserError(S("Unable to write %1.").arg(shownPath(dir.filePath(S(kDatabaseFile)))));
            }
            // The control file is copied only when the data folder has one.
            const QString control = QDir(dm.dataDir()).filePath(S(kControlFile));
            if (QFile::exists(control))
                copyFileKeepDate(control, dir.filePath(S(kControlFile)));
        },
        S("Data backed up successfully!"));
}

// Copies the chosen backup, by itself, into the data folder and checks the copy
// as this program would open it (layout upgraded, every table and column there,
// a clean integrity check). Returns the checked copy; throws with the reason.
static QString checkedCopy(DataModule &dm, const QString &backup)
{
    const QString shown = shownPath(backup);
    const QString headerProblem = databaseFileProblem(backup, shown);
    if (!headerProblem.isEmpty())
        throw UserError(headerProblem + S(" Nothing was restored; restore it from another backup."));
    const QString why = folderWriteProblem(dm.dataDir());
    if (!why.isEmpty())
        throw UserError(S("Nothing was restored: the data folder %1 cannot be written (%2).")
                            .arg(shownPath(dm.dataDir()), why));

    // Any leftover copy from an earlier restore, with its companion files, is cleared before
    // copying.
    const QString copy = dm.folder().restoringPath();
    DataFolder::removeDatabaseFiles(copy);
    if (!QFile::copy(backup, copy)) {
        DataFolder::removeDatabaseFiles(copy);
        throw UserError(S("Unable to copy %1 into %2; nothing was restored.").arg(shown, shownPath(dm.dataDir())));
    }
    // The copy is made readable and writable by its owner only.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Database check;
        check.setShownPath(shown);
        check.open(copy, false, poolSchema(), kApplicationId, kSchemaVersion);
        const QStringList problems = check.integrityCheck();
        // At most the first five integrity problems are listed.
        if (!problems.isEmpty())
            throw UserError(S("The backup %1 is damaged:\n%2\n\nNothing was restored; restore it from another backup.")
                                .arg(shown, problems.mid(0, 5).join(QLatin1Char('\n'))));
    } catch (const EngineError &e) {
        DataFolder::removeDatabaseFiles(copy);
        // Only a Damaged engine error gets the advice to use another backup; other kinds say just
        // that nothing was restored.
        throw UserError(e.message() + (e.kind() == ErrorKind::Damaged
                                           ? S(" Nothing was restored; restore it from another backup.")
                                           : S(" Nothing was restored.")));
    } catch (...) {
        DataFolder::removeDatabaseFiles(copy);
        throw;
    }
    return copy;
}

void RestoreData(AppContext &ctx, QWidget *parent)
{
    const QString folder = ctx.messages.folder(parent, S("Select"), pickerStart());
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        ctx.messages.error(parent, S("Backup does not exist"));
        return;
    }
    const QList<BackupEntry> backups = listBackups(folder);
    if (backups.isEmpty()) {
        // The message names the plain gridvale.db file of the chosen folder.
        ctx.messages.error(parent, S("File ") + folder + S("/") + S(kDatabaseFile) + S(" does not exist"));
        return;
    }
    QString backup;
    {
        BackupListWindow list(folder, backups, parent);
        if (ctx.runner.run(list) != QDialog::Accepted)
            return;
        backup = list.selectedPath();
    }
    if (backup.isEmpty())
        return;
    if (!ctx.messages.destructiveQuestion(parent, S("Restoring information from a backup will overwrite all current "
                                         "information. Continue to restore current data?")))
        return;
    runFileWork(
        ctx, parent,
        [&] {
            DataModule &dm = ctx.dm;
            // Picking the live database file itself does nothing.
            if (QFileInfo(backup).canonicalFilePath() == QFileInfo(dm.databasePath()).canonicalFilePath())
                return; // the data itself
            const QString copy = checkedCopy(dm, backup);
            // The copy replaces the file whole: whatever state the old one was
            // in, and whichever page size either has.
            dm.closeConnection();
            // The data folder lock is taken if it is not already held, before the live files are
            // touched.
            if (!dm.folder().isLocked())
                dm.folder().lock();
            // The old database's companion files are removed so none of them is applied to the
            // restored file.
            for (const char *suffix : {"-journal", "-wal", "-shm"})
                QFile::remove(dm.databasePath() + S(suffix));
            if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dm.databasePath()).constData()) !=
                0) {
                // The error text is taken before removeDatabaseFiles runs, since that call could
                // change errno.
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                DataFolder::removeDatabaseFiles(copy);
                throw UserError(S("Unable to replace %1: %2. Nothing was restored.")
                                    .arg(shownPath(dm.databasePath()), why));
            }
        },
        S("Data restored successfully!"));
}

void RepairData(AppContext &ctx, QWidget *parent)
{
    if (!ctx.messages.question(parent, S("This process will attempt to correct database descrepancies. Continue "
                                         "to fix the current database?")))
        return;
    runFileWork(
        ctx, parent,
        [&] {
            DataModule &dm = ctx.dm;
            needConnection(dm);
            if (dm.db.isReadOnly())
                throw UserError(S("The database %1 is not writable, so it cannot be repaired.")
                                    .arg(shownPath(dm.databasePath())));
            QStringList problems;
            try {
                // An engine error from the check itself counts as a problem, so a database that
                // cannot even be checked is not packed.
                problems = dm.db.integrityCheck();
            } catch (const EngineError &e) {
                problems << e.message();
            }
            if (!problems.isEmpty())
                throw UserError(S("The database %1 is damaged and cannot be repaired here:\n%2\n\n%3")
                                    .arg(shownPath(dm.databasePath()), problems.mid(0, 5).join(QLatin1Char('\n')),
                                         S(kRestoreAdvice)));
            // Packing happens only once the check found nothing.
            dm.db.pack();
        },
        S("Data compressed successfully!"));
}

} // namespace gv
