#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace gv {

// The answer of every query of the online pool service: the column names and
// the rows, each row a list of values (see soap_value.h) read by position.
struct QueryBean {
    QStringList columnList;
    QList<QVariantList> data;

    int rowCount() const { return int(data.size()); }

    // The value at a row and column; a row or column the answer does not hold
    // is a ServiceError (a malformed answer), never a crash.
    const QVariant &value(int row, int column) const;
    bool isNull(int row, int column) const { return value(row, column).isNull(); }
    QString text(int row, int column) const;
    qlonglong integer(int row, int column) const;
    double number(int row, int column) const;
    bool boolean(int row, int column) const;
};

} // namespace gv
