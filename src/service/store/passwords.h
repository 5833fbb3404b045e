#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>

namespace gv::service {

// Argon2id cost of new hashes; verification reads the cost from the hash.
struct PasswordCost {
    unsigned long long ops = 2;
    unsigned long long memoryKib = 19 * 1024;
};

// Lets at most a number of holders through at once; the others wait their
// turn. Argon2id takes its memory for each hash that runs, so the number of
// hashes at once bounds what log-ins and synchronisations can take.
class ConcurrencyGate {
public:
    explicit ConcurrencyGate(int limit) : m_limit(limit < 1 ? 1 : limit) {}
    ConcurrencyGate(const ConcurrencyGate &) = delete;
    ConcurrencyGate &operator=(const ConcurrencyGate &) = delete;

    void setLimit(int limit);
    int limit() const;
    // The most holders there were at once since the last reset.
    int peak() const;
    void resetPeak();

    // Holds a place for its lifetime.
    class Pass {
    public:
        explicit Pass(ConcurrencyGate &gate);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        ConcurrencyGate &m_gate;
    };

private:
    mutable std::mutex m_lock;
    std::condition_variable m_free;
    int m_limit;
    int m_inside = 0;
    int m_peak = 0;
};

// The gate every Argon2id hash and verification of this process passes;
// one place per processor core until configured otherwise (0: per core).
ConcurrencyGate &passwordHashGate();
void setPasswordHashConcurrency(int limit);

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
