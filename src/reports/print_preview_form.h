/*
 * Declares the preview dialog, which owns the generated pages and a page view showing them. The
 * button handlers are public, and the StoreStatus value decides when printing and closing are
 * allowed.
 */
#pragma once

#include "reports/report_pages.h"
#include "ui/program_window.h"

class QToolButton;

namespace gv {

struct AppContext;
class Report;
class ReportPreviewView;

// frmPrintPreview: shows a report page by page while it generates, zooms,
// and prints it through the print dialog. Opened by Report::preview.
class PrintPreviewWindow : public ProgramWindow {
    Q_OBJECT
public:
    // What the page store reports about the generation.
    enum class StoreStatus { Ready, Busy, Finished };

    PrintPreviewWindow(AppContext &ctx, Report &report, QWidget *owner = nullptr);
    ~PrintPreviewWindow() override;

    ReportPreviewView *view() const { return m_view; }
    const ReportPages &pages() const { return m_pages; }
    // Busy only from the start of generate until it ends; done and closeEvent refuse to close
    // during that time.
    bool isGenerating() const { return m_status == StoreStatus::Busy; }
    bool isGenerated() const { return m_status == StoreStatus::Finished; }

    void btnPrintClick();
    void btnPrevPageClick();
    void btnNextPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnZoom100Click();
    void btnCloseClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &caption, const QString &hint);
    void generate();
    void pageAvailable();

    Report &m_report;
    // Owned here; the view keeps a pointer to it until the destructor detaches it.
    ReportPages m_pages;
    ReportPreviewView *m_view;
    QToolButton *m_btnPrint;
    QToolButton *m_btnPrevPage;
    QToolButton *m_btnNextPage;
    QToolButton *m_btnZoomIn;
    QToolButton *m_btnZoomOut;
    QToolButton *m_btnZoom100;
    QToolButton *m_btnClose;
    StoreStatus m_status = StoreStatus::Ready;
    // Set on each show and cleared once the next completed page has zoomed the view to fit.
    bool m_fit = false;
    // Limits generation to the first show.
    bool m_started = false;
    bool m_printing = false;
};

} // namespace gv
