/*
 * Reads the comma- and pipe-separated texts the desktop program sends into pool, administrator,
 * membership, player and pick records. It throws TextError, with a readable message, at the first
 * field that cannot be used. Fixed fields are taken by position from both ends, and a field that
 * may hold the separator is whatever lies between them, joined back with the separator. The
 * integer and flag helpers trim their field and quote at most 40 characters of it.
 */
#include "service/soap/pool_texts.h"

#include <QStringList>

namespace gv::service {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw TextError(what.toStdString());
}

qlonglong integer(QStringView field, const char *name)
{
    bool ok = false;
    const qlonglong v = field.trimmed().toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not a whole number: \"%2\".").arg(QLatin1String(name), field.left(40).toString()));
    return v;
}

// "-1"/"1"/"True" and the like are true; "0"/"False" false.
bool flag(const QString &field, const char *name)
{
    // " TRUE " and "-1" give true; "false", a blank field and "0" give false; "yes" is refused.
    const QString f = field.trimmed();
    if (f.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (f.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || f.isEmpty())
        return false;
    bool ok = false;
    const qlonglong v = f.toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not a yes/no value: \"%2\".").arg(QLatin1String(name), field.left(40)));
    return v != 0;
}

// A blank field, such as the single space sent for no value, becomes null; any other field keeps
// its spaces.
QVariant blankIsNull(const QString &field)
{
    return field.trimmed().isEmpty() ? QVariant() : QVariant(field);
}

} // namespace

PoolRecord parsePoolText(const QString &text)
{
    if (text.isEmpty())
        fail(QStringLiteral("The pool text is empty (the pool lacks its administrator, schedule type, title, "
                            "time zone or scoring)."));
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() < 13)
        fail(QStringLiteral("The pool text has %1 fields; 13 were expected.").arg(f.size()));
    const qsizetype n = f.size();
    PoolRecord p;
    p.adminId = f.at(0);
    p.poolId = integer(f.at(1), "Pool_ID");
    p.scheduleType = f.at(2);
    // With n fields the last nine are fixed, so the title is fields 3 to n-10: with 13 fields it
    // is field 3 alone, and with 15 it is fields 3 to 5 joined by commas.
    p.title = f.mid(3, n - 12).join(QLatin1Char(','));
    const QString fee = f.at(n - 9).trimmed();
    bool ok = false;
    // An empty fee is 0; a nonempty one must read as a number.
    p.fee = fee.isEmpty() ? 0 : fee.toDouble(&ok);
    if (!fee.isEmpty() && !ok)
        fail(QStringLiteral("PoolFee is not a number: \"%1\".").arg(fee.left(40)));
    p.timeZone = f.at(n - 8);
    p.useSpreads = flag(f.at(n - 7), "UseSpreads");
    p.useTieBreaker = flag(f.at(n - 6), "UseTieBreaker");
    p.closestWithoutGoingOver = flag(f.at(n - 4), "ClosestWithoutGoingOver");
    p.combinedScoreMargin = f.at(n - 3);
    p.spreadTiesGoToCorrectPick = flag(f.at(n - 2), "SpreadTiesGoToCorrectPick");
    p.sentAt = f.at(n - 1);
    return p;
}

PoolAdminText parsePoolAdminText(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() < 5)
        fail(QStringLiteral("The pool administrator text has %1 fields; 5 were expected.").arg(f.size()));
    const qsizetype n = f.size();
    // The password is everything between the id and the last three fields: with 6 fields, it is
    // fields 1 and 2 joined by a comma.
    return PoolAdminText{f.at(0), f.mid(1, n - 4).join(QLatin1Char(',')), f.at(n - 3), f.at(n - 2)};
}

PoolPlayerText parsePoolPlayerText(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != 3)
        fail(QStringLiteral("The pool player text has %1 fields; 3 were expected.").arg(f.size()));
    return PoolPlayerText{f.at(0), integer(f.at(1), "Pool_ID"), integer(f.at(2), "Player_ID")};
}

PlayerRecord parsePlayerText(const QString &text)
{
    QStringList f = text.split(QLatin1Char('|'));
    // Each field is followed by "|": the last piece is what follows the last one.
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    if (f.size() < 10)
        fail(QStringLiteral("The player text has %1 fields; 10 were expected.").arg(f.size()));
    PlayerRecord p;
    p.adminId = f.at(0);
    // The alias runs up to the first whole number after it (Player_ID); the
    // password, last, takes whatever is left over at the end.
    qsizetype idAt = -1;
    // Scans from field 2 for the first field that reads as a whole number and still has seven
    // fields after it. In "A|Big|Al|42|…" field 3 is the id and the alias is "Big|Al"; an alias
    // piece that is itself a number is taken for the id.
    for (qsizetype i = 2; i + 7 < f.size() + 0 && idAt < 0; ++i) {
        bool ok = false;
        f.at(i).toLongLong(&ok);
        if (ok)
            idAt = i;
    }
    if (idAt < 0)
        fail(QStringLiteral("The player text has no Player_ID."));
    p.alias = f.mid(1, idAt - 1).join(QLatin1Char('|'));
    p.playerId = integer(f.at(idAt), "Player_ID");
    if (f.size() - idAt - 1 < 7)
        fail(QStringLiteral("The player text has too few fields after Player_ID."));
    p.lastName = blankIsNull(f.at(idAt + 1));
    p.firstName = blankIsNull(f.at(idAt + 2));
    p.phone = blankIsNull(f.at(idAt + 3));
    p.fax = blankIsNull(f.at(idAt + 4));
    p.email = blankIsNull(f.at(idAt + 5));
    p.inactive = flag(f.at(idAt + 6), "Inactive");
    // Every field from the seventh after the id onward is joined with "|", so a password that
    // holds "|" comes back whole.
    p.password = f.mid(idAt + 7).join(QLatin1Char('|'));
    if (p.alias.trimmed().isEmpty())
        fail(QStringLiteral("The player text has no alias."));
    return p;
}

QList<PickRecord> parsePicksText(const QString &text, QString *adminId)
{
    QList<PickRecord> out;
    // Cleared first, so an empty text leaves it empty and the caller falls back to the Basic user.
    adminId->clear();
    if (text.isEmpty())
        return out;
    // Views into the text: a call carries a whole season of one player, and
    // a string of its own for every field cost more than storing the picks.
    QList<QStringView> f = QStringView(text).split(QLatin1Char(','));
    if (f.last().isEmpty())
        f.removeLast();
    // After a trailing comma is dropped, 14 fields give two picks and 15 are refused.
    if (f.size() % 7 != 0)
        fail(QStringLiteral("The picks text has %1 fields, not a whole number of picks of seven.").arg(f.size()));
    out.reserve(f.size() / 7);
    QString scheduleType;
    // Each group of seven holds the account, schedule type, Player_ID, week, game, picked team and
    // confidence.
    for (qsizetype i = 0; i < f.size(); i += 7) {
        if (i == 0)
            *adminId = f.at(0).toString();
        else if (f.at(i) != *adminId)
            fail(QStringLiteral("The picks text names more than one pool administrator."));
        PickRecord p;
        // Most picks of a call share their schedule type: one string for all.
        if (f.at(i + 1) != scheduleType)
            scheduleType = f.at(i + 1).toString();
        // Copies share the one string's data under Qt's implicit sharing; the string is rebuilt
        // only when a group's type differs from the last.
        p.scheduleType = scheduleType;
        p.playerId = integer(f.at(i + 2), "Player_ID");
        p.week = int(integer(f.at(i + 3), "Week"));
        p.game = int(integer(f.at(i + 4), "Game"));
        p.pickTeam = f.at(i + 5).toString();
        p.confidence = integer(f.at(i + 6), "Confidence");
        if (p.scheduleType.isEmpty())
            fail(QStringLiteral("A pick of the picks text has no schedule type."));
        out << p;
    }
    return out;
}

} // namespace gv::service
