/*
 * Bounds how many Argon2id hashes and verifications run at once, then wraps libsodium for password
 * hashing, random tokens and keyed digests. ConcurrencyGate is a counting gate built on a mutex
 * and a condition variable; a Pass takes a place when constructed and gives it back when
 * destroyed. hashPassword and verifyPassword each hold a Pass from the process-wide gate while
 * libsodium works.
 */
#include "service/store/passwords.h"

#include <sodium.h>
#include <algorithm>
#include <stdexcept>
#include <thread>

namespace gv::service {

namespace {

int coreCount()
{
    // hardware_concurrency may report 0 when unknown, so the gate still gets one place.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace

void ConcurrencyGate::setLimit(int limit)
{
    {
        std::lock_guard lock(m_lock);
        m_limit = limit < 1 ? 1 : limit;
    }
    // Notified after the lock is released; all waiters wake because a higher limit may admit
    // several at once.
    m_free.notify_all();
}

int ConcurrencyGate::limit() const
{
    std::lock_guard lock(m_lock);
    return m_limit;
}

int ConcurrencyGate::peak() const
{
    std::lock_guard lock(m_lock);
    return m_peak;
}

void ConcurrencyGate::resetPeak()
{
    std::lock_guard lock(m_lock);
    // Set to the holders still inside, not zero, so they stay counted in the next peak.
    m_peak = m_inside;
}

ConcurrencyGate::Pass::Pass(ConcurrencyGate &gate)
    : m_gate(gate)
{
    std::unique_lock lock(gate.m_lock);
    // The predicate makes a spurious wakeup wait again.
    gate.m_free.wait(lock, [&] { return gate.m_inside < gate.m_limit; });
    ++gate.m_inside;
    gate.m_peak = std::max(gate.m_peak, gate.m_inside);
}

ConcurrencyGate::Pass::~Pass()
{
    {
        std::lock_guard lock(m_gate.m_lock);
        --m_gate.m_inside;
    }
    // One place was freed, so one waiter is woken.
    m_gate.m_free.notify_one();
}

ConcurrencyGate &passwordHashGate()
{
    static ConcurrencyGate gate(coreCount());
    return gate;
}

void setPasswordHashConcurrency(int limit)
{
    passwordHashGate().setLimit(limit > 0 ? limit : coreCount());
}

bool initCrypto()
{
    return sodium_init() >= 0;
}

QString hashPassword(const QString &password, const PasswordCost &cost)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const ConcurrencyGate::Pass pass(passwordHashGate());
    // The memory cost is given in bytes: the default 19 * 1024 KiB becomes 19,922,944.
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), cost.ops,
                              static_cast<size_t>(cost.memoryKib) * 1024, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &password, const QString &hash)
{
    // Rejected before taking a place, so a malformed hash never waits at the gate.
    if (hash.isEmpty() || !hash.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    const ConcurrencyGate::Pass pass(passwordHashGate());
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

QString randomToken(int bytes)
{
    QByteArray buf(bytes, Qt::Uninitialized);
    randombytes_buf(buf.data(), size_t(buf.size()));
    // Hex doubles the length: 32 bytes give 64 characters.
    return QString::fromLatin1(buf.toHex());
}

QByteArray keyedDigest(const QByteArray &key, const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char *>(in.constData()), size_t(in.size()),
                       reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()));
    return out;
}

} // namespace gv::service
