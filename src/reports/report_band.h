#pragma once

#include "reports/report_items.h"

#include <functional>
#include <memory>
#include <vector>

namespace gv {

enum class BandKind {
    Title,        // once, at the top of the first page (under the page header)
    PageHeader,   // at the top of every page
    ColumnHeader, // under the page header (and title) on every page
    Detail,       // once per data row, while the report's need-data says there is one
    Summary,      // once, after the last detail band
    PageFooter,   // at the bottom of every page
    Child         // printed right after the band that holds it
};

// A horizontal strip of a page holding items. Its width is the report's
// content width; its height grows to fit stretching labels.
class ReportBand {
public:
    ReportBand(BandKind kind, const QString &name, double height);
    ~ReportBand();
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    BandKind kind() const { return m_kind; }
    QString name() const { return m_name; }

    double height;
    // Fills the whole band behind its items (alternate row shading); invalid: none.
    QColor shade;
    // A disabled band is left out of every page, with its child bands.
    bool enabled = true;

    // Runs before the band is laid out, each time it is about to print. It may
    // set texts, colours, visibility and shading, or clear `print` to leave the
    // band (and its child bands) out this time.
    std::function<void(ReportBand &band, bool &print)> beforePrint;

    ReportText &addText(const QString &name, const QRectF &rect, const QString &text = QString(),
                        const ReportFont &font = ReportFont(), Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A label at `pos`, running to the right edge of the band, one line high.
    ReportText &addText(const QString &name, const QPointF &pos, const QString &text,
                        const ReportFont &font = ReportFont());
    // "Page: " and the page number.
    ReportText &addPageNumber(const QRectF &rect, const ReportFont &font = ReportFont(),
                              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    // "Printed at " and the date and time of generation.
    ReportText &addPrintedAt(const QRectF &rect, const ReportFont &font = ReportFont(),
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportLine &addLine(const QPointF &from, const QPointF &to, double width = 0.5, const QString &name = QString());
    ReportBox &addBox(const QRectF &rect, double width = 0.5, const QString &name = QString());
    // A filled circle of `diameter` points centred on `centre`.
    ReportDot &addDot(const QPointF &centre, double diameter = 6, const QString &name = QString());
    ReportTickBox &addTickBox(const QRectF &rect, const QString &name = QString());

    // A band printed right after this one (and after the children added before it).
    ReportBand &addChild(const QString &name, double height);

    // The item of that name; throws when there is none (a misspelt name is a
    // programming error, found by the first test that prints the band).
    ReportItem &item(const QString &name);
    ReportText &text(const QString &name);
    ReportItem *findItem(const QString &name);

    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    const std::vector<std::unique_ptr<ReportBand>> &children() const { return m_children; }

    // Sets the text of a label.
    void setText(const QString &name, const QString &value) { text(name).text = value; }
    // Sets the colour of every label of the band.
    void setTextColor(const QColor &color);

private:
    template<class T> T &add(std::unique_ptr<T> item);

    BandKind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<ReportItem>> m_items;
    std::vector<std::unique_ptr<ReportBand>> m_children;
};

} // namespace gv
