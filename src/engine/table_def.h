#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace gv {

enum class ColType { Text, SmallInt, Integer, AutoInc, Double, Currency, Boolean, Date, DateTime, Memo };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int width = 0; // text columns: most characters kept
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

// Describes one table: its columns in declaration order and the orders it offers.
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;  // the first one is the table's key
    QStringList required;     // columns that may not be left empty

    int columnIndex(const QString &column) const;
    const IndexDef *findIndexByName(const QString &indexName) const;
    const IndexDef *findIndexByColumns(const QStringList &cols) const;
    QString autoIncColumn() const;
};

// Creates the table and its indexes.
QStringList createStatements(const TableDef &def);

} // namespace gv
