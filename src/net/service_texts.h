#pragma once

#include <QDateTime>
#include <QString>

namespace gv {

class Database;
class Record;

// The plain texts the sending operations of the online pool service carry,
// built field by field from the local rows. Fields are never quoted or
// escaped: a separator inside a value goes out as it is.

// The moment of sending in the one form the service reads, whatever the
// user's locale: "M/d/yyyy h:mm:ss AP" (12/13/2026 1:05:07 PM).
QString serviceDateTimeText(const QDateTime &moment);

// AddUpdatePool: thirteen fields of a Pool row joined by ","; empty when any of
// PoolAdmin_ID, ScheduleType, PoolTitle, TimeZone or CombinedScore_Margin is
// empty. The fee is written with "." always.
QString poolText(const Record &pool, const QDateTime &sentAt);

// UpdatePoolAdmin: PoolAdmin_ID, Password, the program version, the moment of
// sending and "1", joined by ",".
QString poolAdminText(const Record &pool, const QString &version, const QDateTime &sentAt);

// AddPoolPlayers: the pool's PoolAdmin_ID and a PoolPlayers row's Pool_ID and
// Player_ID, joined by ",".
QString poolPlayerText(const QString &poolAdminId, const Record &membership);

// AddPlayers2: ten fields of a Players row, each followed by "|"; an empty
// name, phone, fax, e-mail or password goes as a single space.
QString playerText(const QString &poolAdminId, const Record &player);

// AddPlayerPicks: seven fields per pick of the player ("PoolAdmin_ID,
// ScheduleType,Player_ID,Week,Game,PickTeam,0,") in the order of the picks key
// (schedule type, player, week, game); empty for a player without picks. Reads
// only that player's picks, through the key.
QString picksText(Database &db, const QString &poolAdminId, int playerId);

} // namespace gv
