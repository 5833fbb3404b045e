#pragma once

#include "service/store/pool_store.h"
#include "service/web/player_web.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <string>
#include <string_view>

namespace gv::service {

// The parts of the week page written straight into its text: a page has a
// row per game with two sides each, and building them as template values
// cost more than everything else the page does. What they write is what
// the page's template wrote for them, byte for byte.

// `text` escaped for HTML (& < > " ') and added to `out`.
void appendEscaped(std::string &out, std::string_view text);

// The week links of the page's navigation, the shown week as plain text.
void appendWeekLinks(std::string &out, const League &league, int week, const std::string &base);

// The picks a week page shows for its games.
struct GameRowPicks {
    const QHash<int, QString> &chosen; // game -> team, as the form shows it
    const QHash<int, QString> &saved;  // game -> team, as stored
};

// What the rows found out about the week as they were written.
struct GameRowsSeen {
    bool open = false;       // a game can still be picked
    bool favourites = false; // a game has a favourite
};

// The games of the week, each its fieldset with both sides, every row
// starting with its line end (the page writes them after its form token's
// field, whose line they end).
GameRowsSeen appendGameRows(std::string &out, const League &league, const WeekView &view, const PoolRecord &pool,
                            const League::Game *tieBreaker, const GameRowPicks &picks, const QDateTime &now);

} // namespace gv::service
