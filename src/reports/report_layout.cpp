// Lays a report's bands out into pages of drawing commands.
#include "reports/report.h"
#include "reports/report_printer.h"


namespace gv {

namespace {

// Lays out the report in one pass. m_y is the next free y on the current page, m_footerTop is the
// lowest point body bands may reach, and m_bodyOnPage records whether the page already holds a
// body band.
class Layouter {
public:
    Layouter(Report &report, ReportPages &out, const Report::PageHook &hook)
        : m_report(report)
        , m_out(out)
        , m_hook(hook)
    {
        const QSizeF page = report.pageSize();
        const QMarginsF m = report.margins();
        m_left = m.left();
        m_top = m.top();
        m_width = report.contentWidth();
        ReportBand *footer = report.band(BandKind::PageFooter);
        // The footer's reserved height is its fixed height, not its measured one, and a missing or
        // disabled footer reserves nothing. Example: page 792, bottom margin 36, footer 20 gives
        // m_footerTop 736.
        const double footerHeight = footer && footer->enabled ? footer->height : 0;
        m_footerTop = page.height() - m.bottom() - footerHeight;
    }

    void run()
    {
        // Order: first page with its headers, then one detail tree per true needData call, then
        // the summary, then the last page's footer.
        startPage(true);
        if (m_report.needData) {
            ReportBand *detail = m_report.band(BandKind::Detail);
            // needData is still called when there is no detail band, so the rows are consumed
            // anyway.
            while (m_report.needData()) {
                if (detail)
                    placeTree(*detail, true);
            }
        }
        if (ReportBand *summary = m_report.band(BandKind::Summary))
            placeTree(*summary, true);
        finishPage(true);
    }

private:
    void startPage(bool first)
    {
        m_out.pages.emplace_back();
        // Resetting m_bodyOnPage lets the first body band on a page print even when it is too
        // tall, so an oversized band never starts page after page.
        m_y = m_top;
        m_bodyOnPage = false;
        if (ReportBand *b = m_report.band(BandKind::PageHeader))
            placeTree(*b, false);
        // The title prints only on the first page, between the page header and the column header.
        if (first) {
            if (ReportBand *b = m_report.band(BandKind::Title))
                placeTree(*b, false);
        }
        if (ReportBand *b = m_report.band(BandKind::ColumnHeader))
            placeTree(*b, false);
    }

    void finishPage(bool last)
    {
        if (ReportBand *footer = m_report.band(BandKind::PageFooter)) {
            if (footer->enabled) {
                bool print = true;
                // The footer's beforePrint runs once per page, so it can change the footer from
                // page to page.
                if (footer->beforePrint)
                    footer->beforePrint(*footer, print);
                if (print)
                    emitBand(*footer, m_footerTop, measure(*footer));
            }
        }
        // The hook sees the finished page, footer included, and learns whether it is the last one.
        if (m_hook)
            m_hook(m_out, last);
    }

    // Places a band and its child bands; body bands may move to a new page.
    void placeTree(ReportBand &band, bool body)
    {
        // Returning early here also leaves out every child band.
        if (!band.enabled)
            return;
        bool print = true;
        if (band.beforePrint)
            band.beforePrint(band, print);
        if (!print)
            return;
        const double h = measure(band);
        // Only body bands can move to a new page, and the 0.001 tolerance keeps rounding from
        // pushing a band that exactly fits onto the next page.
        if (body && m_bodyOnPage && m_y + h > m_footerTop + 0.001) {
            finishPage(false);
            startPage(false);
        }
        emitBand(band, m_y, h);
        m_y += h;
        if (body)
            m_bodyOnPage = true;
        // Children inherit `body` and are checked for room one by one, so a child can move to the
        // next page without its parent.
        for (const auto &child : band.children())
            placeTree(*child, body);
    }

    QRectF textRect(const ReportText &t) const
    {
        QRectF r = t.rect;
        // A width of 0 or less runs to the right edge, clamped at 0 for an x beyond the content
        // width.
        if (r.width() <= 0)
            r.setWidth(std::max(0.0, m_width - r.x()));
        if (r.height() <= 0)
            r.setHeight(t.font.lineHeight());
        return r;
    }

    // The height a stretching label needs at its width.
    static double neededHeight(const ReportText &t, const QRectF &r)
    {
        if (t.text.isEmpty())
            return r.height();
        const QFontMetricsF fm = t.font.metrics();
        // The 1e6-point height leaves the wrap effectively unlimited, so only the width bounds the
        // lines.
        const QRectF need = fm.boundingRect(QRectF(0, 0, r.width(), 1e6), int(t.alignment) | Qt::TextWordWrap, t.text);
        // A stretching label never shrinks below its own rectangle.
        return std::max(r.height(), need.height());
    }

    double measure(ReportBand &band) const
    {
        double h = band.height;
        for (const auto &item : band.items()) {
            if (!item->visible || item->kind() != ReportItem::Kind::Text)
                continue;
            const auto &t = static_cast<const ReportText &>(*item);
            if (!t.stretch)
                continue;
            const QRectF r = textRect(t);
            // The band grows to the bottom of its deepest stretching label. For example, a label
            // at y 4 needing 30 points makes the band 34 high if it was shorter.
            h = std::max(h, r.y() + neededHeight(t, r));
        }
        return h;
    }

    QString systemText(const ReportText &t) const
    {
        switch (t.system) {
        case SystemText::PageNumber:
            // Evaluated when the band is emitted, after startPage has appended the current page.
            return t.text + QString::number(m_out.count());
        case SystemText::PrintedAt:
            return t.text + printedAtText(m_report.printTime());
        case SystemText::None:
            break;
        }
        return t.text;
    }

    void emitBand(ReportBand &band, double y, double h)
    {
        auto &cmds = m_out.pages.back().commands;
        const QPointF at(m_left, y);
        // The shade is pushed before the items, so they draw over it. It spans the full content
        // width and the measured height.
        if (band.shade.isValid()) {
            DrawCommand c;
            c.type = DrawCommand::Type::Shade;
            c.rect = QRectF(at, QSizeF(m_width, h));
            c.fill = band.shade;
            cmds.push_back(c);
        }
        for (const auto &item : band.items()) {
            if (!item->visible)
                continue;
            DrawCommand c;
            c.color = item->color;
            switch (item->kind()) {
            case ReportItem::Kind::Text: {
                const auto &t = static_cast<const ReportText &>(*item);
                QRectF r = textRect(t);
                if (t.stretch) {
                    r.setHeight(neededHeight(t, r));
                    c.wrap = true;
                }
                c.type = DrawCommand::Type::Text;
                // Band coordinates become page coordinates by translating by the left margin and
                // the band's y.
                c.rect = r.translated(at);
                c.text = systemText(t);
                // A label that does not wrap is set smaller rather than run
                // over its neighbours or off the page.
                c.font = t.stretch ? t.font : fittedFont(t.font, c.text, r.width());
                c.alignment = t.alignment;
                c.frame = t.frame;
                c.width = t.frameWidth;
                c.fill = t.background;
                break;
            }
            case ReportItem::Kind::Line: {
                const auto &l = static_cast<const ReportLine &>(*item);
                c.type = DrawCommand::Type::Line;
                c.line = l.line.translated(at);
                c.width = l.width;
                break;
            }
            case ReportItem::Kind::Box: {
                const auto &b = static_cast<const ReportBox &>(*item);
                c.type = DrawCommand::Type::Box;
                c.rect = b.rect.translated(at);
                c.width = b.width;
                c.fill = b.fill;
                break;
            }
            case ReportItem::Kind::Dot:
                c.type = DrawCommand::Type::Dot;
                c.rect = static_cast<const ReportDot &>(*item).rect.translated(at);
                break;
            case ReportItem::Kind::TickBox: {
                const auto &t = static_cast<const ReportTickBox &>(*item);
                c.type = DrawCommand::Type::TickBox;
                c.rect = t.rect.translated(at);
                c.checked = t.checked;
                break;
            }
            }
            cmds.push_back(std::move(c));
        }
    }

    Report &m_report;
    ReportPages &m_out;
    const Report::PageHook &m_hook;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_footerTop = 0;
    double m_y = 0;
    bool m_bodyOnPage = false;
};

} // namespace

void Report::generate(ReportPages &out, const PageHook &onPage)
{
    const QString chosen = programPrinterName();
    if (m_printerName != chosen)
        m_printerName = chosen;
    // A valid fixed time makes output repeatable. Otherwise the current time is taken once, so
    // every page shows the same time.
    m_printTime = m_fixedPrintTime.isValid() ? m_fixedPrintTime : QDateTime::currentDateTime();
    m_row = -1;
    // Clearing the pages lets a reused ReportPages start empty.
    out.pages.clear();
    out.pageSize = pageSize();
    out.title = m_title;
    // beforeGenerate runs after the reset and before any band is laid out.
    if (beforeGenerate)
        beforeGenerate(*this);
    Layouter(*this, out, onPage).run();
}

ReportPages Report::generate()
{
    ReportPages out;
    // An empty hook: no per-page callback.
    generate(out, {});
    return out;
}

} // namespace gv
