#pragma once

class QComboBox;
class QHBoxLayout;
class QWidget;

namespace gv {

// The league list (cbLeague) at the top of the schedule windows: a drop-down
// `width` characters wide with its hint.
QComboBox *makeLeagueList(QWidget *window, int width);

// The top row of such a window: "League:" (the list's buddy) and the list;
// the caller adds what follows them.
QHBoxLayout *leagueRow(QWidget *window, QComboBox *leagues);

} // namespace gv
