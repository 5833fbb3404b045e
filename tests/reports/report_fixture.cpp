/*
 * Builds the rows report shared by the engine and export tests and wraps the pdftotext and pdfinfo
 * command-line tools, whose standard output is read through QProcess. A fixed print time keeps the
 * footer's "Printed at" text the same on every run.
 */
#include "report_fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace gv::test {

std::unique_ptr<Report> rowsReport(int rows, const QString &title)
{
    auto r = std::make_unique<Report>(title);
    r->setPrintTime(QDateTime(QDate(2024, 9, 8), QTime(15, 45, 12)));
    ReportBand &header = r->pageHeader(30);
    header.addText(QStringLiteral("lblTitle1"), QRectF(0, 0, 300, 16), QStringLiteral("Friday Picks (NFL)"),
                   ReportFont::sans(12).withBold());
    // A zero width runs the page number from x 300 to the band's right edge, beside the 300-point
    // title.
    header.addPageNumber(QRectF(300, 0, 0, 16));
    r->titleBand(30).addText(QStringLiteral("lblTitle2"), QRectF(0, 0, 0, 20), QStringLiteral("Week 1 Recap"),
                             ReportFont::sans(14), Qt::AlignHCenter | Qt::AlignVCenter);
    ReportBand &columns = r->columnHeader(20);
    columns.addText(QStringLiteral("lblPlayer"), QRectF(0, 0, 200, 16), QStringLiteral("Player"),
                    ReportFont().withBold().withUnderline());
    ReportBand &detail = r->detail(20);
    detail.addText(QStringLiteral("lblAlias"), QRectF(0, 2, 200, 16));
    // The count callback sets how many detail rows print, and the row callback fills the label,
    // giving "Row 0" up to "Row rows−1".
    r->feedRows([rows] { return rows; },
                [](ReportBand &band, int row, bool &) { band.setText(QStringLiteral("lblAlias"), QStringLiteral("Row %1").arg(row)); });
    // The total is fixed when the report is built, from the same rows value.
    r->summary(20).addText(QStringLiteral("lblTotal"), QRectF(0, 2, 0, 16), QStringLiteral("Total rows: %1").arg(rows));
    // The footer prints the "Printed at" line and a second page number.
    r->addStandardFooter();
    return r;
}

static QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds and returns only standard output; a missing or failing tool usually
    // gives an empty string, and pdfPageCount then reads 0.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

static QString pdfInfo(const QString &path, const QString &field)
{
    // Multiline mode lets ^ and $ match each line, so this finds the line beginning with the field
    // and a colon and captures the rest, trimmed.
    const QRegularExpression re(QLatin1Char('^') + field + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

QString pdfPageSize(const QString &path)
{
    return pdfInfo(path, QStringLiteral("Page size"));
}

int pdfPageCount(const QString &path)
{
    return pdfInfo(path, QStringLiteral("Pages")).toInt();
}

} // namespace gv::test
