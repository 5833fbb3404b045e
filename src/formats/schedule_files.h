#pragma once

#include "formats/csv.h"

#include <QDateTime>
#include <QTimeZone>

namespace gv {

// One game of a schedule file. Teams are as the file names them (a team
// identifier or "City Mascot"); the kick-off is the Eastern wall clock (kept
// in a UTC date-time so no zone rule moves it).
struct ScheduleLine {
    int line = 0;
    int week = 0;
    int game = 0;
    QDateTime kickoff;
    QString away;
    QString home;
    QString favorite;
    double spread = 0;
    bool hasSpread = false;
    int awayScore = 0;
    int homeScore = 0;
    bool hasScores = false;
    QString weekName;
    bool tieBreaker = false;
};

struct ScheduleFile {
    QList<ScheduleLine> games;
    QList<LineError> errors;
};

struct ScheduleReadOptions {
    QTimeZone zone;         // the file's times (CSV, and ICS times without a zone); invalid: Eastern
    QString weekProperty;   // ICS: a property holding the week number; empty: weeks from the dates
};

// Schedule CSV: Week, Game, Date, Time, Away, Home required (Game may be left
// out or empty: games are then numbered in file order within their week);
// Favorite, Spread, AwayScore, HomeScore, WeekName, TieBreaker optional. A
// game number used twice in a week is an error of the second line.
ScheduleFile readScheduleCsv(const QByteArray &bytes, const ScheduleReadOptions &options = {});

// Schedule iCalendar: one VEVENT per game, SUMMARY "Away at Home", "Away @
// Home" or "Home vs Away", DTSTART with TZID, in UTC or floating (the file's
// zone). Weeks run Tuesday to Monday, week 1 holding the earliest game, unless
// `weekProperty` names a property with the week number. Line numbers are those
// of each event's BEGIN line.
ScheduleFile readScheduleIcs(const QByteArray &bytes, const ScheduleReadOptions &options = {});

// The week (1, 2, ...) of `date` in a season whose first game is on `first`:
// a football week runs Tuesday to Monday.
int footballWeek(const QDate &first, const QDate &date);

} // namespace gv
