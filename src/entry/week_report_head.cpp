/*
 * Draws the shared head of the weekly reports: a title band 48 high holding the bold pool line at
 * 14 points, with the bold title line at 11 points under it, both centred across the content
 * width.
 */
#include "entry/week_report_head.h"

#include "reports/report.h"

namespace gv {

ReportBand &addWeekReportHead(Report &report, const QString &poolLine, const QString &titleLine)
{
    const double width = report.contentWidth();
    ReportBand &head = report.titleBand(48);
    head.addText(QStringLiteral("lblPoolTitle"), QRectF(0, 0, width, 20), poolLine, ReportFont::sans(14).withBold(),
                 Qt::AlignHCenter | Qt::AlignVCenter);
    head.addText(QStringLiteral("lblTitle"), QRectF(0, 22, width, 18), titleLine, ReportFont::sans(11).withBold(),
                 Qt::AlignHCenter | Qt::AlignVCenter);
    return head;
}

void addDotLegend(ReportBand &band, double top, const QString &text)
{
    // Centring the dot 7 below `top` puts it level with the middle of the 14-high legend text.
    band.addDot(QPointF(4, top + 7), 6, QStringLiteral("dotLegend"));
    band.addText(QStringLiteral("lblLegend"), QRectF(12, top, 200, 14), text, ReportFont::sans(9));
}

} // namespace gv
