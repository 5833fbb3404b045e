#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace gv {

class DataModule;
class Gridvale;
class Messages;
class ProgressSink;

// What the commands of the synchronisation window work with besides the
// tables: where their boxes go and how they reach the online pool service.
struct WebSynchContext {
    DataModule &dm;
    Messages &messages;
    QWidget *owner = nullptr; // parent of the boxes; none without a window
    // A fresh binding to the service for each call.
    std::function<std::unique_ptr<Gridvale>()> service;
    // The service's log-in page, quoted by the pool administrator check.
    QString loginPage;
    // The program's version text, sent with the pool administrator.
    QString version;
    // Told which progress window the calls wait under (its Cancel ends a
    // call), and nullptr when that window goes; may be empty.
    std::function<void(ProgressSink *)> useProgress;
};

// "A Communications error occurred while <what>. Please check your internet
// connection and try again."
QString communicationsErrorText(const QString &what);

// The pool administrator check: the current pool's PoolAdmin_ID and Password
// (as typed, posted or not) must be filled in and known to the service. Shows
// "not entered", the communications error or "not found" and returns false;
// true when the service knows them. Shows nothing on success.
bool CheckPoolAdmin(const WebSynchContext &ctx);

// Update: removes orphan memberships of the current pool, checks the pool
// administrator, sends the pool (and on success the pool administrator,
// stamping LastSynch), merges the web's new picks into the local picks, then
// replaces the service's memberships, players and picks with the local ones.
// Each service call is guarded: a failure shows its message and either goes
// on or ends the synchronisation, as each step says. Returns true when it ran
// to the end ("Players and Player Picks Settings successfully updated" shown).
// A store error ends it and reaches the caller.
bool SynchronizePool(const WebSynchContext &ctx);

// Recover: asks the service for the administrator's players and picks, asks
// the user whether to replace the local ones with them, and only when both
// answers have arrived and been read replaces Players and Picks in one
// transaction ("Data Restored!"). A failed call shows its message and changes
// nothing. Returns true when the data was replaced. A store error leaves the
// data as it was and reaches the caller.
bool RecoverFromService(const WebSynchContext &ctx);

// Clear: after the warning question, the season reset (every pick deleted,
// the weeks of the week view unlocked, in one transaction) and "Picks
// Cleared!"; on failure the error alone. Returns true when it was done.
bool ClearAllPicks(const WebSynchContext &ctx);

} // namespace gv
