/*
 * Owns the connection and the thirteen cursors over the pool database, and wires their calculated
 * fields, insert defaults, player filter and pool and schedule-type reactions. The constructor
 * only sets orders and handlers. connect() takes the folder lock and builds or opens the database,
 * and openTables() opens the cursors in stage order. DataModule1Create and DataModule1Destroy
 * bracket a session by restoring and saving the pool and week in the settings. closeForFileWork()
 * and reopenAfterFileWork() bracket work on the whole file, and m_tablesOpened decides whether a
 * position is worth saving.
 */
#include "data/data_module.h"

#include "data/program_state.h"
#include "data/schema.h"
#include "data/settings_store.h"
#include "engine/errors.h"

#include <QDir>
#include <QFile>

namespace gv {

// Converts a Latin-1 literal to QString; every table, field and status name in this file goes
// through it.
static const QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// m_folder is built from m_dataDir, which works only because m_dataDir is declared before
// m_folder; the data folder is the "data" subdirectory of workingDir.
DataModule::DataModule(const QString &workingDir)
    : tblPool(db, S("Pool"), S("tblPool"))
    , tblScheduleType(db, S("SchType"), S("tblScheduleType"))
    , tblSchedule(db, S("Schedule"), S("tblSchedule"))
    , tblConference(db, S("Conferen"), S("tblConference"))
    , tblDivision(db, S("Division"), S("tblDivision"))
    , tblWeeks(db, S("Weeks"), S("tblWeeks"))
    , tblTeams(db, S("Teams"), S("tblTeams"))
    , tblPlayers(db, S("Players"), S("tblPlayers"))
    , tblPlayerLookup(db, S("Players"), S("tblPlayerLookup"))
    , tblPoolPlayers(db, S("PoolPlayers"), S("tblPoolPlayers"))
    , tblPoolPlayersLookup(db, S("PoolPlayers"), S("tblPoolPlayersLookup"))
    , tblPicks(db, S("Picks"), S("tblPicks"))
    , tblPicksCount(db, S("Picks"), S("tblPicksCount"))
    , srcPool(&tblPool, S("srcPool"))
    , srcScheduleType(&tblScheduleType, S("srcScheduleType"))
    , srcWeeks(&tblWeeks, S("srcWeeks"))
    , srcPlayers(&tblPlayers, S("srcPlayers"))
    , srcPoolPlayers(&tblPoolPlayers, S("srcPoolPlayers"))
    , srcSchedule(&tblSchedule, S("srcSchedule"))
    , srcTeams(&tblTeams, S("srcTeams"))
    , srcConference(&tblConference, S("srcConference"))
    , srcDivision(&tblDivision, S("srcDivision"))
    , m_workingDir(workingDir)
    , m_dataDir(QDir(workingDir).filePath(S("data")))
    , m_folder(m_dataDir)
{
    // Orders list key columns separated by semicolons, and findKey and setRange below pass their
    // values in that same column order, e.g. tblWeeks is searched with {schedule type, week}.
    tblPool.setOrder(S("Pool_ID"));
    // tblScheduleType is kept on its description index; srcPoolDataChange switches it to
    // ScheduleType order only for its lookup and then puts this index back.
    tblScheduleType.setIndexName(S("DESCRIPTION_IDX"));
    tblSchedule.setOrder(S("ScheduleType;Week;Game"));
    tblConference.setOrder(S("ScheduleType;ConferenceID"));
    tblDivision.setOrder(S("ScheduleType;ConferenceID;DivisionID"));
    tblWeeks.setOrder(S("ScheduleType;Week"));
    tblTeams.setOrder(S("ScheduleType;TeamID"));
    tblPlayers.setOrder(S("Alias"));
    tblPlayerLookup.setOrder(S("Player_ID"));
    tblPoolPlayers.setOrder(S("Pool_ID;Player_ID"));
    tblPoolPlayersLookup.setOrder(S("Pool_ID;Player_ID"));
    tblPicks.setOrder(S("ScheduleType;Player_ID;Week;Game"));
    tblPicksCount.setOrder(S("ScheduleType;Week;Game;PickTeam"));

    // TimeZoneDescription is filled on each calculation pass by tblPoolCalcFields and is 20
    // characters wide.
    tblPool.addCalcField({S("TimeZoneDescription"), ColType::Text, 20});
    tblPool.onCalcFields = [this](Record &r) { tblPoolCalcFields(r); };
    tblPool.afterInsert = [this](Cursor &c) { tblPoolAfterInsert(c); };
    tblTeams.addCalcField({S("TeamFullName"), ColType::Text, 50});
    tblTeams.onCalcFields = [this](Record &r) { tblTeamsCalcFields(r); };
    tblWeeks.afterInsert = [this](Cursor &c) { tblWeeksAfterInsert(c); };
    // Both player cursors get the same FullName field, defaults, membership filter and after-post
    // hook, so the lookup cursor also shows only the current pool's members.
    wirePlayers(tblPlayers);
    wirePlayers(tblPlayerLookup);

    // The schedule, conferences and divisions follow the current schedule type.
    const QStringList scheduleType{S("ScheduleType")};
    srcScheduleType.link(&tblSchedule, scheduleType);
    srcScheduleType.link(&tblConference, scheduleType);
    srcScheduleType.link(&tblDivision, scheduleType);
    // A pool change realigns the schedule type and the membership range; a schedule type change
    // re-ranges the weeks.
    srcScheduleType.onDataChange = [this](const QString &) { srcScheduleTypeDataChange(); };
    srcPool.onDataChange = [this](const QString &) { srcPoolDataChange(); };
}

DataModule::~DataModule()
{
    // Closes every cursor and the database and releases the folder lock.
    disconnect();
}

void DataModule::wirePlayers(Cursor &c)
{
    c.addCalcField({S("FullName"), ColType::Text, 50});
    c.onCalcFields = [this](Record &r) { tblPlayersCalcFields(r); };
    c.afterInsert = [this](Cursor &cur) { tblPlayersAfterInsert(cur); };
    c.afterPost = [this](Cursor &cur) { tblPlayersAfterPost(cur); };
    c.setFilter([this](const Record &r) { return tblPlayersFilterRecord(r); });
}

QString DataModule::databasePath() const
{
    return m_folder.databasePath();
}

void DataModule::connect()
{
    // An open database makes this do nothing.
    if (db.isOpen())
        return;
    // The lock comes before prepare, so no second program can clean or build the folder at the
    // same time; prepare calls the builder only on a first run.
    m_folder.lock();
    m_folder.prepare([this](const QString &path) {
        // The schema goes into a separate database object at the temporary path prepare gives; the
        // "written" hook lets tests stop once that file exists but before it is renamed into
        // place.
        Database fresh;
        fresh.open(path, true, poolSchema(), kApplicationId, kSchemaVersion);
        if (m_folder.stepHook)
            m_folder.stepHook("written");
    });
    db.open(databasePath(), false, poolSchema(), kApplicationId, kSchemaVersion);
    // Each writable open narrows the file to owner read and write; a read-only open leaves the
    // permissions as they are.
    if (!db.isReadOnly())
        QFile::setPermissions(databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void DataModule::closeConnection()
{
    // closeTables leaves tblPlayerLookup open, so it is closed here before the database itself.
    closeTables();
    tblPlayerLookup.close();
    db.close();
    m_tablesOpened = false;
}

void DataModule::disconnect()
{
    closeConnection();
    m_folder.unlock();
}

void DataModule::openTables(const std::function<void(const QString &)> &step)
{
    auto stage = [&](const char *status) {
        if (step)
            step(S(status));
    };
    // Cleared first, so an exception from connect or any open leaves it false and
    // DataModule1Destroy will not overwrite the saved pool and week with a half-opened position.
    m_tablesOpened = false;
    stage("Loading Pools");
    // Connecting happens inside the first stage, so a lock or open error surfaces while "Loading
    // Pools" is shown.
    connect();
    tblPool.open();
    stage("Loading Conferences");
    tblConference.open();
    tblDivision.open();
    stage("Loading Teams");
    tblTeams.open();
    stage("Loading Schedules");
    tblSchedule.open();
    stage("Loading Weeks");
    tblWeeks.open();
    tblScheduleType.open();
    stage("Loading Players");
    tblPoolPlayers.open();
    tblPoolPlayersLookup.open();
    tblPlayers.open();
    tblPlayerLookup.open();
    stage("Loading Picks");
    tblPicks.open();
    tblPicksCount.open();
    m_tablesOpened = true;
}

void DataModule::closeTables()
{
    for (Cursor *c : {&tblPool, &tblConference, &tblDivision, &tblTeams, &tblScheduleType, &tblSchedule, &tblWeeks,
                      &tblPlayers, &tblPoolPlayers, &tblPoolPlayersLookup, &tblPicks, &tblPicksCount})
        c->close();
}

void DataModule::DataModule1Create(SettingsStore &settings, ProgramState &globals,
                                   const std::function<void(const QString &)> &step)
{
    openTables(step);
    // Weeks start on their first row, so a saved week that no longer exists still leaves a week
    // current.
    tblWeeks.first();

    globals.HostName = settings.text(S("HostName"));
    // Each global comes from the settings store by name; PortID is 0 when none is stored.
    globals.PortID = settings.number(S("PortID"), 0);
    globals.HostUserID = settings.text(S("HostUserID"));
    globals.HostPassword = settings.text(S("HostPassword"));
    globals.EmailUserName = settings.text(S("EmailUserName"));
    globals.EmailAddress = settings.text(S("EmailAddress"));
    globals.UseLocalMailClient = settings.useLocalMailClient();

    // The pool and week are stored per data folder, keyed by m_dataDir, with 0 when nothing was
    // saved; a first run asks for pool 0 and week 0.
    restorePosition(settings.folderNumber(m_dataDir, S("Pool_ID"), 0), settings.folderNumber(m_dataDir, S("Week"), 0));
}

void DataModule::restorePosition(int poolId, int week)
{
    tblPool.findKey({poolId});
    // The week key pairs the found pool's schedule type with the week number, e.g. a pool on NFL
    // and week 5 searches {NFL, 5}.
    tblWeeks.findKey({tblPool.text(S("ScheduleType")), week});
}

void DataModule::DataModule1Destroy(SettingsStore &settings)
{
    // Tables that never opened hold no position: keep what the last run saved.
    if (m_tablesOpened) {
        // Stored as text; currentPoolId and currentWeek give 0 for a closed or empty cursor.
        settings.setFolderText(m_dataDir, S("Pool_ID"), QString::number(currentPoolId()));
        settings.setFolderText(m_dataDir, S("Week"), QString::number(currentWeek()));
    }
    // The connection and lock stay held; disconnect or the destructor releases them.
    closeTables();
}

void DataModule::closeForFileWork()
{
    // Unlike closeTables, this list includes tblPlayerLookup; the connection stays open.
    for (Cursor *c : {&tblPool, &tblConference, &tblDivision, &tblTeams, &tblSchedule, &tblWeeks, &tblScheduleType,
                      &tblPoolPlayers, &tblPoolPlayersLookup, &tblPlayers, &tblPicks, &tblPicksCount,
                      &tblPlayerLookup})
        c->close();
    m_tablesOpened = false;
}

void DataModule::reopenAfterFileWork(const SettingsStore &settings)
{
    // Reopens the database after closeConnection and does nothing when it is still open.
    connect();
    // The cursors open in a different order from openTables, and no stage status is reported.
    for (Cursor *c : {&tblPool, &tblConference, &tblDivision, &tblTeams, &tblSchedule, &tblWeeks, &tblScheduleType,
                      &tblPoolPlayers, &tblPlayers, &tblPicks, &tblPicksCount, &tblPoolPlayersLookup,
                      &tblPlayerLookup})
        c->open();
    m_tablesOpened = true;
    tblWeeks.first();
    const int week = settings.folderNumber(m_dataDir, S("Week"), 0);
    restorePosition(settings.folderNumber(m_dataDir, S("Pool_ID"), 0), week);
    // A saved pool that no longer exists leaves the first one: bring the
    // schedule type and members in step with it all the same.
    srcPool.setEnabled(false);
    srcPool.setEnabled(true);
    // The pool reaction may re-range the weeks to another schedule type, so the week is searched
    // again with the schedule type of the pool that is now current.
    tblWeeks.findKey({currentScheduleType(), week});
}

void DataModule::qAlterTable(const QString &statement)
{
    // The statement reaches the database unchanged.
    db.executeAlter(statement);
}

int DataModule::currentPoolId() const
{
    // 0 means no pool (a closed or empty pool table); the membership filter and after-post hook
    // then work with pool 0.
    return tblPool.isOpen() && !tblPool.isEmpty() ? tblPool.integer(S("Pool_ID")) : 0;
}

int DataModule::currentWeek() const
{
    return tblWeeks.isOpen() && !tblWeeks.isEmpty() ? tblWeeks.integer(S("Week")) : 0;
}

QString DataModule::currentScheduleType() const
{
    return tblPool.isOpen() ? tblPool.text(S("ScheduleType")) : QString();
}

// ---------------------------------------------------------------- handlers

void DataModule::tblPoolCalcFields(Record &rec)
{
    const QString tz = rec.text(S("TimeZone"));
    QString d;
    // Each one-letter code maps to a zone name; any other value, empty included, gives an empty
    // description, e.g. "C" gives "Central".
    if (tz == QLatin1String("E"))
        d = S("Eastern");
    else if (tz == QLatin1String("M"))
        d = S("Mountain");
    else if (tz == QLatin1String("P"))
        d = S("Pacific");
    else if (tz == QLatin1String("C"))
        d = S("Central");
    rec.set(S("TimeZoneDescription"), d);
}

void DataModule::tblTeamsCalcFields(Record &rec)
{
    // Set raw: the blank belongs to the text even when one part is empty.
    const int idx = rec.layout().indexOf(S("TeamFullName"));
    // E.g. City "Green Bay" and Mascott "Packers" give "Green Bay Packers"; an empty City gives "
    // Packers". The text is cut to the field's 50 characters.
    rec.setRaw(idx, QString(rec.text(S("City")) + QLatin1Char(' ') + rec.text(S("Mascott"))).left(50));
}

void DataModule::tblPlayersCalcFields(Record &rec)
{
    // Set raw: the trailing blank after the comma belongs to the text.
    const int idx = rec.layout().indexOf(S("FullName"));
    // E.g. LastName "Smith" with an empty FirstName gives "Smith, ".
    rec.setRaw(idx, QString(rec.text(S("LastName")) + QLatin1String(", ") + rec.text(S("FirstName"))).left(50));
}

void DataModule::tblPoolAfterInsert(Cursor &c)
{
    // Every new pool starts on the NFL schedule type with these rule defaults, set after the
    // insert so the user edits from them.
    c.setField(S("UseSpreads"), true);
    c.setField(S("UseTieBreaker"), true);
    c.setField(S("ClosestWithoutGoingOver"), true);
    c.setField(S("CombinedScore_Margin"), S("C"));
    c.setField(S("SpreadTiesGoToCorrectPick"), false);
    c.setField(S("ScheduleType"), S("NFL"));
}

void DataModule::tblWeeksAfterInsert(Cursor &c)
{
    c.setField(S("PreSeason"), false);
    c.setField(S("TieBreaker"), 0);
    c.setField(S("Locked"), false);
}

void DataModule::tblPlayersAfterInsert(Cursor &c)
{
    c.setField(S("Inactive"), false);
}

bool DataModule::tblPlayersFilterRecord(const Record &rec)
{
    // Membership is read straight from the table, so filtering never moves the
    // membership cursor under a window that shows it.
    Statement st = db.prepare(S("SELECT 1 FROM \"PoolPlayers\" WHERE \"Pool_ID\" = ? AND \"Player_ID\" = ?"));
    st.bind(1, currentPoolId());
    st.bind(2, rec.integer(S("Player_ID")));
    return st.step();
}

void DataModule::tblPlayersAfterPost(Cursor &c)
{
    const int playerId = c.integer(S("Player_ID"));
    // Nothing is added for a player without a positive key, or while the membership or pool table
    // is closed or no pool is current.
    if (playerId <= 0 || !tblPoolPlayers.isOpen() || !tblPool.isOpen() || tblPool.isEmpty())
        return;
    // An existing membership of this player in the current pool stops here, so no duplicate row is
    // written.
    if (tblPoolPlayers.findKey({currentPoolId(), playerId}))
        return;
    // A failed membership insert does not reach the caller, since the player row is already
    // posted; a pending insert is cancelled so tblPoolPlayers is not left editing.
    try {
        tblPoolPlayers.insert();
        tblPoolPlayers.setField(S("Pool_ID"), currentPoolId());
        tblPoolPlayers.setField(S("Player_ID"), playerId);
        tblPoolPlayers.post();
    } catch (const std::exception &) {
        if (tblPoolPlayers.isEditing())
            tblPoolPlayers.cancel();
    }
}

void DataModule::srcPoolDataChange()
{
    if (!tblScheduleType.isOpen())
        return;
    // The pool holds the schedule type code, not its description, so the lookup needs ScheduleType
    // order; the description index is put back afterwards.
    tblScheduleType.setOrder(S("ScheduleType"));
    tblScheduleType.findKey({tblPool.text(S("ScheduleType"))});
    tblScheduleType.setIndexName(S("DESCRIPTION_IDX"));
    if (tblPoolPlayers.isOpen()) {
        const int id = currentPoolId();
        // PoolPlayers is ordered Pool_ID;Player_ID, so the range {id} to {id} keeps every player
        // of the current pool, e.g. pool 4 shows only rows with Pool_ID 4.
        tblPoolPlayers.setRange({id}, {id});
    }
}

void DataModule::srcScheduleTypeDataChange()
{
    if (!tblWeeks.isOpen())
        return;
    const QString s = tblScheduleType.text(S("ScheduleType"));
    // Keeps weeks 0 through 99 of the current schedule type; a week numbered outside that span is
    // not shown.
    tblWeeks.setRange({s, 0}, {s, 99});
}

} // namespace gv
