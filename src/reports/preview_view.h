#pragma once

#include <QScrollArea>

namespace gv {

class ReportPages;

// The page view of the preview window: one page of a generated report at a
// zoom in percent (100 = the paper's real size on the screen).
class ReportPreviewView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPreviewView(QWidget *parent = nullptr);

    // The pages shown; they may still grow while the report generates.
    void setPages(const ReportPages *pages);
    // Pages that are complete and may be shown.
    void setAvailablePages(int count);
    int availablePages() const { return m_available; }

    int pageNumber() const { return m_page; } // 1-based
    void setPageNumber(int page);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // Zooms so that a whole page fits the view.
    void zoomToFit();

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

private:
    class Canvas;
    QSizeF pagePixels(double zoom) const;
    void relayout();

    Canvas *m_canvas;
    const ReportPages *m_pages = nullptr;
    int m_available = 0;
    int m_page = 1;
    int m_zoom = 100;
};

} // namespace gv
