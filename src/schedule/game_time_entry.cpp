/*
 * Reads and formats the kick-off date and time text of the game editor. The parsers return an
 * invalid QDate or QTime for any text they refuse, and the edits then put the field's value back.
 */
#include "schedule/game_time_entry.h"

#include <QRegularExpression>

namespace gv {

QDate ParseGameDate(const QString &text, int defaultYear)
{
    // The pattern takes a month, a day and an optional two- or four-digit year, separated by '/',
    // '.' or '-'. A three-digit year does not match.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})(?:[/.-](\d{2}|\d{4}))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    int year = defaultYear;
    const QString y = m.captured(3);
    if (y.size() == 2) {
        const int yy = y.toInt();
        // For example, "95" gives 1995 and "26" gives 2026.
        year = yy >= 90 ? 1900 + yy : 2000 + yy;
    } else if (y.size() == 4) {
        year = y.toInt();
    }
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt()); // invalid when out of range
}

QString GameDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

QTime ParseGameTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2})(?::(\d{2}))?(?::(\d{2}))?\s*(?:([AaPp])[Mm]?)?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const QString half = m.captured(4).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QTime();
        // With AM or PM, 12 wraps to 0 before the PM offset: "12:30 a" gives 0:30, "12 p" gives
        // 12:00 and "1 p" gives 13:00.
        hour = hour % 12 + (half == QLatin1String("P") ? 12 : 0);
    } else if (hour >= 1 && hour <= 11) {
        hour += 12; // no AM or PM: an afternoon or evening kick-off
    }
    // Hours of 24 or more, such as "25:00", are refused. A bare "0:00" stays as midnight.
    if (hour > 23 || minute > 59)
        return QTime();
    return QTime(hour, minute);
}

QString GameTimeEntryText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("h:mm AP")) : QString();
}

} // namespace gv
