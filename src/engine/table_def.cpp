#include "engine/table_def.h"

namespace gv {

int TableDef::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef *TableDef::findIndexByName(const QString &indexName) const
{
    for (const IndexDef &ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

const IndexDef *TableDef::findIndexByColumns(const QStringList &cols) const
{
    for (const IndexDef &ix : indexes) {
        if (ix.columns.size() != cols.size())
            continue;
        bool same = true;
        for (int i = 0; i < cols.size() && same; ++i)
            same = ix.columns[i].compare(cols[i].trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            return &ix;
    }
    return nullptr;
}

QString TableDef::autoIncColumn() const
{
    for (const ColumnDef &c : columns)
        if (c.type == ColType::AutoInc)
            return c.name;
    return {};
}

static QString sqlType(const ColumnDef &c)
{
    switch (c.type) {
    case ColType::Text:
    case ColType::Memo:
    case ColType::Date:
    case ColType::DateTime:
        return QStringLiteral("TEXT");
    case ColType::Double:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INTEGER");
    }
}

QStringList createStatements(const TableDef &def)
{
    QStringList cols;
    for (const ColumnDef &c : def.columns) {
        QString line = QLatin1Char('"') + c.name + QLatin1String("\" ");
        if (c.type == ColType::AutoInc) {
            line += QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            line += sqlType(c);
            const bool text = c.type == ColType::Text || c.type == ColType::Memo;
            if (text)
                line += QLatin1String(" NOT NULL DEFAULT ''");
            else if (def.required.contains(c.name))
                line += QLatin1String(" NOT NULL");
        }
        cols << line;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(def.name, cols.join(QLatin1String(", ")));
    for (const IndexDef &ix : def.indexes) {
        QStringList quoted;
        for (const QString &c : ix.columns)
            quoted << QLatin1Char('"') + c + QLatin1Char('"');
        out << QStringLiteral("CREATE %1INDEX \"%2\" ON \"%3\" (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), def.name + QLatin1Char('_') + ix.name,
                        def.name, quoted.join(QLatin1String(", ")));
    }
    return out;
}

} // namespace gv
