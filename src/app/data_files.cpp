#include "app/data_files.h"

#include "data/data_module.h"
#include "data/schema.h"
#include "data/settings_store.h"
#include "engine/errors.h"
#include "ui/app_context.h"
#include "ui/busy_cursor.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (sameFolder(QFileInfo(source).absolutePath(), QFileInfo(destination).absolutePath()) &&
        QFileInfo(source).fileName() == QFileInfo(destination).fileName())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile::remove(destination);
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        throw UserError(S("Unable to write %1: %2").arg(destination, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    while (!in.atEnd()) {
        const QByteArray block = in.read(64 * 1024);
        if (out.write(block) != block.size())
            throw UserError(S("Unable to write %1: %2").arg(destination, out.errorString()));
    }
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
        BusyCursor busy;
        try {
            ctx.dm.closeForFileWork();
            work();
        } catch (const std::exception &e) {
            error = errorText(e);
        }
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

bool BackupData(AppContext &ctx, QWidget *parent)
{
    if (!ctx.messages.question(parent, S("Backing up data will overwrite any prior backups. Continue to backup "
                                         "current data?")))
        return false;
    const QString folder = ctx.messages.folder(parent, S("Select"), pickerStart());
    if (folder.isEmpty())
        return false;
    return runFileWork(
        ctx, parent,
        [&] {
            DataModule &dm = ctx.dm;
            dm.db.pack();
            if (sameFolder(folder, dm.dataDir()))
                return; // each file would be its own copy
            if (!QFileInfo(folder).isDir())
                throw UserError(S("The folder %1 does not exist.").arg(folder));
            dm.db.backupTo(QDir(folder).filePath(S(kDatabaseFile)));
            const QString control = QDir(dm.dataDir()).filePath(S(kControlFile));
            if (QFile::exists(control))
                copyFileKeepDate(control, QDir(folder).filePath(S(kControlFile)));
        },
        S("Data backed up successfully!"));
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
    if (!ctx.messages.question(parent, S("Restoring information from a backup will overwrite all current "
                                         "information. Continue to restore current data?")))
        return;
    const QString backup = QDir(folder).filePath(S(kDatabaseFile));
    if (!QFile::exists(backup)) {
        ctx.messages.error(parent, S("File ") + folder + S("/") + S(kDatabaseFile) + S(" does not exist"));
        return;
    }
    // Checked before anything is replaced: a bad backup leaves the data as it is.
    const QString problem = Database::verifyFile(backup, kApplicationId, kSchemaVersion);
    if (!problem.isEmpty()) {
        ctx.messages.error(parent, problem + S(" Nothing was restored."));
        return;
    }
    runFileWork(
        ctx, parent,
        [&] {
            if (sameFolder(folder, ctx.dm.dataDir()))
                return;
            ctx.dm.db.restoreFrom(backup);
            // Reconnecting brings an older backup up to this version's layout.
            ctx.dm.disconnect();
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
            const QStringList problems = ctx.dm.db.integrityCheck();
            if (!problems.isEmpty())
                throw UserError(S("The database is damaged and cannot be repaired here:\n%1\n\nRestore it from "
                                  "a backup (File, Restore...).")
                                    .arg(problems.mid(0, 5).join(QLatin1Char('\n'))));
            ctx.dm.db.pack();
        },
        S("Data compressed successfully!"));
}

} // namespace gv
