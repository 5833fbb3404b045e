/*
 * Adds a page footer one 8-point line plus 6 points tall: a half-point rule across the content
 * width at y 2, with the printing time in its left third below.
 */
#include "standings/printed_footer.h"

#include "reports/report.h"

namespace gv {

ReportBand &addPrintedAtFooter(Report &report)
{
    const ReportFont font = ReportFont::sans(8);
    const double line = font.lineHeight();
    ReportBand &f = report.pageFooter(line + 6);
    f.addLine(QPointF(0, 2), QPointF(report.contentWidth(), 2), 0.5, QStringLiteral("FooterRule"));
    f.addPrintedAt(QRectF(0, 5, report.contentWidth() / 3, line), font);
    return f;
}

} // namespace gv
