#pragma once

#include "data/data_folder.h"
#include "data/feedback.h"
#include "engine/cursor.h"
#include "engine/data_source.h"
#include "engine/database.h"

#include <functional>
#include <memory>

namespace gv {

class SettingsStore;
struct ProgramState;

// DataModule: the one owner of the database connection and of every cursor.
class DataModule {
public:
    // `workingDir` holds the `data` directory.
    explicit DataModule(const QString &workingDir);
    ~DataModule();
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    QString dataDir() const { return m_dataDir; }
    QString databasePath() const;

    Database db;

    Cursor tblPool;
    Cursor tblScheduleType;
    Cursor tblSchedule;
    Cursor tblConference;
    Cursor tblDivision;
    Cursor tblWeeks;
    Cursor tblTeams;
    Cursor tblPlayers;
    Cursor tblPlayerLookup;
    Cursor tblPoolPlayers;
    Cursor tblPoolPlayersLookup;
    Cursor tblPicks;
    Cursor tblPicksCount;

    DataSource srcPool;
    DataSource srcScheduleType;
    DataSource srcWeeks;
    DataSource srcPlayers;
    DataSource srcPoolPlayers;
    DataSource srcSchedule;
    DataSource srcTeams;
    DataSource srcConference;
    DataSource srcDivision;

    // Start-up: connects, opens the tables step by step, reads the mail settings
    // and puts the saved pool and week back. `step` is called before each of the
    // seven loading stages with its status text. A store error ends the steps and
    // reaches the caller.
    void DataModule1Create(SettingsStore &settings, ProgramState &globals,
                           const std::function<void(const QString &)> &step = {});
    // Shutdown: writes the current pool and week, closes the tables.
    void DataModule1Destroy(SettingsStore &settings);

    // Connects to the data directory: takes its lock (DataLockError when another
    // program holds it) and, on the first run, builds the empty database. The
    // lock stays taken when the database then fails to open, so Restore can
    // still replace it.
    void connect();
    // Closes every cursor and the connection; releases the lock.
    void disconnect();
    // Closes every cursor and the connection but keeps the lock (work on the file).
    void closeConnection();
    // The data folder: its lock and its files.
    DataFolder &folder() { return m_folder; }
    bool isConnected() const { return db.isOpen(); }
    // True once the tables were all opened (start-up completed its steps).
    bool tablesOpened() const { return m_tablesOpened; }

    // Opens the cursors in start-up order (used again after a reconnect).
    void openTables(const std::function<void(const QString &)> &step = {});
    void closeTables();

    // Around work on the database file as a whole (backup, restore, repair):
    // closes every cursor; then reopens them and repositions on the pool and
    // week saved in the settings (the pool reaction runs once).
    void closeForFileWork();
    void reopenAfterFileWork(const SettingsStore &settings);

    // qAlterTable: switches the player key between given and automatic values.
    void qAlterTable(const QString &statement);

    // Repositions on a pool key and week number (used at start-up and after
    // reopening the tables). A missing pool or week leaves the first one current.
    void restorePosition(int poolId, int week);

    int currentPoolId() const;
    int currentWeek() const;
    QString currentScheduleType() const; // the current pool's

    Feedback &feedback() { return *m_feedback; }
    void setFeedback(Feedback *feedback) { m_feedback = feedback ? feedback : &m_silent; }

    // Handlers (public so windows and tests can call them as the tables do).
    void tblPoolCalcFields(Record &rec);
    void tblTeamsCalcFields(Record &rec);
    void tblPlayersCalcFields(Record &rec);
    void tblPoolAfterInsert(Cursor &c);
    void tblWeeksAfterInsert(Cursor &c);
    void tblPlayersAfterInsert(Cursor &c);
    bool tblPlayersFilterRecord(const Record &rec);
    void tblPlayersAfterPost(Cursor &c);
    void srcPoolDataChange();
    void srcScheduleTypeDataChange();

private:
    void wirePlayers(Cursor &c);

    QString m_workingDir;
    QString m_dataDir;
    DataFolder m_folder;
    bool m_tablesOpened = false;
    SilentFeedback m_silent;
    Feedback *m_feedback = &m_silent;
};

} // namespace gv
