#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <optional>

namespace gv {

// The zone game times are stored in: Eastern, with its daylight-saving rules.
QTimeZone easternZone();
// A zone as the user names it: Eastern, Central, Mountain, Pacific (or E, C,
// M, P), UTC, or a zone identifier such as America/Phoenix. Empty: Eastern.
std::optional<QTimeZone> zoneFromName(const QString &name);

// "2026-09-13" or "9/13/2026".
std::optional<QDate> parseImportDate(const QString &text);
// "1:00 PM", "1:00PM", "8:15 pm" or "20:15".
std::optional<QTime> parseImportTime(const QString &text);
// A wall-clock time in `zone` as the wall clock in Eastern time.
QDateTime toEastern(const QDate &date, const QTime &time, const QTimeZone &zone);

// A whole number between `low` and `high`.
std::optional<int> parseWholeNumber(const QString &text, int low, int high);
// A point spread: a decimal number of points, 0 or more (a leading minus, as
// lines are often written for the favourite, is taken as its size).
std::optional<double> parseSpread(const QString &text);
// "1", "yes", "true", "x", "y" (any case) are true; empty and the rest false.
bool parseFlag(const QString &text);

} // namespace gv
