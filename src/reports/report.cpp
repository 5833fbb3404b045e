/*
 * Sets up a band report and produces its output. Bands are created lazily in owned slots, and
 * feedRows wires a row counter into needData and the detail band. The output calls generate pages
 * and paint them onto a PDF writer or a printer, or hand the report to a modal preview window.
 */
#include "reports/report.h"

#include "engine/errors.h"
#include "reports/print_preview_form.h"
#include "ui/app_context.h"
#include "ui/modal_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace gv {

Report::Report(const QString &title)
    : m_title(title)
{
}

Report::~Report() = default;

QSizeF Report::pageSize() const
{
    const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Point);
    // Letter is 612x792 points; landscape gives 792x612.
    return m_orientation == QPageLayout::Landscape ? letter.transposed() : letter;
}

double Report::contentWidth() const
{
    // With the default half-inch margins, a portrait band is 612 - 36 - 36 = 540 points wide.
    return pageSize().width() - m_margins.left() - m_margins.right();
}

ReportBand &Report::ensure(std::unique_ptr<ReportBand> &slot, BandKind kind, const QString &name, double height)
{
    if (!slot)
        slot = std::make_unique<ReportBand>(kind, name, height);
    return *slot;
}

ReportBand &Report::titleBand(double h)
{
    return ensure(m_titleBand, BandKind::Title, QStringLiteral("TitleBand"), h);
}

ReportBand &Report::pageHeader(double h)
{
    return ensure(m_pageHeader, BandKind::PageHeader, QStringLiteral("PageHeaderBand"), h);
}

ReportBand &Report::columnHeader(double h)
{
    return ensure(m_columnHeader, BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand"), h);
}

ReportBand &Report::detail(double h)
{
    return ensure(m_detail, BandKind::Detail, QStringLiteral("DetailBand"), h);
}

ReportBand &Report::summary(double h)
{
    return ensure(m_summary, BandKind::Summary, QStringLiteral("SummaryBand"), h);
}

ReportBand &Report::pageFooter(double h)
{
    return ensure(m_pageFooter, BandKind::PageFooter, QStringLiteral("PageFooterBand"), h);
}

ReportBand *Report::band(BandKind kind) const
{
    switch (kind) {
    case BandKind::Title:
        return m_titleBand.get();
    case BandKind::PageHeader:
        return m_pageHeader.get();
    case BandKind::ColumnHeader:
        return m_columnHeader.get();
    case BandKind::Detail:
        return m_detail.get();
    case BandKind::Summary:
        return m_summary.get();
    case BandKind::PageFooter:
        return m_pageFooter.get();
    case BandKind::Child:
        // Child bands have no slot of their own here, so the lookup gives null.
        break;
    }
    return nullptr;
}

ReportBand &Report::addStandardFooter(const ReportFont &font)
{
    const double line = font.lineHeight();
    // The height is one text line plus 6 points: the rule sits at y 2 and the text starts at y 5.
    ReportBand &f = pageFooter(line + 6);
    f.addLine(QPointF(0, 2), QPointF(contentWidth(), 2), 0.5, QStringLiteral("FooterRule"));
    // The printed-at text and the page number split the width, 270 points each on a 540-point
    // band.
    const double half = contentWidth() / 2;
    f.addPrintedAt(QRectF(0, 5, half, line), font);
    f.addPageNumber(QRectF(half, 5, half, line), font);
    return f;
}

void Report::feedRows(std::function<int()> rowCount, std::function<void(ReportBand &, int, bool &)> fill, int firstRow)
{
    needData = [this, rowCount = std::move(rowCount), firstRow]() {
        // m_row starts at -1, so the first call jumps to firstRow and later calls step by one.
        // With firstRow 2 and rowCount() 4, the rows are 2 and 3, then false. rowCount is asked on
        // every call.
        const int next = m_row < firstRow ? firstRow : m_row + 1;
        if (next >= rowCount())
            return false;
        m_row = next;
        return true;
    };
    // fill receives the row that the last needData call moved to.
    detail().beforePrint = [this, fill = std::move(fill)](ReportBand &band, bool &print) { fill(band, m_row, print); };
}

static QPageLayout letterLayout(QPageLayout::Orientation o)
{
    // Zero margins, so the layout covers the whole sheet.
    return QPageLayout(QPageSize(QPageSize::Letter), o, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void Report::exportPdf(const QString &path)
{
    const ReportPages pages = generate();
    QPdfWriter writer(path);
    writer.setPageLayout(letterLayout(m_orientation));
    writer.setResolution(600);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Gridvale"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw UserError(QStringLiteral("Unable to write the file %1.").arg(QDir::toNativeSeparators(path)));
    paintPages(pages, painter, writer, [&writer] { writer.newPage(); });
    if (!painter.end())
        throw UserError(QStringLiteral("Unable to write the file %1.").arg(QDir::toNativeSeparators(path)));
}

void Report::print(QPrinter &printer)
{
    const ReportPages pages = generate();
    print(printer, pages);
}

void Report::print(QPrinter &printer, const ReportPages &pages)
{
    printer.setDocName(m_title);
    printer.setFullPage(true);
    printer.setPageLayout(letterLayout(m_orientation));
    int from = 0, to = 0;
    // Without a chosen page range, from and to stay 0.
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The message names the output file when printing to one, otherwise the printer.
        const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                                  : QDir::toNativeSeparators(printer.outputFileName());
        throw UserError(QStringLiteral("Unable to print on %1.").arg(where));
    }
    paintPages(pages, painter, printer, [&printer] { printer.newPage(); }, from, to);
    painter.end();
}

void Report::preview(AppContext &ctx, QWidget *owner)
{
    // The window lives on the stack, so it and its pages are gone once run returns.
    PrintPreviewWindow form(ctx, *this, owner);
    ctx.runner.run(form);
}

QString printedAtText(const QDateTime &when)
{
    // A fixed US English locale keeps the format and its AM/PM markers independent of the system
    // locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

} // namespace gv
