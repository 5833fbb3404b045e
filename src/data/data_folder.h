#pragma once

#include "engine/errors.h"

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace gv {

// The `data` folder could not be taken for this program: another program holds
// it, its lock names a program that cannot be running here, or the folder
// cannot be written.
class DataLockError : public EngineError {
public:
    DataLockError(const QString &message, bool canTakeOver);
    // The lock names no process that can be running on this computer (another
    // computer's, or an empty or unreadable lock file): the user may take it over.
    bool canTakeOver() const { return m_canTakeOver; }

private:
    bool m_canTakeOver;
};

// Why nothing can be written in `dir` (a read-only disk, no permission, or the
// system's own reason); empty when it can be written.
QString folderWriteProblem(const QString &dir);

// The `data` folder under the working directory: its lock, which keeps a second
// program away, and the database file, built on the first start.
class DataFolder {
public:
    explicit DataFolder(const QString &path);

    QString path() const { return m_path; }
    QString databasePath() const;
    QString lockPath() const;
    // Where a new database is built and a backup is checked before either
    // replaces gridvale.db; leftovers of both are removed at the next start.
    QString buildingPath() const;
    QString restoringPath() const;

    // Creates the folder (owner-only) when it is missing and takes its lock.
    // Throws DataLockError when the lock cannot be had.
    void lock();
    bool isLocked() const { return m_lock != nullptr; }
    // Removes a lock file that names no process running here (after the user
    // agreed to take the data over).
    void takeOver();
    void unlock();

    // With the lock held: removes the leftovers of an interrupted start or
    // restore and, on the first run (no gridvale.db, or an empty one, and no
    // other files), builds the new database under a temporary name and renames
    // it into place. A gridvale.db with content is never touched.
    void prepare(const std::function<void(const QString &)> &buildDatabase);

    // Removes a database file and its journal, WAL and shm files.
    static void removeDatabaseFiles(const QString &file);

    // Called at each step of a first start with the step's name ("folder",
    // "locked", "built", "renamed"); tests end the program there.
    std::function<void(const char *)> stepHook;

private:
    void step(const char *name) const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace gv
