#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace gv {

// A value read from the service is a QVariant: null (xsi:nil), QString,
// qlonglong, double, bool, QDateTime (wall clock) or QVariantList (an array).
// These conversions are what callers use to store a value in a table.

// Text of a value: null is empty, whole numbers have no decimal part ("24"),
// other numbers their shortest form ("12.5"), booleans "True"/"False",
// date-times "yyyy-MM-dd HH:mm:ss". An array cannot be text (ServiceError).
QString soapValueText(const QVariant &value);

// An integer from a number or numeric text ("7", "7.0"); null is 0. Anything
// else, or a fraction, is a ServiceError.
qlonglong soapValueInteger(const QVariant &value);

// A floating-point number from a number or numeric text; null is 0.
double soapValueNumber(const QVariant &value);

// A boolean from a boolean, a number (non-zero is true) or the texts
// "true"/"false"/"yes"/"no" or a number (any case); null is false.
bool soapValueBoolean(const QVariant &value);

// A date-time from a date-time or from text in ISO form or the service's
// "M/d/yyyy h:mm:ss AP" form; null is an invalid date-time. Text with a zone
// is turned into the Eastern wall clock as easternWallClockFromText does.
QDateTime soapValueDateTime(const QVariant &value);

// Game times are kept as the Eastern wall clock. One rule for every form of an
// ISO date and time ("2026-09-13T17:00:00Z", "...T13:00:00-04:00", with "T" or
// a blank): with a zone (or "Z") it is converted to Eastern time, whatever this
// machine's zone; without one it is Eastern as written. *ok is false when the
// text is not such a date and time.
QDateTime easternWallClockFromText(const QString &text, bool *ok);

// A double in the lexical form of xsd:double (shortest round-trip, "INF", "NaN").
QString xsdDoubleText(double value);

// Shortest text of a number with "." whatever the locale; whole numbers
// without a decimal part.
QString shortestNumberText(double value);

} // namespace gv
