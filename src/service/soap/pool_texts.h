#pragma once

#include "service/store/pool_store.h"

#include <QList>
#include <QString>
#include <stdexcept>

namespace gv::service {

// A text of a sending operation that cannot be read.
class TextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The texts the program sends, read as it builds them. Fields are never
// quoted: where a field may hold the separator, the fields around it are read
// from both ends and the rest is that field.

// AddUpdatePool: 13 fields by ","; the title may hold ",".
PoolRecord parsePoolText(const QString &text);

// UpdatePoolAdmin: id, password (may hold ","), version, moment, "1".
struct PoolAdminText {
    QString adminId;
    QString password;
    QString version;
    QString sentAt;
};
PoolAdminText parsePoolAdminText(const QString &text);

// AddPoolPlayers: id, Pool_ID, Player_ID.
struct PoolPlayerText {
    QString adminId;
    qlonglong poolId = 0;
    qlonglong playerId = 0;
};
PoolPlayerText parsePoolPlayerText(const QString &text);

// AddPlayers2 / AddPlayers: ten fields each followed by "|"; a single space
// is a field the program had no value for.
PlayerRecord parsePlayerText(const QString &text);

// AddPlayerPicks / AddPicks: groups of seven fields each followed by ",".
// Every group names the same account (returned in *adminId; empty text: none).
QList<PickRecord> parsePicksText(const QString &text, QString *adminId);

} // namespace gv::service
