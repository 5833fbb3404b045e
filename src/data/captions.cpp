/*
 * Builds display texts from the rows the DataModule's cursors stand on: a caption from the pool
 * and week, a kick-off time shifted into the pool's zone, and a team's name with its record and
 * spread. Only GameTeamText moves a cursor: it may lift the range on tblTeams and moves that
 * cursor to the team, so callers must not rely on its earlier position.
 */
#include "data/captions.h"

#include "data/data_module.h"

#include <QLocale>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

QString PoolWeekCaption(const DataModule &dm)
{
    // A closed cursor yields empty text, so the caption can be built before the tables are open.
    auto field = [](const Cursor &c, const char *name) {
        return c.isOpen() ? c.text(S(name)) : QString();
    };
    return S("Gridvale - [") + field(dm.tblPool, "PoolTitle") + S(" (") + field(dm.tblPool, "ScheduleType") +
           S("), ") + field(dm.tblWeeks, "WeekName") + S("]");
}

QString GameTimeText(const DataModule &dm, const QDateTime &easternTime)
{
    if (!easternTime.isValid())
        return QString(); // a game not yet dated shows no time at all
    const QString zone = dm.tblPool.isOpen() ? dm.tblPool.text(S("TimeZone")) : QString();
    // Only P, M and C shift the time back, by 3, 2 and 1 hours; any other zone, including E or
    // none, keeps Eastern time. Example: 01:30 Eastern in zone P gives hour -2, which becomes
    // 22:30 on the day before.
    int offset = 0;
    if (zone == QLatin1String("P"))
        offset = 3;
    else if (zone == QLatin1String("M"))
        offset = 2;
    else if (zone == QLatin1String("C"))
        offset = 1;
    QDate day = easternTime.date();
    int hour = easternTime.time().hour() - offset;
    const int minute = easternTime.time().minute();
    if (hour < 0) {
        hour += 24;
        day = day.addDays(-1);
    }
    const QLocale locale;
    // Hours 0 and 12 both show as 12; hour 13 shows as 1, with PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return locale.dayName(day.dayOfWeek(), QLocale::ShortFormat) + S(", ") +
           locale.monthName(day.month(), QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(day.day()) +
           S(" - ") + QString::number(hour12) + QLatin1Char(':') + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')) +
           (hour < 12 ? S(" AM ") : S(" PM "));
}

QString GameTeamText(DataModule &dm, QChar side, bool showRecord, bool showSpread)
{
    const QString teamId = dm.tblSchedule.text(side == QLatin1Char('H') ? S("HomeTeam") : S("AwayTeam"));
    // A team window may have left the teams limited to another league; the
    // lookup would then miss and name whatever team the table stood on.
    if (dm.tblTeams.hasRange() && !dm.tblTeams.isEditing())
        dm.tblTeams.cancelRange();
    dm.tblTeams.findKey({dm.currentScheduleType(), teamId});

    QString record;
    if (showRecord) {
        // %2d right-aligns wins and %-2d left-aligns losses, so 9 wins and 7 losses give "( 9-7
        // )". With 1 tie the text becomes "( 9-7 -1 )". Each step is cut to 20 characters.
        record = QString(S("(") + QString::asprintf("%2d", dm.tblTeams.integer(S("Wins"))) + S("-") +
                         QString::asprintf("%-2d", dm.tblTeams.integer(S("Losses"))))
                     .left(20);
        const int ties = dm.tblTeams.integer(S("Ties"));
        if (ties < 1)
            record = QString(record + S(")")).left(20);
        else
            record = QString(record + S("-") + QString::asprintf("%-2d", ties) + S(")")).left(20);
    }
    QString text = dm.tblTeams.text(S("TeamFullName")) + QLatin1Char(' ') + record;
    const QString favored = dm.tblSchedule.text(S("FavoredTeam"));
    if (showSpread && !favored.isEmpty() && favored == teamId) {
        const double spread = dm.tblSchedule.number(S("Spread"));
        // A spread of 0 or less shows " - Even"; 3.5 shows " by 3.5".
        text += spread > 0 ? QString(S(" by ") + QString::asprintf("%2.1f", spread)) : S(" - Even");
    }
    return text;
}

} // namespace gv
