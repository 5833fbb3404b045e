#include "entry/picks_report.h"

namespace gv {

namespace {

const ReportFont kBody = ReportFont::sans(9);

} // namespace

RprtPicksReport::RprtPicksReport(PicksReportData data, const QString &title)
    : Report(title)
    , m_data(std::move(data))
{
    const double width = contentWidth();
    ReportBand &head = titleBand(48);
    head.addText(QStringLiteral("lblPoolTitle"), QRectF(0, 0, width, 20), m_data.poolLine,
                 ReportFont::sans(14).withBold(), Qt::AlignHCenter | Qt::AlignVCenter);
    head.addText(QStringLiteral("lblTitle"), QRectF(0, 22, width, 18), m_data.titleLine,
                 ReportFont::sans(11).withBold(), Qt::AlignHCenter | Qt::AlignVCenter);

    ReportBand &columns = columnHeader(18);
    const ReportFont heading = kBody.withBold().withUnderline();
    columns.addText(QStringLiteral("lblDateResult"), QRectF(0, 0, 150, 16), QStringLiteral("Date/Result"), heading);
    columns.addText(QStringLiteral("lblAwayHeading"), QRectF(168, 0, 180, 16), QStringLiteral("Away"), heading);
    columns.addText(QStringLiteral("lblHomeHeading"), QRectF(368, 0, 172, 16), QStringLiteral("Home"), heading);

    ReportBand &rows = detail(16);
    rows.addText(QStringLiteral("lblRow"), QRectF(0, 0, 150, 16), QString(), kBody);
    rows.addDot(QPointF(159, 8), 6, QStringLiteral("dotAway"));
    rows.addText(QStringLiteral("lblAway"), QRectF(168, 0, 192, 16), QString(), kBody);
    rows.addDot(QPointF(359, 8), 6, QStringLiteral("dotHome"));
    rows.addText(QStringLiteral("lblHome"), QRectF(368, 0, 172, 16), QString(), kBody);
    feedRows([this] { return int(m_data.rows.size()); },
             [this](ReportBand &band, int row, bool &) {
                 const PicksReportRow &r = m_data.rows.at(row);
                 band.setText(QStringLiteral("lblRow"), r.rowText);
                 band.setText(QStringLiteral("lblAway"), r.awayText);
                 band.setText(QStringLiteral("lblHome"), r.homeText);
                 band.item(QStringLiteral("dotAway")).visible = r.awayPicked;
                 band.item(QStringLiteral("dotHome")).visible = r.homePicked;
             });

    ReportBand &sum = summary(44);
    sum.addText(QStringLiteral("lblTieBreaker"), QRectF(0, 8, width, 14),
                QStringLiteral("* Tie Breaker Points - ") + m_data.tieBreakerText, kBody)
        .setVisible(m_data.showTieBreaker);
    sum.addDot(QPointF(4, 31), 6, QStringLiteral("dotLegend"));
    sum.addText(QStringLiteral("lblLegend"), QRectF(12, 24, 200, 14), QStringLiteral("= Picked Team"), kBody);

    addStandardFooter();
}

} // namespace gv
