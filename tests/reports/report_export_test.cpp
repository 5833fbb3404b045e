/*
 * Tests the export of reports to files: the padding helpers, exportReport's save-dialog flow, the
 * HTML, text, PDF and CSV writers, the overwrite question, the cleaning of proposed names and the
 * error path. TestEnv's message double answers each dialog in turn. expectPath queues the returned
 * path and, when given, the filter the user picked; an empty path acts as Cancel. lastCaption,
 * lastStartPath and lastFilters record what the dialog showed. Files are written to the current
 * folder and read back byte for byte.
 */
#include "report_fixture.h"
#include "reports/report_export.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A failed open marks the test failed without stopping it, and the empty result then fails the
// comparisons that follow.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A form's text rendering: columns padded to widths counted in characters.
QStringList recapLines(const QString &alias)
{
    // Widths 12 and 6 give 18-character lines; e.g. "Pat" gets nine blanks and "12" four leading
    // blanks.
    return {padRight(S("Player"), 12) + padLeft(S("Pts\u00b9"), 6), padRight(alias, 12) + padLeft(S("12"), 6),
            padRight(S("Zoë"), 12) + padLeft(S("7"), 6)};
}

ExportSpec recapSpec(const QString &alias)
{
    // Fields in order: dialog caption, proposed name, HTML title, text lines and a four-row report
    // for PDF; the alias is captured by value so the lambda outlives this call.
    return {S("Save recap sheet"), S("Week 1 Recap"), S("Recap Sheet"), [alias] { return recapLines(alias); },
            [] { return gv::test::rowsReport(4); }};
}

TEST(Export, PaddingCountsCharactersNotBytes)
{
    EXPECT_EQ(padRight(S("ab"), 5), S("ab   "));
    EXPECT_EQ(padLeft(S("ab"), 5), S("   ab"));
    EXPECT_EQ(padRight(S("Pts\u00b9"), 6), S("Pts\u00b9  "));
    EXPECT_EQ(padRight(S("longer text"), 4), S("longer text")) << "kept whole, as printf does";
    // A character outside the basic plane is two UTF-16 units but one character, so it gets two
    // blanks: size 2 + 2 = 4.
    EXPECT_EQ(padRight(S("\U0001F3C8"), 3).size(), 4) << "one character of two UTF-16 units, two blanks";
}

TEST(Export, TextFileEqualsHtmlFileWithoutItsWrappingLines)
{
    TestEnv env;
    const QString html = QDir::current().filePath(S("Week 1 Recap.htm"));
    const QString text = QDir::current().filePath(S("Week 1 Recap.txt"));
    env.messages.expectPath(html, S("HTML file (*.htm)"));
    env.messages.expectPath(text, S("Text file (*.txt)"));
    // The first queued answer picks the HTML filter, the second the text filter.
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::Html);
    EXPECT_EQ(env.messages.lastCaption, S("Save recap sheet"));
    EXPECT_EQ(env.messages.lastStartPath, S("Week 1 Recap"));
    EXPECT_EQ(env.messages.lastFilters, S("HTML file (*.htm);;Text file (*.txt);;Adobe Acrobat (*.pdf)"));
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::Text);

    const QByteArray htmlBytes = readAll(html);
    const QByteArray textBytes = readAll(text);
    // Only the HTML file starts with the byte-order mark; mid(3) drops it before lines are
    // compared.
    ASSERT_TRUE(htmlBytes.startsWith("\xEF\xBB\xBF")) << "byte-order mark";
    EXPECT_FALSE(textBytes.startsWith("\xEF\xBB\xBF"));
    QList<QByteArray> htmlLines = htmlBytes.mid(3).split('\n');
    const QList<QByteArray> textLines = textBytes.split('\n');
    // Lines end in CRLF, so splitting on LF leaves "\r" on each and an empty last piece. HTML adds
    // three opening lines and one closing line. The closing line sits just before that empty
    // piece, hence size() - 2.
    ASSERT_EQ(htmlLines.size(), textLines.size() + 4);
    EXPECT_EQ(htmlLines.takeFirst(), "<html><head><title>Recap Sheet</title></head>\r");
    EXPECT_EQ(htmlLines.takeFirst(), "<body bgcolor=\"#FFFFFF\">\r");
    EXPECT_EQ(htmlLines.takeFirst(), "<pre>\r");
    EXPECT_EQ(htmlLines.takeAt(htmlLines.size() - 2), "</pre></body></html>\r");
    EXPECT_EQ(htmlLines, textLines);
    // Padding counts characters, so "Zoë" fills the same 12 columns as "Pat" although it takes
    // more bytes.
    EXPECT_EQ(textBytes, QByteArray("Player        Pts\xC2\xB9\r\nPat             12\r\nZo\xC3\xAB              7\r\n"));
}

TEST(Export, HtmlEscapesTextFromTheDataAndTextKeepsItRaw)
{
    TestEnv env;
    const QString html = QDir::current().filePath(S("x.htm"));
    const QString text = QDir::current().filePath(S("x.txt"));
    env.messages.expectPath(html, S("HTML file (*.htm)"));
    env.messages.expectPath(text, S("Text file (*.txt)"));
    exportReport(env.ctx, nullptr, recapSpec(S("<b>A&B</b>")));
    exportReport(env.ctx, nullptr, recapSpec(S("<b>A&B</b>")));
    // Padding comes before escaping: the 10-character alias gets 2 blanks, plus 4 before "12",
    // giving the six blanks seen in both files.
    EXPECT_TRUE(readAll(html).contains("&lt;b&gt;A&amp;B&lt;/b&gt;      12\r\n"));
    EXPECT_FALSE(readAll(html).contains("<b>"));
    EXPECT_TRUE(readAll(text).contains("<b>A&B</b>      12\r\n"));
}

TEST(Export, PdfFilterExportsTheReport)
{
    TestEnv env;
    const QString pdf = QDir::current().filePath(S("Week 1 Recap.pdf"));
    env.messages.expectPath(pdf, S("Adobe Acrobat (*.pdf)"));
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::Pdf);
    EXPECT_TRUE(gv::test::pdfText(pdf).contains(S("Total rows: 4")));
}

TEST(Export, NameWithoutExtensionTakesTheFiltersAndAsksBeforeReplacing)
{
    TestEnv env;
    const QString base = QDir::current().filePath(S("Week 1 Recap"));
    env.messages.expectPath(base, S("Text file (*.txt)"));
    // A name typed without extension takes the one from the chosen filter.
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).path, base + S(".txt"));
    EXPECT_TRUE(QFile::exists(base + S(".txt")));

    // The same name again: the file exists, so the user is asked; No keeps it.
    QFile::remove(base + S(".txt"));
    QFile f(base + S(".txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    env.messages.expectPath(base, S("Text file (*.txt)"));
    // The question shows the path with native separators.
    env.messages.expectQuestion(QDir::toNativeSeparators(base + S(".txt")) + S(" already exists.\nDo you want to replace it?"),
                                false);
    // Answering No cancels the export: format None, and the old contents stay.
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::None);
    EXPECT_EQ(readAll(base + S(".txt")), QByteArray("old"));
    EXPECT_EQ(env.messages.boxes().last().defaultButton, BoxButton::No) << "replacing a file is not the default";

    env.messages.expectPath(base, S("HTML file (*.htm)"));
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).path, base + S(".htm"));

    // No filter reported: the default extension.
    env.messages.expectPath(QDir::current().filePath(S("plain")));
    // With no filter reported, the text extension is added.
    EXPECT_EQ(chooseExportFile(env.ctx, nullptr, S("Save pick sheet"), S("x")).path,
              QDir::current().filePath(S("plain.txt")));
}

TEST(Export, TheProposedNameIsCleanedOfFoldersAndControlCharacters)
{
    // Each '/', '\', tab, CR, LF, U+2028 and U+200E becomes '_', as does each dot of a bare "..";
    // a colon and dots inside a longer name stay.
    const struct {
        const char *name;
        const char *proposed;
    } cases[] = {
        {"Week 1 Recap", "Week 1 Recap"},
        {"../../.ssh/authorized_keys Recap", ".._.._.ssh_authorized_keys Recap"},
        {"Week 1/2 Pick Sheet", "Week 1_2 Pick Sheet"},
        {"C:\\Wk\\1 Recap", "C:_Wk_1 Recap"},
        {"Week\t1\r\n Recap", "Week_1__ Recap"},
        {"Week\u2028One\u200e Statistics", "Week_One_ Statistics"},
        {"..", "__"},
        {"Overall Player Ranking", "Overall Player Ranking"},
    };
    TestEnv env;
    for (const auto &c : cases) {
        // An empty path cancels; only the start name the dialog was given is checked.
        env.messages.expectPath(QString());
        chooseExportFile(env.ctx, nullptr, S("Save recap sheet"), S(c.name));
        EXPECT_EQ(env.messages.lastStartPath, S(c.proposed)) << c.name;
    }
}

TEST(Export, CancelWritesNothingAndAWriteFailureShowsAnError)
{
    TestEnv env;
    env.messages.expectPath(QString());
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::None);
    EXPECT_TRUE(QDir::current().entryList({S("*.htm"), S("*.txt"), S("*.pdf")}).isEmpty());

    for (const char *filter : {"Text file (*.txt)", "Adobe Acrobat (*.pdf)"}) {
        // A path in a missing folder makes the write fail, and the error box must name that
        // folder.
        env.messages.expectPath(QDir::current().filePath(S("no/such/dir/out.txt")), S(filter));
        env.messages.expect(BoxKind::Error);
        exportReport(env.ctx, nullptr, recapSpec(S("Pat")));
        EXPECT_TRUE(env.messages.texts().last().contains(S("no/such/dir"))) << filter;
    }
}

} // namespace

namespace {

TEST(Export, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    // A field is quoted only when it holds a comma, a quote, LF or CR, with inner quotes doubled;
    // leading blanks, semicolons and non-ASCII characters pass unchanged.
    const struct {
        const char *field;
        const char *written;
    } cases[] = {
        {"Ace", "Ace"},
        {"", ""},
        {"  7 - 20", "  7 - 20"},
        {"Smith, Jo", "\"Smith, Jo\""},
        {"The \"Hawks\"", "\"The \"\"Hawks\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"semi;colon", "semi;colon"},
        {"Pts\u00b9", "Pts\u00b9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvRecord({S(c.field)}), S(c.written)) << c.field;
    // Fields join with commas, so an empty field leaves two commas together.
    EXPECT_EQ(csvRecord({S("a"), S(""), S("b,c")}), S("a,,\"b,c\""));
}

TEST(Export, CsvIsOfferedOnlyWithRowsAndWrittenWithABomAndCrLf)
{
    TestEnv env;
    ExportSpec job = recapSpec(S("Pat"));
    // Setting csvRows is what adds the CSV filter to the dialog.
    job.csvRows = [] { return QList<QStringList>{{S("Player"), S("Pts\u00b9")}, {S("Lee, Pat"), S("12")}}; };
    const QString typed = QDir::current().filePath(S("Week 1 Recap"));
    env.messages.expectPath(typed, S("CSV file (*.csv)"));
    EXPECT_EQ(exportReport(env.ctx, nullptr, job).format, ExportFormat::Csv);
    EXPECT_EQ(env.messages.lastFilters,
              S("HTML file (*.htm);;Text file (*.txt);;Adobe Acrobat (*.pdf);;CSV file (*.csv)"));
    // Byte-order mark, then records ending in CRLF, with only the comma-holding field quoted.
    EXPECT_EQ(readAll(typed + S(".csv")), QByteArray("\xEF\xBB\xBFPlayer,Pts\xC2\xB9\r\n\"Lee, Pat\",12\r\n"));

    // The same rows written without a dialog, as an export from a shell does.
    const QString direct = QDir::current().filePath(S("direct.csv"));
    // Writes the format straight to a path with no dialog; it must give the same bytes as the
    // dialog route.
    writeExport(job, ExportFormat::Csv, direct);
    EXPECT_EQ(readAll(direct), readAll(typed + S(".csv")));

    // Without CSV rows a typed ".csv" name is not taken as CSV.
    const QString plain = QDir::current().filePath(S("plain.csv"));
    env.messages.expectPath(plain);
    // With no filter reported and no CSV rows, the typed ".csv" name yields HTML.
    EXPECT_EQ(exportReport(env.ctx, nullptr, recapSpec(S("Pat"))).format, ExportFormat::Html);
    EXPECT_EQ(env.messages.lastFilters, S("HTML file (*.htm);;Text file (*.txt);;Adobe Acrobat (*.pdf)"));
}

} // namespace
