#include "service/soap/soap_envelope.h"

#include "net/soap_types.h"
#include "net/soap_value.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

namespace gv::service {

namespace {

constexpr int kMaxDepth = 64;

bool isNil(const QXmlStreamAttributes &a)
{
    const QStringView v = a.value(kXsiNs, QStringLiteral("nil"));
    return v == QLatin1String("true") || v == QLatin1String("1");
}

// Reads the element the reader stands on (a start element) as a value: text,
// null, or a record/array.
QVariant readValue(QXmlStreamReader &r, int depth)
{
    if (depth > kMaxDepth)
        throw SoapRequestError("The request nests its values too deeply.");
    const bool nil = isNil(r.attributes());
    QString text;
    QVariantList children;
    bool compound = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters())
            text += r.text();
        else if (r.isStartElement()) {
            compound = true;
            children << readValue(r, depth + 1);
        } else if (r.isEndElement())
            break;
    }
    if (r.hasError())
        throw SoapRequestError(QStringLiteral("The request is not well-formed XML: %1").arg(r.errorString()).toStdString());
    if (nil)
        return {};
    if (compound)
        return children;
    return text;
}

QueryBean beanFromChildren(const QVariant &v)
{
    // A record: columnList (list of text) and data (list of rows).
    QueryBean b;
    const QVariantList fields = v.toList();
    if (fields.size() >= 1)
        for (const QVariant &c : fields.at(0).toList())
            b.columnList << c.toString();
    if (fields.size() >= 2)
        for (const QVariant &row : fields.at(1).toList())
            b.data << row.toList();
    return b;
}

class AnswerWriter {
public:
    explicit AnswerWriter(QByteArray *out) : m_w(out) {}

    void envelope(const std::function<void()> &body)
    {
        m_w.writeStartDocument(QStringLiteral("1.0"));
        m_w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soapenv"));
        m_w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
        m_w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
        m_w.writeNamespace(kSoapEncodingNs, QStringLiteral("soapenc"));
        m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
        m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
        body();
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEndDocument();
    }

    void response(const QString &op, const std::function<void()> &result)
    {
        envelope([&] {
            m_w.writeNamespace(kServiceNs, QStringLiteral("ns1"));
            m_w.writeStartElement(kServiceNs, op + QStringLiteral("Response"));
            m_w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
            m_w.writeStartElement(op + QStringLiteral("Return"));
            result();
            m_w.writeEndElement();
            m_w.writeEndElement();
        });
    }

    void bean(const QueryBean &b)
    {
        m_w.writeNamespace(kBeanNs, QStringLiteral("ns2"));
        type(QStringLiteral("ns2:QueryBean"));
        m_w.writeStartElement(QStringLiteral("columnList"));
        type(QStringLiteral("ns1:ArrayOf_xsd_string"));
        m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                           QStringLiteral("xsd:string[%1]").arg(b.columnList.size()));
        for (const QString &c : b.columnList) {
            m_w.writeStartElement(QStringLiteral("item"));
            type(QStringLiteral("xsd:string"));
            m_w.writeCharacters(c);
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
        m_w.writeStartElement(QStringLiteral("data"));
        type(QStringLiteral("ns1:ArrayOfArrayOf_xsd_anyType"));
        m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                           QStringLiteral("xsd:anyType[][%1]").arg(b.data.size()));
        for (const QVariantList &row : b.data) {
            m_w.writeStartElement(QStringLiteral("item"));
            type(QStringLiteral("soapenc:Array"));
            m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                               QStringLiteral("xsd:anyType[%1]").arg(row.size()));
            for (const QVariant &v : row) {
                m_w.writeStartElement(QStringLiteral("item"));
                value(v);
                m_w.writeEndElement();
            }
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    void value(const QVariant &v)
    {
        if (v.isNull()) {
            m_w.writeAttribute(kXsiNs, QStringLiteral("nil"), QStringLiteral("true"));
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            type(QStringLiteral("xsd:boolean"));
            m_w.writeCharacters(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const qlonglong n = v.toLongLong();
            type(n >= INT32_MIN && n <= INT32_MAX ? QStringLiteral("xsd:int") : QStringLiteral("xsd:long"));
            m_w.writeCharacters(QString::number(n));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            type(QStringLiteral("xsd:double"));
            m_w.writeCharacters(xsdDoubleText(v.toDouble()));
            break;
        case QMetaType::QDateTime:
            // A wall clock, written without a zone.
            type(QStringLiteral("xsd:dateTime"));
            m_w.writeCharacters(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
            break;
        default:
            type(QStringLiteral("xsd:string"));
            m_w.writeCharacters(v.toString());
            break;
        }
    }

    void fault(const QString &code, const QString &text)
    {
        envelope([&] {
            m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Fault"));
            m_w.writeTextElement(QStringLiteral("faultcode"), code);
            m_w.writeTextElement(QStringLiteral("faultstring"), text);
            m_w.writeStartElement(QStringLiteral("detail"));
            m_w.writeNamespace(kServiceNs, QStringLiteral("ns1"));
            m_w.writeNamespace(kBeanNs, QStringLiteral("ns2"));
            m_w.writeStartElement(kServiceNs, QStringLiteral("fault"));
            type(QStringLiteral("ns2:CFCInvocationException"));
            m_w.writeEndElement();
            m_w.writeEndElement();
            m_w.writeEndElement();
        });
    }

    QXmlStreamWriter &writer() { return m_w; }

private:
    void type(const QString &t) { m_w.writeAttribute(kXsiNs, QStringLiteral("type"), t); }

    QXmlStreamWriter m_w;
};

} // namespace

SoapCall readSoapCall(const QByteArray &body)
{
    QXmlStreamReader r(body);
    r.setNamespaceProcessing(true);
    SoapCall call;
    int stage = 0; // 0 before Envelope, 1 in Envelope, 2 in Body, 3 done
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD)
            throw SoapRequestError("A request with a document type declaration is refused.");
        if (r.isEntityReference())
            throw SoapRequestError("A request with entity references is refused.");
        if (!r.isStartElement())
            continue;
        const bool soap = r.namespaceUri() == kSoapEnvelopeNs;
        if (stage == 0) {
            if (!soap || r.name() != QLatin1String("Envelope"))
                throw SoapRequestError("The request is not a SOAP 1.1 envelope.");
            stage = 1;
        } else if (stage == 1) {
            if (soap && r.name() == QLatin1String("Body"))
                stage = 2;
            else
                r.skipCurrentElement(); // a Header: nothing in it is for us
        } else if (stage == 2) {
            if (!call.operation.isEmpty())
                throw SoapRequestError("The request body holds more than one operation.");
            call.operation = r.name().toString();
            call.operationNamespace = r.namespaceUri().toString();
            while (r.readNextStartElement()) {
                const QString name = r.name().toString();
                const QVariant v = readValue(r, 1);
                call.params.insert(name, v.typeId() == QMetaType::QVariantList ? QVariant::fromValue(beanFromChildren(v)) : v);
            }
        }
    }
    if (r.hasError())
        throw SoapRequestError(QStringLiteral("The request is not well-formed XML: %1").arg(r.errorString()).toStdString());
    if (call.operation.isEmpty())
        throw SoapRequestError("The request names no operation.");
    return call;
}

QByteArray writeBeanAnswer(const QString &operation, const QueryBean &bean)
{
    QByteArray out;
    AnswerWriter w(&out);
    w.response(operation, [&] { w.bean(bean); });
    return out;
}

QByteArray writeBooleanAnswer(const QString &operation, bool value)
{
    return writeAnyAnswer(operation, QVariant(value));
}

QByteArray writeAnyAnswer(const QString &operation, const QVariant &value)
{
    QByteArray out;
    AnswerWriter w(&out);
    w.response(operation, [&] { w.value(value); });
    return out;
}

QByteArray writeFault(const QString &faultCode, const QString &faultString)
{
    QByteArray out;
    AnswerWriter w(&out);
    w.fault(faultCode, faultString);
    return out;
}

} // namespace gv::service
