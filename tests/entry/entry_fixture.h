#pragma once

#include "reports/report_pages.h"
#include "support/test_env.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

namespace gv {
class EntryEdit;
}

namespace gv::test {

class LoopbackService;

// The box a failed score or spread download shows.
inline const QString kDownloadFailed =
    QStringLiteral("Unable to complete task.  Check your network connection and try again");

// A row of a GetScores answer in the service's column order.
QVariantList getScoresRow(const QVariant &game, const QString &away, const QString &home, int scoreHome,
                          int scoreAway, const QString &favored = QString(), const QVariant &spread = 0.0);

// Types `text` into `box` over what it holds, then leaves the box.
void typeInto(EntryEdit *box, const QString &text);

// A download the service answers with a failure or with nothing to use.
struct DownloadCase {
    const char *what;
    std::function<void(LoopbackService &)> answer;
    bool message; // the failure box is shown
};

// A small NFL league for the weekly windows:
//  - teams T01..T36 ("Town01 Team01", ...);
//  - "Week 1": 14 games (game g: T(2g-1) at T(2g)), tie-breaker game 14; game 1
//    played 24-17 with the home team favoured by 3.5 (T01 wins), game 2 played
//    17-10 with the away team favoured by 7 (a push), game 3 without favourite,
//    game 4 played 3-20 without favourite (T08 wins), the rest unplayed;
//  - "Week 2": 17 games (T01..T34), tie-breaker game 16, no scores;
//  - "Week 3": locked, two games;
//  - pool "Friday Picks" (fee $10, spreads and tie-breaker on) with players Ace
//    (Alice Archer), Blitz (Bob Blake) and Coach (Cara Cole).
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Opens the tables on the pool and week as start-up does.
    void open(int week = 1);
    // The stored values of one game and one pick ("" when there is no such pick).
    QString pickTeam(int player, int week, int game);
    int pickCount(int player, int week);
    QVariant gameField(int week, int game, const char *field);
    // Points the program at `service`, has it answer as `download` says and
    // expects the failure box when the case shows one.
    void serve(LoopbackService &service, const DownloadCase &download);

    static QString S(const char *s) { return QString::fromUtf8(s); }
    static QString team(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }
    static QString teamName(int n)
    {
        return QStringLiteral("Town%1 Team%1").arg(n, 2, 10, QLatin1Char('0'));
    }

    TestEnv env;
    int pool = 0;
    int ace = 0, blitz = 0, coach = 0;
};

// A child of `window` by object name; fails the test when it is missing.
template<class T> T *child(QWidget *window, const QString &name)
{
    T *w = window->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}

// The pages the preview window generated for the report it was opened with.
ReportPages previewPages(QDialog &preview);

// "away", "home" or "" (no dot): where the dot of the detail line holding
// `rowText` stands on page `page` (0-based).
QString dotSide(const ReportPages &pages, int page, const QString &rowText);

// The lines of a text file (CR LF endings stripped); a UTF-8 byte-order mark is dropped.
QStringList fileLines(const QString &path);

} // namespace gv::test
