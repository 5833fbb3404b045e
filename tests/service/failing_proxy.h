#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

namespace gv::test {

// An HTTP relay on 127.0.0.1 in front of a real server that can make one call
// fail: numbered from 0, call `failAt` is either dropped before it reaches
// the server or carried out there with its answer lost on the way back. A
// hook runs as each call arrives (so the test can act "during" a
// synchronisation). It is served by the test thread's event processing,
// which the program's binding keeps running while it waits.
class FailingProxy {
public:
    enum class Mode { None, DropRequest, DropAnswer };

    explicit FailingProxy(quint16 serverPort);

    // The endpoint through the relay, with the credentials of `endpoint`.
    QUrl endpoint(const QUrl &serverEndpoint) const;

    void failAt(int call, Mode mode);
    int calls() const { return m_calls; }
    void resetCount() { m_calls = 0; }
    std::function<void(int call)> onCall;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    QByteArray forward(const QByteArray &request);

    QTcpServer m_server;
    quint16 m_serverPort;
    int m_calls = 0;
    int m_failAt = -1;
    Mode m_mode = Mode::None;
};

} // namespace gv::test
