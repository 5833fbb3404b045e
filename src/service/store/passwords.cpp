#include "service/store/passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace gv::service {

bool initCrypto()
{
    return sodium_init() >= 0;
}

QString hashPassword(const QString &password, const PasswordCost &cost)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), cost.ops,
                              static_cast<size_t>(cost.memoryKib) * 1024, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &password, const QString &hash)
{
    if (hash.isEmpty() || !hash.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

QString randomToken(int bytes)
{
    QByteArray buf(bytes, Qt::Uninitialized);
    randombytes_buf(buf.data(), size_t(buf.size()));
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
