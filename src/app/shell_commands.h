#pragma once

#include <QString>

class QWidget;

namespace gv {

struct AppContext;

// "Clear Picks/Start New Season": asks, then deletes every pick and unlocks the
// weeks in one transaction. A failure shows only its error; nothing changed.
void ClearPicksCommand(AppContext &ctx, QWidget *parent);

// "Check for Program &Updates", and silently while the program starts: asks
// the online pool service for the current version and offers the download of
// another one. Silent, an equal version shows nothing. Every failure shows the
// "not connected" message, silent or not. `downloadAddress` is opened with
// ExploreWeb when the user wants the other version.
void CheckForUpdates(AppContext &ctx, QWidget *parent, bool silent, const QString &downloadAddress);

// "&About...": the splash picture with the version, closed by a click.
void ShowAbout(AppContext &ctx, QWidget *parent);

} // namespace gv
