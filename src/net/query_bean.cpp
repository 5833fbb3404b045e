/*
 * Gives checked access to the cells of a query answer. value tests the row and column against what
 * the answer actually holds and raises an Answer ServiceError instead of reading out of range. The
 * typed readers convert that cell through the soap_value helpers.
 */
#include "net/query_bean.h"

#include "net/service_error.h"
#include "net/soap_value.h"

namespace gv {

const QVariant &QueryBean::value(int row, int column) const
{
    // Messages count rows from 1 but columns from 0: reading row 0, column 5 of a row with 3
    // values reports row 1 with no column 5 (it holds 3 values).
    if (row < 0 || row >= data.size())
        throw ServiceError(ServiceError::Kind::Answer,
                           QStringLiteral("The service's answer has no row %1 (it holds %2 rows).")
                               .arg(row + 1)
                               .arg(data.size()));
    const QVariantList &r = data.at(row);
    if (column < 0 || column >= r.size())
        throw ServiceError(ServiceError::Kind::Answer,
                           QStringLiteral("Row %1 of the service's answer has no column %2 (it holds %3 values).")
                               .arg(row + 1)
                               .arg(column)
                               .arg(r.size()));
    return r.at(column);
}

QString QueryBean::text(int row, int column) const
{
    return soapValueText(value(row, column));
}

qlonglong QueryBean::integer(int row, int column) const
{
    return soapValueInteger(value(row, column));
}

double QueryBean::number(int row, int column) const
{
    return soapValueNumber(value(row, column));
}

bool QueryBean::boolean(int row, int column) const
{
    return soapValueBoolean(value(row, column));
}

} // namespace gv
