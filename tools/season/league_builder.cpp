/*
 * Inserts seed rows straight into named tables, one INSERT per row, with shortcuts for the rows a
 * football pool needs. Each shortcut builds a map of column names to values and passes it to
 * insert. insert checks every name against the table's definition, converts each value for its
 * column, runs the statement and returns the new row id. The row methods return the builder so
 * calls can be chained. pool and player return the new key so later members and picks can refer to
 * it.
 */
#include "league_builder.h"

#include "data/schema.h"
#include "engine/database.h"
#include "engine/record.h"

namespace gv {

// Keeps a reference only; the Database must outlive the builder.
LeagueBuilder::LeagueBuilder(Database &db)
    : m_db(db)
{
}

// Field names are matched to the table definition before any SQL is built, so a misspelt name
// throws invalid_argument and nothing is inserted.
qint64 LeagueBuilder::insert(const QString &table, const QVariantMap &fields)
{
    const TableDef &def = m_db.tableDef(table);
    QStringList cols, marks;
    QVariantList values;
    // The map iterates in key order, which only decides the column order; names, marks and values
    // are appended in the same pass, so they stay aligned.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const int i = def.columnIndex(it.key());
        if (i < 0)
            throw std::invalid_argument(QString(QStringLiteral("no column ") + it.key()).toStdString());
        // The name is written as the table definition spells it and is double-quoted.
        cols << QLatin1Char('"') + def.columns[i].name + QLatin1Char('"');
        marks << QStringLiteral("?");
        // Each value is run through normalizeValue and then toStorage for its column, in that
        // order, before it is bound.
        values << toStorage(def.columns[i], normalizeValue(def.columns[i], it.value()));
    }
    // Values go in as bound parameters, one ? per column; only the table and column names are
    // spliced into the text.
    m_db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(def.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              values);
    m_db.touch(def.name);
    // The id of the row just inserted, read back from the same Database.
    return m_db.lastInsertRowId();
}

LeagueBuilder &LeagueBuilder::scheduleType(const QString &type, const QString &description)
{
    insert(QStringLiteral("SchType"), {{QStringLiteral("ScheduleType"), type}, {QStringLiteral("Description"), description}});
    return *this;
}

LeagueBuilder &LeagueBuilder::conference(const QString &type, const QString &id, const QString &name)
{
    insert(QStringLiteral("Conferen"), {{QStringLiteral("ScheduleType"), type},
                                        {QStringLiteral("ConferenceID"), id},
                                        {QStringLiteral("Conference_Name"), name}});
    return *this;
}

LeagueBuilder &LeagueBuilder::division(const QString &type, const QString &conference, const QString &id,
                                       const QString &description)
{
    insert(QStringLiteral("Division"), {{QStringLiteral("ScheduleType"), type},
                                        {QStringLiteral("ConferenceID"), conference},
                                        {QStringLiteral("DivisionID"), id},
                                        {QStringLiteral("Description"), description}});
    return *this;
}

LeagueBuilder &LeagueBuilder::team(const QString &type, const QString &id, const QString &city,
                                   const QString &mascot, const QString &division, const QString &conference)
{
    // A new team starts with an empty record: wins, losses, ties and points for and against are
    // all zero.
    insert(QStringLiteral("Teams"), {{QStringLiteral("ScheduleType"), type},
                                     {QStringLiteral("TeamID"), id},
                                     {QStringLiteral("City"), city},
                                     {QStringLiteral("Mascott"), mascot},
                                     {QStringLiteral("DivisionID"), division},
                                     {QStringLiteral("ConferenceID"), conference},
                                     {QStringLiteral("Wins"), 0},
                                     {QStringLiteral("Losses"), 0},
                                     {QStringLiteral("Ties"), 0},
                                     {QStringLiteral("PF"), 0},
                                     {QStringLiteral("PA"), 0}});
    return *this;
}

LeagueBuilder &LeagueBuilder::week(const QString &type, int week, const QString &name, bool preseason,
                                   int tieBreaker, bool locked)
{
    // TieBreaker takes a game number for the week; the sample season passes the week's game count
    // here, which names its last game.
    insert(QStringLiteral("Weeks"), {{QStringLiteral("ScheduleType"), type},
                                     {QStringLiteral("Week"), week},
                                     {QStringLiteral("WeekName"), name},
                                     {QStringLiteral("PreSeason"), preseason},
                                     {QStringLiteral("TieBreaker"), tieBreaker},
                                     {QStringLiteral("Locked"), locked}});
    return *this;
}

LeagueBuilder &LeagueBuilder::game(const QString &type, int week, int game, const QString &away,
                                   const QString &home, const QDateTime &when, int scoreAway, int scoreHome,
                                   const QString &favored, double spread)
{
    QVariantMap f{{QStringLiteral("ScheduleType"), type},
                  {QStringLiteral("Week"), week},
                  {QStringLiteral("Game"), game},
                  {QStringLiteral("AwayTeam"), away},
                  {QStringLiteral("HomeTeam"), home},
                  {QStringLiteral("ScoreAwayTeam"), scoreAway},
                  {QStringLiteral("ScoreHomeTeam"), scoreHome},
                  {QStringLiteral("FavoredTeam"), favored},
                  {QStringLiteral("Spread"), spread}};
    // An invalid time, the default, leaves the DateTime column out of the statement altogether.
    if (when.isValid())
        f.insert(QStringLiteral("DateTime"), when);
    insert(QStringLiteral("Schedule"), f);
    return *this;
}

LeagueBuilder &LeagueBuilder::pick(const QString &type, int player, int week, int game, const QString &team,
                                   int confidence)
{
    insert(QStringLiteral("Picks"), {{QStringLiteral("ScheduleType"), type},
                                     {QStringLiteral("Player_ID"), player},
                                     {QStringLiteral("Week"), week},
                                     {QStringLiteral("Game"), game},
                                     {QStringLiteral("PickTeam"), team},
                                     {QStringLiteral("Confidence"), confidence}});
    return *this;
}

LeagueBuilder &LeagueBuilder::tieBreakerPick(const QString &type, int player, int week, int points)
{
    // A tie-breaker guess is stored as a pick of game kTieBreakerGame, with the points written as
    // text into PickTeam and confidence 0.
    return pick(type, player, week, kTieBreakerGame, QString::number(points));
}

LeagueBuilder &LeagueBuilder::member(int poolId, int playerId)
{
    // Only links a player to a pool; the builder checks neither key.
    insert(QStringLiteral("PoolPlayers"), {{QStringLiteral("Pool_ID"), poolId}, {QStringLiteral("Player_ID"), playerId}});
    return *this;
}

int LeagueBuilder::pool(const QString &title, const QString &type, const QVariantMap &fields)
{
    // Defaults for a new pool. Any key in fields replaces its default, and keys not listed here
    // are added as given. For example, {PoolFee: 10.0} stores a fee of 10 instead of 0.
    QVariantMap f{{QStringLiteral("PoolTitle"), title},
                  {QStringLiteral("ScheduleType"), type},
                  {QStringLiteral("TimeZone"), QStringLiteral("E")},
                  {QStringLiteral("UseSpreads"), true},
                  {QStringLiteral("UseTieBreaker"), true},
                  {QStringLiteral("ClosestWithoutGoingOver"), true},
                  {QStringLiteral("CombinedScore_Margin"), QStringLiteral("C")},
                  {QStringLiteral("SpreadTiesGoToCorrectPick"), false},
                  {QStringLiteral("UseConfidence"), false},
                  {QStringLiteral("PoolFee"), 0},
                  {QStringLiteral("DataChanged"), false}};
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        f.insert(it.key(), it.value());
    // The 64-bit row id is narrowed to int for the key.
    return int(insert(QStringLiteral("Pool"), f));
}

int LeagueBuilder::player(const QString &alias, const QString &lastName, const QString &firstName,
                          const QVariantMap &fields)
{
    // A new player is active with no pending change unless fields says otherwise, as the sample
    // season does for Inactive.
    QVariantMap f{{QStringLiteral("Alias"), alias},
                  {QStringLiteral("LastName"), lastName},
                  {QStringLiteral("FirstName"), firstName},
                  {QStringLiteral("Inactive"), false},
                  {QStringLiteral("DataChanged"), false}};
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        f.insert(it.key(), it.value());
    return int(insert(QStringLiteral("Players"), f));
}

} // namespace gv
