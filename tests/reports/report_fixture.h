#pragma once

#include "reports/report.h"

#include <QString>
#include <memory>

namespace gv::test {

// A report of `rows` detail rows ("Row 0", "Row 1", ...) under a page header
// with its title and page number, a title band, a column header, a summary
// ("Total rows: N") and the standard footer, printed at a fixed time.
std::unique_ptr<Report> rowsReport(int rows, const QString &title = QStringLiteral("Gridvale - Test Report"));

// The text of a PDF file as pdftotext reads it (layout kept).
QString pdfText(const QString &path);
// pdfinfo's "Page size:" line and page count.
QString pdfPageSize(const QString &path);
int pdfPageCount(const QString &path);

} // namespace gv::test
