/*
 * Runs a report preview as a dialog. The constructor builds a toolbar and a page view bound to the
 * window's own page store, and the first show queues generation. Generation fills the store page
 * by page, and each completed page updates the view, the navigation buttons and the caption.
 * Printing reuses the generated pages through the print dialog. While generating or printing, the
 * status flags make done and closeEvent refuse to close the window.
 */
#include "reports/print_preview_form.h"

#include "data/feedback.h"
#include "reports/preview_view.h"
#include "reports/report.h"
#include "reports/report_printer.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace gv {

PrintPreviewWindow::PrintPreviewWindow(AppContext &ctx, Report &report, QWidget *owner)
    : ProgramWindow(ctx, owner)
    , m_report(report)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Generating report, please wait..."));
    setSizeGripEnabled(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    outer->addLayout(row);

    m_btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("&Print"), QStringLiteral("Print current report"));
    m_btnPrevPage = addButton(QStringLiteral("btnPrevPage"), QStringLiteral("P&revious"), QStringLiteral("Previous page"));
    m_btnNextPage = addButton(QStringLiteral("btnNextPage"), QStringLiteral("&Next"), QStringLiteral("Next page"));
    m_btnZoomIn = addButton(QStringLiteral("btnZoomIn"), QStringLiteral("&Zoom In"), QStringLiteral("Zoom in"));
    m_btnZoomOut = addButton(QStringLiteral("btnZoomOut"), QStringLiteral("Zoom &Out"), QStringLiteral("Zoom out"));
    m_btnZoom100 = addButton(QStringLiteral("btnZoom100"), QStringLiteral("&100%"), QStringLiteral("Zoom to 100%"));
    m_btnClose = addButton(QStringLiteral("btnClose"), QStringLiteral("C&lose"), QStringLiteral("Close current screen"));
    for (QToolButton *b : {m_btnPrint, m_btnPrevPage, m_btnNextPage, m_btnZoomIn, m_btnZoomOut, m_btnZoom100, m_btnClose})
        row->addWidget(b);
    row->addStretch(1);

    m_view = new ReportPreviewView(this);
    // The view reads m_pages directly, so pages appear as generation appends them.
    m_view->setPages(&m_pages);
    outer->addWidget(m_view, 1);

    connect(m_btnPrint, &QToolButton::clicked, this, &PrintPreviewWindow::btnPrintClick);
    connect(m_btnPrevPage, &QToolButton::clicked, this, &PrintPreviewWindow::btnPrevPageClick);
    connect(m_btnNextPage, &QToolButton::clicked, this, &PrintPreviewWindow::btnNextPageClick);
    connect(m_btnZoomIn, &QToolButton::clicked, this, &PrintPreviewWindow::btnZoomInClick);
    connect(m_btnZoomOut, &QToolButton::clicked, this, &PrintPreviewWindow::btnZoomOutClick);
    connect(m_btnZoom100, &QToolButton::clicked, this, &PrintPreviewWindow::btnZoom100Click);
    connect(m_btnClose, &QToolButton::clicked, this, &PrintPreviewWindow::btnCloseClick);

    // Navigation and printing stay off until pages exist; pageAvailable and generate turn them on.
    m_btnPrevPage->setEnabled(false);
    m_btnNextPage->setEnabled(false);
    m_btnPrint->setEnabled(false);
    resize(820, 640);
}

PrintPreviewWindow::~PrintPreviewWindow()
{
    // Detach the page store from the view before the pages go.
    m_view->setPages(nullptr);
}

QToolButton *PrintPreviewWindow::addButton(const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    return b;
}

void PrintPreviewWindow::showEvent(QShowEvent *event)
{
    ProgramWindow::showEvent(event);
    // Each show sets m_fit, so the next completed page zooms the view to fit the window.
    m_fit = true;
    if (!m_started) {
        m_started = true;
        // Generate once the window has painted its first caption.
        QMetaObject::invokeMethod(this, &PrintPreviewWindow::generate, Qt::QueuedConnection);
    }
}

void PrintPreviewWindow::generate()
{
    m_status = StoreStatus::Busy;
    try {
        // m_pages holds the completed pages whenever this callback runs. The finished flag changes
        // the status before pageAvailable, so the last caption has no BUSY suffix.
        m_report.generate(m_pages, [this](const ReportPages &, bool finished) {
            if (finished)
                m_status = StoreStatus::Finished;
            pageAvailable();
            // Let the view repaint between pages.
            QCoreApplication::processEvents();
        });
    } catch (const std::exception &e) {
        // After a failure the pages made so far stay viewable, and generation counts as over
        // before the error box, so the window can be closed afterwards.
        m_status = StoreStatus::Finished;
        m_view->setAvailablePages(m_pages.count());
        m_ctx.messages.error(this, errorText(e));
    }
    m_status = StoreStatus::Finished;
    // Print is enabled only when at least one page came out, even after an error.
    m_btnPrint->setEnabled(m_pages.count() > 0);
}

void PrintPreviewWindow::pageAvailable()
{
    const int n = m_pages.count();
    m_view->setAvailablePages(n);
    if (m_fit) {
        m_view->zoomToFit();
        m_fit = false;
    }
    // Both page buttons turn on once a second page exists.
    m_btnPrevPage->setEnabled(n > 1);
    m_btnNextPage->setEnabled(n > 1);
    // Three pages while generating give "<title> - 3 pages BUSY".
    QString caption = m_report.title() +
                      (n == 1 ? QStringLiteral(" - 1 page") : QStringLiteral(" - %1 pages").arg(n));
    if (m_status == StoreStatus::Ready)
        caption += QStringLiteral(" READY");
    else if (m_status == StoreStatus::Busy)
        caption += QStringLiteral(" BUSY");
    setWindowTitle(caption);
}

void PrintPreviewWindow::btnPrevPageClick()
{
    QCoreApplication::processEvents();
    if (m_view->pageNumber() > 1)
        m_view->setPageNumber(m_view->pageNumber() - 1);
}

void PrintPreviewWindow::btnNextPageClick()
{
    QCoreApplication::processEvents();
    // Only completed pages can be reached; on the last available page the click does nothing.
    if (m_view->pageNumber() < m_view->availablePages())
        m_view->setPageNumber(m_view->pageNumber() + 1);
}

void PrintPreviewWindow::btnZoomInClick()
{
    m_view->setZoom(m_view->zoom() + 10);
}

void PrintPreviewWindow::btnZoomOutClick()
{
    // The zoom steps down by 10 only while it is above 10, so a zoom of 10 or less stays as it is.
    if (m_view->zoom() > 10)
        m_view->setZoom(m_view->zoom() - 10);
}

void PrintPreviewWindow::btnZoom100Click()
{
    m_view->setZoom(100);
}

void PrintPreviewWindow::btnPrintClick()
{
    // Clicks are ignored until generation has finished with pages, and while a print is already
    // running.
    if (m_status != StoreStatus::Finished || m_pages.count() == 0 || m_printing)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_report.printerName().isEmpty())
        printer.setPrinterName(m_report.printerName());
    printer.setDocName(m_report.title());
    printer.setPrintRange(QPrinter::PageRange);
    // The dialog opens with every generated page selected; when it returns false, nothing prints.
    printer.setFromTo(1, m_pages.count());
    if (!m_ctx.messages.print(this, &printer, 1, m_pages.count()))
        return;
    // The dialog's choice becomes the program's printer for later reports.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        setProgramPrinterName(printer.printerName());
    // m_printing keeps done and closeEvent from closing the window during the print; after a print
    // error the message is shown and the flag is still cleared.
    m_printing = true;
    try {
        auto busy = m_ctx.feedback.busy();
        m_report.print(printer, m_pages);
    } catch (const std::exception &e) {
        m_ctx.messages.error(this, errorText(e));
    }
    m_printing = false;
}

void PrintPreviewWindow::btnCloseClick()
{
    // close goes through closeEvent, which ignores the request while generating or printing.
    close();
}

void PrintPreviewWindow::done(int result)
{
    // The window stays while the report generates or prints.
    if (isGenerating() || m_printing)
        return;
    QDialog::done(result);
}

void PrintPreviewWindow::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar is refused in the same cases as done, so the page store stays
    // while generation or printing still uses it.
    if (isGenerating() || m_printing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace gv
