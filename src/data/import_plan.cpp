/*
 * Holds import plans and the keyed row helpers their steps use. readRow, compareRow and writeRow
 * turn a key map and a field map into parameterised SQL, with each value normalised and converted
 * to storage form through its column definition. An unknown column name raises EngineError before
 * any statement runs. ImportPlan collects the preview lists and bad lines while a file is read;
 * apply() then runs the queued steps and the afterWrites hook in one transaction and moves empty
 * cursors to their first row.
 */
#include "data/import_plan.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "engine/record.h"

namespace gv {

namespace {

QString quoted(const QString &name)
{
    // Wraps a column or table name in double quotes for the SQL text.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

const ColumnDef &column(const TableDef &def, const QString &name)
{
    const int i = def.columnIndex(name);
    if (i < 0)
        throw EngineError(ErrorKind::Other, QStringLiteral("No column %1 in %2.").arg(name, def.name));
    return def.columns.at(i);
}

QVariant stored(const TableDef &def, const QString &name, const QVariant &value)
{
    const ColumnDef &c = column(def, name);
    // Normalised first, then put in storage form, so comparisons and writes see the value as a
    // post would store it.
    return toStorage(c, normalizeValue(c, value));
}

// "WHERE a = ? AND b = ?" with its values.
QString whereKey(const TableDef &def, const QVariantMap &key, QVariantList &params)
{
    QStringList terms;
    // QVariantMap iterates in key order, so terms and params line up, e.g. key {Pool_ID: 4,
    // Player_ID: 9} gives "Player_ID" = ? AND "Pool_ID" = ? with params 9, 4.
    for (auto it = key.constBegin(); it != key.constEnd(); ++it) {
        terms << quoted(column(def, it.key()).name) + QStringLiteral(" = ?");
        params << stored(def, it.key(), it.value());
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

} // namespace

void ImportPlan::note(Change change, const QString &text)
{
    switch (change) {
    case Change::Added:
        added << text;
        break;
    case Change::Changed:
        changed << text;
        break;
    case Change::Unchanged:
        unchanged << text;
        break;
    }
}

void ImportPlan::badLine(int line, const QString &reason)
{
    auto at = std::upper_bound(badLines.begin(), badLines.end(), line,
                               [](int l, const LineError &e) { return l < e.line; });
    badLines.insert(at, LineError{line, reason});
}

QStringList ImportPlan::badLineTexts() const
{
    QStringList out;
    for (const LineError &e : badLines)
        out << QStringLiteral("Line %1: %2").arg(e.line).arg(e.reason);
    return out;
}

QStringList ImportPlan::previewLines() const
{
    QStringList out;
    // The suffix yields "1 bad line" but "0 bad lines" and "2 bad lines".
    out << QStringLiteral("%1 to add, %2 to change, %3 unchanged, %4 bad line%5")
               .arg(added.size())
               .arg(changed.size())
               .arg(unchanged.size())
               .arg(badLines.size())
               .arg(badLines.size() == 1 ? QString() : QStringLiteral("s"));
    out << badLineTexts();
    for (const QString &t : added)
        out << QStringLiteral("Add: ") + t;
    for (const QString &t : changed)
        out << QStringLiteral("Change: ") + t;
    for (const QString &t : unchanged)
        out << QStringLiteral("Unchanged: ") + t;
    return out;
}

void ImportPlan::apply(DataModule &dm, bool skipBadLines)
{
    // Checked before the transaction opens, so a refusal writes nothing.
    if (hasBadLines() && !skipBadLines)
        throw UserError(QStringLiteral("The file has %1 bad line%2; nothing was imported.")
                            .arg(badLines.size())
                            .arg(badLines.size() == 1 ? QString() : QStringLiteral("s")));
    Transaction tx(dm.db);
    // Steps run in the order addStep queued them; commit is reached only when every step and
    // afterWrites return without throwing.
    for (const auto &step : m_steps)
        step(dm.db);
    if (afterWrites)
        afterWrites(dm);
    tx.commit();
    // A cursor that stood on no row does not notice rows written beside it:
    // the views that were empty (the first league, the first pool's players)
    // move to their first row now.
    const std::vector<Cursor *> cursors = dm.db.cursors();
    for (Cursor *c : cursors) {
        if (c->isOpen() && c->isEmpty())
            c->first();
    }
}

QVariantMap readRow(Database &db, const QString &table, const QVariantMap &key, const QStringList &columns)
{
    const TableDef &def = db.tableDef(table);
    QStringList cols;
    for (const QString &c : columns)
        cols << quoted(column(def, c).name);
    QVariantList params;
    const QString where = whereKey(def, key, params);
    // LIMIT 1 takes a single row even if the key matches several.
    Statement st = db.prepare(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                              quoted(def.name) + where + QStringLiteral(" LIMIT 1"));
    st.bindAll(params);
    QVariantMap out;
    if (!st.step())
        return out;
    for (int i = 0; i < columns.size(); ++i)
        out.insert(columns.at(i), fromStorage(column(def, columns.at(i)), st.column(i)));
    return out;
}

ImportPlan::Change compareRow(Database &db, const QString &table, const QVariantMap &key, const QVariantMap &fields)
{
    const TableDef &def = db.tableDef(table);
    // Key columns are read too, so a row with an empty field map still counts as present.
    const QVariantMap now = readRow(db, table, key, key.keys() + fields.keys());
    if (now.isEmpty())
        return ImportPlan::Change::Added;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QVariant want = stored(def, it.key(), it.value());
        const QVariant have = toStorage(column(def, it.key()), now.value(it.key()));
        // Both sides are in storage form and compared by their text; the first differing field
        // decides Changed, and a row whose fields all match is Unchanged.
        if (want.toString() != have.toString())
            return ImportPlan::Change::Changed;
    }
    return ImportPlan::Change::Unchanged;
}

void writeRow(Database &db, const QString &table, const QVariantMap &key, const QVariantMap &fields)
{
    const TableDef &def = db.tableDef(table);
    QVariantList params;
    const QString where = whereKey(def, key, params);
    Statement probe = db.prepare(QStringLiteral("SELECT 1 FROM ") + quoted(def.name) + where);
    probe.bindAll(params);
    const bool exists = probe.step();
    if (exists) {
        // An existing row with nothing to update is left alone, and the table is not touched.
        if (fields.isEmpty())
            return;
        QStringList sets;
        QVariantList values;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            sets << quoted(column(def, it.key()).name) + QStringLiteral(" = ?");
            values << stored(def, it.key(), it.value());
        }
        // The SET values come before the key params, matching the order of the placeholders.
        db.exec(QStringLiteral("UPDATE ") + quoted(def.name) + QStringLiteral(" SET ") +
                    sets.join(QLatin1Char(',')) + where,
                values + params);
    } else {
        QVariantMap all = fields;
        // Key values overwrite any field of the same name, so the inserted row carries the key it
        // was probed with.
        for (auto it = key.constBegin(); it != key.constEnd(); ++it)
            all.insert(it.key(), it.value());
        QStringList cols, marks;
        QVariantList values;
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            cols << quoted(column(def, it.key()).name);
            marks << QStringLiteral("?");
            values << stored(def, it.key(), it.value());
        }
        db.exec(QStringLiteral("INSERT INTO ") + quoted(def.name) + QStringLiteral(" (") +
                    cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                    QLatin1Char(')'),
                values);
    }
    // Called after each insert or update.
    db.touch(def.name);
}

} // namespace gv
