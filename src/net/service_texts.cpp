/*
 * Turns local records into the delimited texts the online pool service takes when data is sent.
 * The pool, pool-admin, pool-player and picks texts are separated by commas; the player text is
 * separated by bars. Times are written in one fixed C-locale form. Booleans are written as -1/0,
 * True/False or 1/0, depending on the field. picksText reads the Picks table through SQLite
 * statements and builds its text as UTF-8 bytes.
 */
#include "net/service_texts.h"

#include "engine/database.h"
#include "engine/record.h"
#include "net/soap_value.h"

#include <QLocale>
#include <charconv>
#include <sqlite3.h>

namespace gv {

namespace {

QString minusOne(bool on)
{
    // True is written -1 and false 0.
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// A field that goes as one space when empty, so the service never sees "||".
QString orSpace(const QString &s)
{
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

void appendNumber(QByteArray &out, qint64 n)
{
    char buf[24];
    // 24 chars hold any qint64 in decimal (at most 20 with the sign), so to_chars always has room
    // here.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr - buf);
}

} // namespace

QString serviceDateTimeText(const QDateTime &moment)
{
    // The C locale keeps the digits and the AM/PM markers the same whatever the user's locale.
    // Hours run from 1 to 12 without a leading zero, so 14:07:09 is written 2:07:09 PM.
    return QLocale::c().toString(moment, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QString poolText(const Record &pool, const QDateTime &sentAt)
{
    const QString adminId = pool.text(QStringLiteral("PoolAdmin_ID"));
    const QString scheduleType = pool.text(QStringLiteral("ScheduleType"));
    const QString title = pool.text(QStringLiteral("PoolTitle"));
    const QString timeZone = pool.text(QStringLiteral("TimeZone"));
    const QString margin = pool.text(QStringLiteral("CombinedScore_Margin"));
    // The service takes the text only whole: one missing text field empties it.
    if (adminId.isEmpty() || scheduleType.isEmpty() || title.isEmpty() || timeZone.isEmpty() || margin.isEmpty())
        return QString();
    const QChar c(QLatin1Char(','));
    // Thirteen fields in a fixed order. The ninth is a 0 for every pool, and the tie breaker is
    // the only flag written True/False rather than -1/0.
    return adminId + c + QString::number(pool.integer(QStringLiteral("Pool_ID"))) + c + scheduleType + c + title + c
           + shortestNumberText(pool.number(QStringLiteral("PoolFee"))) + c + timeZone + c
           + minusOne(pool.boolean(QStringLiteral("UseSpreads"))) + c
           + (pool.boolean(QStringLiteral("UseTieBreaker")) ? QStringLiteral("True") : QStringLiteral("False")) + c
           + QLatin1Char('0') + c + minusOne(pool.boolean(QStringLiteral("ClosestWithoutGoingOver"))) + c + margin + c
           + minusOne(pool.boolean(QStringLiteral("SpreadTiesGoToCorrectPick"))) + c + serviceDateTimeText(sentAt);
}

QString poolAdminText(const Record &pool, const QString &version, const QDateTime &sentAt)
{
    const QChar c(QLatin1Char(','));
    // Five fields: admin ID, password, version, time, and a fixed 1 at the end.
    return pool.text(QStringLiteral("PoolAdmin_ID")) + c + pool.text(QStringLiteral("Password")) + c + version + c
           + serviceDateTimeText(sentAt) + c + QLatin1Char('1');
}

QString poolPlayerText(const QString &poolAdminId, const Record &membership)
{
    const QChar c(QLatin1Char(','));
    // Three fields: admin ID, pool ID and player ID.
    return poolAdminId + c + QString::number(membership.integer(QStringLiteral("Pool_ID"))) + c
           + QString::number(membership.integer(QStringLiteral("Player_ID")));
}

QString playerText(const QString &poolAdminId, const Record &player)
{
    const QChar bar(QLatin1Char('|'));
    // Alias and player ID go as they are, while the optional fields become a space when empty. The
    // text ends with a bar after the password.
    return poolAdminId + bar + player.text(QStringLiteral("Alias")) + bar
           + QString::number(player.integer(QStringLiteral("Player_ID"))) + bar
           + orSpace(player.text(QStringLiteral("LastName"))) + bar + orSpace(player.text(QStringLiteral("FirstName")))
           + bar + orSpace(player.text(QStringLiteral("Phone"))) + bar + orSpace(player.text(QStringLiteral("Fax")))
           + bar + orSpace(player.text(QStringLiteral("Email"))) + bar
           + (player.boolean(QStringLiteral("Inactive")) ? QLatin1Char('1') : QLatin1Char('0')) + bar
           + orSpace(player.text(QStringLiteral("password"))) + bar;
}

QString picksText(Database &db, const QString &poolAdminId, int playerId)
{
    // The picks key leads with the schedule type, so the player's picks are
    // read one schedule type at a time: each schedule type present is found by
    // one seek past the previous one, and its picks by one range of the key.
    // The text is gathered as UTF-8 and converted once: a synchronisation
    // builds it for every player of the pool.
    QByteArray out;
    const QByteArray admin = poolAdminId.toUtf8();
    const QByteArray player = QByteArray::number(playerId);
    QString type;
    bool first = true;
    // Each pass finds the next schedule type after the last one. The loop ends when no greater
    // type exists, so an empty Picks table gives an empty text. The inner block ends the first
    // statement before the second one is prepared under the same name.
    while (true) {
        {
            Statement st = db.prepare(
                first ? QStringLiteral("SELECT \"ScheduleType\" FROM \"Picks\" ORDER BY \"ScheduleType\" LIMIT 1")
                      : QStringLiteral("SELECT \"ScheduleType\" FROM \"Picks\" WHERE \"ScheduleType\" > ? "
                                       "ORDER BY \"ScheduleType\" LIMIT 1"));
            if (!first)
                st.bind(1, type);
            if (!st.step())
                break;
            type = st.column(0).toString();
        }
        first = false;

        Statement st = db.prepare(QStringLiteral(
            "SELECT \"Week\", \"Game\", \"PickTeam\" FROM \"Picks\" WHERE \"ScheduleType\" = ? AND \"Player_ID\" = ? "
            "ORDER BY \"Week\", \"Game\""));
        st.bind(1, type);
        st.bind(2, playerId);
        // Each pick adds week, game, team and a fixed 0 to this head, and ends with a comma, so
        // the picks run on as one comma list. Admin A, type R, player 7, week 3, game 2, team X
        // adds "A,R,7,3,2,X,0,".
        const QByteArray head = admin + ',' + type.toUtf8() + ',' + player + ',';
        // Week, game and team are read through the raw handle, which skips a QVariant for each
        // value.
        sqlite3_stmt *h = st.handle();
        while (st.step()) {
            out += head;
            appendNumber(out, sqlite3_column_int64(h, 0));
            out += ',';
            appendNumber(out, sqlite3_column_int64(h, 1));
            out += ',';
            // A NULL team adds no characters, which leaves an empty field between the commas.
            const auto *team = reinterpret_cast<const char *>(sqlite3_column_text(h, 2));
            if (team)
                out.append(team, sqlite3_column_bytes(h, 2));
            out += ",0,";
        }
    }
    return QString::fromUtf8(out);
}

} // namespace gv
