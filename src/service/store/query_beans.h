#pragma once

#include "net/query_bean.h"

#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <initializer_list>

namespace gv::service {

// How one column of a query travels in an answer's record.
enum class BeanCell {
    Text,         // a string, empty for NULL
    OptionalText, // a string, or nil for NULL
    Integer,      // a 64-bit whole number
    Flag,         // a boolean kept as 0/1
    Number,       // a double
};

// The rest of a query's rows as a record named by `columns`; cell i of every
// row is column i of the query read as `cells` says.
QueryBean queryBean(QSqlQuery &q, const QStringList &columns, std::initializer_list<BeanCell> cells);

// The same rows handed over in batches of up to `batchRows` as they are read,
// for answers too big to hold whole.
void queryBeanRows(QSqlQuery &q, const QList<BeanCell> &cells, qsizetype batchRows,
                   const std::function<void(QList<QVariantList> &&rows)> &batch);

} // namespace gv::service
