#pragma once

#include "entry/entry_common.h"

#include <QPushButton>
#include <QString>
#include <functional>
#include <initializer_list>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QWidget;

namespace gv {

class DataModule;

// The parts every weekly window (picks, scores, spreads, pick sheet) is built
// from: the week list, the lock notice and the sixteen game rows.

// "Wee&k:" and the week list (cbWeek) it names.
struct WeekList {
    QLabel *label = nullptr;
    QComboBox *combo = nullptr;
};
WeekList makeWeekList(QWidget *parent);

// "Week is Locked" in bold red (lblWeekLocked), hidden until a locked week shows.
QLabel *makeWeekLockedLabel(QWidget *parent);

// The week list and the lock notice on one line, the notice on the right
// (the scores and spreads windows' top line).
struct WeekBar {
    QComboBox *combo = nullptr;
    QLabel *locked = nullptr;
    QHBoxLayout *layout = nullptr;
};
WeekBar makeWeekBar(QWidget *parent);

// Fills the week list with the weeks of the pool's schedule type, the current
// week chosen. The week and team ranges are lifted first: the list and the
// team names read whole tables.
void openWeekList(DataModule &dm, QComboBox *weeks);

// The label of game row n (lblGameN): the game time, or what the row says about the game.
QLabel *makeGameLabel(QWidget *parent, int row);

// "* Tie Breaker" (lblTieBreaker) under the rows: hidden until a row shows the
// week's tie-breaker game.
QLabel *makeTieBreakerLegend(QWidget *parent);

// The two team names of game row n (lblAwayN, lblHomeN), shown as plain text.
struct TeamLabels {
    QLabel *away = nullptr;
    QLabel *home = nullptr;

    static TeamLabels make(QWidget *parent, int row);
};

// Web, Reset, Print and Close of the windows whose week can be downloaded
// (btnDownloadFromWeb, btnReset, btnPrint, btnOk), in that order.
struct DownloadButtons {
    QPushButton *web = nullptr;
    QPushButton *reset = nullptr;
    QPushButton *print = nullptr;
    QPushButton *close = nullptr;

    static DownloadButtons make(QWidget *parent, const QString &resetHint, const QString &printHint);
    QList<QPushButton *> all() const { return {web, reset, print, close}; }

    // Each button runs its handler of `window` (btnDownloadFromWebClick, ...).
    template<class Window> void connectTo(Window *window) const
    {
        QObject::connect(web, &QPushButton::clicked, window, &Window::btnDownloadFromWebClick);
        QObject::connect(reset, &QPushButton::clicked, window, &Window::btnResetClick);
        QObject::connect(print, &QPushButton::clicked, window, &Window::btnPrintClick);
        QObject::connect(close, &QPushButton::clicked, window, &Window::btnOkClick);
    }
};

// The bottom line of a weekly window: `lead` (may be null) on the left, the
// buttons on the right.
QHBoxLayout *weekButtonRow(QWidget *lead, const QList<QPushButton *> &buttons);

// The sixteen game rows in one grid: grid row n holds, left to right, the
// widgets `makeRow(n)` makes for game row n (its game label first); the
// `stretchColumns` take the spare width.
QGridLayout *gameRowGrid(const std::function<QList<QWidget *>(int row)> &makeRow,
                         std::initializer_list<int> stretchColumns);

// Shows or enables the widgets of one row together.
void showRow(std::initializer_list<QWidget *> widgets, bool shown);
void enableRow(std::initializer_list<QWidget *> widgets, bool enabled);

// The current week as the rows read it.
struct WeekGames {
    int week = 0;           // 0: the current week is not one of the pool's (its type has no weeks)
    int tieBreakerGame = 0; // 0 when there is none
    bool locked = false;
};

// The current week (tblWeeks). A week of another schedule type shows no games.
WeekGames currentWeekGames(const DataModule &dm);

// Walks the rows of `week`: row n shows game n. For every row `row(n, exists)`
// is called, with tblSchedule on game n when it exists.
void forEachGameRow(DataModule &dm, const WeekGames &week, const std::function<void(int row, bool exists)> &row);

// The time of game n of `week` (tblSchedule on the game) as its row shows it;
// the tie-breaker game gets `mark` and shows `legend`.
QString gameRowTime(DataModule &dm, const WeekGames &week, int row, const QString &mark, QLabel *legend);

// The full name of a team of the pool's schedule type; its id when it is not in the teams table.
QString teamFullName(DataModule &dm, const QString &teamId);

// The away and home buttons of a game row (rbAwayN, rbHomeN): at most one is
// chosen, and the chosen team is shown in blue.
struct SideChoice {
    QRadioButton *away = nullptr;
    QRadioButton *home = nullptr;
    QButtonGroup *group = nullptr;

    static SideChoice make(QWidget *parent, int row);
    bool chosen() const;
    // `handler` runs when the user clicks either side.
    void whenClicked(QObject *receiver, const std::function<void()> &handler) const;
    // Checks one side; the window's click handler is not run.
    void check(bool homeSide) const;
    // Neither side chosen, both teams in black.
    void clear() const;
    // The chosen team in blue, the other in black.
    void colour() const;
};

} // namespace gv
