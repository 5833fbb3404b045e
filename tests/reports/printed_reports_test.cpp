// The layouts of the pick sheet, the weekly recap and the pool listing, and
// the squares board's turned away-team label, on real pages and PDF files.
#include "report_fixture.h"

#include "admin/pool_report.h"
#include "data/data_module.h"
#include "entry/pick_sheet_report.h"
#include "games/squares_form.h"
#include "reports/report_pages.h"
#include "sample_season.h"
#include "standings/recap_form.h"
#include "standings/recap_report.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Converts a UTF-8 literal to a QString.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Collects every draw command of one type on the given page, in the page's command order.
std::vector<const DrawCommand *> commands(const ReportPages &pages, int page, DrawCommand::Type type)
{
    std::vector<const DrawCommand *> out;
    for (const DrawCommand &c : pages.pages.at(size_t(page)).commands) {
        if (c.type == type)
            out.push_back(&c);
    }
    return out;
}

// Returns the first text command whose text equals text exactly, or null when none does. With
// duplicates, only the first is found.
const DrawCommand *textCommand(const ReportPages &pages, int page, const QString &text)
{
    for (const DrawCommand *c : commands(pages, page, DrawCommand::Type::Text)) {
        if (c->text == text)
            return c;
    }
    return nullptr;
}

// ---- pick sheet ----------------------------------------------------------

PickSheetData sheetWithLongFavourites()
{
    // Each game holds time, away and home texts plus a bold flag for each side. The first two
    // games pair long team names, with the spread on the bold favourite (away in the first, home
    // in the second), and the third game is short. The second time text begins with a non-ASCII
    // character, which S keeps.
    PickSheetData d;
    d.poolLine = S("Friday Picks (NFL)");
    d.weekName = S("Week 1");
    d.dueLine = S("Picks Due Sunday, September 8");
    d.showSpread = true;
    d.poolFee = S("$10.00");
    d.games = {
        {S("Thu, Sep 5 - 8:20 PM"), S("Desert Springs Scorpions ( 0-0 ) by 10.5"), S("Northern Lakeshore Thunder ( 0-0 )"),
         true, false},
        {S("\u00B9Mon, Sep 9 - 8:15 PM"), S("Harbor Gulls ( 0-0 )"), S("Mountain Valley Grizzlies ( 0-0 ) by 3.5"), false,
         true},
        {S("Sun, Sep 8 - 1:00 PM"), S("Metro Hawks ( 0-0 )"), S("Capital Foxes ( 0-0 )"), false, false},
    };
    return d;
}

TEST(PickSheetLayout, ShortNamesPrintAtFullSize)
{
    // Removes both long games and adds a second short one, so every text of both rows must print
    // at size 10.
    PickSheetData data = sheetWithLongFavourites();
    data.games.removeFirst();
    data.games.removeFirst();
    data.games.append({S("Sun, Sep 8 - 4:25 PM"), S("Harbor Gulls ( 0-0 ) by 3.5"), S("Metro Hawks ( 0-0 )"), true, false});
    const ReportPages pages = PickSheetReport(data).generate();
    for (const PickSheetGame &g : data.games) {
        for (const QString &t : {g.timeText, g.awayText, g.homeText}) {
            const DrawCommand *c = textCommand(pages, 0, t);
            ASSERT_TRUE(c) << t.toStdString();
            EXPECT_EQ(c->font.size, 10) << t.toStdString();
        }
    }
}

TEST(PickSheetLayout, LongBoldFavouritesClearTheOtherSidesTickBox)
{
    const PickSheetData data = sheetWithLongFavourites();
    PickSheetReport report(data);
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    // A row's tick boxes are those whose vertical centre lies within one point of the away text's
    // centre, and exactly two are expected per row.
    const auto ticks = commands(pages, 0, DrawCommand::Type::TickBox);
    const DrawCommand *awayHeading = textCommand(pages, 0, S("Away"));
    const DrawCommand *homeHeading = textCommand(pages, 0, S("Home"));
    ASSERT_TRUE(awayHeading && homeHeading);
    for (const PickSheetGame &g : data.games) {
        const DrawCommand *time = textCommand(pages, 0, g.timeText);
        const DrawCommand *away = textCommand(pages, 0, g.awayText);
        const DrawCommand *home = textCommand(pages, 0, g.homeText);
        ASSERT_TRUE(time && away && home) << g.awayText.toStdString();
        EXPECT_EQ(time->font.size, 10) << "the time column is as wide as its widest time";
        // Two long names side by side do not both fit at full size on a
        // portrait sheet: they are set smaller, but only as much as needed.
        for (const DrawCommand *c : {away, home}) {
            // A long name may shrink down to size 8. When it shrinks, its text must still fill
            // more than 95% of its rect width, so it is set no smaller than needed.
            EXPECT_GE(c->font.size, 8) << c->text.toStdString();
            if (c->font.size < 10) {
                EXPECT_GT(textExtent(*c).width(), c->rect.width() * 0.95) << c->text.toStdString();
            }
        }
        EXPECT_EQ(away->font.bold, g.awayBold);
        EXPECT_EQ(home->font.bold, g.homeBold);
        // The row's two tick boxes: one before each team, and no text on them.
        std::vector<QRectF> rowTicks;
        for (const DrawCommand *t : ticks) {
            if (qAbs(t->rect.center().y() - away->rect.center().y()) < 1)
                rowTicks.push_back(t->rect);
        }
        ASSERT_EQ(rowTicks.size(), 2u);
        const QRectF timeArea = textExtent(*time), awayArea = textExtent(*away), homeArea = textExtent(*home);
        // The row must run left to right as time, first tick, away team, second tick, home team.
        // The home text must end inside the page width less 36, with 0.01 of slack.
        EXPECT_LT(timeArea.right(), rowTicks[0].left());
        EXPECT_LT(rowTicks[0].right(), awayArea.left());
        EXPECT_LT(awayArea.right(), rowTicks[1].left()) << "the away team runs into the home tick box";
        EXPECT_LT(rowTicks[1].right(), homeArea.left());
        EXPECT_LE(homeArea.right(), pages.pageSize.width() - 36 + 0.01);
        // The headings stand over their columns.
        EXPECT_NEAR(awayHeading->rect.left(), away->rect.left(), 0.01);
        EXPECT_NEAR(homeHeading->rect.left(), home->rect.left(), 0.01);
    }

    // In the PDF each line reads time, away team, home team, whole and apart.
    const QString path = QDir::current().filePath(S("sheet.pdf"));
    report.exportPdf(path);
    const QString text = pdfText(path);
    for (const PickSheetGame &g : data.games) {
        // Escaping keeps the parentheses and dots of the texts literal. Requiring whitespace
        // between the three texts shows each prints whole and apart from its neighbours.
        const QRegularExpression line(QRegularExpression::escape(g.timeText) + S("\\s+") +
                                      QRegularExpression::escape(g.awayText) + S("\\s+") +
                                      QRegularExpression::escape(g.homeText));
        EXPECT_TRUE(line.match(text).hasMatch()) << g.awayText.toStdString() << "\n" << text.toStdString();
    }
}

// ---- weekly recap --------------------------------------------------------

class RecapLayout : public ::testing::Test {
protected:
    // Builds a sample season with 14 players, opens the tables for its pool with 1 as the second
    // argument, and shows the recap window. Events are processed once before any test reads the
    // window.
    void SetUp() override
    {
        env.builder();
        SeasonOptions options;
        options.players = 14;
        const SeasonSummary season = buildSampleSeason(env.dm.db, options);
        env.openTables(season.poolId, 1);
        form = std::make_unique<RecapWindow>(env.ctx);
        form->show();
        QApplication::processEvents();
    }
    TestEnv env;
    std::unique_ptr<RecapWindow> form;
};

TEST_F(RecapLayout, HeaderRowsAndPicksShareOneGridAndSixteenGamesFitTheLandscapePage)
{
    // The whole recap, all 16 games, must come out as one landscape page.
    const RecapSheet &sheet = form->sheet();
    ASSERT_EQ(sheet.games, 16);
    auto report = form->createReport();
    const ReportPages pages = report->generate();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_GT(pages.pageSize.width(), pages.pageSize.height());

    // Every header cell of a game, at its natural size, centred over that
    // game's picks; the columns follow one another left to right.
    ReportBand &detail = report->detail();

    // Each pick column must start at or after the previous one's right edge. lastRight ends as the
    // rightmost edge, which is checked against the content width.
    double lastRight = 0;
    for (int k = 1; k <= 16; ++k) {
        const QRectF pick = detail.text(S("lblPick%1").arg(k)).rect;
        EXPECT_GE(pick.left(), lastRight) << k;
        lastRight = pick.right();
        // For k = 1, lblX1 matches but lblX12 does not, since the digit must end the name. Every
        // matching header text must share its pick column's left edge and width.
        const QRegularExpression ofGame(S("^lbl[A-Za-z]+%1$").arg(k));
        for (const auto &band : report->pageHeader().children()) {
            for (const auto &item : band->items()) {
                if (item->kind() != ReportItem::Kind::Text || !ofGame.match(item->name()).hasMatch())
                    continue;
                const auto &cell = static_cast<const ReportText &>(*item);
                EXPECT_NEAR(cell.rect.left(), pick.left(), 0.01) << item->name().toStdString();
                EXPECT_NEAR(cell.rect.width(), pick.width(), 0.01) << item->name().toStdString();
            }
        }
        // Rows 0, 1 and 3 of the sheet at column 6 + k hold texts printed for game k, and each
        // must be found on the page at size 6.
        for (int row : {0, 1, 3}) {
            const DrawCommand *c = textCommand(pages, 0, sheet.cell(row, 6 + k));
            ASSERT_TRUE(c) << row << " " << k << " " << sheet.cell(row, 6 + k).toStdString();
            EXPECT_EQ(c->font.size, 6) << c->text.toStdString() << " is squeezed";
        }
    }
    EXPECT_LE(lastRight, report->contentWidth() + 0.01);

    // The header cells stay apart in the PDF as well.
    const QString path = QDir::current().filePath(S("recap.pdf"));
    report->exportPdf(path);
    const QString text = pdfText(path);
    for (int k = 1; k <= 16; ++k)
        EXPECT_TRUE(text.contains(sheet.cell(0, 6 + k))) << sheet.cell(0, 6 + k).toStdString() << "\n" << text.toStdString();
}

TEST_F(RecapLayout, WrongPicksAreDarkGreyAndTheLegendExplainsTheMarks)
{
    const ReportPages pages = form->createReport()->generate();
    const QColor wrongColour(77, 77, 77);
    int right = 0, wrong = 0;
    // Picks are told apart by their 6.5 size and non-empty text. Blue picks count as right and
    // must be bold and underlined. Any colour other than black or blue counts as wrong and must be
    // the plain grey.
    for (const DrawCommand *c : commands(pages, 0, DrawCommand::Type::Text)) {
        if (c->font.size != 6.5 || c->text.isEmpty())
            continue; // not a pick
        if (c->color == QColor(Qt::blue)) {
            ++right;
            EXPECT_TRUE(c->font.bold && c->font.underline);
        } else if (c->color != QColor(Qt::black)) {
            ++wrong;
            EXPECT_EQ(c->color, wrongColour) << c->text.toStdString();
            EXPECT_FALSE(c->font.bold || c->font.underline);
        }
    }
    EXPECT_GT(right, 0);
    EXPECT_GT(wrong, 0);
    // Dark enough to read on the silver shading: at least 4.5:1.
    const auto luminance = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    EXPECT_GE((luminance(QColor(192, 192, 192)) + 0.05) / (luminance(wrongColour) + 0.05), 4.5);

    const DrawCommand *rightLegend = textCommand(pages, 0, S("Bold underlined: winning pick"));
    const DrawCommand *wrongLegend = textCommand(pages, 0, S("Grey: losing pick"));
    ASSERT_TRUE(rightLegend && wrongLegend);
    EXPECT_TRUE(rightLegend->font.bold && rightLegend->font.underline);
    EXPECT_EQ(rightLegend->color, QColor(Qt::blue));
    EXPECT_EQ(wrongLegend->color, wrongColour);
    const DrawCommand *printedAt = nullptr;
    // The last text starting with "Printed at " is taken, and the legend must share its vertical
    // centre.
    for (const DrawCommand *c : commands(pages, 0, DrawCommand::Type::Text)) {
        if (c->text.startsWith(S("Printed at ")))
            printedAt = c;
    }
    ASSERT_TRUE(printedAt);
    EXPECT_NEAR(rightLegend->rect.center().y(), printedAt->rect.center().y(), 0.01) << "in the page footer";
}

// ---- pool listing --------------------------------------------------------

TEST(PoolListingLayout, HeadingsPrintWholeAndApart)
{
    TestEnv env;
    LeagueBuilder &b = env.builder();
    b.scheduleType(S("NFL"), S("Pro"));
    // The second pool's long name widens the name column, yet every heading must keep size 9 and
    // end before the next one begins.
    const int pool = b.pool(S("Friday Picks"), S("NFL"), {{S("PoolFee"), 10.0}});
    b.pool(S("A Pool Whose Name Runs On And On For Most Of Its Sixty Chars"), S("NFL"));
    env.openTables(pool, 0);
    PoolReport report(env.dm);
    const ReportPages pages = report.generate();
    ASSERT_EQ(pages.count(), 1);
    QList<QRectF> headings;
    for (const char *h : {"Name", "Fee", "Schedule Type", "Use Point Spreads?", "Use Tie Breaker?", "Time Zone"}) {
        const DrawCommand *c = textCommand(pages, 0, S(h));
        ASSERT_TRUE(c) << h;
        EXPECT_EQ(c->font.size, 9) << h << " is squeezed";
        headings << textExtent(*c);
    }
    for (qsizetype i = 1; i < headings.size(); ++i)
        EXPECT_LT(headings[i - 1].right(), headings[i].left()) << "heading " << i << " runs into the one before";

    const QString path = QDir::current().filePath(S("pools.pdf"));
    report.exportPdf(path);
    // In the PDF the two long headings must appear whole, with whitespace between them.
    EXPECT_TRUE(pdfText(path).contains(QRegularExpression(S("Use Point Spreads\\?\\s+Use Tie Breaker\\?"))))
        << pdfText(path).toStdString();
}

// ---- squares board -------------------------------------------------------

TEST(SquaresAwayLabel, TurnedTextLiesWhollyInsideTheLabel)
{
    // Renders the turned label at its size hint.
    RotatedLabel label;
    QFont font = label.font();
    font.setPointSize(14);
    font.setBold(true);
    label.setFont(font);
    label.setText(S("Desert Springs Scorpions"));
    label.resize(label.sizeHint());
    // The image is filled white first, so anything drawn shows as dark pixels.
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    // The loops find the box around every pixel darker than mid grey.
    int left = image.width(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Dark pixels must exist and stop short of the left, right and bottom edges. The drawing's
    // horizontal middle must lie within 3 pixels of the image's middle.
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GT(left, 0) << "cut off on the left";
    EXPECT_LT(right, image.width() - 1) << "cut off on the right";
    EXPECT_LT(bottom, image.height() - 1) << "cut off at the end";
    EXPECT_LE(std::abs((left + right) / 2.0 - image.width() / 2.0), 3) << left << ".." << right << " of " << image.width();
}

} // namespace
