/*
 * Turns the rows of a run query into answer records, reading each column by its BeanCell kind:
 * either every remaining row into one QueryBean, or in batches passed to a callback as they are
 * read. Both advance the query with next(), so rows it already passed are left out.
 */
#include "service/store/query_beans.h"

#include <QList>
#include <QVariant>

namespace gv::service {

namespace {

QVariant cellOf(const QSqlQuery &q, int column, BeanCell cell)
{
    switch (cell) {
    case BeanCell::Text:
        return q.value(column).toString();
    case BeanCell::OptionalText:
        // Only OptionalText gives an invalid QVariant for NULL; Text turns NULL into empty text.
        return q.isNull(column) ? QVariant() : QVariant(q.value(column).toString());
    case BeanCell::Integer:
        return q.value(column).toLongLong();
    case BeanCell::Flag:
        return q.value(column).toInt() != 0;
    case BeanCell::Number:
        return q.value(column).toDouble();
    }
    return {};
}

QVariantList rowOf(const QSqlQuery &q, const QList<BeanCell> &kinds)
{
    QVariantList row;
    row.reserve(kinds.size());
    // Reads only as many columns as kinds lists; any further query columns are ignored.
    for (int c = 0; c < int(kinds.size()); ++c)
        row << cellOf(q, c, kinds.at(c));
    return row;
}

} // namespace

QueryBean queryBean(QSqlQuery &q, const QStringList &columns, std::initializer_list<BeanCell> cells)
{
    const QList<BeanCell> kinds(cells);
    QueryBean b;
    b.columnList = columns;
    while (q.next())
        b.data << rowOf(q, kinds);
    return b;
}

void queryBeanRows(QSqlQuery &q, const QList<BeanCell> &cells, qsizetype batchRows,
                   const std::function<void(QList<QVariantList> &&rows)> &batch)
{
    QList<QVariantList> rows;
    rows.reserve(batchRows);
    while (q.next()) {
        rows << rowOf(q, cells);
        if (rows.size() >= batchRows) {
            batch(std::move(rows));
            // The moved-from list is reset and reserved again. For example, 250 rows with
            // batchRows 100 give batches of 100 and 100, and the last 50 go out at the end.
            rows = {};
            rows.reserve(batchRows);
        }
    }
    // The callback is not called when no rows were left.
    if (!rows.isEmpty())
        batch(std::move(rows));
}

} // namespace gv::service
