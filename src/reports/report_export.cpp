/*
 * Lets the user pick an export file and type, then writes the report as HTML, text, PDF or CSV.
 * exportReport calls chooseExportFile. That function maps the filter the dialog reports, by its
 * position in filterEntries, or else the file's suffix, to an ExportFormat. writeExport then sends
 * the job to one writer. The HTML, text and CSV writers build UTF-8 bytes with CR LF line ends and
 * hand them to writeFile. Only the ExportSpec callback the chosen format needs is called. Write
 * failures are thrown as UserError, and exportReport shows them in an error box.
 */
#include "reports/report_export.h"

#include "data/feedback.h"
#include "engine/errors.h"
#include "reports/report.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace gv {

namespace {

const QStringList &filterEntries()
{
    // The order matters: formatOfFilter maps by index, and exportFilters hides CSV by dropping the
    // last entry.
    static const QStringList entries{QStringLiteral("HTML file (*.htm)"), QStringLiteral("Text file (*.txt)"),
                                     QStringLiteral("Adobe Acrobat (*.pdf)"), QStringLiteral("CSV file (*.csv)")};
    return entries;
}

ExportFormat formatOfFilter(const QString &filter)
{
    // indexOf gives -1 for any string not in the list, including an empty one, and that maps to
    // None.
    const int i = filterEntries().indexOf(filter);
    if (i == 0)
        return ExportFormat::Html;
    if (i == 1)
        return ExportFormat::Text;
    if (i == 2)
        return ExportFormat::Pdf;
    if (i == 3)
        return ExportFormat::Csv;
    return ExportFormat::None;
}

ExportFormat formatOfSuffix(const QString &suffix)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("htm") || s == QLatin1String("html"))
        return ExportFormat::Html;
    if (s == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    if (s == QLatin1String("txt"))
        return ExportFormat::Text;
    if (s == QLatin1String("csv"))
        return ExportFormat::Csv;
    return ExportFormat::None;
}

QString extensionOf(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Html:
        return QStringLiteral("htm");
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Text:
    case ExportFormat::None:
        break;
    }
    // Text and None both fall through to "txt".
    return QStringLiteral("txt");
}

int characters(const QString &text)
{
    int n = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        // Counts UTF-16 units but skips low surrogates, so a surrogate pair counts as one
        // character. For example, "a" followed by a character outside the BMP counts as 2.
        if (!it->isLowSurrogate())
            ++n;
    }
    return n;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // The conditions short-circuit, so the first failure throws. QSaveFile only replaces the
    // target on commit, so a failed write leaves any existing file unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        throw UserError(QStringLiteral("Unable to write the file %1: %2")
                            .arg(QDir::toNativeSeparators(path), f.errorString()));
    }
}

QByteArray joinLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toUtf8();
        // CR LF follows every line, the last one included.
        out += "\r\n";
    }
    return out;
}

} // namespace

QString safeFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        // Offending characters are replaced in place, one for one, so the name keeps its length.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    // Checked after replacement, so "." becomes "_" and ".." becomes "__".
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out.fill(QLatin1Char('_'));
    return out;
}

QString exportFilters(bool withCsv)
{
    // With CSV all four entries are offered; without it, only the first three.
    return filterEntries().mid(0, withCsv ? 4 : 3).join(QStringLiteral(";;"));
}

ExportChoice chooseExportFile(AppContext &ctx, QWidget *parent, const QString &dialogTitle, const QString &presetName,
                              bool withCsv)
{
    QString filter; // the dialog starts on the first type (HTML) and reports the one chosen
    QString path =
        ctx.messages.saveFileName(parent, dialogTitle, safeFileName(presetName), exportFilters(withCsv), &filter);
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    ExportFormat format = formatOfFilter(filter);
    // A CSV filter reported when CSV was not offered is treated as no known type.
    if (format == ExportFormat::Csv && !withCsv)
        format = ExportFormat::None;
    // Example: "recap" typed with the PDF filter becomes "recap.pdf". A name that already has a
    // suffix is kept as typed.
    if (fi.suffix().isEmpty()) {
        path += QLatin1Char('.') + extensionOf(format);
        // The dialog asked about the name as typed; ask again for the full name.
        if (QFileInfo::exists(path) &&
            !ctx.messages.destructiveQuestion(parent, QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                                          .arg(QDir::toNativeSeparators(path))))
            return {};
    }
    // The suffix is only consulted when the filter gave no type, so the filter wins. For example,
    // "x.txt" saved with the HTML filter is written as HTML.
    if (format == ExportFormat::None)
        format = formatOfSuffix(QFileInfo(path).suffix());
    if (format == ExportFormat::Csv && !withCsv)
        format = ExportFormat::None;
    // Nothing known from the filter or the suffix falls back to HTML.
    if (format == ExportFormat::None)
        format = ExportFormat::Html;
    return {path, format};
}

QString htmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Only &, < and > are replaced; every other character is copied as it is.
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QStringList htmlHeadLines(const QString &title)
{
    return {QStringLiteral("<html><head><title>") + htmlEscape(title) + QStringLiteral("</title></head>"),
            QStringLiteral("<body bgcolor=\"#FFFFFF\">"), QStringLiteral("<pre>")};
}

QString htmlTailLine()
{
    return QStringLiteral("</pre></body></html>");
}

void writeTextExport(const QString &path, const QStringList &lines)
{
    writeFile(path, joinLines(lines));
}

void writeHtmlExport(const QString &path, const QString &title, const QStringList &lines)
{
    QStringList all = htmlHeadLines(title);
    for (const QString &l : lines)
        all << htmlEscape(l);
    all << htmlTailLine();
    // The three bytes are the UTF-8 byte-order mark, placed before the joined lines.
    writeFile(path, QByteArray("\xEF\xBB\xBF") + joinLines(all));
}

QString csvRecord(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        // A field is quoted only when it holds a comma, a double quote, CR or LF. For example, say
        // "hi" becomes "say ""hi""" in quotes.
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\r')) ||
            f.contains(QLatin1Char('\n')))
            out << QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        else
            out << f;
    }
    return out.join(QLatin1Char(','));
}

void writeCsvExport(const QString &path, const QList<QStringList> &rows)
{
    QStringList records;
    records.reserve(rows.size());
    for (const QStringList &row : rows)
        records << csvRecord(row);
    writeFile(path, QByteArray("\xEF\xBB\xBF") + joinLines(records));
}

QString padRight(const QString &text, int width)
{
    const int n = characters(text);
    // A text already at or past `width` is returned unchanged, never cut.
    return n >= width ? text : text + QString(width - n, QLatin1Char(' '));
}

QString padLeft(const QString &text, int width)
{
    const int n = characters(text);
    return n >= width ? text : QString(width - n, QLatin1Char(' ')) + text;
}

void writeExport(const ExportSpec &job, ExportFormat format, const QString &path)
{
    switch (format) {
    case ExportFormat::None:
        break;
    case ExportFormat::Pdf: {
        // The report is built only here, so the other formats never lay one out.
        std::unique_ptr<Report> report = job.report();
        report->exportPdf(path);
        break;
    }
    case ExportFormat::Html:
        writeHtmlExport(path, job.htmlTitle, job.lines());
        break;
    case ExportFormat::Text:
        writeTextExport(path, job.lines());
        break;
    case ExportFormat::Csv:
        writeCsvExport(path, job.csvRows());
        break;
    }
}

ExportChoice exportReport(AppContext &ctx, QWidget *parent, const ExportSpec &job)
{
    // CSV is offered only when the spec has a csvRows callback.
    const ExportChoice choice =
        chooseExportFile(ctx, parent, job.dialogTitle, job.presetName, static_cast<bool>(job.csvRows));
    try {
        // The busy token is taken only for PDF. It is released when the try block ends, including
        // when a write throws.
        std::unique_ptr<BusyToken> busy;
        if (choice.format == ExportFormat::Pdf)
            busy = ctx.feedback.busy();
        // A cancelled dialog gives None, and writeExport then writes nothing.
        writeExport(job, choice.format, choice.path);
    } catch (const std::exception &e) {
        ctx.messages.error(parent, errorText(e));
    }
    return choice;
}

} // namespace gv
