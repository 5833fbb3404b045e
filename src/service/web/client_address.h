#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace gv::service {

// The reverse proxies whose X-Forwarded-For the service believes: addresses
// or subnets ("127.0.0.1", "10.0.0.0/8", "::1").
class TrustedProxies {
public:
    TrustedProxies() = default;
    // Throws std::invalid_argument naming an entry that is no address or subnet.
    explicit TrustedProxies(const QStringList &entries);

    bool isEmpty() const { return m_subnets.isEmpty(); }
    bool contains(const QHostAddress &address) const;

private:
    QList<QPair<QHostAddress, int>> m_subnets;
};

// The address a request comes from, as the log-in limits count it and the log
// shows it: the peer, unless the peer is a trusted proxy; then the nearest
// address of X-Forwarded-For (read from its end) that is not a trusted proxy
// itself. What a client wrote further left in the header is never taken, and
// a header whose nearest untrusted entry is no address leaves the peer.
QString clientAddress(const QString &peer, const QString &forwardedFor, const TrustedProxies &trusted);

} // namespace gv::service
