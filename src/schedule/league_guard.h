#pragma once

#include <QString>

class QWidget;

namespace gv {

struct AppContext;

// The text a schedule editor shows instead of a missing-key error when no
// league is current (teams, weeks and games all belong to one).
inline const QString kCreateLeagueFirst = QStringLiteral("Create a league first");

// True when a league is current. Otherwise says "Create a league first" and
// offers the leagues window; true when a league is current once it closed.
bool LeagueReady(AppContext &ctx, QWidget *parent);

// Opens the leagues window (frmLeagues) modally.
void OpenLeaguesWindow(AppContext &ctx, QWidget *parent);

} // namespace gv
