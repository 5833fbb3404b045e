/*
 * Fills the program's drop-down lists of schedule types, pools, weeks and players from the data
 * module's shared cursors and selects the entry matching each current record. walkInto does the
 * shared walk: it blocks the list's signals, disables the data source, adds one field per row and
 * returns to the bookmarked row. Each filler then selects the current entry and enables the source
 * again. FillPlayerList walks the player table itself, giving each active player a picked or
 * unpicked icon and a flag under kPlayerPickedRole.
 */
#include "ui/list_fillers.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/schema.h"
#include "engine/errors.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <functional>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Adds `field` of every row of `cursor` (from its first row) to the list, with
// the notifier disabled and the position kept.
static void walkInto(Cursor &cursor, DataSource &source, QComboBox *list, const QString &field,
                     const std::function<bool()> &accept = {})
{
    // The blocker releases the list when it goes out of scope, after the cursor is back on its
    // row.
    const QSignalBlocker quiet(list);
    list->clear();
    // Left disabled on return; the caller enables it only after selecting the entry.
    source.setEnabled(false);
    const qint64 mark = cursor.bookmark();
    for (cursor.first(); !cursor.eof(); cursor.next())
        if (!accept || accept())
            list->addItem(cursor.text(field));
    // Back on the row that was current before the walk, which the Select helpers then read.
    cursor.gotoBookmark(mark);
}

// Chooses the first entry `wanted` accepts, without telling the list's
// listeners; with none accepted the choice stays.
static void selectFirstWhere(QComboBox *list, const std::function<bool(const QString &entry)> &wanted)
{
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i) {
        if (wanted(list->itemText(i))) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

static void selectFirstEqual(QComboBox *list, const QString &text)
{
    selectFirstWhere(list, [&text](const QString &entry) { return entry == text; });
}

void FillScheduleTypeList(DataModule &dm, QComboBox *list)
{
    walkInto(dm.tblScheduleType, dm.srcScheduleType, list, S("Description"));
    SelectPoolScheduleType(dm, list);
    dm.srcScheduleType.setEnabled(true);
}

void RefillScheduleTypeList(DataModule &dm, QComboBox *list)
{
    const QString current = dm.tblScheduleType.text(S("Description"));
    FillScheduleTypeList(dm, list);
    // Example: if "Weekly" was current and is still listed, it is selected again; if it is gone,
    // the choice made during the fill stays.
    const int index = list->findText(current);
    if (index >= 0)
        list->setCurrentIndex(index);
}

void ChooseScheduleType(DataModule &dm, const QComboBox *list, int index)
{
    if (index >= 0)
        dm.tblScheduleType.findKey({list->itemText(index)});
}

void SelectPoolScheduleType(DataModule &dm, QComboBox *list)
{
    const QString poolType = dm.currentScheduleType();
    selectFirstWhere(list, [&](const QString &description) {
        // Each entry is looked up by description, which moves the schedule type cursor; the first
        // whose ScheduleType equals the current one is chosen.
        return dm.tblScheduleType.findKey({description}) && dm.tblScheduleType.text(S("ScheduleType")) == poolType;
    });
}

void FillPoolList(DataModule &dm, QComboBox *list)
{
    walkInto(dm.tblPool, dm.srcPool, list, S("PoolTitle"));
    SelectCurrentPool(dm, list);
    dm.srcPool.setEnabled(true);
}

void FillWeekList(DataModule &dm, QComboBox *list, const QString &scheduleType)
{
    walkInto(dm.tblWeeks, dm.srcWeeks, list, S("WeekName"),
             [&] { return dm.tblWeeks.text(S("ScheduleType")) == scheduleType; });
    SelectCurrentWeek(dm, list);
    dm.srcWeeks.setEnabled(true);
}

void SelectCurrentWeek(const DataModule &dm, QComboBox *list)
{
    selectFirstEqual(list, dm.tblWeeks.text(S("WeekName")));
}

void SelectCurrentPool(const DataModule &dm, QComboBox *list)
{
    selectFirstEqual(list, dm.tblPool.text(S("PoolTitle")));
}

void SelectCurrentPlayer(const DataModule &dm, QComboBox *list)
{
    selectFirstEqual(list, dm.tblPlayers.text(S("Alias")));
}

void FillPlayerList(DataModule &dm, const ProgramState &globals, QWidget *control)
{
    auto *list = qobject_cast<QComboBox *>(control);
    // Any control other than a combo box gives a null list; the table is still filtered, walked
    // and put back.
    const QSignalBlocker quiet(list);
    if (list)
        list->clear();
    dm.srcPoolPlayers.setEnabled(false);
    const QString remembered = dm.tblPlayers.text(S("Alias"));
    dm.tblPlayers.setFiltered(true);

    const QString type = dm.currentScheduleType();
    const int week = dm.currentWeek();
    const QIcon picked(globals.bmpPlayerPicked.value<QPixmap>());
    const QIcon unpicked(globals.bmpPlayerUnpicked.value<QPixmap>());
    if (!dm.tblPlayers.isEmpty())
        dm.tblPlayers.setOrder(S("Alias"));
    for (dm.tblPlayers.first(); !dm.tblPlayers.eof(); dm.tblPlayers.next()) {
        if (dm.tblPlayers.boolean(S("Inactive")))
            continue;
        // A player counts as picked when tblPicks holds the key of the current type, the player's
        // ID, the current week and 1.
        const bool hasPicked = dm.tblPicks.findKey({type, dm.tblPlayers.integer(S("Player_ID")), week, 1});
        if (list) {
            list->addItem(hasPicked ? picked : unpicked, dm.tblPlayers.text(S("Alias")));
            // The flag travels with the item, so a window can read it later without a lookup.
            list->setItemData(list->count() - 1, hasPicked, kPlayerPickedRole);
        }
    }

    // The cursor returns to the remembered alias, or to the first row when findKey throws, and
    // then the order is set back to Player_ID.
    if (!dm.tblPlayers.isEmpty()) {
        dm.tblPlayers.setOrder(S("Alias"));
        try {
            dm.tblPlayers.findKey({remembered});
        } catch (const EngineError &) {
            dm.tblPlayers.first();
        }
        dm.tblPlayers.setOrder(S("Player_ID"));
    }
    if (list)
        SelectCurrentPlayer(dm, list);
    dm.srcPoolPlayers.setEnabled(true);
}

} // namespace gv
