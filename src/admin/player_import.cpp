/*
 * Plans the import of a players CSV file into one pool without writing anything yet. Each parsed
 * line is checked, its phone number normalised, and the result compared with the stored Players
 * row that has the same Alias. The outcome goes into the ImportPlan as a note plus a deferred
 * step. Lines that fail parsing, the e-mail check or the phone check become bad-line entries and
 * are skipped. Each step later writes the player row and then calls joinPool, which finds the
 * player by alias, so a player inserted by that same step already has a Player_ID to join with.
 */
#include "admin/player_import.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "formats/table_files.h"

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Adds the membership (pool, the player with `alias`) unless it exists.
void joinPool(Database &db, int poolId, const QString &alias)
{
    // The player is found by alias, not by a captured id, because a new player has no Player_ID
    // while the plan is built. This must run after writeRow on the same database, and it throws if
    // the row is not there.
    Statement st = db.prepare(S("SELECT \"Player_ID\" FROM \"Players\" WHERE \"Alias\" = ?"));
    st.bind(1, alias);
    if (!st.step())
        throw EngineError(ErrorKind::Other, S("The player %1 was not stored.").arg(alias));
    const qint64 playerId = st.columnInt64(0);
    writeRow(db, S("PoolPlayers"), {{S("Pool_ID"), poolId}, {S("Player_ID"), playerId}}, {});
}

bool isMember(Database &db, int poolId, const QString &alias)
{
    Statement st = db.prepare(S("SELECT 1 FROM \"PoolPlayers\" m JOIN \"Players\" p ON p.\"Player_ID\" = m.\"Player_ID\" "
                                "WHERE m.\"Pool_ID\" = ? AND p.\"Alias\" = ?"));
    st.bind(1, poolId);
    st.bind(2, alias);
    return st.step();
}

} // namespace

// Only the digits are kept. For example, "1 (555) 123-4567" becomes "15551234567", which has 11
// digits and a leading 1, so it is cut to "5551234567" and returned as "(555)123-4567". "555 1234"
// gives "555-1234".
QString phoneForStore(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    // The 1 is dropped only when there are exactly 11 digits. Any other count that is not 7 or 10,
    // including 11 digits without a leading 1, falls through to the empty result.
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('1')))
        digits.remove(0, 1);
    if (digits.size() == 10)
        return S("(%1)%2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
    if (digits.size() == 7)
        return S("%1-%2").arg(digits.left(3), digits.mid(3));
    return QString();
}

ImportPlan planPlayerImport(DataModule &dm, int poolId, const QByteArray &bytes)
{
    Database &db = dm.db;
    ImportPlan plan;
    // The pool is checked before the file is read, so a bad poolId fails at once with a user
    // error. Its title is not used.
    Statement pool = db.prepare(S("SELECT \"PoolTitle\" FROM \"Pool\" WHERE \"Pool_ID\" = ?"));
    pool.bind(1, poolId);
    if (!pool.step())
        throw UserError(S("There is no pool %1 to import players into.").arg(poolId));

    const ImportFile<PlayerLine> file = readPlayersCsv(bytes);
    // The reader's parse errors are copied into the plan; only the rows it accepted are checked
    // below.
    for (const LineError &e : file.errors)
        plan.badLine(e.line, e.reason);
    for (const PlayerLine &p : file.rows) {
        // Only non-empty columns go into `fields`, so compareRow and the write step see just the
        // values the file actually gives.
        QVariantMap fields;
        if (!p.firstName.isEmpty())
            fields.insert(S("FirstName"), p.firstName);
        if (!p.lastName.isEmpty())
            fields.insert(S("LastName"), p.lastName);
        if (!p.email.isEmpty()) {
            // The e-mail check rejects only text with a space or without '@'. A bad value drops
            // the whole line, not just that field.
            if (p.email.contains(QLatin1Char(' ')) || !p.email.contains(QLatin1Char('@'))) {
                plan.badLine(p.line, S("bad e-mail address \"%1\"").arg(p.email));
                continue;
            }
            fields.insert(S("Email"), p.email);
        }
        if (!p.phone.isEmpty()) {
            const QString phone = phoneForStore(p.phone);
            if (phone.isEmpty()) {
                plan.badLine(p.line, S("bad phone number \"%1\" (7 or 10 digits)").arg(p.phone));
                continue;
            }
            fields.insert(S("Phone"), phone);
        }
        const QVariantMap key{{S("Alias"), p.alias}};
        const QString alias = p.alias;
        // Worked example: alias "jd", first name "John", no last name. The join gives "John ",
        // which is trimmed to "John", so the name is "player jd (John)". With both names empty it
        // is just "player jd".
        const QString names = QStringList{p.firstName, p.lastName}.join(QLatin1Char(' ')).trimmed();
        const QString name = S("player ") + alias + (names.isEmpty() ? QString() : S(" (") + names + QLatin1Char(')'));
        ImportPlan::Change change = compareRow(db, S("Players"), key, fields);
        if (change == ImportPlan::Change::Added) {
            // Inactive is added only for new players and only after compareRow. An existing
            // player's Inactive flag is therefore neither compared nor overwritten.
            fields.insert(S("Inactive"), false);
            plan.note(change, name);
            // Everything is captured by value because the step runs later, when the plan is
            // applied.
            plan.addStep([key, fields, poolId, alias](Database &d) {
                writeRow(d, S("Players"), key, fields);
                joinPool(d, poolId, alias);
            });
            continue;
        }
        // For an existing player, membership decides the outcome. Unchanged details plus
        // membership means no step at all. Anything else is noted as Changed, even when the player
        // only joins, e.g. "player jd: joins the pool".
        const bool member = isMember(db, poolId, alias);
        if (change == ImportPlan::Change::Unchanged && member) {
            plan.note(change, name + S(": already in the pool"));
            continue;
        }
        plan.note(ImportPlan::Change::Changed,
                  name + (change == ImportPlan::Change::Changed ? S(": details updated") : QString()) +
                      (member ? QString() : S(": joins the pool")));
        plan.addStep([key, fields, poolId, alias](Database &d) {
            writeRow(d, S("Players"), key, fields);
            joinPool(d, poolId, alias);
        });
    }
    return plan;
}

} // namespace gv
