/*
 * Tests the print preview window over a generated report. Its caption follows the page count while
 * pages are produced, and the page buttons are enabled only for more than one page. Paging stops
 * at both ends, and the view fits the page once and then zooms in steps of ten. Printing goes
 * through a print dialog with the page range preselected. showAndGenerate spins the event loop
 * until generation ends, and each test calls it before touching buttons; the last test goes
 * through report->preview and env.runner.
 */
#include "report_fixture.h"
#include "reports/preview_view.h"
#include "reports/print_preview_form.h"
#include "reports/report.h"
#include "reports/report_printer.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;
using gv::test::rowsReport;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Finds a tool button by object name and records a failure naming it when it is absent.
QToolButton *button(QWidget &w, const char *name)
{
    auto *b = w.findChild<QToolButton *>(S(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Shows the window and lets it generate, recording every caption it shows.
QStringList showAndGenerate(PrintPreviewWindow &form)
{
    // The title is taken before showing, and the connection is made before show(), so no caption
    // change during generation is missed.
    QStringList captions{form.windowTitle()};
    QObject::connect(&form, &QWidget::windowTitleChanged, &form, [&captions](const QString &t) { captions << t; });
    form.show();
    // Spins events until generation ends, with no time limit.
    while (!form.isGenerated())
        QApplication::processEvents();
    return captions;
}

// rows sets the report length, captions is the whole caption sequence expected, and pageButtons
// says whether previous and next are enabled.
struct CaptionCase {
    int rows;
    QStringList captions;
    bool pageButtons;
};

class PreviewCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(PreviewCaption, FollowsThePagesAsTheyComeAndEnablesPageButtons)
{
    TestEnv env;
    auto report = rowsReport(GetParam().rows);
    PrintPreviewWindow form(env.ctx, *report);
    EXPECT_EQ(showAndGenerate(form), GetParam().captions);
    EXPECT_EQ(button(form, "btnPrevPage")->isEnabled(), GetParam().pageButtons);
    EXPECT_EQ(button(form, "btnNextPage")->isEnabled(), GetParam().pageButtons);
    EXPECT_TRUE(button(form, "btnPrint")->isEnabled());
}

// Five rows give one page and a single final caption. Eighty rows give three pages, with each
// intermediate count marked BUSY before the final caption. The name generator calls every case
// other than five rows ThreePages.
INSTANTIATE_TEST_SUITE_P(
    Reports, PreviewCaption,
    ::testing::Values(CaptionCase{5,
                                  {S("Generating report, please wait..."), S("Gridvale - Test Report - 1 page")},
                                  false},
                      CaptionCase{80,
                                  {S("Generating report, please wait..."), S("Gridvale - Test Report - 1 page BUSY"),
                                   S("Gridvale - Test Report - 2 pages BUSY"), S("Gridvale - Test Report - 3 pages")},
                                  true}),
    [](const ::testing::TestParamInfo<CaptionCase> &param) {
        return param.param.rows == 5 ? std::string("OnePage") : std::string("ThreePages");
    });

TEST(PrintPreview, ButtonsHintsAndView)
{
    TestEnv env;
    auto report = rowsReport(1);
    PrintPreviewWindow form(env.ctx, *report);
    EXPECT_EQ(form.objectName(), S("frmPrintPreview"));
    // Each entry holds the object name, the text with its & mnemonic and the status tip, listed in
    // the expected left-to-right order.
    const QList<std::array<const char *, 3>> expected{{"btnPrint", "&Print", "Print current report"},
                                                      {"btnPrevPage", "P&revious", "Previous page"},
                                                      {"btnNextPage", "&Next", "Next page"},
                                                      {"btnZoomIn", "&Zoom In", "Zoom in"},
                                                      {"btnZoomOut", "Zoom &Out", "Zoom out"},
                                                      {"btnZoom100", "&100%", "Zoom to 100%"},
                                                      {"btnClose", "C&lose", "Close current screen"}};
    // Starting at -1 lets the first button sit at x = 0.
    int lastX = -1;
    showAndGenerate(form);
    for (const auto &e : expected) {
        QToolButton *b = button(form, e[0]);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), S(e[1]));
        EXPECT_EQ(b->statusTip(), S(e[2]));
        EXPECT_TRUE(b->autoRaise()) << "flat";
        EXPECT_GT(b->x(), lastX) << "in a row, in order";
        lastX = b->x();
        EXPECT_LT(b->y(), form.view()->y()) << "above the page view";
    }
    EXPECT_EQ(form.view()->objectName(), S("QRPreview"));
    EXPECT_EQ(form.view()->pageNumber(), 1);
}

TEST(PrintPreview, PageButtonsStopAtTheEnds)
{
    TestEnv env;
    auto report = rowsReport(80);
    PrintPreviewWindow form(env.ctx, *report);
    showAndGenerate(form);
    ReportPreviewView *view = form.view();
    // Previous on page 1 stays on page 1. Two Next clicks reach page 3, and a third stays there.
    button(form, "btnPrevPage")->click();
    EXPECT_EQ(view->pageNumber(), 1);
    button(form, "btnNextPage")->click();
    button(form, "btnNextPage")->click();
    EXPECT_EQ(view->pageNumber(), 3);
    button(form, "btnNextPage")->click();
    EXPECT_EQ(view->pageNumber(), 3);
    button(form, "btnPrevPage")->click();
    EXPECT_EQ(view->pageNumber(), 2);
}

TEST(PrintPreview, FitsThePageOnceThenZoomsInStepsOfTen)
{
    TestEnv env;
    auto report = rowsReport(80);
    PrintPreviewWindow form(env.ctx, *report);
    showAndGenerate(form);
    ReportPreviewView *view = form.view();
    const int fitted = view->zoom();
    // The whole page fits the view: its height at that zoom is within the view.
    const double pageHeight = 792.0 * view->logicalDpiY() / 72.0 * fitted / 100.0;
    EXPECT_LE(pageHeight, view->maximumViewportSize().height());
    EXPECT_GT(pageHeight * 1.1, view->maximumViewportSize().height() - 20);
    EXPECT_NE(fitted, 100);

    button(form, "btnZoom100")->click();
    EXPECT_EQ(view->zoom(), 100);
    button(form, "btnZoomIn")->click();
    EXPECT_EQ(view->zoom(), 110);
    // From 110, ten clicks step down through 100, 90 and on to 10, and the last two hold at 10.
    for (int i = 0; i < 12; ++i)
        button(form, "btnZoomOut")->click();
    EXPECT_EQ(view->zoom(), 10) << "zoom out stops at 10";
    // Paging does not fit again within the same showing.
    button(form, "btnNextPage")->click();
    EXPECT_EQ(view->zoom(), 10);
}

TEST(PrintPreview, PrintsThroughTheDialogWithThePageRangePreselected)
{
    TestEnv env;
    // The program printer name is saved and set back after printing, so later code sees the same
    // value.
    const QString saved = programPrinterName();
    auto report = rowsReport(80);
    PrintPreviewWindow form(env.ctx, *report);
    showAndGenerate(form);
    const QString path = QDir::current().filePath(S("printed.pdf"));
    QPrinter::PrintRange range = QPrinter::AllPages;
    // The print dialog is answered as accepted. The callback records the range the dialog opened
    // with, then chooses pages 2 to 3 and a PDF file.
    env.messages.expectPrint(true, [&](QPrinter *printer) {
        range = printer->printRange();
        printer->setOutputFileName(path);
        printer->setFromTo(2, 3);
    });
    button(form, "btnPrint")->click();
    EXPECT_EQ(range, QPrinter::PageRange);
    // The dialog was offered pages 1 to 3, the whole report, and the file holds only the two
    // chosen pages.
    EXPECT_EQ(env.messages.lastFromPage, 1);
    EXPECT_EQ(env.messages.lastToPage, 3);
    EXPECT_EQ(gv::test::pdfPageCount(path), 2);
    const QString text = gv::test::pdfText(path);
    EXPECT_TRUE(text.contains(S("Page: 2")));
    EXPECT_FALSE(text.contains(S("Week 1 Recap"))) << "page 1 not printed";
    setProgramPrinterName(saved);

    // Cancelled: nothing printed.
    QFile::remove(path);
    // A refused dialog writes nothing, even with an output file set.
    env.messages.expectPrint(false, [&](QPrinter *printer) { printer->setOutputFileName(path); });
    button(form, "btnPrint")->click();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PrintPreview, PrintFailureShowsAnError)
{
    TestEnv env;
    auto report = rowsReport(1);
    PrintPreviewWindow form(env.ctx, *report);
    showAndGenerate(form);
    env.messages.expectPrint(true, [](QPrinter *printer) {
        // A file inside a folder that does not exist cannot be written. Printing therefore fails,
        // and an error box shows a text starting "Unable to print on ".
        printer->setOutputFileName(QDir::current().filePath(S("missing/folder/out.pdf")));
    });
    env.messages.expect(BoxKind::Error);
    button(form, "btnPrint")->click();
    EXPECT_TRUE(env.messages.texts().last().startsWith(S("Unable to print on ")));
}

TEST(PrintPreview, PreviewCallReturnsWhenTheOwnedWindowCloses)
{
    TestEnv env;
    QWidget owner;
    auto report = rowsReport(3);
    QString caption;
    QWidget *parent = nullptr;
    // The check runs on the window that preview opens: it waits for generation, reads caption and
    // parent, then closes the window. preview returns only after that, with one window opened over
    // the owner.
    env.runner.expect([&](QDialog &d) {
        auto &form = static_cast<PrintPreviewWindow &>(d);
        while (!form.isGenerated())
            QApplication::processEvents();
        caption = d.windowTitle();
        parent = d.parentWidget();
        button(d, "btnClose")->click();
        EXPECT_FALSE(d.isVisible());
    });
    report->preview(env.ctx, &owner);
    EXPECT_EQ(env.runner.opened(), 1);
    EXPECT_EQ(caption, S("Gridvale - Test Report - 1 page"));
    EXPECT_EQ(parent, &owner);
}

} // namespace
