/*
 * Turns the pool service's schedule answers into table rows ready to store, and fetches a whole
 * schedule update. Each Read*Rows function names a target table and lists, for each stored field,
 * the answer column it comes from and how to convert it. readRows applies that list to every
 * answer row. FetchSchedules reads and sorts the schedule types first, then uses each type's key
 * to request its teams and weeks, and in a second pass its games, collecting everything in one
 * ScheduleDownload before returning.
 */
#include "schedule/schedule_download.h"

#include "data/feedback.h"
#include "engine/record.h"
#include "net/pool_service.h"
#include "net/soap_value.h"
#include "ui/messages.h"

#include <algorithm>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

enum class As { Text, Integer, Boolean, Number, DateTime };

// One stored field: its name, the answer column it is read from, and the conversion to apply. The
// order of the Column entries fixes the order of both the fields and the row values.
struct Column {
    const char *field;
    int position; // in the answer's rows
    As as;
};

// Each output row holds one converted value per column, so a row's values line up with fields by
// index. For example, ReadTeamRows reads Wins from answer column 6 as an integer, and it becomes
// the seventh value of the row. An answer with no rows gives an empty row list whose fields are
// still named.
TableRows readRows(const QueryBean &answer, const char *table, std::initializer_list<Column> columns)
{
    TableRows out;
    out.table = S(table);
    for (const Column &c : columns)
        out.fields << S(c.field);
    out.rows.reserve(answer.rowCount());
    for (int r = 0; r < answer.rowCount(); ++r) {
        QVariantList row;
        row.reserve(int(columns.size()));
        for (const Column &c : columns) {
            const QVariant &v = answer.value(r, c.position);
            switch (c.as) {
            case As::Text:
                row << soapValueText(v);
                break;
            case As::Integer:
                row << QVariant(soapValueInteger(v));
                break;
            case As::Boolean:
                row << QVariant(soapValueBoolean(v));
                break;
            case As::Number:
                row << QVariant(soapValueNumber(v));
                break;
            case As::DateTime: {
                const QDateTime when = soapValueDateTime(v);
                // An invalid date-time is stored as a null value rather than as an invalid
                // QDateTime.
                row << (when.isValid() ? QVariant(when) : QVariant());
                break;
            }
            }
        }
        out.rows << row;
    }
    return out;
}

// A description as the schedule type table keeps it, for ordering.
QString storedDescription(const QVariant &description)
{
    // Descriptions are compared after the same normalization the Description column applies, so
    // the order matches the values as stored rather than as the service sent them.
    static const ColumnDef column{S("Description"), ColType::Text, 30};
    return normalizeValue(column, description).toString();
}

} // namespace

TableRows ReadScheduleTypeRows(const QueryBean &answer)
{
    return readRows(answer, "SchType", {{"ScheduleType", 0, As::Text}, {"Description", 1, As::Text}});
}

TableRows ReadTeamRows(const QueryBean &answer)
{
    return readRows(answer, "Teams",
                    {{"ScheduleType", 0, As::Text}, {"TeamID", 1, As::Text}, {"City", 2, As::Text},
                     {"Mascott", 3, As::Text}, {"DivisionID", 4, As::Text}, {"ConferenceID", 5, As::Text},
                     {"Wins", 6, As::Integer}, {"Losses", 7, As::Integer}, {"Ties", 8, As::Integer},
                     {"PF", 9, As::Integer}, {"PA", 10, As::Integer}});
}

TableRows ReadWeekRows(const QueryBean &answer)
{
    return readRows(answer, "Weeks",
                    {{"ScheduleType", 0, As::Text}, {"Week", 1, As::Integer}, {"WeekName", 2, As::Text},
                     {"PreSeason", 3, As::Boolean}, {"TieBreaker", 4, As::Integer}, {"Locked", 5, As::Boolean}});
}

TableRows ReadGameRows(const QueryBean &answer)
{
    return readRows(answer, "Schedule",
                    {{"ScheduleType", 0, As::Text}, {"Week", 1, As::Integer}, {"Game", 2, As::Integer},
                     {"DateTime", 3, As::DateTime}, {"AwayTeam", 4, As::Text}, {"HomeTeam", 5, As::Text},
                     {"ScoreHomeTeam", 6, As::Integer}, {"ScoreAwayTeam", 7, As::Integer},
                     {"FavoredTeam", 8, As::Text}, {"Spread", 9, As::Number}});
}

ScheduleDownload FetchSchedules(const std::function<std::unique_ptr<Gridvale>()> &service, ProgressSink &progress)
{
    const QString title = applicationTitle();
    ScheduleDownload d;
    // The temporary binding from service() lives until the end of this full expression, so the
    // answer is read before the binding is released.
    d.scheduleTypes = ReadScheduleTypeRows(service()->GetScheduleTypes());
    progress.setCaption(title + S(" - Updating Schedule Types"));

    // The schedule types are taken in the order of their descriptions, as the
    // schedule type table will list them (equal descriptions keep the
    // service's order).
    std::stable_sort(d.scheduleTypes.rows.begin(), d.scheduleTypes.rows.end(),
                     [](const QVariantList &a, const QVariantList &b) {
                         // Index 1 is Description and index 0 is ScheduleType, following the
                         // column order in ReadScheduleTypeRows.
                         return storedDescription(a[1]) < storedDescription(b[1]);
                     });

    // Teams and weeks are fetched for every type, in sorted order, before any games.
    for (const QVariantList &type : std::as_const(d.scheduleTypes.rows)) {
        ScheduleDownload::League league;
        league.scheduleType = type[0].toString();
        league.teams = ReadTeamRows(service()->GetTeams(league.scheduleType));
        progress.setCaption(title + S(" - Updating Teams"));
        progress.setCaption(title + S(" - Updating Weeks ") + league.scheduleType);
        league.weeks = ReadWeekRows(service()->GetWeeks(league.scheduleType));
        d.leagues << league;
    }
    // Second pass: each league's games are filled into the entries collected above.
    for (ScheduleDownload::League &league : d.leagues) {
        progress.setCaption(title + S(" - Updating Schedule ") + league.scheduleType);
        league.games = ReadGameRows(service()->GetSchedule(league.scheduleType));
    }
    return d;
}

} // namespace gv
