/*
 * Exercises the weekly pick-sheet window on the fixture league. It checks options, visible rows
 * and open dates, the printed report seen through the preview, and the text and HTML exports. It
 * also covers the fee's currency format, the tie-breaker line, the e-mail attachment and one
 * direct PickSheetReport run. Each dialog is answered by a handler registered with env.runner
 * before the button that opens it is clicked, and saved files go to the current directory.
 */
#include "entry/pick_sheet_form.h"
#include "entry/pick_sheet_report.h"
#include "entry_fixture.h"
#include "reports/report_export.h"
#include "scoring/shown_numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

// The site is passed to each window and is expected word for word in the e-mail body.
const QString kSite = QStringLiteral("https://pool.example.test/football");

class PickSheetTest : public EntryTest {
protected:
    QCheckBox *box(PickSheetWindow &form, const char *name) { return child<QCheckBox>(&form, S(name)); }
    // Team codes from..to inclusive; teams(29, 36) are the eight teams that no week 1 game uses.
    QStringList teams(int from, int to)
    {
        QStringList out;
        for (int n = from; n <= to; ++n)
            out << team(n);
        return out;
    }
    // The printed sheet for the form as it is.
    ReportPages printed(PickSheetWindow &form)
    {
        ReportPages pages;
        // The handler is registered before the Print click that opens the preview; it copies the
        // generated pages, then accepts.
        env.runner.expect([&](QDialog &d) {
            pages = previewPages(d);
            d.accept();
        });
        child<QPushButton>(&form, S("btnPrint"))->click();
        return pages;
    }
    static QString allTexts(const ReportPages &pages)
    {
        QStringList out;
        for (int i = 0; i < pages.count(); ++i)
            out << pages.pageTexts(i);
        return out.join(QLatin1Char('\n'));
    }
};

TEST_F(PickSheetTest, OpeningShowsTheWeekWithOptionsAndOpenDates)
{
    open(1);
    PickSheetWindow form(env.ctx, nullptr, kSite);
    EXPECT_EQ(child<QDateEdit>(&form, S("edtPicksDue"))->date(), QDate::currentDate().addDays(3));
    form.show();
    EXPECT_EQ(form.windowTitle(), S("Gridvale - [Friday Picks (NFL), Week 1] - Print Weekly Pick Sheet"));
    EXPECT_TRUE(box(form, "cbShowSpread")->isChecked()) << "the pool uses spreads";
    EXPECT_TRUE(box(form, "cbShowRecord")->isChecked());
    EXPECT_TRUE(box(form, "cbPrintAutoPicks")->isChecked());
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(form.rowLabel(n)->isHidden(), n > 14) << n;
    // Row 14 holds the tie-breaker game, marked with '*', 140 minutes after the base kick-off.
    EXPECT_EQ(form.rowLabel(14)->text(), S("Sun, Sep 8 - 3:20 PM *"));
    EXPECT_FALSE(child<QLabel>(&form, S("lblTieBreaker"))->isHidden());
    EXPECT_EQ(form.awayLabel(1)->text(), S("Town01 Team01 ( 0-0 )"));
    EXPECT_EQ(form.homeLabel(1)->text(), S("Town02 Team02 ( 0-0 ) by 3.5"));
    EXPECT_EQ(form.openDates(), teams(29, 36));

    // An option click relabels the rows.
    box(form, "cbShowRecord")->click();
    // With record and spread both off, the home label loses '( 0-0 )' and 'by 3.5' but keeps its
    // trailing space.
    box(form, "cbShowSpread")->click();
    EXPECT_EQ(form.homeLabel(1)->text(), S("Town02 Team02 "));
}

TEST_F(PickSheetTest, SeventeenGameWeekShowsSixteenRowsButPrintsEveryGame)
{
    open(2);
    PickSheetWindow form(env.ctx, nullptr, kSite);
    form.show();
    EXPECT_FALSE(form.rowLabel(16)->isHidden());
    // Only 16 rows show, yet game 17's teams T33 and T34 are listed as open along with the
    // unscheduled T35 and T36.
    EXPECT_EQ(form.openDates(), teams(33, 36)) << "the teams of game 17 count as open";
    const ReportPages pages = printed(form);
    ASSERT_GE(pages.count(), 1);
    EXPECT_EQ(pages.title, S("Gridvale - Pick Sheet"));
    const QString texts = allTexts(pages);
    EXPECT_TRUE(texts.contains(S("Town33 Team33 ( 0-0 )"))) << "game 17 is printed";
    EXPECT_TRUE(texts.contains(S("Open Dates: T33, T34, T35, T36")));
    // There is one tickbox per team for each of the 17 games, plus five for the Computer Picks
    // choices.
    EXPECT_EQ(pages.dump().count(S("  tickbox ")), 17 * 2 + 5);
}

TEST_F(PickSheetTest, TextExportHoldsOneBlockPerVisibleGame)
{
    open(1);
    PickSheetWindow form(env.ctx, nullptr, kSite);
    form.show();
    auto *due = child<QDateEdit>(&form, S("edtPicksDue"));
    due->setDate(QDate(2024, 9, 8));
    const QString path = QDir::current().absoluteFilePath(S("sheet.txt"));
    env.messages.expectPath(path, S("Text file (*.txt)"));
    child<QPushButton>(&form, S("btnSave"))->click();
    EXPECT_EQ(env.messages.lastStartPath, S("Week 1 Pick Sheet"));
    EXPECT_EQ(env.messages.lastCaption, S("Save pick sheet"));
    const QStringList lines = fileLines(path);
    // 5 heading lines, 3 lines per game (time, matchup, blank) for 14 games, then blank,
    // tie-breaker, blank and fee: 5 + 42 + 4 = 51.
    ASSERT_EQ(lines.size(), 5 + 14 * 3 + 3 + 1);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{S("Friday Picks (NFL)"), S("Week 1"), QString(),
                                             S("Picks Due:") + due->text(), QString()}));
    EXPECT_TRUE(due->text().contains(S("9/8/")));
    // The time is padded to 25 characters and each team text to 32, joined by '    at '.
    EXPECT_EQ(lines.at(5), padRight(S("Sun, Sep 8 - 1:10 PM "), 25));
    EXPECT_EQ(lines.at(6), padRight(S("Town01 Team01 ( 0-0 )"), 32) + S("    at ") +
                               padRight(S("Town02 Team02 ( 0-0 ) by 3.5"), 32));
    EXPECT_EQ(lines.at(7), QString());
    int blocks = 0;
    for (const QString &l : lines)
        blocks += l.startsWith(S("Sun, Sep 8 - ")) ? 1 : 0;
    EXPECT_EQ(blocks, 14);
    // mid(47) starts right after the 5 heading lines and 42 game lines, at the 4 footer lines.
    EXPECT_EQ(lines.mid(47), (QStringList{QString(), S("*=Tie Breaker Points _______"), QString(),
                                           S("Pool Fee - $10.00")}));

    const QString html = QDir::current().absoluteFilePath(S("sheet.htm"));
    env.messages.expectPath(html, S("HTML file (*.htm)"));
    child<QPushButton>(&form, S("btnSave"))->click();
    const QStringList htmlLines = fileLines(html);
    EXPECT_EQ(htmlLines.first(), S("<html><head><title>Pick Sheet</title></head>"));
    // After its first three lines, the HTML export holds the text export's lines unchanged.
    EXPECT_EQ(htmlLines.mid(3, lines.size()), lines);
}

// The printed fee in the user's currency format, as the screens and the
// exports' totals show money; the text export keeps its own line unchanged.
TEST_F(PickSheetTest, ThePrintedFeeIsInTheUsersCurrencyFormat)
{
    open(1);
    const QLocale previous;
    // The scope guard restores the previous default locale when the test leaves, whatever the
    // checks found.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    PickSheetWindow form(env.ctx, nullptr, kSite);
    form.show();
    const QString texts = allTexts(printed(form));
    EXPECT_TRUE(texts.contains(currencyText(100000))) << texts.toStdString();
    // The '10,00' prefix ties the argument 100000 to the pool's fee of 10 in the German format.
    EXPECT_TRUE(currencyText(100000).startsWith(S("10,00")));
}

TEST_F(PickSheetTest, PrintedSheetFollowsTheOptions)
{
    open(1);
    PickSheetWindow form(env.ctx, nullptr, kSite);
    form.show();
    child<QDateEdit>(&form, S("edtPicksDue"))->setDate(QDate(2024, 9, 8));
    child<QPlainTextEdit>(&form, S("memoComments"))->setPlainText(S("Bring cash\nPay by Friday"));

    ReportPages pages = printed(form);
    QString dump = pages.dump();
    QString texts = allTexts(pages);
    // The '¹' marks the tie-breaker game's time and its legend, and the five Computer Picks
    // choices follow their heading.
    for (const QString &t : {S("Friday Picks (NFL)"), S("Name:"), S("Picks Due Sunday, September 8"),
                             S("Game Date/Time"), S("¹Sun, Sep 8 - 3:20 PM "), S("Open Dates: T29, T30, T31, T32, T33, T34, T35, T36"),
                             S("* Favored teams shown in"), S("¹ Tie Breaker Points"), S("Pool Fee"), S("$10.00"),
                             S("Bring cash"), S("Pay by Friday"), S("Computer Picks"), S("All Home Teams"),
                             S("All Away Teams"), S("All Favorites"), S("All Underdogs"), S("Random")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_TRUE(dump.contains(S("\"Town02 Team02 ( 0-0 ) by 3.5\" bold")));
    // The favourite is drawn bold; the underdog's entry ends right after its text, so it carries
    // no style.
    EXPECT_TRUE(dump.contains(S("\"Town01 Team01 ( 0-0 )\"\n"))) << "the underdog in regular type";
    EXPECT_TRUE(dump.contains(S("\"BOLD\" bold")));

    box(form, "cbShowSpread")->click();
    box(form, "cbPrintAutoPicks")->click();
    pages = printed(form);
    dump = pages.dump();
    texts = allTexts(pages);
    // With spreads and computer picks off, no team text before a dot is bold, the legend and BOLD
    // sample go, and only the 28 team tickboxes remain.
    EXPECT_FALSE(dump.contains(S("\" bold\n  dot"))) << dump.toStdString();
    EXPECT_FALSE(texts.contains(S("* Favored teams shown in")));
    EXPECT_FALSE(texts.contains(S("BOLD")));
    EXPECT_FALSE(texts.contains(S("Computer Picks")));
    EXPECT_EQ(dump.count(S("  tickbox ")), 14 * 2);
    EXPECT_FALSE(dump.contains(S("( 0-0 ) by 3.5\" bold")));
}

TEST_F(PickSheetTest, TieBreakerLineOnlyWhenThePoolUsesItAndItsGameIsPrinted)
{
    LeagueBuilder &b = env.builder();
    // Week 4 names game 9 as its tie-breaker but holds only game 1, so that game is never printed.
    b.week(S("NFL"), 4, S("Week 4"), false, 9);
    b.game(S("NFL"), 4, 1, team(1), team(2), QDateTime(QDate(2024, 9, 29), QTime(13, 0), Qt::UTC));
    const int noTieBreaker = b.pool(S("No Tie"), S("NFL"), {{S("UseTieBreaker"), false}});
    struct Case {
        int pool;
        int week;
        bool line;
    };
    for (const Case &c : {Case{pool, 1, true}, Case{pool, 4, false}, Case{noTieBreaker, 1, false}}) {
        // Each case disconnects before reopening the tables on its own pool and week.
        env.dm.disconnect();
        env.openTables(c.pool, c.week);
        PickSheetWindow form(env.ctx, nullptr, kSite);
        form.show();
        const QString texts = allTexts(printed(form));
        EXPECT_EQ(texts.contains(S("¹ Tie Breaker Points")), c.line) << c.pool << " week " << c.week;
    }
}

TEST_F(PickSheetTest, EmailAttachesThePdfWithTheFourBodyLines)
{
    open(1);
    PickSheetWindow form(env.ctx, nullptr, kSite);
    form.show();
    QString subject, body, attachment;
    env.runner.expect([&](QDialog &d) {
        subject = child<QLineEdit>(&d, S("edtSubject"))->text();
        body = child<QPlainTextEdit>(&d, S("memoBody"))->toPlainText();
        // The dialog is rejected, yet the PDF below must still be on disk.
        d.reject();
    });
    child<QPushButton>(&form, S("btnEmail"))->click();
    EXPECT_EQ(subject, S("Friday Picks - Week 1 Pick Sheet"));
    EXPECT_EQ(body.split(QLatin1Char('\n')),
              (QStringList{S("See attached pick sheet"),
                           S("To make picks online - please go to ") + kSite + S(" and click the Pool Members link."),
                           S("You will need to use the Pool Admin ID, your alias and your password - log on as a Pool "
                             "Member."),
                           S("If you are unaware of the required information please contact the pool administrator.")}));
    QFile pdf(QDir::current().absoluteFilePath(S("Week 1 Pick Sheet.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // '%PDF-' is the header every PDF file starts with.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST(PickSheetReport, EmptyOpenDatesLeaveTheLabelAlone)
{
    PickSheetData data;
    data.poolLine = QStringLiteral("P (NFL)");
    data.weekName = QStringLiteral("Week 1");
    data.games = {{QStringLiteral("t"), QStringLiteral("A"), QStringLiteral("H"), false, false}};
    // Generates straight from the data with no window. An empty openDates still prints the bare
    // label, and with the other fields at their defaults the Computer Picks block is left out.
    const ReportPages pages = PickSheetReport(data).generate();
    EXPECT_TRUE(pages.pageTexts(0).contains(QStringLiteral("Open Dates: ")));
    EXPECT_FALSE(pages.pageTexts(0).contains(QStringLiteral("Computer Picks")));
}

} // namespace
