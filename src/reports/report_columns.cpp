/*
 * Sets out a report's table across two bands and sizes its columns. addTableColumns places each
 * column's heading and its empty field at the same x and width, one label in the header band and
 * one in the detail band, both centred down. widestText and fitColumns together turn column texts
 * into widths: measure what each column needs, then share out the available room.
 */
#include "reports/report_columns.h"

#include "reports/report_band.h"
#include "reports/report_pages.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace gv {

void addTableColumns(ReportBand &headings, ReportBand &rows, const QList<TableColumn> &columns,
                     const ReportFont &font, double headingHeight, double fieldHeight)
{
    // The heading font is derived once and reused for every column.
    const ReportFont headingFont = font.withBold().withUnderline();
    for (const TableColumn &c : columns) {
        // Vertical centring is added to whatever alignment the column asks for across.
        const Qt::Alignment align = c.alignment | Qt::AlignVCenter;
        headings.addText(c.headingName, QRectF(c.x, 0, c.width, headingHeight), c.heading, headingFont, align);
        rows.addText(c.field, QRectF(c.x, 0, c.width, fieldHeight), QString(), font, align);
    }
}

double widestText(const ReportFont &font, const QStringList &texts)
{
    // Columns repeat their texts (team names, records, ranks): each distinct
    // text is measured once.
    QSet<QString> seen;
    double widest = 0;
    for (const QString &t : texts) {
        // Empty texts are skipped, so an empty or all-empty list gives 0.
        if (t.isEmpty() || seen.contains(t))
            continue;
        seen.insert(t);
        widest = std::max(widest, textWidth(font, t));
    }
    return widest;
}

QList<double> fitColumns(const QList<double> &wanted, double available)
{
    const qsizetype n = wanted.size();
    QList<double> out(n, 0.0);
    if (n == 0)
        return out;
    // A negative width is treated as 0, so no column gets a negative width.
    available = std::max(0.0, available);
    const double total = std::accumulate(wanted.begin(), wanted.end(), 0.0);
    // Example: wanted {50, 100} with 200 available leaves 50, which gives 25 extra each, so the
    // result is {75, 125}.
    if (total <= available) {
        const double extra = (available - total) / double(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = wanted[i] + extra;
        return out;
    }
    // Narrowest first: a column asking for less than an equal share of what is
    // left keeps its width; the others split the remainder.
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The stable sort keeps columns of equal width in their original order. Example: wanted {40,
    // 100, 200} with 240 available. The shares are 80 (the column keeps 40, leaving 200), then 100
    // (it keeps 100, leaving 100), then 100, so the result is {40, 100, 100}.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return wanted[a] < wanted[b]; });
    double left = available;
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype i = order[k];
        const double share = left / double(n - k);
        // A negative request is clamped to 0. No column exceeds its share, so the widths never add
        // up to more than `available`.
        out[i] = std::min(std::max(0.0, wanted[i]), share);
        left -= out[i];
    }
    return out;
}

} // namespace gv
