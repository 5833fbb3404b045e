/*
 * Relays HTTP from a local port to the server's port one complete message at a time, numbering
 * each call and failing the one chosen by failAt. Each accepted socket keeps its unread bytes in a
 * "buffer" property. onReadable waits until completeLength finds a whole request, then counts the
 * call, runs the onCall hook, and either aborts or forwards the request over a fresh blocking
 * upstream connection and writes the answer back. Framing relies only on Content-Length, so
 * chunked bodies are not recognised.
 */
#include "failing_proxy.h"

#include <QTcpSocket>

namespace gv::test {

namespace {

// The length of a complete HTTP message at the start of `data` (headers and a
// Content-Length body), or -1 while it is incomplete.
qsizetype completeLength(const QByteArray &data)
{
    // The headers end at the first blank line; without one nothing can be measured yet.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    // With no Content-Length header the length stays 0, so the message is the headers alone.
    qsizetype length = 0;
    for (const QByteArray &line : data.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
    }
    // The 4 counts the blank line's CRLFCRLF. For example, if the headers end at index 100 with
    // Content-Length 20, the total is 124, and 123 buffered bytes still give -1.
    const qsizetype total = end + 4 + length;
    return data.size() >= total ? total : -1;
}

} // namespace

FailingProxy::FailingProxy(quint16 serverPort)
    : m_serverPort(serverPort)
{
    // Port 0 lets the system pick a free port, which endpoint() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { onConnection(); });
}

QUrl FailingProxy::endpoint(const QUrl &serverEndpoint) const
{
    QUrl u = serverEndpoint;
    // Only the port changes; scheme, host, path and credentials stay as the server's.
    u.setPort(m_server.serverPort());
    return u;
}

void FailingProxy::failAt(int call, Mode mode)
{
    m_failAt = call;
    m_mode = mode;
}

void FailingProxy::onConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        // A partial request must outlive a single readyRead, so its bytes are kept on the socket
        // itself; the socket deletes itself once the client disconnects.
        s->setProperty("buffer", QByteArray());
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { onReadable(s); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void FailingProxy::onReadable(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype length = completeLength(buffer);
    if (length < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Only the first complete message is handled here; any bytes after it wait for the next
    // readyRead.
    socket->setProperty("buffer", buffer.mid(length));
    // Calls are numbered from 0 before the hook and the failure check, so dropped calls are
    // counted too.
    const int call = m_calls++;
    if (onCall)
        onCall(call);
    const bool failing = call == m_failAt;
    // With DropRequest the connection is cut before forwarding, so the server never sees the call.
    if (failing && m_mode == Mode::DropRequest) {
        socket->abort();
        return;
    }
    const QByteArray answer = forward(buffer.left(length));
    // With DropAnswer the server has already carried out the call; only its answer is lost.
    if (failing && m_mode == Mode::DropAnswer) {
        socket->abort();
        return;
    }
    socket->write(answer);
    socket->flush();
}

QByteArray FailingProxy::forward(const QByteArray &request)
{
    // Each call opens its own upstream connection and blocks; a connect that takes more than 5
    // seconds yields an empty answer.
    QTcpSocket upstream;
    upstream.connectToHost(QHostAddress::LocalHost, m_serverPort);
    if (!upstream.waitForConnected(5000))
        return {};
    upstream.write(request);
    QByteArray answer;
    // Reading stops at a complete response, or after 30 seconds with no new data.
    while (completeLength(answer) < 0 && upstream.waitForReadyRead(30000))
        answer += upstream.readAll();
    return answer.left(completeLength(answer));
}

} // namespace gv::test
