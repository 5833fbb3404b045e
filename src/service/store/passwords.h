#pragma once

#include <QByteArray>
#include <QString>

namespace gv::service {

// Argon2id cost of new hashes; verification reads the cost from the hash.
struct PasswordCost {
    unsigned long long ops = 2;
    unsigned long long memoryKib = 19 * 1024;
};

// Makes libsodium ready; false when it cannot run on this machine.
bool initCrypto();

// An Argon2id hash in its standard text form ("$argon2id$v=19$...").
QString hashPassword(const QString &password, const PasswordCost &cost);
// True when `password` matches `hash`; an empty or malformed hash matches nothing.
bool verifyPassword(const QString &password, const QString &hash);

// `bytes` random bytes from the system's generator, as lower-case hex.
QString randomToken(int bytes = 32);

// A keyed digest (BLAKE2b) of `text` under `key`, for comparisons held in
// memory only.
QByteArray keyedDigest(const QByteArray &key, const QString &text);

} // namespace gv::service
