#pragma once

namespace gv {

class Report;
class ReportBand;

// A page footer holding "Printed at " with the date and time under a thin
// rule (the page number is in these reports' title or page header).
ReportBand &addPrintedAtFooter(Report &report);

} // namespace gv
