#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace gv {

class DataModule;
struct ProgramState;

// Item data role holding whether a listed player has picked the current week.
constexpr int kPlayerPickedRole = 0x0100 + 1; // Qt::UserRole + 1

// The fillers change the lists with their signals blocked: windows react to the
// user's choice (QComboBox::activated), not to the filling.
// The fillers walk a shared cursor with its notifier disabled, put the cursor
// back, select the current entry, and enable the notifier again, so the change
// reactions run exactly once per call.
void FillScheduleTypeList(DataModule &dm, QComboBox *list);
// Lists the leagues again as they are now (after the leagues window, say),
// with the league that was current selected when it is still there.
void RefillScheduleTypeList(DataModule &dm, QComboBox *list);
// The league at `index` of a league list becomes the current one; a negative
// index (nothing chosen) changes nothing.
void ChooseScheduleType(DataModule &dm, const QComboBox *list, int index);
void FillPoolList(DataModule &dm, QComboBox *list);
void FillWeekList(DataModule &dm, QComboBox *list, const QString &scheduleType);
// Lists the active members of the current pool with their mark, by alias as
// every player list that is not a ranking. Leaves tblPlayers filtered, in
// Player_ID order, on the player that was current.
// Any other control than a drop-down list gets nothing listed.
void FillPlayerList(DataModule &dm, const ProgramState &globals, QWidget *control);

void SelectCurrentWeek(const DataModule &dm, QComboBox *list);
void SelectCurrentPool(const DataModule &dm, QComboBox *list);
void SelectCurrentPlayer(const DataModule &dm, QComboBox *list);
void SelectPoolScheduleType(DataModule &dm, QComboBox *list);

} // namespace gv
