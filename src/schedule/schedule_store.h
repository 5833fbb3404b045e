#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace gv {

class DataModule;
class Messages;

// How a store procedure speaks to the window that runs it: where its error
// boxes go and how it puts the focus back on the record's key field.
struct StoreContext {
    Messages &messages;
    QWidget *parent = nullptr;
    std::function<void()> focusKey;
};

// The store procedures of the schedule editors. Each posts the pending edit of
// its record (success at once when there is none). A refused post keeps the
// record in edit mode, focuses the key field and, for a taken key or an empty
// key, shows the message that fits the store's error kind; any other store
// error only refocuses. Errors other than the store's reach the caller.

// tblWeeks. A week whose number changed takes its games along to the new
// number (in the same transaction as the week; picks keep theirs).
bool StoreWeek(DataModule &dm, const StoreContext &ui);

// tblSchedule: posts a pending week first, gives the game the current schedule
// type and week, posts it, and fails with "Error: Only 16 games allowed per
// week!" when the week now holds more than that (the game stays stored).
// Unless `teams` is Unchecked, a game whose two teams are the same, or with a
// team that already plays another game of the week, is refused before it is
// posted, with a message naming that game; the game stays in edit mode. With
// Required (the user leaves the game) the current game, pending or stored,
// must also have both teams; `focusTeams` then puts the focus where they are chosen.
enum class GameTeams { Unchecked, Checked, Required };
bool StoreGame(DataModule &dm, const StoreContext &ui, GameTeams teams = GameTeams::Checked,
               const std::function<void()> &focusTeams = {});

// tblTeams: gives the team the current schedule type and posts it.
bool StoreTeam(DataModule &dm, const StoreContext &ui);

} // namespace gv
