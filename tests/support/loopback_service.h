#pragma once

#include "net/query_bean.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QVariant>
#include <memory>

class QTcpSocket;

namespace gv::test {

// One parameter of a recorded request, as it came over the wire.
struct RecordedParam {
    QString name;
    QString type;  // the xsi:type attribute as written ("xsd:string")
    QString value; // the element's text
    bool nil = false;
};

// One request the service received.
struct RecordedRequest {
    QByteArray method;      // "POST", "GET"
    QByteArray target;      // path and query
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QString operation;          // local name of the operation element
    QString operationNamespace; // its namespace
    QList<RecordedParam> params;

    // The text of the named parameter; a null string when it was not sent.
    QString param(const QString &name) const;
};

// A small HTTP server on 127.0.0.1 (ephemeral port) in the test process that
// answers the 24 operations of the online pool service in the dialect of an
// Axis-style SOAP engine (multiRef elements, soapenc arrays), records every
// request, and can answer an operation with a fault, an HTTP error, garbage,
// a hang-up or silence. It is served by the event processing of the test
// thread, which the binding keeps running while it waits.
class LoopbackService {
public:
    // How answers are written.
    struct Dialect {
        // The record, its rows and its values (and Boolean or any-type results)
        // as multiRef elements referred to by href; false writes them inline.
        bool multiRef = true;
        // Array items named after their field ("data", "columnList") as the
        // service's engine does; false names them "item".
        bool itemsNamedAfterField = true;
        // Where the multiRef elements stand.
        enum class Order { AfterResponse, Reversed, BeforeResponse } order = Order::AfterResponse;
        // How booleans travel: typed xsd:boolean, untyped "true"/"false", or typed xsd:int 1/0.
        enum class Booleans { Typed, Untyped, Integer } booleans = Booleans::Typed;
        // Strings with letters beyond ASCII as xsd:base64Binary of their UTF-8.
        bool base64Strings = false;
        // Date-times as xsd:string text in the same ISO form (with the zone they have).
        bool datesAsText = false;
    };

    LoopbackService();
    ~LoopbackService();
    LoopbackService(const LoopbackService &) = delete;
    LoopbackService &operator=(const LoopbackService &) = delete;

    // http://127.0.0.1:<port>/cfcs/gridvale.cfc
    QUrl endpoint() const;
    quint16 port() const { return m_server.serverPort(); }

    void setDialect(const Dialect &dialect) { m_dialect = dialect; }

    // Answers per operation (by name); an operation without one answers an
    // empty record, true, or (DeletePool) the boolean true.
    void answerBean(const QString &operation, const QueryBean &bean);
    void answerBoolean(const QString &operation, bool value);
    void answerValue(const QString &operation, const QVariant &value);
    void answerFault(const QString &operation, const QString &faultCode, const QString &faultString,
                     int status = 500);
    void answerHttpError(const QString &operation, int status, const QByteArray &body = QByteArray());
    void answerGarbage(const QString &operation, const QByteArray &bytes = QByteArrayLiteral("<<not xml"));
    void answerRaw(const QString &operation, int status, const QByteArray &body);
    void answerSilence(const QString &operation);   // never answers (the client times out)
    void answerHangUp(const QString &operation);    // closes the connection without an answer
    // Answers with a redirect (301, 302, 307, 308) to `location`; the first
    // `times` calls get it, those after them the operation's answer.
    void answerRedirect(const QString &operation, int status, const QByteArray &location, int times = 1);
    void resetAnswer(const QString &operation);
    // The service description served at ?wsdl; by default one naming this endpoint.
    void setDescription(const QByteArray &wsdl) { m_description = wsdl; }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString &operation) const;
    void clearRequests() { m_requests.clear(); }

    // The answer body of an operation as the service would write it now
    // (for tests that feed the reader directly).
    QByteArray answerBody(const QString &operation) const;

private:
    struct Answer {
        enum class Kind { Bean, Boolean, Value, Fault, Http, Raw, Silence, HangUp, Redirect } kind = Kind::Bean;
        QueryBean bean;
        QVariant value;
        QString faultCode, faultString;
        int status = 200;
        QByteArray body;
        int times = 0;
    };

    void onConnection();
    void onReadable(QTcpSocket *socket);
    void handle(QTcpSocket *socket, RecordedRequest request);
    static void respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body,
                        const QByteArray &extraHeaders = QByteArray());
    Answer answerFor(const QString &operation) const;
    QByteArray write(const QString &operation, const Answer &answer) const;
    QByteArray defaultDescription() const;

    QTcpServer m_server;
    Dialect m_dialect;
    QHash<QString, Answer> m_answers;
    QHash<QString, Answer> m_redirects; // answered before m_answers, `times` times
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<RecordedRequest> m_requests;
    QByteArray m_description;
};

} // namespace gv::test
