#pragma once

#include "reports/report.h"

#include <QList>
#include <QString>

namespace gv {

// One game row of the picks window as it is printed.
struct PicksReportRow {
    QString rowText;  // the game time or the result text
    QString awayText;
    QString homeText;
    bool awayPicked = false;
    bool homePicked = false;
};

// What the picks window shows, taken when the report is made.
struct PicksReportData {
    QString poolLine;  // "Friday Picks (NFL)"
    QString titleLine; // "Week 1 Picks Report - Ace"
    QList<PicksReportRow> rows;
    bool showTieBreaker = false;
    QString tieBreakerText;
};

// PicksReport: one player's picks of one week, built from the window's rows.
class PicksReport : public Report {
public:
    PicksReport(PicksReportData data, const QString &title);

    const PicksReportData &data() const { return m_data; }

private:
    PicksReportData m_data;
};

} // namespace gv
