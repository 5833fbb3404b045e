#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace gv {

struct AppContext;
class Report;

enum class ExportFormat { None, Html, Text, Pdf, Csv };

// The file the user chose in the export dialog, and its type.
struct ExportChoice {
    QString path;
    ExportFormat format = ExportFormat::None; // None: cancelled
};

// The filter list of every export dialog: index 1 HTML, 2 text, 3 PDF, and 4
// CSV for the exports that have rows for it.
QString exportFilters(bool withCsv = false);

// A file name made from data (a week's name) made safe to propose or use:
// path separators and control characters become '_', and "." or ".." become
// underscores, so the name always stays a file of the folder it is put in.
QString safeFileName(const QString &name);

// Shows the export dialog titled `dialogTitle` ("Save pick sheet", "Save recap
// sheet") with `presetName`, made safe, as its file name. A name typed without an
// extension gets the chosen type's extension ("txt" when no type is known);
// when that names an existing file the user is asked before it is replaced.
ExportChoice chooseExportFile(AppContext &ctx, QWidget *parent, const QString &dialogTitle, const QString &presetName,
                              bool withCsv = false);

// Text export: the lines as they are, UTF-8, each ending in CR LF.
void writeTextExport(const QString &path, const QStringList &lines);
// HTML export: UTF-8 with a byte-order mark; the lines wrapped in the page's
// head, body and <pre> lines, each line's &, < and > escaped, CR LF endings.
void writeHtmlExport(const QString &path, const QString &title, const QStringList &lines);
// The four lines that wrap an HTML export, around where the text goes.
QStringList htmlHeadLines(const QString &title);
QString htmlTailLine();
QString htmlEscape(const QString &text);

// CSV export (RFC 4180): one record per row, fields separated by commas, a
// field holding a comma, a double quote or a line break quoted with its
// double quotes doubled; UTF-8 with a byte-order mark (so spreadsheet
// programs read "¹" right), CR LF after every record.
void writeCsvExport(const QString &path, const QList<QStringList> &rows);
QString csvRecord(const QStringList &fields);

// Column padding for text renderings, counted in characters (not bytes):
// padRight("ab", 5) is "ab   " as printf's "%-5s", padLeft("ab", 5) is
// "   ab" as "%5s". Longer texts are kept whole.
QString padRight(const QString &text, int width);
QString padLeft(const QString &text, int width);

// What an exporting form hands to exportReport.
struct ExportSpec {
    QString dialogTitle;                              // "Save pick sheet"
    QString presetName;                               // "Week 1 Recap"
    QString htmlTitle;                                // "Recap Sheet"
    std::function<QStringList()> lines;               // the text rendering, line by line
    std::function<std::unique_ptr<Report>()> report;  // the report, for PDF
    // The rows of the CSV export: the rows of the text rendering, one field
    // per column. Without it the dialog offers no CSV.
    std::function<QList<QStringList>()> csvRows = {};
};

// Writes `job` as `format` to `path`, asking nothing: what the export command
// does once its dialog closed, and what an export without a window uses.
// Errors writing the file are thrown.
void writeExport(const ExportSpec &job, ExportFormat format, const QString &path);

// The export command: the dialog, then the PDF, HTML or text file. Errors
// writing the file are shown in an error box. Returns the choice made.
ExportChoice exportReport(AppContext &ctx, QWidget *parent, const ExportSpec &job);

} // namespace gv
