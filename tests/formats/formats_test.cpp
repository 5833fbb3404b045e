/*
 * Exercises the import and export formats: the CSV reader and writer with their line-numbered
 * errors, text decoding, the parsers for single field values, schedule reading from CSV and
 * iCalendar, and the typed readers for teams, players, scores and spreads. Each test feeds literal
 * bytes in and compares records, values or error texts, so the exact wording of every error reason
 * is pinned here. errorTexts flattens a LineError list into "line: reason" strings, which is the
 * form most expectations compare against.
 */
#include "formats/csv.h"
#include "formats/field_values.h"
#include "formats/schedule_files.h"
#include "formats/table_files.h"
#include "net/qstring_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// Decodes as UTF-8 so literals with non-ASCII characters compare equal to what the readers decode.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Keeps the errors' order, so a comparison checks both the line numbers and the order in which
// errors were reported; no errors give an empty list.
QStringList errorTexts(const QList<LineError> &errors)
{
    QStringList out;
    for (const LineError &e : errors)
        out << QString::number(e.line) + S(": ") + e.reason;
    return out;
}

TEST(Csv, QuotedFieldsKeepSeparatorsQuotesAndLineBreaksAndCountTheirLines)
{
    const CsvDocument doc = parseCsv(QByteArray("a,b,c\r\n"
                                                "\"x, y\",\"say \"\"hi\"\"\", plain \r\n"
                                                "\r\n"
                                                "\"two\nlines\",2,3\n"
                                                "last,,\n"));
    ASSERT_TRUE(doc.errors.isEmpty());
    ASSERT_EQ(doc.records.size(), 4);
    // Unquoted " plain " loses its surrounding spaces, doubled quotes collapse to one, and a comma
    // inside quotes stays part of the field.
    EXPECT_EQ(doc.records[1].fields, (QStringList{S("x, y"), S("say \"hi\""), S("plain")}));
    EXPECT_EQ(doc.records[1].line, 2);
    EXPECT_EQ(doc.records[2].fields.first(), S("two\nlines"));
    EXPECT_EQ(doc.records[2].line, 4) << "the blank line 3 is passed over";
    EXPECT_EQ(doc.records[3].line, 6) << "a line break inside quotes still counts";
    // Two trailing separators still give three fields, the empty ones as null strings.
    EXPECT_EQ(doc.records[3].fields, (QStringList{S("last"), QString(), QString()}));
}

TEST(Csv, SemicolonFilesAndBrokenQuotes)
{
    // The separator is detected from the data as ';', so the quoted "2,5" stays one field.
    const CsvDocument semi = parseCsv(QByteArray("Week;Date\n1;\"2,5\"\n"));
    EXPECT_EQ(semi.separator, QLatin1Char(';'));
    EXPECT_EQ(semi.records[1].fields, (QStringList{S("1"), S("2,5")}));

    EXPECT_EQ(errorTexts(parseCsv(QByteArray("a\n\"open\n")).errors), QStringList{S("2: a quoted field is not closed")});
    // Text right after a closing quote is an error instead of being joined to the field.
    EXPECT_EQ(errorTexts(parseCsv(QByteArray("a,b\n\"x\"y,1\n")).errors),
              QStringList{S("2: text after a closing quote")});
}

TEST(Csv, TextIsUtf8WithOrWithoutByteOrderMarkElseWindows1252)
{
    // UTF-8 is accepted with or without a byte order mark; bytes that are not valid UTF-8 are read
    // as Windows-1252.
    EXPECT_EQ(decodeImportText(QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9")), S("Café"));
    EXPECT_EQ(decodeImportText(QByteArray("Caf\xC3\xA9")), S("Café"));
    EXPECT_EQ(decodeImportText(QByteArray("Caf\xE9 \x93q\x94 \x80")), S("Café “q” €"));
}

TEST(Csv, WrittenFieldsReadBackTheSame)
{
    // The rows carry a comma, quotes, leading and trailing spaces, a line break, a non-ASCII
    // letter and an empty field.
    const QList<QStringList> rows{{S("Alias"), S("Note")}, {S("O'Neil, Pat"), S("said \"go\"")},
                                  {S(" padded "), S("two\nlines")}, {S("Zoë"), QString()}};
    const QByteArray bytes = csvBytes(rows);
    // The writer ends rows with CRLF, leaves plain fields bare, and quotes fields holding a comma
    // or quote, doubling the inner quotes.
    EXPECT_TRUE(bytes.startsWith("Alias,Note\r\n\"O'Neil, Pat\",\"said \"\"go\"\"\"\r\n"));
    const CsvDocument back = parseCsv(bytes);
    // Because the reader trims unquoted fields, " padded " can only read back unchanged if the
    // writer quotes padded fields too.
    ASSERT_EQ(back.records.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back.records[i].fields, rows[i]) << i;
}

TEST(FieldValues, DatesTimesAndSpreads)
{
    // Year-month-day and month/day/year are accepted; a day-first date and an impossible calendar
    // day both give an empty result.
    EXPECT_EQ(parseImportDate(S("2026-09-13")), QDate(2026, 9, 13));
    EXPECT_EQ(parseImportDate(S("9/13/2026")), QDate(2026, 9, 13));
    EXPECT_FALSE(parseImportDate(S("13/9/2026")));
    EXPECT_FALSE(parseImportDate(S("2026-02-30")));
    // 12 AM is midnight and 12 PM noon; the suffix ignores case and may follow without a space;
    // 24-hour times work, but 13 with PM and 24:00 fail.
    EXPECT_EQ(parseImportTime(S("12:00 AM")), QTime(0, 0));
    EXPECT_EQ(parseImportTime(S("12:30 pm")), QTime(12, 30));
    EXPECT_EQ(parseImportTime(S("8:15PM")), QTime(20, 15));
    EXPECT_EQ(parseImportTime(S("20:15")), QTime(20, 15));
    EXPECT_FALSE(parseImportTime(S("13:00 PM")));
    EXPECT_FALSE(parseImportTime(S("24:00")));
    // A spread is stored as its magnitude, so -3.5 gives 3.5; "PK" means zero and words that are
    // not numbers fail.
    EXPECT_EQ(parseSpread(S("-3.5")), 3.5);
    EXPECT_EQ(parseSpread(S("PK")), 0.0);
    EXPECT_FALSE(parseSpread(S("three")));
    // An unknown region name fails, while a short region name in any case and a Windows-style zone
    // name both map to an IANA zone id.
    EXPECT_FALSE(zoneFromName(S("Mars/Olympus")));
    EXPECT_EQ(zoneFromName(S("pacific"))->id(), QByteArray("America/Los_Angeles"));
    EXPECT_EQ(zoneFromName(S("Central Standard Time"))->id(), QByteArray("America/Chicago"));
}

TEST(ScheduleCsv, TimesOfAnotherZoneAreStoredAsEasternAcrossTheChangeOfDaylightTime)
{
    // The file's times are Pacific; the second argument also names a week property, left empty.
    // Kickoffs hold Eastern wall-clock time tagged as UTC: 10:00 AM Pacific becomes 13:00 on both
    // sides of the daylight-time change, because both zones change together.
    const ScheduleFile f = readScheduleCsv(QByteArray("Week,Date,Time,Away,Home\n"
                                                      "1,2026-10-25,10:00 AM,A,B\n"
                                                      "2,11/1/2026,10:00 AM,C,D\n"
                                                      "2,11/1/2026,22:30,E,F\n"),
                                           {*zoneFromName(S("Pacific")), QString()});
    ASSERT_TRUE(f.errors.isEmpty()) << errorTexts(f.errors).join(S("; ")).toStdString();
    ASSERT_EQ(f.games.size(), 3);
    EXPECT_EQ(f.games[0].kickoff, QDateTime(QDate(2026, 10, 25), QTime(13, 0), QTimeZone::utc()));
    EXPECT_EQ(f.games[1].kickoff, QDateTime(QDate(2026, 11, 1), QTime(13, 0), QTimeZone::utc()));
    // 22:30 Pacific plus three hours is 01:30 the following day.
    EXPECT_EQ(f.games[2].kickoff, QDateTime(QDate(2026, 11, 2), QTime(1, 30), QTimeZone::utc()))
        << "late on the west coast is the next day in the east";
    // Week 2's rows have no game column, so they are numbered 1 and 2 in file order.
    EXPECT_EQ(f.games[1].game, 1) << "games without numbers are numbered in file order per week";
    EXPECT_EQ(f.games[2].game, 2);
}

TEST(ScheduleIcs, ZonedUtcAndFloatingTimesWithWeeksFromTheDates)
{
    // Folded SUMMARY, escaped comma, a zone given by TZID, UTC, floating
    // (Central, the file's zone here) and the end of daylight time on 1 November.
    const QByteArray ics("BEGIN:VCALENDAR\r\n"
                         "VERSION:2.0\r\n"
                         "BEGIN:VEVENT\r\n"
                         "DTSTART;TZID=America/Chicago:20261029T191500\r\n"
                         "SUMMARY:Metro Hawks @ Harbor \r\n"
                         " Gulls\r\n"
                         "END:VEVENT\r\n"
                         "BEGIN:VEVENT\r\n"
                         "SUMMARY:River Bears vs Capital\\, Foxes\r\n"
                         "DTSTART:20261101T180000Z\r\n"
                         "END:VEVENT\r\n"
                         "BEGIN:VEVENT\r\n"
                         "SUMMARY:A at B\r\n"
                         "DTSTART:20261103T120000\r\n"
                         "END:VEVENT\r\n"
                         "BEGIN:VEVENT\r\n"
                         "SUMMARY:Nobody plays\r\n"
                         "DTSTART:20261104T120000Z\r\n"
                         "END:VEVENT\r\n"
                         "BEGIN:VEVENT\r\n"
                         "SUMMARY:C at D\r\n"
                         "DTSTART;TZID=Nowhere/Else:20261104T120000\r\n"
                         "END:VEVENT\r\n"
                         "END:VCALENDAR\r\n");
    const ScheduleFile f = readScheduleIcs(ics, {*zoneFromName(S("Central")), QString()});
    EXPECT_EQ(errorTexts(f.errors),
              (QStringList{S("16: SUMMARY \"Nobody plays\" names no game (\"Away at Home\", \"Away @ Home\" or "
                             "\"Home vs Away\")"),
                           S("20: unknown time zone \"Nowhere/Else\"")}));
    ASSERT_EQ(f.games.size(), 3);
    EXPECT_EQ(f.games[0].line, 3);
    EXPECT_EQ(f.games[0].away, S("Metro Hawks"));
    EXPECT_EQ(f.games[0].home, S("Harbor Gulls"));
    // 19:15 in Chicago is one hour behind Eastern, so it is kept as 20:15.
    EXPECT_EQ(f.games[0].kickoff, QDateTime(QDate(2026, 10, 29), QTime(20, 15), QTimeZone::utc()));
    EXPECT_EQ(f.games[0].week, 1);
    EXPECT_EQ(f.games[1].home, S("River Bears"));
    // "vs" puts the home team first, the reverse of "at" and "@", and the escaped comma is
    // unescaped.
    EXPECT_EQ(f.games[1].away, S("Capital, Foxes"));
    EXPECT_EQ(f.games[1].kickoff, QDateTime(QDate(2026, 11, 1), QTime(13, 0), QTimeZone::utc()))
        << "18:00 UTC is 1 PM Eastern once daylight time has ended";
    EXPECT_EQ(f.games[1].week, 1) << "Sunday belongs to the week that began on Tuesday";
    // The floating 12:00 is read in the Central zone passed in, which gives 13:00 Eastern.
    EXPECT_EQ(f.games[2].kickoff, QDateTime(QDate(2026, 11, 3), QTime(13, 0), QTimeZone::utc()));
    // Without a week property, weeks run Tuesday to Monday, numbered from the week of the earliest
    // game.
    EXPECT_EQ(f.games[2].week, 2) << "Tuesday opens the next week";
}

TEST(ScheduleIcs, WeeksFromAMappedProperty)
{
    const QByteArray ics("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A at B\nDTSTART:20260913T170000Z\n"
                         "X-ROUND:Round 7\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:C at D\nDTSTART:20260913T170000Z\n"
                         "END:VEVENT\nEND:VCALENDAR\n");
    const ScheduleFile f = readScheduleIcs(ics, {QTimeZone(), S("x-round")});
    ASSERT_EQ(f.games.size(), 1);
    EXPECT_EQ(f.games[0].week, 7);
    EXPECT_EQ(errorTexts(f.errors), QStringList{S("7: no week number in x-round \"\"")});
    EXPECT_EQ(errorTexts(readScheduleIcs(QByteArray("SUMMARY:A at B\n")).errors),
              QStringList{S("1: not an iCalendar file (no BEGIN:VCALENDAR)")});
}

TEST(TableFiles, RowsAndTheirBadLines)
{
    const auto teams = readTeamsCsv(QByteArray("city,TEAMID,Mascot\nHarbor,HAR,Gulls\nX,HAR,Y\n,,\nA,TOOLONG,B\n"));
    ASSERT_EQ(teams.rows.size(), 1);
    EXPECT_EQ(teams.rows[0].city, S("Harbor"));
    EXPECT_EQ(errorTexts(teams.errors),
              (QStringList{S("3: team HAR appears twice"), S("5: TeamID \"TOOLONG\" is longer than 4 characters")}));

    // Aliases are compared regardless of case, so "pat" duplicates "Pat".
    const auto players = readPlayersCsv(QByteArray("Alias,Email\nPat,p@example.org\npat,x@example.org\n"));
    EXPECT_EQ(players.rows.size(), 1);
    EXPECT_EQ(errorTexts(players.errors), QStringList{S("3: alias \"pat\" appears twice in the file")});

    // A score that is not a whole number rejects the row, and the message quotes both scores.
    const auto scores = readScoresCsv(QByteArray("Week,Away,Home,AwayScore,HomeScore\n1,A,B,21,17\n1,A,B,x,3\n"));
    EXPECT_EQ(scores.rows.size(), 1);
    EXPECT_EQ(scores.rows[0].ref.away, S("A"));
    EXPECT_EQ(errorTexts(scores.errors), QStringList{S("3: bad score \"x\" - \"3\" (whole numbers from 0)")});

    EXPECT_EQ(errorTexts(readSpreadsCsv(QByteArray("Week,Favorite,Spread\n1,A,3\n")).errors),
              QStringList{S("1: missing columns Game, or Away and Home")});
}

} // namespace
