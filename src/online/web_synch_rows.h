#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace gv {

class DataModule;
class ProgressSink;
struct QueryBean;

// A pick row of GetPicks or GetNewPicks, converted for the Picks table.
struct WebPick {
    QString scheduleType;
    int playerId = 0;
    int week = 0;
    int game = 0;
    QString pickTeam;
    int confidence = 0;
};

// A player row of GetPlayers. The columns the service may leave null are kept
// as they came (a null QVariant), so the caller can leave the field at its default.
struct WebPlayer {
    QString alias;
    int playerId = 0;
    QVariant lastName, firstName, phone, fax, email; // text or null
    QVariant inactive;                               // bool or null
    QVariant password;                               // text or null
    QVariant dataChanged;                            // bool or null
};

// Reading the service's answers. Every row is converted before anything is
// stored: a value that does not convert, or a row too short for a column read,
// is a ServiceError (the answer cannot be used), as if the call had failed.
QList<WebPick> ReadPickRows(const QueryBean &answer);

// Reads pick rows one by one as an answer arrives (Gridvale's row visitor),
// converting each at once; texts repeated from row to row share their storage.
class PickRowReader {
public:
    void operator()(QVariantList &&row);
    QList<WebPick> picks;

private:
    QString shared(const QString &text);
    QList<QString> m_texts;
};
QList<WebPlayer> ReadPlayerRows(const QueryBean &answer);

// Deletes the current pool's memberships whose player no longer exists in
// Players; returns how many went. Leaves tblPoolPlayers on the current pool's
// memberships.
int RemoveOrphanMemberships(DataModule &dm);

// Merges picks made on the web into the local picks, in one transaction: a
// pick that exists locally (schedule type, player, week, game) takes the web's
// PickTeam and Confidence, keeping its other fields; any other is inserted.
// Lifts the range of tblPicks. Steps `progress` once per pick. A store error
// leaves the picks as they were and reaches the caller.
void MergeWebPicks(DataModule &dm, const QList<WebPick> &picks, ProgressSink &progress);

// The recovery's replacement, in one transaction: empties Players and Picks,
// inserts the service's players with the service's keys (each post makes the
// player a member of the current pool) and then its picks. The player key takes
// given values only during the replacement. The cursors of both tables are
// open again afterwards (those that were). A store error (a duplicate alias,
// a table in use) leaves players, picks and memberships as they were and
// reaches the caller.
void ReplacePlayersAndPicks(DataModule &dm, const QList<WebPlayer> &players, const QList<WebPick> &picks,
                            ProgressSink &progress);

} // namespace gv
