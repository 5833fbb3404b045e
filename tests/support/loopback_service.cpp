/*
 * Runs an HTTP server inside the test process that records each request, reads the SOAP operation
 * and parameters out of POSTed envelopes, and answers them according to per-operation settings.
 * Accepted sockets collect bytes in m_buffers until onReadable has the headers and a complete
 * Content-Length body; handle then serves the description for GET, a pending redirect, or the
 * stored answer. Redirects in m_redirects are consulted before m_answers, and answerFor falls back
 * to a default built from the operation's declared result type. write() builds a new AxisWriter
 * for every answer, so multiRef numbering restarts at id0 each time, and respond sends one reply
 * and closes the connection.
 */
#include "support/loopback_service.h"

#include "net/soap_types.h"

#include <QDateTime>
#include <QDomDocument>
#include <QTcpSocket>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>
#include <map>

namespace gv::test {

namespace {

const QString kEnvPrefix = QStringLiteral("soapenv");

// Writes answers as an Axis-style engine does: the response element with one
// accessor, and (in multiRef form) every record, row and value as a multiRef
// element of its own, referred to by href.
class AxisWriter {
public:
    // Keeps a reference to the service's dialect rather than a copy, so a writer must not outlive
    // it; write() builds one per answer and drops it at once.
    explicit AxisWriter(const LoopbackService::Dialect &d) : m_d(d) {}

    // In multiRef form the record's id is reserved before its content is written, so the record is
    // id0 and its rows and values get higher numbers. Inline, ns2 is declared on the accessor so
    // the "ns2:QueryBean" type value resolves.
    QByteArray bean(const QString &op, const QueryBean &b)
    {
        return envelope(op, [&](QXmlStreamWriter &w, const QString &accessor) {
            w.writeStartElement(accessor);
            if (m_d.multiRef) {
                const QString id = reserve();
                w.writeAttribute(QStringLiteral("href"), QLatin1Char('#') + id);
                multiRef(id, [&](QXmlStreamWriter &m) { beanContent(m, b); });
            } else {
                declare(w, {"ns2"});
                beanContent(w, b);
            }
            w.writeEndElement();
        });
    }

    QByteArray value(const QString &op, const QVariant &v)
    {
        return envelope(op, [&](QXmlStreamWriter &w, const QString &accessor) { valueAccessor(w, accessor, v); });
    }

    // Static and independent of the dialect, so faults look the same in every dialect. The detail
    // holds one empty ns1:fault element typed as the exception; writeEndDocument closes Fault,
    // Body and Envelope.
    static QByteArray fault(const QString &code, const QString &text)
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        w.writeNamespace(kSoapEnvelopeNs, kEnvPrefix);
        w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
        w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
        w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
        w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
        w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), code);
        w.writeTextElement(QStringLiteral("faultstring"), text);
        w.writeStartElement(QStringLiteral("detail"));
        w.writeNamespace(kServiceNs, QStringLiteral("ns1"));
        w.writeNamespace(kBeanNs, QStringLiteral("ns2"));
        w.writeStartElement(kServiceNs, QStringLiteral("fault"));
        w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("ns2:CFCInvocationException"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

private:
    using Body = std::function<void(QXmlStreamWriter &, const QString &accessor)>;

    // The response element is written as a separate fragment while body() fills m_refs, and only
    // then are the multiRefs collected. For operation Foo the result is FooResponse holding
    // FooReturn. The outer envelope is literal text so the fragments can be spliced in the chosen
    // order.
    QByteArray envelope(const QString &op, const Body &body)
    {
        QByteArray response;
        {
            QXmlStreamWriter w(&response);
            // The fragment declares its own prefixes because it is written without the envelope
            // around it.
            declare(w, {"soapenv", "soapenc", "xsi", "ns1"});
            w.writeStartElement(kServiceNs, op + QStringLiteral("Response"));
            w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
            body(w, op + QStringLiteral("Return"));
            w.writeEndElement();
        }
        QByteArray refs;
        // AfterResponse and BeforeResponse emit ids in ascending order and Reversed in descending
        // order; for ids 0 to 2, Reversed gives id2, id1, id0, still after the response.
        if (m_d.order == LoopbackService::Dialect::Order::AfterResponse) {
            for (const auto &[n, xml] : m_refs)
                refs += xml;
        } else {
            for (auto it = m_refs.rbegin(); it != m_refs.rend(); ++it)
                refs += it->second;
        }
        QByteArray out = QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>");
        // Only BeforeResponse puts the multiRefs ahead of the response element; Reversed keeps
        // them after it.
        out += m_d.order == LoopbackService::Dialect::Order::BeforeResponse ? refs + response : response + refs;
        out += QByteArrayLiteral("</soapenv:Body></soapenv:Envelope>");
        return out;
    }

    // Prefixes not listed here are ignored without a declaration.
    static void declare(QXmlStreamWriter &w, std::initializer_list<const char *> prefixes)
    {
        for (const char *p : prefixes) {
            const QLatin1StringView prefix(p);
            if (prefix == QLatin1String("soapenv"))
                w.writeNamespace(kSoapEnvelopeNs, kEnvPrefix);
            else if (prefix == QLatin1String("soapenc"))
                w.writeNamespace(kSoapEncodingNs, QStringLiteral("soapenc"));
            else if (prefix == QLatin1String("xsi"))
                w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
            else if (prefix == QLatin1String("ns1"))
                w.writeNamespace(kServiceNs, QStringLiteral("ns1"));
            else if (prefix == QLatin1String("ns2"))
                w.writeNamespace(kBeanNs, QStringLiteral("ns2"));
        }
    }

    // Yields "id0", "id1", … with one counter per writer, so ids never repeat within an answer.
    QString reserve() { return QStringLiteral("id%1").arg(m_next++); }

    // Each multiRef goes into its own buffer, keyed by the number after "id", so the std::map
    // iterates numerically and id10 follows id9 rather than id1. root="0" marks it as referenced,
    // not a root.
    void multiRef(const QString &id, const std::function<void(QXmlStreamWriter &)> &content)
    {
        QByteArray xml;
        QXmlStreamWriter w(&xml);
        declare(w, {"soapenv", "soapenc", "xsi", "ns2"});
        w.writeStartElement(QStringLiteral("multiRef"));
        w.writeAttribute(QStringLiteral("id"), id);
        w.writeAttribute(kSoapEncodingNs, QStringLiteral("root"), QStringLiteral("0"));
        w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
        content(w);
        w.writeEndElement();
        m_refs[id.mid(2).toInt()] = xml;
    }

    static void type(QXmlStreamWriter &w, const QString &t) { w.writeAttribute(kXsiNs, QStringLiteral("type"), t); }

    // Used for both columnList and data items; with itemsNamedAfterField off, every array item is
    // named "item".
    QString item(const char *field) const
    {
        return m_d.itemsNamedAfterField ? QString::fromLatin1(field) : QStringLiteral("item");
    }

    // Column names are always written inline as strings, even in multiRef form. Each row passes
    // through valueAccessor as a list, so in multiRef form a row is its own multiRef and each of
    // its non-null values is another.
    void beanContent(QXmlStreamWriter &w, const QueryBean &b)
    {
        type(w, QStringLiteral("ns2:QueryBean"));
        w.writeStartElement(QStringLiteral("columnList"));
        w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                         QStringLiteral("xsd:string[%1]").arg(b.columnList.size()));
        type(w, QStringLiteral("soapenc:Array"));
        for (const QString &c : b.columnList) {
            w.writeStartElement(item("columnList"));
            type(w, QStringLiteral("xsd:string"));
            w.writeCharacters(c);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("data"));
        w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                         QStringLiteral("xsd:anyType[][%1]").arg(b.data.size()));
        type(w, QStringLiteral("soapenc:Array"));
        for (const QVariantList &row : b.data)
            valueAccessor(w, item("data"), QVariant(row));
        w.writeEndElement();
    }

    // An accessor for one value: nil, inline, or a reference to a multiRef.
    void valueAccessor(QXmlStreamWriter &w, const QString &name, const QVariant &v)
    {
        w.writeStartElement(name);
        // A null value is written as xsi:nil with an any type, consumes no id and never becomes a
        // multiRef.
        if (v.isNull()) {
            type(w, QStringLiteral("xsd:anyType"));
            w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
        } else if (m_d.multiRef) {
            const QString id = reserve();
            w.writeAttribute(QStringLiteral("href"), QLatin1Char('#') + id);
            multiRef(id, [&](QXmlStreamWriter &m) { valueContent(m, v, QStringLiteral("soapenc")); });
        } else {
            valueContent(w, v, QStringLiteral("xsd"));
        }
        w.writeEndElement();
    }

    // The t helper applies the caller's prefix; lists, date-times and base64 strings use fixed
    // types regardless of it.
    void valueContent(QXmlStreamWriter &w, const QVariant &v, const QString &prefix)
    {
        const auto t = [&](const char *name) { type(w, prefix + QLatin1Char(':') + QLatin1String(name)); };
        switch (v.typeId()) {
        // Lists carry their length in arrayType, and their items recurse through valueAccessor, so
        // nested lists and nulls inside rows work the same way as top-level values.
        case QMetaType::QVariantList: {
            const QVariantList list = v.toList();
            w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                             QStringLiteral("xsd:anyType[%1]").arg(list.size()));
            type(w, QStringLiteral("soapenc:Array"));
            for (const QVariant &x : list)
                valueAccessor(w, item("data"), x);
            return;
        }
        case QMetaType::Bool:
            // Typed writes xsd:boolean text, Untyped writes the same text with no xsi:type, and
            // Integer writes an int 1 or 0.
            switch (m_d.booleans) {
            case LoopbackService::Dialect::Booleans::Typed:
                t("boolean");
                w.writeCharacters(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
                return;
            case LoopbackService::Dialect::Booleans::Untyped:
                w.writeCharacters(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
                return;
            case LoopbackService::Dialect::Booleans::Integer:
                t("int");
                w.writeCharacters(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
                return;
            }
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
            // Int and LongLong differ only in the type name; the text is the same decimal form.
            t(v.typeId() == QMetaType::Int ? "int" : "long");
            w.writeCharacters(v.toString());
            return;
        case QMetaType::Double:
            // The engine writes every number with a decimal part ("24.0").
            t("double");
            // Whole values keep one decimal and others six: 24 becomes "24.0" and 2.5 becomes
            // "2.500000".
            w.writeCharacters(QString::number(v.toDouble(), 'f', v.toDouble() == qint64(v.toDouble()) ? 1 : 6));
            return;
        case QMetaType::QDateTime: {
            type(w, m_d.datesAsText ? QStringLiteral("xsd:string") : QStringLiteral("xsd:dateTime"));
            const QDateTime dt = v.toDateTime();
            // Milliseconds are always written. Only date-times with an explicit offset get a zone
            // suffix; local and UTC ones get none.
            QString text = dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
            if (dt.timeSpec() == Qt::OffsetFromUTC) {
                const int off = dt.offsetFromUtc();
                // An offset of 19800 seconds gives 19800/3600 = 5 hours and 1800/60 = 30 minutes,
                // so the suffix is "+05:30".
                text += QStringLiteral("%1%2:%3")
                            .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                            .arg(qAbs(off) / 3600, 2, 10, QLatin1Char('0'))
                            .arg(qAbs(off) % 3600 / 60, 2, 10, QLatin1Char('0'));
            }
            w.writeCharacters(text);
            return;
        }
        // Every other type, strings included, is written through toString. With base64Strings on,
        // a string with any character at code 128 or above is sent as base64 of its UTF-8 bytes;
        // pure ASCII stays a plain string.
        default: {
            const QString text = v.toString();
            const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
            if (m_d.base64Strings && !ascii) {
                type(w, QStringLiteral("xsd:base64Binary"));
                w.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
                return;
            }
            t("string");
            w.writeCharacters(text);
            return;
        }
        }
    }

    const LoopbackService::Dialect &m_d;
    // Next id number to hand out; it only increases.
    int m_next = 0;
    // Finished multiRef elements keyed by id number, drained by envelope.
    std::map<int, QByteArray> m_refs;
};

// Codes outside the table get the phrase "Status", so a 302 reply reads "HTTP/1.1 302 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Returns the first parameter with that name; later duplicates are not seen.
QString RecordedRequest::param(const QString &name) const
{
    for (const RecordedParam &p : params)
        if (p.name == name)
            return p.value;
    return QString();
}

// Port 0 lets the system choose a free port, which endpoint() and port() report later. Failing to
// listen aborts the whole test program.
LoopbackService::LoopbackService()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("loopback service: cannot listen: %s", qPrintable(m_server.errorString()));
    // Using the server as the context object disconnects the lambda when the server is destroyed.
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { onConnection(); });
}

LoopbackService::~LoopbackService()
{
    m_server.close();
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it) {
        // Disconnecting first keeps abort() from running the disconnected handler, which would
        // remove entries from m_buffers during this loop.
        QObject::disconnect(it.key(), nullptr, &m_server, nullptr);
        it.key()->abort();
    }
}

QUrl LoopbackService::endpoint() const
{
    // handle only checks that the path ends in "/gridvale.cfc", so the "/cfcs" part is not
    // required by the server.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/cfcs/gridvale.cfc").arg(m_server.serverPort()));
}

// Each answer setter replaces any earlier answer for the operation; a redirect set with
// answerRedirect is kept apart and stays in force.
void LoopbackService::answerBean(const QString &operation, const QueryBean &bean)
{
    Answer a;
    a.kind = Answer::Kind::Bean;
    a.bean = bean;
    m_answers[operation] = a;
}

void LoopbackService::answerBoolean(const QString &operation, bool value)
{
    Answer a;
    a.kind = Answer::Kind::Boolean;
    a.value = value;
    m_answers[operation] = a;
}

void LoopbackService::answerValue(const QString &operation, const QVariant &value)
{
    Answer a;
    a.kind = Answer::Kind::Value;
    a.value = value;
    m_answers[operation] = a;
}

void LoopbackService::answerFault(const QString &operation, const QString &faultCode, const QString &faultString,
                                  int status)
{
    Answer a;
    a.kind = Answer::Kind::Fault;
    a.faultCode = faultCode;
    a.faultString = faultString;
    a.status = status;
    m_answers[operation] = a;
}

void LoopbackService::answerHttpError(const QString &operation, int status, const QByteArray &body)
{
    Answer a;
    a.kind = Answer::Kind::Http;
    a.status = status;
    // An empty body is replaced by a small HTML page, so an HTTP error always carries content.
    a.body = body.isEmpty() ? QByteArrayLiteral("<html><body>Service unavailable</body></html>") : body;
    m_answers[operation] = a;
}

void LoopbackService::answerGarbage(const QString &operation, const QByteArray &bytes)
{
    // Garbage is a raw body with status 200, so the client has to notice the content rather than
    // the status.
    answerRaw(operation, 200, bytes);
}

void LoopbackService::answerRaw(const QString &operation, int status, const QByteArray &body)
{
    Answer a;
    a.kind = Answer::Kind::Raw;
    a.status = status;
    a.body = body;
    m_answers[operation] = a;
}

void LoopbackService::answerSilence(const QString &operation)
{
    Answer a;
    a.kind = Answer::Kind::Silence;
    m_answers[operation] = a;
}

void LoopbackService::answerHangUp(const QString &operation)
{
    Answer a;
    a.kind = Answer::Kind::HangUp;
    m_answers[operation] = a;
}

// The location is stored in the body field and `times` counts down in handle; the answer lives in
// m_redirects so the normal answer remains underneath.
void LoopbackService::answerRedirect(const QString &operation, int status, const QByteArray &location, int times)
{
    Answer a;
    a.kind = Answer::Kind::Redirect;
    a.status = status;
    a.body = location;
    a.times = times;
    m_redirects[operation] = a;
}

// Removes both the redirect and the answer, returning the operation to its default.
void LoopbackService::resetAnswer(const QString &operation)
{
    m_redirects.remove(operation);
    m_answers.remove(operation);
}

// Keeps arrival order. Requests that were not SOAP, or went to another path, have an empty
// operation and only match an empty name.
QList<RecordedRequest> LoopbackService::requestsFor(const QString &operation) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (r.operation == operation)
            out << r;
    return out;
}

// Without a stored answer, an unknown operation gets a 500 server fault naming it, a record result
// gets an empty bean, and any other result answers true, as a Boolean or as a plain value.
LoopbackService::Answer LoopbackService::answerFor(const QString &operation) const
{
    auto it = m_answers.constFind(operation);
    if (it != m_answers.constEnd())
        return it.value();
    Answer a;
    const OperationDef *op = findGridvaleOperation(operation);
    if (!op) {
        a.kind = Answer::Kind::Fault;
        a.status = 500;
        a.faultCode = QStringLiteral("soapenv:Server.userException");
        a.faultString = QStringLiteral("No such operation '%1'").arg(operation);
    } else if (op->result == SoapType::QueryBean) {
        a.kind = Answer::Kind::Bean;
    } else {
        a.kind = op->result == SoapType::Boolean ? Answer::Kind::Boolean : Answer::Kind::Value;
        a.value = true;
    }
    return a;
}

// Shows the bytes that handle would send, but ignores redirects and the HTTP status; Silence and
// HangUp give an empty body.
QByteArray LoopbackService::answerBody(const QString &operation) const
{
    return write(operation, answerFor(operation));
}

// Http, Raw, Silence and HangUp all fall to the default and return the stored body, which is empty
// for the last two.
QByteArray LoopbackService::write(const QString &operation, const Answer &answer) const
{
    switch (answer.kind) {
    case Answer::Kind::Bean:
        return AxisWriter(m_dialect).bean(operation, answer.bean);
    case Answer::Kind::Boolean:
    case Answer::Kind::Value:
        return AxisWriter(m_dialect).value(operation, answer.value);
    case Answer::Kind::Fault:
        return AxisWriter::fault(answer.faultCode, answer.faultString);
    default:
        return answer.body;
    }
}

// A minimal description with one service and port whose address points at this server's endpoint.
QByteArray LoopbackService::defaultDescription() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kWsdlNs, QStringLiteral("wsdl"));
    w.writeNamespace(kWsdlSoapNs, QStringLiteral("wsdlsoap"));
    w.writeStartElement(kWsdlNs, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kServiceNs);
    w.writeStartElement(kWsdlNs, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Gridvale"));
    w.writeStartElement(kWsdlNs, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("impl:gridvale.cfcSoapBinding"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("gridvale.cfc"));
    w.writeEmptyElement(kWsdlSoapNs, QStringLiteral("address"));
    w.writeAttribute(QStringLiteral("location"), endpoint().toString());
    // writeEndDocument closes the port, service and definitions elements still open.
    w.writeEndDocument();
    return out;
}

void LoopbackService::onConnection()
{
    // Drains all pending connections, since one signal can stand for several.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        m_buffers.insert(s, QByteArray());
        // The server is the context, so these handlers go away with it; the disconnected handler
        // drops the buffer and deletes the socket later.
        QObject::connect(s, &QTcpSocket::readyRead, &m_server, [this, s] { onReadable(s); });
        QObject::connect(s, &QTcpSocket::disconnected, &m_server, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void LoopbackService::onReadable(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    // Nothing is parsed until the blank line ending the headers has arrived; partial data waits in
    // the buffer.
    const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    RecordedRequest req;
    // Splitting on '\n' and trimming removes the '\r' of each line.
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    req.method = requestLine.value(0);
    req.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Header names are lower-cased, and a repeated header keeps its last value because insert
        // replaces.
        if (colon > 0)
            req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length counts as 0, so the request is complete as soon as its headers are.
    const qsizetype length = req.headers.value("content-length", "0").toLongLong();
    // With headers ending at 120 and a length of 300, the buffer needs 120 + 4 + 300 = 424 bytes
    // before the request is handled.
    if (buf.size() < headerEnd + 4 + length)
        return;
    req.body = buf.mid(headerEnd + 4, length);
    // Bytes beyond the declared body are discarded with the rest of the buffer.
    buf.clear();
    handle(socket, std::move(req));
}

void LoopbackService::handle(QTcpSocket *socket, RecordedRequest req)
{
    // The query string is ignored when matching the path.
    const QByteArray path = req.target.split('?').value(0);
    if (!path.endsWith("/gridvale.cfc")) {
        m_requests << req;
        respond(socket, 404, "text/plain", "not found");
        return;
    }
    // Any GET to the service path returns the description, whatever its query.
    if (req.method == "GET") {
        m_requests << req;
        respond(socket, 200, "text/xml; charset=utf-8", m_description.isEmpty() ? defaultDescription() : m_description);
        return;
    }
    QDomDocument doc;
    // Namespace processing is on so that localName and namespaceURI are filled in. An unparseable
    // body, or one without a Body element, leaves the operation empty.
    if (doc.setContent(req.body, true)) {
        QDomElement body = doc.documentElement().firstChildElement();
        while (!body.isNull() && body.localName() != QLatin1String("Body"))
            body = body.nextSiblingElement();
        // The first element inside Body is taken as the operation, and its child elements as the
        // parameters.
        const QDomElement op = body.firstChildElement();
        req.operation = op.localName();
        req.operationNamespace = op.namespaceURI();
        for (QDomElement p = op.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
            RecordedParam rp;
            // Falls back to the tag name when no local name was recorded for the element.
            rp.name = p.localName().isEmpty() ? p.tagName() : p.localName();
            rp.type = p.attributeNS(kXsiNs, QStringLiteral("type"));
            rp.nil = p.attributeNS(kXsiNs, QStringLiteral("nil")) == QLatin1String("true");
            // text() joins all text below the element, so a structured parameter is recorded as
            // its flattened text.
            rp.value = p.text();
            req.params << rp;
        }
    }
    // The request is recorded before any answer, so silenced, hung-up and redirected calls can be
    // inspected as well.
    m_requests << req;
    if (req.operation.isEmpty()) {
        respond(socket, 500, "text/xml; charset=utf-8",
                AxisWriter::fault(QStringLiteral("soapenv:Client"), QStringLiteral("The request is not a SOAP envelope")));
        return;
    }
    if (m_redirects.contains(req.operation)) {
        Answer &r = m_redirects[req.operation];
        const QByteArray location = r.body;
        const int status = r.status;
        // With times 1 the first call is redirected and the entry removed; a value of 0 or less
        // still redirects once before removal.
        if (--r.times <= 0)
            m_redirects.remove(req.operation);
        respond(socket, status, "text/html", "<html>moved</html>", "Location: " + location + "\r\n");
        return;
    }
    const Answer a = answerFor(req.operation);
    switch (a.kind) {
    case Answer::Kind::Silence:
        // Nothing is written and the socket stays open, so the client only stops by its own
        // timeout.
        return;
    case Answer::Kind::HangUp:
        socket->abort();
        return;
    case Answer::Kind::Fault:
    case Answer::Kind::Http:
    case Answer::Kind::Raw:
        // Faults, HTTP errors and raw bodies use their stored status; only HTTP errors are
        // labelled as HTML.
        respond(socket, a.status, a.kind == Answer::Kind::Http ? "text/html" : "text/xml; charset=utf-8",
                write(req.operation, a));
        return;
    default:
        respond(socket, 200, "text/xml; charset=utf-8", write(req.operation, a));
        return;
    }
}

// Sends a complete reply in one write with Connection: close, then disconnectFromHost, which
// closes once the pending data is written, so each connection carries exactly one exchange.
void LoopbackService::respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body,
                              const QByteArray &extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += extraHeaders;
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace gv::test
