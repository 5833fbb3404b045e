#pragma once

#include "reports/report_pages.h"
#include "support/test_env.h"

#include <QString>
#include <ostream>

class QDialog;
class QTableWidget;

// Lets GoogleTest show texts (and lists of texts) readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gv::test {

// A small fixed league for the statistics, recap and standings windows.
//
// "Pro Football" (NFL): conferences AC and NC of divisions E and W, two teams
// each (T1..T8); "College" (NCAA) with two teams. Pool "Friday Picks" (fee
// $10.00, spreads, tie-breaker closest without going over on the combined
// score). Members Ace, Bo, Cy, Dee and the inactive Zed.
//   Week 1, tie-breaker game 4, all played: T1 beats T2 20-10; T4 (3.5 away)
//   wins 24-17 and covers; T5-T6 13-13; T7 (7 at home) wins 21-17, T8 covers.
//   Ace T1 T4 T5 T8, 40; Bo T1 T3 T6 T7, 35; Cy T2 T4 T5 T8, 38; Dee none.
//   Week 2, game 4 unplayed: T1 14-7, T3 28-3, T6 10-9.
//   Ace T1 T3 T5 T7, 30; Bo T2 T3 T6 T8, 44; Cy T1 T4 T6 T7, 20; Dee T1 T3 T6 T8, 50.
//   Week 3: seventeen unplayed games (the first sixteen between T1..T8, game
//   17 T10 at T9 of conference XC); Ace picked every home team.
struct StandingsLeague {
    explicit StandingsLeague(TestEnv &env, int week = 1);

    TestEnv &env;
    int pool = 0;
    int ace = 0, bo = 0, cy = 0, dee = 0, zed = 0;
};

// Waits for the preview window to finish generating and returns its pages.
ReportPages previewPages(QDialog &preview);

// The texts of a grid: row by row, cells joined by '|'.
QStringList gridTexts(const QTableWidget *grid);

// A file's bytes as text (UTF-8).
QString fileText(const QString &path);
// The text of a PDF file as pdftotext reads it (layout kept).
QString pdfText(const QString &path);
// A golden file of tests/standings/golden.
QString goldenText(const QString &name);

} // namespace gv::test
