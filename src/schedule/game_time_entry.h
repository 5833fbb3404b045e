#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace gv {

// How the game editor reads and shows a kick-off date and time (Eastern time,
// wall clock).

// "9/14/2026", "9-14-26", "9/14": month and day are required; a two-digit year
// falls in the century starting 1990 (90..99 are 1990s, 00..89 the 2000s); a
// missing year is `defaultYear`. An invalid date when the text is none.
QDate ParseGameDate(const QString &text, int defaultYear);
// "9/14/2026".
QString GameDateText(const QDate &date);

// "1:05" and "1:05 PM" are 13:05, "11:30 am" or "11:30 a" 11:30, "12:00" noon,
// "20:15" as typed: a 12-hour time typed without AM or PM is taken as PM.
// Seconds, when typed, are dropped. An invalid time when the text is none.
QTime ParseGameTime(const QString &text);
// "1:05 PM": hours and minutes without seconds.
QString GameTimeEntryText(const QTime &time);

} // namespace gv
