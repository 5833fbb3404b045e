/*
 * Checks that each standings window's Export writes a CSV file whose records match, field by
 * field, the table rows of its fixed-width text export. Each test builds the league with
 * StandingsLeague and shows the window. exportBoth then presses the save button twice, answering
 * the save dialog first with the text path and then with the CSV path. readCsv parses the CSV,
 * tableLines keeps only the table lines of the text export, and cells cuts each text line at the
 * widths the test supplies, so the two outputs can be compared row by row.
 */
#include "standings_fixture.h"

#include "standings/recap_form.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The records of a CSV file as RFC 4180 reads them (quoted fields may hold
// commas, doubled quotes and line breaks); the byte-order mark is dropped.
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    // A failed open is reported but does not stop the helper: readAll then gives no bytes, the
    // list comes back empty, and the caller's size assertion fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
    // The first three bytes are cut off whether or not they were a byte-order mark; the check
    // above is what reports a missing mark.
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote, so the field "a""b"
            // reads as a"b; the pre-increment skips the second quote.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            // A quote outside quotes only switches quoting on and adds nothing to the field.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text after the last CR LF would be left in fields or field and never returned as a record;
    // this check reports it.
    EXPECT_TRUE(fields.isEmpty() && field.isEmpty()) << "every record ends in CR LF";
    return records;
}

// The export's lines without the titles, blank lines, rules and footnote:
// the lines of its table.
QStringList tableLines(const QString &text, int skipTitleLines)
{
    // skipTitleLines counts lines from the top of the file, blank ones included; the callers pass
    // 5, 3 and 1.
    QStringList lines = text.split(S("\r\n"));
    lines = lines.mid(skipTitleLines);
    QStringList out;
    // A rule is a line of dashes and blanks with at least one dash, such as "---  ---".
    static const QRegularExpression rule(S("^[- ]*-[- ]*$"));
    for (const QString &l : lines) {
        if (l.trimmed().isEmpty() || rule.match(l).hasMatch() || l.endsWith(S("=Tie Breaker")))
            continue;
        out << l;
    }
    return out;
}

// A line of the text export cut into its `count` columns of fixed widths,
// each without its blanks.
QStringList cells(const QString &line, const std::function<int(int)> &width, int count)
{
    // Column c starts where columns 0 to c-1 end. With widths 25 then 10, column 0 is characters 0
    // to 24 and column 1 is 25 to 34. A line shorter than the total gives empty cells.
    QStringList out;
    int at = 0;
    for (int c = 0; c < count; ++c) {
        out << line.mid(at, width(c)).trimmed();
        at += width(c);
    }
    return out;
}

// The pick marks of the recap's CSV, taken off to compare with the text.
QStringList withoutMarks(QStringList fields)
{
    // Strips a trailing " (right)", " (wrong)" or " (tie)", so "T5 (tie)" becomes "T5". The list
    // is taken by value, so the caller's row is untouched.
    static const QRegularExpression mark(S(" \\((right|wrong|tie)\\)$"));
    for (QString &f : fields)
        f.remove(mark);
    return fields;
}

// Both export paths lie in the current directory and are shared by every export in a test, so each
// export of a kind overwrites the last one.
struct CsvExport : ::testing::Test {
    // Exports twice through the window's Export: as text and as CSV.
    void exportBoth(QWidget &form, const char *button)
    {
        // Both clicks open the same save dialog. The queued answer supplies the path and the
        // chosen filter, and the filter decides the format written.
        env.messages.expectPath(textPath, S("Text file (*.txt)"));
        form.findChild<QPushButton *>(S(button))->click();
        // The dialog's filter list separates types with ";;"; only its last entry is checked here.
        EXPECT_TRUE(env.messages.lastFilters.endsWith(S(";;CSV file (*.csv)"))) << "CSV offered as the fourth type";
        env.messages.expectPath(csvPath, S("CSV file (*.csv)"));
        form.findChild<QPushButton *>(S(button))->click();
        // Fails if a queued answer was never consumed, for example when a click opened no dialog.
        EXPECT_TRUE(env.messages.allUsed());
    }

    TestEnv env;
    const QString textPath = QDir::current().filePath(S("export.txt"));
    const QString csvPath = QDir::current().filePath(S("export.csv"));
};

TEST_F(CsvExport, RecapHasTheTextRowsWithEveryPlayedPickMarkedInWords)
{
    StandingsLeague league(env, 1);
    RecapWindow form(env.ctx);
    form.show();
    QApplication::processEvents();
    exportBoth(form, "btnSave");

    const QList<QStringList> csv = readCsv(csvPath);
    const QStringList text = tableLines(fileText(textPath), 5);
    ASSERT_EQ(csv.size(), text.size());
    for (int r = 0; r < csv.size(); ++r) {
        SCOPED_TRACE(r);
        // Recap text columns are 25 wide for the player and 15 for column 6; all other columns are
        // 10 wide.
        EXPECT_EQ(withoutMarks(csv[r]),
                  cells(text[r], [](int c) { return c == 0 ? 25 : c == 6 ? 15 : 10; }, int(csv[r].size())));
    }
    // Ace picked T1 (beat T2), T4 (covered), T5 (13-13) and T8 (covered): the
    // colours of the screen in words.
    QStringList ace;
    // Fields 7 to 10 hold the four games' picks. value(0) gives an empty string for an empty
    // record, so such records never match a name.
    for (const QStringList &row : csv)
        if (row.value(0) == S("Ace"))
            ace = row.mid(7, 4);
    EXPECT_EQ(ace, (QStringList{S("T1 (right)"), S("T4 (right)"), S("T5 (tie)"), S("T8 (right)")}));
    QStringList bo;
    for (const QStringList &row : csv)
        if (row.value(0) == S("Bo"))
            bo = row.mid(7, 4);
    EXPECT_EQ(bo, (QStringList{S("T1 (right)"), S("T3 (wrong)"), S("T6 (tie)"), S("T7 (wrong)")}));
}

TEST_F(CsvExport, StatisticsWeekAndOverallHaveTheTextRows)
{
    StandingsLeague league(env, 1);
    for (bool overall : {false, true}) {
        SCOPED_TRACE(overall ? "overall" : "week");
        // The option is set before each window is built, so each pass makes a new window that
        // reads it.
        env.globals.ShowOverallStats = overall;
        StatisticsWindow form(env.ctx);
        form.show();
        QApplication::processEvents();
        exportBoth(form, "btnSave");
        const QList<QStringList> csv = readCsv(csvPath);
        const QStringList text = tableLines(fileText(textPath), 3);
        ASSERT_EQ(csv.size(), text.size());
        // Four records means the heading row plus the three players with week 1 picks.
        ASSERT_GE(csv.size(), 4) << "the headings and the ranked players";
        EXPECT_EQ(csv[0].value(0), S("Player"));
        // Statistics text has a 20-wide player column followed by columns 12 wide.
        for (int r = 0; r < csv.size(); ++r)
            EXPECT_EQ(csv[r], cells(text[r], [](int c) { return c == 0 ? 20 : 12; }, int(csv[r].size())));
    }
}

TEST_F(CsvExport, StandingsHaveTheTextRowsAndTheirOwnTextExport)
{
    StandingsLeague league(env, 2);
    StandingsWindow form(env.ctx);
    form.show();
    QApplication::processEvents();
    exportBoth(form, "btnSave");
    EXPECT_EQ(env.messages.lastStartPath, S("Pro Football Standings"));

    const QString text = fileText(textPath);
    EXPECT_TRUE(text.startsWith(S("Pro Football Standings\r\n\r\n"))) << text.toStdString();
    const QList<QStringList> csv = readCsv(csvPath);
    EXPECT_EQ(csv.value(0), (QStringList{S("Team"), S("Wins"), S("Losses"), S("Ties"), S("Pct."), S("PF"), S("PA")}));
    QList<QStringList> teamRows;
    int separators = 0;
    for (const QStringList &row : csv) {
        // A record whose fields are all empty is a division separator; any other record is a team.
        if (row.join(QString()).isEmpty())
            ++separators;
        else
            teamRows << row;
    }
    EXPECT_EQ(separators, 4) << "five divisions: two conferences of two, and conference XC";
    QList<QStringList> textRows;
    // After its one title line, blank lines and rules, the text holds only team lines, cut as a
    // 30-wide name and six 8-wide columns.
    for (const QString &line : tableLines(text, 1))
        textRows << cells(line, [](int c) { return c == 0 ? 30 : 8; }, 7);
    EXPECT_EQ(teamRows, textRows);
    // 1 + 10 + 4 = 15 records: the ten fixture teams, with a separator between each pair of the
    // five divisions.
    EXPECT_EQ(csv.size(), 1 + 10 + 4) << "the heading, the teams and the separators";
}

} // namespace
