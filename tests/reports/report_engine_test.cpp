/*
 * Checks the report engine by building reports in code, generating them into ReportPages and
 * inspecting the result. Each check looks at one of three things: the texts of each page in
 * drawing order, the rectangles of single draw commands, or the one-line-per-command dump in page
 * coordinates. Most tests use the fixture's rowsReport, and the others build bands directly to
 * exercise events, child bands, stretching and label fitting. The PDF tests export to the current
 * folder and read the file back through the pdftotext and pdfinfo tools, so those tools must be
 * installed.
 */
#include "report_fixture.h"
#include "reports/report.h"
#include "reports/report_printer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::rowsReport;

namespace {

// Converts a UTF-8 literal, so test strings holding non-ASCII characters are read as written.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Which page (1-based) each text first appears on; 0 when nowhere.
int pageOf(const ReportPages &pages, const QString &text)
{
    // Pages are scanned in order, so a text printed on several pages reports the earliest; e.g. a
    // text found only at index 2 yields 3.
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.pageTexts(i).contains(text))
            return i + 1;
    }
    return 0;
}

// page is a 0-based index into pages.pages and must be valid; returns the first text command whose
// text matches exactly, or nullptr.
const DrawCommand *findText(const ReportPages &pages, int page, const QString &text)
{
    for (const DrawCommand &c : pages.pages[size_t(page)].commands) {
        if (c.type == DrawCommand::Type::Text && c.text == text)
            return &c;
    }
    return nullptr;
}

TEST(ReportEngine, ShortReportIsOnePageWithEveryBand)
{
    auto report = rowsReport(5);
    const ReportPages pages = report->generate();
    ASSERT_EQ(pages.count(), 1);
    // Drawing order: page header (title, page number), title band, column header, five detail
    // rows, summary, then the footer with print time and its own page number, hence "Page: 1"
    // twice.
    EXPECT_EQ(pages.pageTexts(0),
              (QStringList{S("Friday Picks (NFL)"), S("Page: 1"), S("Week 1 Recap"), S("Player"), S("Row 0"),
                           S("Row 1"), S("Row 2"), S("Row 3"), S("Row 4"), S("Total rows: 5"),
                           S("Printed at 9/8/2024 3:45:12 PM"), S("Page: 1")}));
    // The default page is portrait in points, 612 wide by 792 high.
    EXPECT_EQ(pages.pageSize, QSizeF(612, 792));
}

TEST(ReportEngine, LongReportBreaksIntoPagesWithHeadersAndFootersOnEach)
{
    auto report = rowsReport(80);
    const ReportPages pages = report->generate();
    ASSERT_EQ(pages.count(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = pages.pageTexts(p);
        // Header and footer both print the page number, so each page holds its own number exactly
        // twice.
        EXPECT_EQ(texts.count(S("Page: %1").arg(p + 1)), 2) << "header and footer of page " << p + 1;
        EXPECT_TRUE(texts.contains(S("Player"))) << "column header on page " << p + 1;
        EXPECT_TRUE(texts.contains(S("Printed at 9/8/2024 3:45:12 PM")));
        EXPECT_EQ(texts.contains(S("Week 1 Recap")), p == 0) << "title band only on the first page";
    }
    // Every row once, in order, and nothing below the footer's top.
    int lastPage = 1;
    // Rows must appear on non-decreasing pages, and each row's bottom must not pass the footer's
    // top on its page.
    for (int row = 0; row < 80; ++row) {
        const int page = pageOf(pages, S("Row %1").arg(row));
        ASSERT_GE(page, lastPage) << row;
        lastPage = page;
        const DrawCommand *c = findText(pages, page - 1, S("Row %1").arg(row));
        const DrawCommand *footer = findText(pages, page - 1, S("Printed at 9/8/2024 3:45:12 PM"));
        ASSERT_TRUE(c && footer);
        EXPECT_LE(c->rect.bottom(), footer->rect.top());
    }
    EXPECT_EQ(pageOf(pages, S("Row 79")), 3);
    EXPECT_EQ(pageOf(pages, S("Total rows: 80")), 3);
    // The first page holds fewer rows: the title band takes room there.
    EXPECT_EQ(pageOf(pages, S("Row 30")), 1);
    EXPECT_EQ(pageOf(pages, S("Row 31")), 2);
    // Page 2 holds rows 31 to 62, 32 rows, one more than page 1's 31 (rows 0 to 30); page 3 takes
    // rows 63 to 79 and the summary.
    EXPECT_EQ(pageOf(pages, S("Row 62")), 2);
    EXPECT_EQ(pageOf(pages, S("Row 63")), 3);
}

TEST(ReportEngine, EventsRunInOrderAndBandsMayHideOrRecolourThemselves)
{
    Report report(S("Events"));
    QStringList log;
    int counter = 0;
    // Resetting the counter here lets a second generate start from row 0 again.
    report.beforeGenerate = [&](Report &) {
        log << S("before");
        counter = 0;
    };
    // Asked before each detail band; returning false once four rows have passed ends the detail
    // loop and lets the summary print.
    report.needData = [&] {
        log << S("need");
        return counter < 4;
    };
    ReportBand &detail = report.detail(14);
    detail.addText(S("lblRow"), QRectF(0, 0, 100, 14));
    // Per row: sets the label text, colours row 1 red, shades odd rows grey and hides row 2 with
    // print = false; the counter still advances for the hidden row.
    detail.beforePrint = [&](ReportBand &band, bool &print) {
        log << S("detail %1").arg(counter);
        band.setText(S("lblRow"), S("row %1").arg(counter));
        band.setTextColor(counter == 1 ? QColor(Qt::red) : QColor(Qt::black));
        band.shade = counter % 2 ? QColor(192, 192, 192) : QColor();
        print = counter != 2;
        ++counter;
    };
    ReportBand &summary = report.summary(14);
    summary.addText(S("lblSum"), QRectF(0, 0, 100, 14), S("sum"));
    summary.beforePrint = [&](ReportBand &, bool &) { log << S("summary"); };

    const ReportPages pages = report.generate();
    // needData is asked five times, four answering true and a last one false before the summary.
    EXPECT_EQ(log, (QStringList{S("before"), S("need"), S("detail 0"), S("need"), S("detail 1"), S("need"),
                                S("detail 2"), S("need"), S("detail 3"), S("need"), S("summary")}));
    EXPECT_EQ(pages.pageTexts(0), (QStringList{S("row 0"), S("row 1"), S("row 3"), S("sum")}));
    const QString dump = pages.dump();
    // Coordinates include the 36-point margin: row 1 sits at y 36 + 14 = 50, and the shade spans
    // the 540-point printable width, 612 − 2·36.
    EXPECT_TRUE(dump.contains(S("text 36,50 100x14 \"row 1\" #ff0000"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(S("shade 36,50 540x14 #c0c0c0"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(S("shade 36,64 540x14 #c0c0c0"))) << "row 3 shaded, hidden row 2 took no room";
    // Only rows 1 and 3 get a shade; an invalid QColor draws none.
    EXPECT_EQ(dump.count(S("shade")), 2);

    // A second generation runs every event again from the start.
    log.clear();
    EXPECT_EQ(report.generate().pageTexts(0), pages.pageTexts(0));
    EXPECT_EQ(log.first(), S("before"));
}

TEST(ReportEngine, ChildBandsFollowTheirBandAndDrawEveryItemKind)
{
    Report report(S("Kinds"));
    report.setLandscape();
    ReportBand &header = report.pageHeader(20);
    // A zero width runs the text to the band's right edge: 792 − 2·36 = 720 in landscape.
    header.addText(S("lblHead"), QRectF(0, 0, 0, 20), S("Head"));
    ReportBand &spread = header.addChild(S("bandSpread"), 16);
    spread.addText(S("lblSpread"), QRectF(0, 0, 100, 16), S("*Point Spread:"));
    spread.beforePrint = [](ReportBand &, bool &print) { print = false; };
    ReportBand &score = header.addChild(S("bandScore"), 16);
    score.addText(S("lblScore"), QRectF(0, 0, 100, 16), S("Score:")).setFrame(Frame::All);
    score.addLine(QPointF(0, 15), QPointF(50, 15), 1);
    score.addBox(QRectF(200, 0, 40, 16)).fill = QColor(Qt::yellow);
    score.addDot(QPointF(300, 8), 6);
    score.addTickBox(QRectF(320, 2, 10, 10)).checked = true;
    ReportBand &off = header.addChild(S("bandOff"), 16);
    off.addText(S("lblOff"), QRectF(0, 0, 100, 16), S("never"));
    // A disabled child band is skipped, and none of its items print.
    off.enabled = false;
    ReportText &hidden = score.addText(S("lblHidden"), QRectF(400, 0, 50, 16), S("hidden"));
    hidden.visible = false;

    const ReportPages pages = report.generate();
    EXPECT_EQ(pages.pageSize, QSizeF(792, 612));
    EXPECT_EQ(pages.pageTexts(0), (QStringList{S("Head"), S("Score:")}));
    // Trace: the header spans y 36 to 56, and the hidden spread child takes no room, so score
    // starts at 56. The line is at 56 + 15 = 71 and the box at 36 + 200. The dot centred at (336,
    // 64) gives corner 333,61 for its 6-point size, and the tick box lands at 36 + 320, 56 + 2.
    EXPECT_EQ(pages.dump(), S("page 1\n"
                              "  text 36,36 720x20 \"Head\"\n"
                              "  text 36,56 100x16 \"Score:\" framed\n"
                              "  line 36,71 - 86,71\n"
                              "  box 236,56 40x16 filled #ffff00\n"
                              "  dot 333,61 6x6\n"
                              "  tickbox 356,58 10x10 ticked\n"));
}

TEST(ReportEngine, StretchingLabelGrowsItsBand)
{
    Report report(S("Stretch"));
    ReportBand &summary = report.summary(14);
    // Height 0 with setStretch: the label's height comes from its text, here three lines, and the
    // summary band grows to fit.
    summary.addText(S("lblComments"), QRectF(0, 0, 200, 0), S("first line\nsecond line\nthird line")).setStretch();
    report.pageFooter(14).addText(S("lblFoot"), QRectF(0, 0, 100, 14), S("foot"));
    ReportBand &child = summary.addChild(S("bandAfter"), 14);
    child.addText(S("lblAfter"), QRectF(0, 0, 100, 14), S("after"));

    const ReportPages pages = report.generate();
    const DrawCommand *comments = findText(pages, 0, S("first line\nsecond line\nthird line"));
    const DrawCommand *after = findText(pages, 0, S("after"));
    ASSERT_TRUE(comments && after);
    const double line = ReportFont().lineHeight();
    EXPECT_GT(comments->rect.height(), 2.5 * line); // three lines
    EXPECT_LT(comments->rect.height(), 3.5 * line);
    // The child band starts exactly where the stretched label ends, so growth pushes the following
    // band down.
    EXPECT_NEAR(after->rect.top(), comments->rect.bottom(), 0.01);
}

TEST(ReportEngine, LabelTooWideForItsRectangleIsSetSmallerNeverRunOver)
{
    struct Case {
        const char *name;
        QRectF rect;
        QString text;
        Qt::Alignment alignment;
        bool shrinks;
    };
    const QString longName = S("Desert Springs Scorpions ( 0-0 ) by 10.5");
    // The zero-width case runs from x 480 to the band's edge, leaving 60 points in portrait (540 −
    // 480).
    const Case cases[] = {
        {"fits", QRectF(0, 0, 300, 14), S("Desert Springs Scorpions"), Qt::AlignLeft, false},
        {"too wide, left", QRectF(0, 0, 120, 14), longName, Qt::AlignLeft, true},
        {"too wide, centred", QRectF(100, 0, 120, 14), longName, Qt::AlignHCenter, true},
        {"too wide, right", QRectF(200, 0, 120, 14), longName, Qt::AlignRight, true},
        {"runs to the band's edge", QRectF(480, 0, 0, 14), longName, Qt::AlignLeft, true},
        {"widest of several lines", QRectF(0, 0, 120, 40), S("short\n") + longName, Qt::AlignLeft, true},
    };
    for (const Case &c : cases) {
        Report report(S("Fit"));
        const ReportFont font = ReportFont::sans(10).withBold();
        report.summary(40).addText(S("lbl"), c.rect, c.text, font, c.alignment | Qt::AlignVCenter);
        const ReportPages pages = report.generate();
        const DrawCommand *cmd = findText(pages, 0, c.text);
        ASSERT_TRUE(cmd) << c.name;
        // A label that does not fit is drawn at a smaller point size and stays bold; one that fits
        // keeps its size.
        EXPECT_EQ(cmd->font.size < font.size, c.shrinks) << c.name << " " << cmd->font.size;
        EXPECT_TRUE(cmd->font.bold) << c.name;
        // What is drawn stays inside the label's own rectangle.
        const QRectF extent = textExtent(*cmd);
        EXPECT_GE(extent.left(), cmd->rect.left() - 0.01) << c.name;
        EXPECT_LE(extent.right(), cmd->rect.right() + 0.01) << c.name;
        if (c.shrinks) {
            // Lower bound: the shrunk text fills over 90% of its rectangle, so the size drops only
            // as far as needed.
            EXPECT_GT(extent.width(), cmd->rect.width() * 0.9)
                << c.name << ": no smaller than needed, " << cmd->font.size << "pt";
        }
    }
}

TEST(ReportEngine, TextExtentIsWhereTheLineIsDrawnInItsRectangle)
{
    DrawCommand c;
    c.rect = QRectF(100, 50, 200, 20);
    c.text = S("Player");
    const double w = textWidth(c.font, c.text);
    c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The rectangle spans x 100–300 and y 50–70: left-aligned text starts at 100, right-aligned
    // ends at 300, centred sits at (200, 60).
    EXPECT_NEAR(textExtent(c).left(), 100, 0.01);
    EXPECT_NEAR(textExtent(c).width(), w, 1.5);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    EXPECT_NEAR(textExtent(c).right(), 300, 0.01);
    c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    EXPECT_NEAR(textExtent(c).center().x(), 200, 0.01);
    EXPECT_NEAR(textExtent(c).center().y(), 60, 0.01);
    // Text wider than its rectangle reaches past it (the engine never lets a
    // label do so, but the extent must show it when something does).
    c.text = S("Desert Springs Scorpions ( 0-0 ) by 10.5");
    c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    EXPECT_GT(textExtent(c).right(), 300);
    c.text.clear();
    // Empty text or a non-text command gives a null rectangle.
    EXPECT_TRUE(textExtent(c).isNull());
    c.text = S("x");
    c.type = DrawCommand::Type::Box;
    EXPECT_TRUE(textExtent(c).isNull());
}

TEST(ReportEngine, PdfSetsTextAtTheSizeItWasMeasuredAt)
{
    // Fractional sizes (a 6.5 point pick, a label made smaller to fit) must
    // print as wide as measured, or a fitted label overprints after all.
    const QString word = S("Wmwmwmwmwm");
    const double sizes[] = {6.5, 8.4, 10};
    Report report(S("Sizes"));
    ReportBand &summary = report.summary(60);
    for (int i = 0; i < 3; ++i)
        summary.addText(S("lbl%1").arg(i), QRectF(0, i * 20, 400, 18), word + QString::number(i),
                        ReportFont::sans(sizes[i]));
    const QString path = QDir::current().filePath(S("sizes.pdf"));
    report.exportPdf(path);
    QProcess bbox;
    // pdftotext -bbox writes each word with xMin and xMax attributes; the printed width is their
    // difference.
    bbox.start(S("pdftotext"), {S("-bbox"), path, S("-")});
    ASSERT_TRUE(bbox.waitForFinished(60000));
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    for (int i = 0; i < 3; ++i) {
        const QRegularExpression re(S("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>%1%2<").arg(word).arg(i));
        const QRegularExpressionMatch m = re.match(html);
        ASSERT_TRUE(m.hasMatch()) << html.toStdString();
        const double printed = m.captured(2).toDouble() - m.captured(1).toDouble();
        const double measured = textWidth(ReportFont::sans(sizes[i]), word + QString::number(i));
        // A 2% tolerance: e.g. a measured width of 50 points accepts 49 to 51.
        EXPECT_NEAR(printed, measured, measured * 0.02) << sizes[i] << "pt";
    }
}

TEST(ReportEngine, ReportTakesTheProgramsPrinterBeforeGenerating)
{
    // The program-wide printer name is saved and restored so later tests see it unchanged.
    const QString saved = programPrinterName();
    Report report(S("Printer"));
    report.setPrinterName(S("Old Printer"));
    setProgramPrinterName(S("Office Laser"));
    // generate replaces the report's own printer name with the program's.
    report.generate();
    EXPECT_EQ(report.printerName(), S("Office Laser"));
    setProgramPrinterName(saved);
}

TEST(ReportEngine, PdfExportHoldsEveryPageAndReplacesAnEarlierFile)
{
    // Both exports use this one path, so the second checks that the file is replaced: one page,
    // and no row 79 left over.
    const QString path = QDir::current().filePath(S("rows.pdf"));
    rowsReport(80)->exportPdf(path);
    EXPECT_EQ(gv::test::pdfPageCount(path), 3);
    const QString text = gv::test::pdfText(path);
    for (const char *t : {"Friday Picks (NFL)", "Week 1 Recap", "Row 0", "Row 79", "Total rows: 80", "Page: 3",
                          "Printed at 9/8/2024 3:45:12 PM"})
        EXPECT_TRUE(text.contains(S(t))) << t;
    // pdfinfo's size line starts with the dimensions in points; anything after them is ignored.
    EXPECT_TRUE(gv::test::pdfPageSize(path).startsWith(S("612 x 792 pts")));

    auto landscape = rowsReport(2, S("Landscape"));
    landscape->setLandscape();
    landscape->exportPdf(path);
    EXPECT_EQ(gv::test::pdfPageCount(path), 1);
    EXPECT_TRUE(gv::test::pdfPageSize(path).startsWith(S("792 x 612 pts")));
    EXPECT_FALSE(gv::test::pdfText(path).contains(S("Row 79")));
}

TEST(ReportEngine, PdfExportToAMissingFolderFails)
{
    // Failure is reported by an exception derived from std::exception.
    EXPECT_THROW(rowsReport(1)->exportPdf(QDir::current().filePath(S("no/such/folder/x.pdf"))), std::exception);
}

} // namespace
