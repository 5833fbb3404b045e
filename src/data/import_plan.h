#pragma once

#include "formats/csv.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace gv {

class Database;
class DataModule;

// What an import will do, worked out from the whole file before anything is
// written: the rows it adds, changes and leaves alone, and every line it
// cannot use. Applying it writes everything in one transaction.
class ImportPlan {
public:
    enum class Change { Added, Changed, Unchanged };

    QStringList added;
    QStringList changed;
    QStringList unchanged;
    QList<LineError> badLines;      // in line order
    QStringList unknownTeams;       // schedule files: names that match no team

    void note(Change change, const QString &text);
    void badLine(int line, const QString &reason);
    bool hasBadLines() const { return !badLines.isEmpty(); }
    bool hasWork() const { return !m_steps.empty(); }

    // The preview as lines of text: counts, then every bad line, then the rows.
    QStringList previewLines() const;
    // "Line 7: bad date "13/45/2026" ..." lines.
    QStringList badLineTexts() const;

    // A write made by apply(), in the order added.
    void addStep(std::function<void(Database &)> step) { m_steps.push_back(std::move(step)); }
    // Run after the writes, inside the same transaction (e.g. rebuilding the team records).
    std::function<void(DataModule &)> afterWrites;

    // Writes everything in one transaction; any error rolls it all back and
    // reaches the caller. A plan with bad lines is refused (nothing written)
    // unless `skipBadLines`. Cursors whose view was empty move to their first row.
    void apply(DataModule &dm, bool skipBadLines);

private:
    std::vector<std::function<void(Database &)>> m_steps;
};

// Row helpers on a table's key: values are normalised as a post would (text
// trimmed and cut to the column's width).

// How the row with `key` compares with `fields`: absent, different, the same.
ImportPlan::Change compareRow(Database &db, const QString &table, const QVariantMap &key, const QVariantMap &fields);
// Inserts the row, or updates `fields` of the row with `key`.
void writeRow(Database &db, const QString &table, const QVariantMap &key, const QVariantMap &fields);
// The values of `columns` of the row with `key`; empty when there is none.
QVariantMap readRow(Database &db, const QString &table, const QVariantMap &key, const QStringList &columns);

} // namespace gv
