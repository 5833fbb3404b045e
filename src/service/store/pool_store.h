#pragma once

#include "net/query_bean.h"
#include "service/store/passwords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <mutex>

namespace gv::service {

class ServiceDb;

struct PoolRecord {
    QString adminId;
    qlonglong poolId = 0;
    QString scheduleType;
    QString title;
    double fee = 0;
    QString timeZone;
    bool useSpreads = false;
    bool useTieBreaker = false;
    bool closestWithoutGoingOver = false;
    QString combinedScoreMargin;
    bool spreadTiesGoToCorrectPick = false;
    QString sentAt; // as the program wrote it
};

struct PlayerRecord {
    QString adminId;
    qlonglong playerId = 0;
    QString alias;
    // Null when the program sent none (a blank field).
    QVariant lastName, firstName, phone, fax, email;
    bool inactive = false;
    QString password; // blank: keep the stored one
};

struct PickRecord {
    QString scheduleType;
    qlonglong playerId = 0;
    int week = 0;
    int game = 0;
    QString pickTeam;
    qlonglong confidence = 0;
};

// What one account keeps: pools, players, memberships and picks, and the
// replacement the synchronisation runs on them.
//
// The program replaces the service's memberships, picks and players with its
// own by deleting and sending them again. A delete only marks the rows; the
// adds that follow unmark what they send again, keeping what only the service
// holds (a player's web password, the picks' history). The marked rest goes
// when the replacement settles: at the account's next pool administrator
// check or pool, or some minutes after its last add. A web pick the program
// has not yet taken back is never marked and never overwritten.
class PoolStore {
public:
    PoolStore(ServiceDb &db, PasswordCost cost);

    void upsertPool(const PoolRecord &pool);
    bool deletePool(const QString &adminId, qlonglong poolId); // and its memberships

    enum class Part { Memberships, Picks, Players };
    void beginReplacement(const QString &adminId, Part part);
    void upsertPlayer(const PlayerRecord &player);
    void upsertMembership(const QString &adminId, qlonglong poolId, qlonglong playerId);
    // The program's picks of one call. An undelivered web pick of the same
    // game keeps its team; the same team from the program marks it delivered.
    void storeDesktopPicks(const QString &adminId, const QList<PickRecord> &picks);
    // Removes what a pending replacement did not send again.
    void settle(const QString &adminId);
    // Settles every replacement whose last add is older than `minutes`;
    // returns how many.
    int settleDue(int minutes);

    // A player's own password, set on the web; the program's next value
    // replaces it, the same value sent again does not.
    void setWebPassword(const QString &adminId, qlonglong playerId, const QString &password);
    bool playerPasswordMatches(const QString &adminId, qlonglong playerId, const QString &password);

    // A pick made on the web: written with its history, waiting for the program.
    void recordWebPick(const QString &adminId, const PickRecord &pick, const QString &address);
    // The picks of one save, in one transaction: all of them are kept or none.
    void recordWebPicks(const QString &adminId, const QList<PickRecord> &picks, const QString &address);

    // Answers, columns as the program's tables name them.
    QueryBean players(const QString &adminId);
    QueryBean memberships(const QString &adminId);
    QueryBean picks(const QString &adminId);
    QueryBean newPicks(const QString &adminId); // undelivered web picks
    // The rows of picks(), read from one snapshot and handed over as they are
    // read: first their number, then the rows in order, in batches.
    static QStringList pickColumns();
    void streamPicks(const QString &adminId, qsizetype batchRows, const std::function<void(qsizetype count)> &begin,
                     const std::function<void(QList<QVariantList> &&rows)> &batch);
    QueryBean pools(const QString &adminId);

private:
    void touch(const QString &adminId, bool starting);
    // The account's current round of picks replacement.
    qlonglong picksRound(const QString &adminId);
    QueryBean pickAnswer(const QString &adminId, bool onlyNew);

    // Whether `sent` is the value the stored desktop hash was made from,
    // checked with Argon2id only when it is not the value last seen for it.
    bool sameAsLastSent(const QString &adminId, qlonglong playerId, const QString &sent, const QString &storedHash);
    void rememberSent(const QString &adminId, qlonglong playerId, const QString &sent, const QString &storedHash);

    ServiceDb &m_db;
    PasswordCost m_cost;

    // Each synchronisation sends every player's password again, nearly always
    // unchanged. A keyed digest of the last value sent (under a key of this
    // process, in memory only), with the hash it was checked against, answers
    // "unchanged" without an Argon2id verification per player.
    struct SentPassword {
        QByteArray digest;
        QString hash;
    };
    QByteArray m_sentKey;
    std::mutex m_sentLock;
    QHash<QPair<QString, qlonglong>, SentPassword> m_sent;
};

} // namespace gv::service
