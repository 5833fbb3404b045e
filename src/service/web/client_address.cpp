/*
 * Finds a request's client address behind reverse proxies. TrustedProxies parses the configured
 * addresses and subnets once, and clientAddress reads the forwarding header only when the direct
 * peer matches one of them.
 */
#include "service/web/client_address.h"

#include <stdexcept>

namespace gv::service {

namespace {

// An address as the socket layer gives it: IPv4 peers of a dual-stack socket
// come as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress &a)
{
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : a;
}

} // namespace

TrustedProxies::TrustedProxies(const QStringList &entries)
{
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> subnet = entry.contains(QLatin1Char('/'))
                                              ? QHostAddress::parseSubnet(entry)
                                              : QPair<QHostAddress, int>(QHostAddress(entry), -1);
        if (subnet.first.isNull())
            throw std::invalid_argument(
                QStringLiteral("\"%1\" is not an address or a subnet.").arg(entry).toStdString());
        // A bare address becomes a subnet of that address alone, with prefix 32 for IPv4 and 128
        // for IPv6.
        if (subnet.second < 0)
            subnet.second = subnet.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        m_subnets << subnet;
    }
}

bool TrustedProxies::contains(const QHostAddress &address) const
{
    const QHostAddress a = plain(address);
    for (const auto &subnet : m_subnets)
        if (a.isInSubnet(subnet))
            return true;
    return false;
}

QString clientAddress(const QString &peer, const QString &forwardedFor, const TrustedProxies &trusted)
{
    if (trusted.isEmpty() || forwardedFor.isEmpty() || !trusted.contains(QHostAddress(peer)))
        return peer;
    const QStringList hops = forwardedFor.split(QLatin1Char(','));
    for (auto it = hops.crbegin(); it != hops.crend(); ++it) {
        const QHostAddress hop(it->trimmed());
        if (hop.isNull())
            return peer;
        if (!trusted.contains(hop))
            return plain(hop).toString();
    }
    return peer;
}

} // namespace gv::service
