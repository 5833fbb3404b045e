#pragma once

#include <QString>

namespace gv {

class Report;
class ReportBand;

// The parts the printed weekly reports (scores, spreads, picks) share.

// The title band: the pool line ("Friday Picks (NFL)") and the report's own
// title line under it, both centred.
ReportBand &addWeekReportHead(Report &report, const QString &poolLine, const QString &titleLine);

// The legend of the dots beside the teams (dotLegend, lblLegend): a dot and
// what it marks ("= Winning Team"), its line starting at `top`.
void addDotLegend(ReportBand &band, double top, const QString &text);

} // namespace gv
