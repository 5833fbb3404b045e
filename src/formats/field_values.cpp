/*
 * Parses the text of imported fields into dates, times, zones, numbers, spreads and flags. Each
 * parser returns nullopt on text it does not accept instead of raising an error. toEastern brings
 * an imported game time to Eastern wall-clock time.
 */
#include "formats/field_values.h"

#include <QRegularExpression>

namespace gv {

QTimeZone easternZone()
{
    return QTimeZone(QByteArrayLiteral("America/New_York"));
}

// An empty name counts as Eastern. The one-letter and word shortcuts are matched in lower case,
// while any other name is passed on with its own spelling, first as a zone id and then as a
// Windows zone name.
std::optional<QTimeZone> zoneFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    QByteArray id;
    if (n.isEmpty() || n == QLatin1String("e") || n == QLatin1String("eastern"))
        id = "America/New_York";
    else if (n == QLatin1String("c") || n == QLatin1String("central"))
        id = "America/Chicago";
    else if (n == QLatin1String("m") || n == QLatin1String("mountain"))
        id = "America/Denver";
    else if (n == QLatin1String("p") || n == QLatin1String("pacific"))
        id = "America/Los_Angeles";
    else if (n == QLatin1String("utc") || n == QLatin1String("z"))
        return QTimeZone::utc();
    else
        id = name.trimmed().toLatin1();
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    // Calendars written on Windows name zones the Windows way ("Eastern Standard Time").
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    return std::nullopt;
}

// Accepts year-month-day or month/day/year with four-digit years. A date that does not exist, such
// as 2/30/2024, gives nullopt because QDate is then invalid.
std::optional<QDate> parseImportDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QString t = text.trimmed();
    QDate d;
    if (auto m = iso.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (auto m2 = us.match(t); m2.hasMatch())
        d = QDate(m2.captured(3).toInt(), m2.captured(1).toInt(), m2.captured(2).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseImportTime(const QString &text)
{
    static const QRegularExpression ampm(QStringLiteral("^(\\d{1,2}):(\\d{2})\\s*([ap])\\.?m\\.?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression h24(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QString t = text.trimmed();
    // The hour must be 1 to 12. h % 12 turns 12 into 0 before 12 is added for pm, so 12:30 am
    // gives 0:30, 12:15 pm gives 12:15 and 1:05 p.m. gives 13:05.
    if (auto m = ampm.match(t); m.hasMatch()) {
        int h = m.captured(1).toInt();
        const int mi = m.captured(2).toInt();
        if (h < 1 || h > 12 || mi > 59)
            return std::nullopt;
        const bool pm = m.captured(3).toLower() == QLatin1String("p");
        h = (h % 12) + (pm ? 12 : 0);
        return QTime(h, mi);
    }
    if (auto m = h24.match(t); m.hasMatch()) {
        const int h = m.captured(1).toInt();
        const int mi = m.captured(2).toInt();
        if (h > 23 || mi > 59)
            return std::nullopt;
        return QTime(h, mi);
    }
    return std::nullopt;
}

// The Eastern wall-clock date and time are carried into a UTC-labelled value, so later handling
// does not shift them again. For example, 19:00 Central becomes 20:00 Eastern and is stored as
// 20:00 UTC.
QDateTime toEastern(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    const QDateTime there(date, time, zone);
    const QDateTime here = there.toTimeZone(easternZone());
    return QDateTime(here.date(), here.time(), QTimeZone::utc());
}

// Both bounds are inclusive, and surrounding spaces are ignored.
std::optional<int> parseWholeNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// "pk" and "even" mean 0. A leading sign is dropped, so "-3.5" and "+3.5" both give 3.5. The rest
// must be one to three digits with optional decimals, so "1000" and ".5" are refused.
std::optional<double> parseSpread(const QString &text)
{
    QString t = text.trimmed();
    if (t.compare(QLatin1String("pk"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("even"), Qt::CaseInsensitive) == 0)
        return 0.0;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

// Any other text, including an empty field, reads as false.
bool parseFlag(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true") ||
           t == QLatin1String("x") || t == QLatin1String("y");
}

} // namespace gv
