#pragma once

#include "reports/report_items.h"

#include <QSizeF>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace gv {

// One drawing step of a generated page, in points from the page's top left corner.
struct DrawCommand {
    enum class Type { Shade, Text, Line, Box, Dot, TickBox };
    Type type = Type::Text;
    QRectF rect;  // every type but Line
    QLineF line;  // Line
    QString text; // Text (the final text, page numbers filled in)
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    Frame frame = Frame::None;
    QColor color = Qt::black;
    QColor fill; // Shade, Box (optional), Text background (optional)
    double width = 0.5; // pen width of lines, boxes and frames
    bool checked = false; // TickBox
};

struct ReportPage {
    std::vector<DrawCommand> commands;
};

// Where the text of a Text command lands on its page: the lines as drawn,
// aligned in the command's rectangle (and wrapped when it wraps). It can reach
// past the rectangle when a text does not fit it. Null for an empty text and
// for every other type of command.
QRectF textExtent(const DrawCommand &c);

// The widest line of `text` in `font`, in points.
double textWidth(const ReportFont &font, const QString &text);

// `font`, made smaller when needed so that every line of `text` fits in
// `width` points.
ReportFont fittedFont(const ReportFont &font, const QString &text, double width);

// The pages a report generated: what the preview shows, the printer prints,
// the PDF holds and the tests read.
class ReportPages {
public:
    QSizeF pageSize; // points
    QString title;
    std::vector<ReportPage> pages;

    int count() const { return int(pages.size()); }

    // Draws page `index` (0-based) with the painter mapped so that one unit is
    // one point of the page; `device` is the painter's device (for fonts).
    void paintPage(QPainter &painter, int index, const QPaintDevice *device) const;

    // Every label text of one page (0-based), in drawing order.
    QStringList pageTexts(int index) const;
    // Page by page, item by item: one line per command, e.g.
    //   page 1
    //   text 36,36 540x12 "Page: 1" bold
    QString dump() const;
};

// Paints `pages` on a printer or PDF device, one sheet per page, pages
// `from`..`to` (1-based, inclusive; 0 means all).
void paintPages(const ReportPages &pages, QPainter &painter, QPaintDevice &device,
                const std::function<void()> &newPage, int from = 0, int to = 0);

} // namespace gv
