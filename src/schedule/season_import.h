#pragma once

#include "data/import_plan.h"

#include <QByteArray>
#include <QTimeZone>

namespace gv {

class DataModule;

// The schedule files a league can be filled from.
enum class SeasonFileKind { ScheduleCsv, ScheduleIcs, Teams, Scores, Spreads };

struct SeasonImportOptions {
    QString league;              // schedule type key; created when missing
    QString leagueDescription;   // for a new league; empty: the key
    QTimeZone zone;              // the file's time zone; invalid: Eastern
    QString weekProperty;        // iCalendar: property holding the week; empty: weeks from the dates
    bool createTeams = false;    // schedule files: add teams the league does not know
};

// Reads a whole schedule, teams, scores or spreads file against the league and
// works out what importing it changes. Nothing is written; ImportPlan::apply
// does that in one transaction (and, for scores, then rebuilds the team records).
ImportPlan planSeasonImport(DataModule &dm, SeasonFileKind kind, const QByteArray &bytes,
                            const SeasonImportOptions &options);

// The kind of a schedule file by its name: .ics is iCalendar, anything else CSV.
SeasonFileKind scheduleKindOf(const QString &fileName);

// Rebuilds the team records of every league from the final scores, whatever
// league the windows have current, and brings the schedule views back in step.
void RebuildAllTeamRecords(DataModule &dm);

} // namespace gv
