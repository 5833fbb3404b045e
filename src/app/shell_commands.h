#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace gv {

struct AppContext;

// "Clear Picks/Start New Season": when there are picks and `backup` is given,
// first offers a backup (and runs it on Yes); then warns how many picks of how
// many pools go, with No as the default answer; on Yes deletes every pick and
// unlocks the weeks in one transaction. A failure shows only its error;
// nothing changed.
void ClearPicksCommand(AppContext &ctx, QWidget *parent, const std::function<void()> &backup = {});

// The warning of the season reset with what it would delete: "... 12 picks of
// 2 pools will be deleted." (the pools whose members have picks in the pool's
// schedule type).
QString ClearPicksQuestion(AppContext &ctx);

// "Check for Program &Updates", and silently while the program starts: asks
// the online pool service for the current version and offers the download of
// another one. Silent, an equal version shows nothing. Every failure shows the
// "not connected" message, silent or not. `downloadAddress` is opened with
// ExploreWeb when the user wants the other version.
void CheckForUpdates(AppContext &ctx, QWidget *parent, bool silent, const QString &downloadAddress);

// "&About...": the splash picture with the version, closed by a click.
void ShowAbout(AppContext &ctx, QWidget *parent);

} // namespace gv
