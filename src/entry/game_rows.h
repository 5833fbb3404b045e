#pragma once

#include "entry/entry_common.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QButtonGroup;
class QComboBox;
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

// Fills the week list with the weeks of the pool's schedule type, the current
// week chosen. The week and team ranges are lifted first: the list and the
// team names read whole tables.
void openWeekList(DataModule &dm, QComboBox *weeks);

// The label of game row n (lblGameN): the game time, or what the row says about the game.
QLabel *makeGameLabel(QWidget *parent, int row);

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
    // Checks one side; the window's click handler is not run.
    void check(bool homeSide) const;
    // Neither side chosen, both teams in black.
    void clear() const;
    // The chosen team in blue, the other in black.
    void colour() const;
};

} // namespace gv
