/*
 * Guards the folder that holds the database. lock takes an exclusive lock file, creating the
 * folder first if needed, and takeOver clears a lock the user agreed to take. prepare runs while
 * the lock is held: it clears what interrupted builds or restores left and builds the database on
 * a first run. Lock failures are thrown as DataLockError, whose flag says whether taking over may
 * be offered. Milestones pass a name to step, which calls stepHook when one is set.
 */
#include "data/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

static const char *kDatabase = "gridvale.db";
static const char *kLock = "gridvale.lock";

DataLockError::DataLockError(const QString &message, bool canTakeOver)
    : EngineError(ErrorKind::TableInUse, message), m_canTakeOver(canTakeOver)
{
}

DataFolder::DataFolder(const QString &path)
    : m_path(path)
{
}

QString DataFolder::databasePath() const
{
    return QDir(m_path).filePath(S(kDatabase));
}

QString DataFolder::lockPath() const
{
    return QDir(m_path).filePath(S(kLock));
}

QString DataFolder::buildingPath() const
{
    return databasePath() + S(".building");
}

QString DataFolder::restoringPath() const
{
    return databasePath() + S(".restoring");
}

void DataFolder::step(const char *name) const
{
    if (stepHook)
        stepHook(name);
}

QString folderWriteProblem(const QString &dir)
{
    // access with W_OK tests write permission for this process. On failure errno picks the
    // wording; an empty result means the folder is writable.
    if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return QString();
    switch (errno) {
    case EROFS:
        return S("the folder is on a read-only disk");
    case EACCES:
    case EPERM:
        return S("you have no permission to write in the folder");
    default:
        return QString::fromLocal8Bit(std::strerror(errno));
    }
}

// Why nothing can be written in `dir`, in the words of the failure itself.
static QString whyNotWritable(const QString &dir)
{
    const QString problem = folderWriteProblem(dir);
    if (!problem.isEmpty())
        return problem;
    const QByteArray native = QFile::encodeName(dir);
    // When writing is permitted yet failed, statvfs showing no blocks available names a full disk;
    // otherwise a general reason is given.
    struct statvfs fs {};
    if (::statvfs(native.constData(), &fs) == 0 && fs.f_bavail == 0)
        return S("the disk is full");
    return S("the lock file cannot be written there");
}

void DataFolder::lock()
{
    // Calling lock again while the lock is held does nothing.
    if (m_lock)
        return;
    if (!QFileInfo::exists(m_path)) {
        if (!QDir().mkpath(m_path))
            throw DataLockError(S("Unable to create the data folder %1: %2.")
                                    .arg(QDir::toNativeSeparators(m_path), whyNotWritable(QFileInfo(m_path).absolutePath())),
                                false);
        // A folder created here is open to its owner only.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        step("folder");
    }
    // A lock left by a program that ended without releasing it (its process is
    // gone from this computer) is removed by tryLock itself.
    auto lock = std::make_unique<QLockFile>(lockPath());
    // Age never makes the lock stale here, and tryLock(0) returns at once instead of waiting for
    // another holder.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const QString file = QDir::toNativeSeparators(lockPath());
        const QString folder = QDir::toNativeSeparators(m_path);
        // Any error other than a lock held by another program is a file-system problem, so taking
        // over is not offered.
        if (lock->error() != QLockFile::LockFailedError)
            throw DataLockError(S("Gridvale cannot work on the data in %1: %2.\n\nLock file: %3")
                                    .arg(folder, whyNotWritable(m_path), file),
                                false);
        qint64 pid = 0;
        QString host, app;
        // A lock file that names no holder cannot be judged, so the user may take over.
        if (!lock->getLockInfo(&pid, &host, &app))
            throw DataLockError(S("The data in %1 is locked, but its lock file %2 is empty or unreadable and "
                                  "names no program.\n\nTake over the data? Answer Yes only when no other Gridvale "
                                  "works on this folder.")
                                    .arg(folder, file),
                                true);
        const QString here = QSysInfo::machineHostName();
        // A holder on another computer cannot be checked from here, so taking over is offered. A
        // holder on this computer, or one naming no computer, is treated as running and must be
        // closed.
        if (!host.isEmpty() && host != here)
            throw DataLockError(S("The data in %1 is in use by Gridvale process %2 on the computer %3, which cannot "
                                  "be running on this computer (%4).\nLock file: %5\n\nTake over the data? Answer "
                                  "Yes only when no Gridvale on %3 works on this folder.")
                                    .arg(folder)
                                    .arg(pid)
                                    .arg(host, here, file),
                                true);
        throw DataLockError(S("The data in %1 is in use by another Gridvale (process %2 on %3). Close it "
                              "first.\n\nLock file: %4")
                                .arg(folder)
                                .arg(pid)
                                .arg(host.isEmpty() ? here : host, file),
                            false);
    }
    m_lock = std::move(lock);
    step("locked");
}

void DataFolder::takeOver()
{
    if (m_lock)
        return;
    // Removes the lock file whoever holds it; lock must still be called afterwards to hold the
    // data.
    QLockFile stale(lockPath());
    stale.removeStaleLockFile();
}

void DataFolder::unlock()
{
    m_lock.reset();
}

void DataFolder::removeDatabaseFiles(const QString &file)
{
    // Removes the file together with its -journal, -wal and -shm companions; names that do not
    // exist are passed over.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + S(suffix));
}

void DataFolder::prepare(const std::function<void(const QString &)> &buildDatabase)
{
    // Only the holder of the lock may clear what an interrupted program left.
    removeDatabaseFiles(buildingPath());
    removeDatabaseFiles(restoringPath());

    const QFileInfo db(databasePath());
    // A non-empty database means nothing is built; an empty file counts as missing.
    if (db.exists() && db.size() > 0)
        return;
    const QStringList others =
        QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList foreign;
    // Only the database, the lock file and the lock's .rmlock companion are expected. Anything
    // else means other data is there, and at most 8 of the names are listed.
    for (const QString &name : others)
        if (name != S(kDatabase) && name != S(kLock) && name != S(kLock) + S(".rmlock"))
            foreign << name;
    const QString folder = QDir::toNativeSeparators(m_path);
    if (!foreign.isEmpty())
        throw EngineError(ErrorKind::FileMissing,
                          S("The data folder %1 holds no database (%2) but other files: %3. Restore a backup (File, "
                            "Restore...) or move those files away and start again.")
                              .arg(folder, S(kDatabase), foreign.mid(0, 8).join(S(", "))));

    // First run: the whole database is built under another name, so that an
    // interruption leaves nothing a later start would take for data.
    buildDatabase(buildingPath());
    QFile::setPermissions(buildingPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    step("built");
    // Checked after the build, so a database that appeared in the meantime is kept and the built
    // copy is dropped.
    if (QFileInfo(databasePath()).size() > 0) { // never over data, however it got there
        removeDatabaseFiles(buildingPath());
        return;
    }
    // An empty database file and its companions are cleared so that nothing stale sits beside the
    // renamed file.
    removeDatabaseFiles(databasePath());
    if (std::rename(QFile::encodeName(buildingPath()).constData(), QFile::encodeName(databasePath()).constData()) !=
        0) {
        // The errno text is taken before removeDatabaseFiles, whose own calls could change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeDatabaseFiles(buildingPath());
        throw EngineError(ErrorKind::Other,
                          S("Unable to create the database %1: %2.").arg(QDir::toNativeSeparators(databasePath()), why));
    }
    step("renamed");
}

} // namespace gv
