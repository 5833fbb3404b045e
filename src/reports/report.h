#pragma once

#include "reports/report_band.h"
#include "reports/report_pages.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>

class QPrinter;
class QWidget;

namespace gv {

struct AppContext;

// A band report on letter paper.
//
// A concrete report derives from Report (or fills one in), builds its bands in
// its constructor and hooks the events:
//
//   class PoolReport : public Report {
//   public:
//       explicit PoolReport(DataModule &dm) : Report(applicationTitle() + " - Pool Listing") {
//           titleBand(40).addText("lblTitle", QRectF(0, 0, 0, 20), title(), ReportFont::sans(14).withBold(),
//                                 Qt::AlignHCenter | Qt::AlignVCenter);
//           ReportBand &d = detail(14);
//           d.addText("lblName", QRectF(0, 0, 200, 14));
//           needData = [&dm, first = true]() mutable { ... move the cursor, true while on a row ... };
//           d.beforePrint = [&dm](ReportBand &b, bool &) { b.setText("lblName", dm.tblPool.text("PoolTitle")); };
//           addStandardFooter();
//       }
//   };
//
// Generation runs `beforeGenerate`, then lays out the page header (every page),
// the title band (first page), the column header (every page), one detail band
// for each time `needData` answers true, the summary and the page footer (bottom
// of every page); each band's `beforePrint` runs just before it is placed, and
// its child bands follow it. A band that does not fit above the page footer
// starts a new page. The pages are then drawn on the preview, a printer or a PDF
// file, and give a text dump for tests.
class Report {
public:
    explicit Report(const QString &title = QString());
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Shown in the preview's caption and given to the printer as the job title.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation o) { m_orientation = o; }
    void setLandscape() { m_orientation = QPageLayout::Landscape; }

    // Paper margins in points (half an inch on each side unless changed).
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF &m) { m_margins = m; }

    // Letter paper in the report's orientation, in points.
    QSizeF pageSize() const;
    // The width of every band: the page less its left and right margins.
    double contentWidth() const;

    // The bands, created on first use with the given height (a later call with
    // another height leaves the height alone; set `height` to change it).
    ReportBand &titleBand(double height = 0);
    ReportBand &pageHeader(double height = 0);
    ReportBand &columnHeader(double height = 0);
    ReportBand &detail(double height = 0);
    ReportBand &summary(double height = 0);
    ReportBand &pageFooter(double height = 0);
    // Null when the band was never created.
    ReportBand *band(BandKind kind) const;

    // A page footer with "Printed at " and the date and time on the left and
    // "Page: " and the number on the right, under a thin rule.
    ReportBand &addStandardFooter(const ReportFont &font = ReportFont::sans(8));

    // Runs first in every generation (set the header labels, reset row counters).
    std::function<void(Report &)> beforeGenerate;
    // Asked before each detail band: is there another row? Unset: no detail bands.
    std::function<bool()> needData;

    // The common way of feeding rows from the owner's grid or list: detail
    // bands for rows `firstRow` .. rowCount()-1, `fill` copying row `row` into
    // the band's labels (and clearing `print` to leave a row out). Replaces
    // `needData` and the detail band's `beforePrint`.
    void feedRows(std::function<int()> rowCount, std::function<void(ReportBand &, int row, bool &print)> fill,
                  int firstRow = 0);
    // The row the detail band being printed shows (during feedRows).
    int currentRow() const { return m_row; }

    // The printer the report prints on; before each generation it takes the
    // printer chosen for the program when that differs.
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }

    // The time printed after "Printed at "; unset: the time of each generation.
    void setPrintTime(const QDateTime &when) { m_fixedPrintTime = when; }
    QDateTime printTime() const { return m_printTime; }

    // Called each time a page is complete: (pages so far, generation finished).
    using PageHook = std::function<void(const ReportPages &, bool finished)>;
    // Runs the events and lays the bands out into pages.
    ReportPages generate();
    // The same into `out`, which holds the pages completed so far whenever
    // `onPage` is called (the preview shows them while the rest is generated).
    void generate(ReportPages &out, const PageHook &onPage);

    // Generates and writes a PDF file, replacing an earlier one. Throws
    // UserError when the file cannot be written.
    void exportPdf(const QString &path);
    // Generates and prints on `printer` (its page range when one is chosen).
    // Throws UserError when the printer cannot be opened.
    void print(QPrinter &printer);
    // Prints pages already generated.
    void print(QPrinter &printer, const ReportPages &pages);

    // Shows the report in the preview window owned by `owner`; returns when the
    // user closed it.
    void preview(AppContext &ctx, QWidget *owner);

private:
    ReportBand &ensure(std::unique_ptr<ReportBand> &slot, BandKind kind, const QString &name, double height);

    QString m_title;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins{36, 36, 36, 36};
    QString m_printerName;
    QDateTime m_fixedPrintTime;
    QDateTime m_printTime;
    int m_row = -1;

    std::unique_ptr<ReportBand> m_titleBand;
    std::unique_ptr<ReportBand> m_pageHeader;
    std::unique_ptr<ReportBand> m_columnHeader;
    std::unique_ptr<ReportBand> m_detail;
    std::unique_ptr<ReportBand> m_summary;
    std::unique_ptr<ReportBand> m_pageFooter;
};

// "9/8/2024 3:45:12 PM": how "Printed at " shows the date and time.
QString printedAtText(const QDateTime &when);

} // namespace gv
