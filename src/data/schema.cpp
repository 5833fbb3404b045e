/*
 * Builds the table definitions of a pool database once per run: each table's columns with their
 * types and text widths, its indexes and its required columns. The small helpers turn string
 * literals into ColumnDef, IndexDef and name lists, so each table reads as one block. The tables
 * are appended in the order they are declared, and poolSchema returns that list. poolSchema hands
 * out a reference to a function-local static, so every caller shares the one list, and pointers
 * into it, such as those BulkAppend keeps to set-aside indexes, stay valid for the whole run.
 */
#include "data/schema.h"

namespace gv {

namespace {

// A text column of the given width in characters, 20 when no width is passed, as most names and
// phone fields here use.
ColumnDef text(const char *name, int width = 20)
{
    return {QString::fromLatin1(name), ColType::Text, width};
}
// A column of any non-text type; it gets width 0, because only text columns are given a width in
// this schema.
ColumnDef col(const char *name, ColType type)
{
    return {QString::fromLatin1(name), type, 0};
}
// Column order in an index matters: a cursor orders by an index's columns and limits a range or a
// key search by its leading ones. unique marks an index that refuses two rows with the same
// values, and BulkAppend never sets those aside.
IndexDef index(const char *name, std::initializer_list<const char *> cols, bool unique)
{
    IndexDef ix;
    ix.name = QString::fromLatin1(name);
    for (const char *c : cols)
        ix.columns << QString::fromLatin1(c);
    ix.unique = unique;
    return ix;
}
// The required-field lists; a cursor's post and BulkAppend refuse a row whose listed field is null
// or empty text.
QStringList names(std::initializer_list<const char *> cols)
{
    QStringList out;
    for (const char *c : cols)
        out << QString::fromLatin1(c);
    return out;
}

// Every table gets one index that the code marks unique on its identifying columns. Where a table
// has more than one index, a cursor opened with no order follows whichever index is listed first.
QList<TableDef> buildSchema()
{
    QList<TableDef> s;

    TableDef schedule;
    schedule.name = QStringLiteral("Schedule");
    schedule.columns = {text("ScheduleType", 10), col("Week", ColType::SmallInt), col("Game", ColType::SmallInt),
                        col("DateTime", ColType::DateTime), text("AwayTeam", 4), text("HomeTeam", 4),
                        col("ScoreHomeTeam", ColType::SmallInt), col("ScoreAwayTeam", ColType::SmallInt),
                        text("FavoredTeam", 4), col("Spread", ColType::Double)};
    // One row per game: a schedule type, its week and the game number within that week.
    schedule.indexes = {index("SCHEDULE_KEY", {"ScheduleType", "Week", "Game"}, true)};
    schedule.required = names({"ScheduleType", "Week", "Game"});
    s << schedule;

    TableDef schType;
    schType.name = QStringLiteral("SchType");
    schType.columns = {text("ScheduleType", 10), text("Description", 30)};
    // DESCRIPTION_IDX is listed before the key here, so a SchType cursor opened with no order or
    // index name browses by Description. BulkAppend's set-aside loop starts after the first index,
    // so it never drops this one.
    schType.indexes = {index("DESCRIPTION_IDX", {"Description"}, false),
                       index("SCHTYPE_KEY", {"ScheduleType"}, true)};
    schType.required = names({"ScheduleType"});
    s << schType;

    TableDef picks;
    picks.name = QStringLiteral("Picks");
    picks.columns = {text("ScheduleType", 10), col("Player_ID", ColType::Integer), col("Week", ColType::SmallInt),
                     col("Game", ColType::SmallInt), text("PickTeam", 4), col("Confidence", ColType::Integer),
                     col("DataChanged", ColType::DateTime)};
    // With indexesAtFinish, a bulk append sets aside PICKS_WEEK_IDX and the read index and
    // rebuilds them at finish, because neither is unique. The read index repeats the key columns
    // and adds PickTeam.
    picks.indexes = {index("PICKS_KEY", {"ScheduleType", "Player_ID", "Week", "Game"}, true),
                     index("PICKS_WEEK_IDX", {"ScheduleType", "Week", "Game", "PickTeam"}, false),
                     index(kPicksReadIndex, {"ScheduleType", "Player_ID", "Week", "Game", "PickTeam"}, false)};
    picks.required = names({"ScheduleType", "Player_ID", "Week", "Game"});
    s << picks;

    TableDef weeks;
    weeks.name = QStringLiteral("Weeks");
    weeks.columns = {text("ScheduleType", 10), col("Week", ColType::SmallInt), text("WeekName", 20),
                     col("PreSeason", ColType::Boolean), col("TieBreaker", ColType::SmallInt),
                     col("Locked", ColType::Boolean), col("PicksDueDate", ColType::Date), col("Comment", ColType::Memo)};
    weeks.indexes = {index("WEEKS_KEY", {"ScheduleType", "Week"}, true)};
    weeks.required = names({"ScheduleType", "Week"});
    s << weeks;

    TableDef pool;
    pool.name = QStringLiteral("Pool");
    // Pool_ID is the automatic key: a post or a bulk append leaves it to the file unless keys are
    // given by the caller. TimeZone and CombinedScore_Margin hold a single character each.
    pool.columns = {col("Pool_ID", ColType::AutoInc), text("PoolTitle", 60), col("PoolFee", ColType::Currency),
                    text("TimeZone", 1), col("UseSpreads", ColType::Boolean), col("UseTieBreaker", ColType::Boolean),
                    col("ClosestWithoutGoingOver", ColType::Boolean), text("CombinedScore_Margin", 1),
                    col("SpreadTiesGoToCorrectPick", ColType::Boolean), text("ScheduleType", 10),
                    col("UseConfidence", ColType::Boolean), text("PoolAdmin_ID", 20), text("Password", 20),
                    col("LastSynch", ColType::DateTime), col("DataChanged", ColType::Boolean)};
    pool.indexes = {index("POOL_KEY", {"Pool_ID"}, true), index("POOLTITLE_IDX", {"PoolTitle"}, false)};
    pool.required = names({"Pool_ID"});
    s << pool;

    TableDef teams;
    teams.name = QStringLiteral("Teams");
    teams.columns = {text("ScheduleType", 10), text("TeamID", 4), text("City", 20), text("Mascott", 20),
                     text("DivisionID", 4), text("ConferenceID", 3), col("Wins", ColType::SmallInt),
                     col("Losses", ColType::SmallInt), col("Ties", ColType::SmallInt), col("PF", ColType::Integer),
                     col("PA", ColType::Integer)};
    teams.indexes = {index("TEAMS_KEY", {"ScheduleType", "TeamID"}, true)};
    teams.required = names({"ScheduleType", "TeamID"});
    s << teams;

    TableDef players;
    players.name = QStringLiteral("Players");
    players.columns = {col("Player_ID", ColType::AutoInc), text("Alias", 20), text("LastName", 30),
                       text("FirstName", 20), text("Phone", 20), text("Fax", 20), text("Email", 60),
                       col("Inactive", ColType::Boolean), text("password", 20), col("DataChanged", ColType::Boolean)};
    // ALIAS_IDX is unique, so no two players can share the same Alias value.
    players.indexes = {index("PLAYERS_KEY", {"Player_ID"}, true), index("ALIAS_IDX", {"Alias"}, true)};
    players.required = names({"Player_ID"});
    s << players;

    TableDef conf;
    // The stored table name is Conferen, and its key index name follows that spelling.
    conf.name = QStringLiteral("Conferen");
    conf.columns = {text("ScheduleType", 10), text("ConferenceID", 3), text("Conference_Name", 30)};
    conf.indexes = {index("CONFEREN_KEY", {"ScheduleType", "ConferenceID"}, true)};
    conf.required = names({"ScheduleType", "ConferenceID"});
    s << conf;

    TableDef div;
    div.name = QStringLiteral("Division");
    div.columns = {text("ScheduleType", 10), text("ConferenceID", 3), text("DivisionID", 4),
                   text("Description", 30)};
    div.indexes = {index("DIVISION_KEY", {"ScheduleType", "ConferenceID", "DivisionID"}, true)};
    div.required = names({"ScheduleType", "ConferenceID", "DivisionID"});
    s << div;

    TableDef pp;
    pp.name = QStringLiteral("PoolPlayers");
    // PoolPlayers links a pool to a player. The extra Player_ID index serves lookups by player
    // across every pool.
    pp.columns = {col("Pool_ID", ColType::Integer), col("Player_ID", ColType::Integer), text("ConferenceID", 3),
                  text("DivisionID", 4)};
    pp.indexes = {index("POOLPLAYERS_KEY", {"Pool_ID", "Player_ID"}, true),
                  index("POOLPLAYERS_PLAYER_IDX", {"Player_ID"}, false)};
    pp.required = names({"Pool_ID", "Player_ID"});
    s << pp;

    return s;
}

} // namespace

// Initialising a function-local static is thread-safe in C++11 and later, so buildSchema runs
// once, on the first call.
const QList<TableDef> &poolSchema()
{
    static const QList<TableDef> schema = buildSchema();
    return schema;
}

} // namespace gv
