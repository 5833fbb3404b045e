#pragma once

#include "engine/record.h"
#include "reports/report.h"

namespace gv {

class DataModule;

// PoolReport: every pool in Pool_ID order, one line each, on letter paper
// (portrait). The rows are read when the report generates; the current pool
// does not move.
class PoolReport : public Report {
public:
    explicit PoolReport(DataModule &dm);

private:
    // Sizes the columns from the headings and the rows just read.
    void placeColumns();

    DataModule &m_dm;
    QList<Record> m_rows;
};

// A pool's fee as the list and the report show it ("$12.50"; empty when unset).
QString poolFeeText(const Record &pool);

} // namespace gv
