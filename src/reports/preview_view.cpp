/*
 * Shows one report page inside a scroll area. The area holds a canvas sized to the page at the
 * current zoom, and the canvas paints that page from the shared page store once it is among the
 * completed ones. Page and zoom changes repaint or resize the canvas and emit signals, while
 * zoomToFit derives a zoom from the viewport.
 */
#include "reports/preview_view.h"

#include "reports/report_pages.h"

#include <QPainter>
#include <QScrollBar>

namespace gv {

// Paints the current page on white paper with a thin border.
class ReportPreviewView::Canvas : public QWidget {
public:
    explicit Canvas(ReportPreviewView *view)
        : QWidget(view)
        , m_view(view)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::darkGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // With no store, or a page beyond the completed ones, only the blank paper shows.
        if (!m_view->m_pages || m_view->m_page > m_view->m_available)
            return;
        // A point is 1/72 inch, so at zoom 100 and 96 dpi one point is about 1.33 pixels; the y
        // scale switches to dpiY so both axes match the paper.
        const double scale = m_view->m_zoom / 100.0 * logicalDpiX() / 72.0;
        p.scale(scale, scale * logicalDpiY() / logicalDpiX());
        m_view->m_pages->paintPage(p, m_view->m_page - 1, this);
    }

private:
    ReportPreviewView *m_view;
};

ReportPreviewView::ReportPreviewView(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new Canvas(this))
{
    setObjectName(QStringLiteral("QRPreview"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(m_canvas);
    // Because it is not resizable, the canvas keeps the page's size and the area scrolls rather
    // than stretching it.
    setWidgetResizable(false);
    relayout();
}

void ReportPreviewView::setPages(const ReportPages *pages)
{
    m_pages = pages;
    relayout();
}

void ReportPreviewView::setAvailablePages(int count)
{
    m_available = count;
    m_canvas->update();
}

void ReportPreviewView::setPageNumber(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_canvas->update();
    // Each new page starts at its top.
    verticalScrollBar()->setValue(0);
    emit pageChanged(page);
}

void ReportPreviewView::setZoom(int percent)
{
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    relayout();
    emit zoomChanged(percent);
}

QSizeF ReportPreviewView::pagePixels(double zoom) const
{
    // With no store, a letter sheet in points stands in: 612 points at 96 dpi and zoom 100 gives
    // 816 pixels of width.
    const QSizeF points = m_pages ? m_pages->pageSize : QSizeF(612, 792);
    return QSizeF(points.width() * logicalDpiX() / 72.0, points.height() * logicalDpiY() / 72.0) * (zoom / 100.0);
}

void ReportPreviewView::zoomToFit()
{
    const QSizeF full = pagePixels(100);
    const QSize room = maximumViewportSize() - QSize(4, 4);
    if (full.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return;
    // An 816x1056 page in a 796x596 room fits at min(0.975, 0.564), which is zoom 56; the result
    // never drops below 1.
    const double fit = std::min(room.width() / full.width(), room.height() / full.height());
    setZoom(std::max(1, int(fit * 100)));
}

void ReportPreviewView::relayout()
{
    m_canvas->resize(pagePixels(m_zoom).toSize());
    m_canvas->update();
}

} // namespace gv
