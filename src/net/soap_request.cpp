#include "net/soap_request.h"

#include "net/soap_value.h"

#include <QDateTime>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace gv {

namespace {

const QString kEnvPrefix = QStringLiteral("soapenv");
const QString kServicePrefix = QStringLiteral("ns1");
const QString kBeanPrefix = QStringLiteral("ns2");

class RequestWriter {
public:
    explicit RequestWriter(QByteArray *out) : m_w(out) {}

    void envelope(const OperationDef &op, const std::vector<SoapArgument> &args)
    {
        m_w.setAutoFormatting(false);
        m_w.writeStartDocument(QStringLiteral("1.0"));
        m_w.writeNamespace(kSoapEnvelopeNs, kEnvPrefix);
        m_w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
        m_w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
        m_w.writeNamespace(kSoapEncodingNs, QStringLiteral("soapenc"));
        m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
        m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
        m_w.writeNamespace(kServiceNs, kServicePrefix);
        m_w.writeStartElement(kServiceNs, op.name);
        m_w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
        for (size_t i = 0; i < args.size(); ++i)
            argument(op.params.at(qsizetype(i)), args[i]);
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEndDocument();
    }

private:
    void type(const QString &qname) { m_w.writeAttribute(kXsiNs, QStringLiteral("type"), qname); }

    void argument(const ParamDef &param, const SoapArgument &arg)
    {
        m_w.writeStartElement(param.name);
        switch (param.type) {
        case SoapType::String:
            type(QStringLiteral("xsd:string"));
            m_w.writeCharacters(std::get<QString>(arg));
            break;
        case SoapType::Double:
            type(QStringLiteral("xsd:double"));
            m_w.writeCharacters(xsdDoubleText(std::get<double>(arg)));
            break;
        case SoapType::QueryBean:
            bean(std::get<QueryBean>(arg));
            break;
        default:
            throw std::invalid_argument("operation parameter of an unsupported type");
        }
        m_w.writeEndElement();
    }

    // The record's fields as the service's types define them; the caller has
    // opened the element that holds it.
    void bean(const QueryBean &b)
    {
        m_w.writeNamespace(kBeanNs, kBeanPrefix);
        type(kBeanPrefix + QLatin1Char(':') + kQueryBeanType);

        m_w.writeStartElement(QStringLiteral("columnList"));
        type(kServicePrefix + QLatin1Char(':') + kArrayOfStringType);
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
        type(kServicePrefix + QLatin1Char(':') + kArrayOfRowsType);
        m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                           QStringLiteral("xsd:anyType[][%1]").arg(b.data.size()));
        for (const QVariantList &row : b.data) {
            m_w.writeStartElement(QStringLiteral("item"));
            list(row);
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    void list(const QVariantList &values)
    {
        type(QStringLiteral("soapenc:Array"));
        m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                           QStringLiteral("xsd:anyType[%1]").arg(values.size()));
        for (const QVariant &v : values) {
            m_w.writeStartElement(QStringLiteral("item"));
            value(v);
            m_w.writeEndElement();
        }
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
            type(QStringLiteral("xsd:int"));
            m_w.writeCharacters(v.toString());
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            type(QStringLiteral("xsd:long"));
            m_w.writeCharacters(v.toString());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            type(QStringLiteral("xsd:double"));
            m_w.writeCharacters(xsdDoubleText(v.toDouble()));
            break;
        case QMetaType::QDateTime:
            // Wall-clock values travel as written, without a zone.
            type(QStringLiteral("xsd:dateTime"));
            m_w.writeCharacters(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
            break;
        case QMetaType::QVariantList:
            list(v.toList());
            break;
        default:
            type(QStringLiteral("xsd:string"));
            m_w.writeCharacters(v.toString());
            break;
        }
    }

    QXmlStreamWriter m_w;
};

bool matches(SoapType type, const SoapArgument &arg)
{
    switch (type) {
    case SoapType::String:
        return std::holds_alternative<QString>(arg);
    case SoapType::Double:
        return std::holds_alternative<double>(arg);
    case SoapType::QueryBean:
        return std::holds_alternative<QueryBean>(arg);
    default:
        return false;
    }
}

} // namespace

QByteArray buildSoapRequest(const OperationDef &operation, const std::vector<SoapArgument> &arguments)
{
    if (qsizetype(arguments.size()) != operation.params.size())
        throw std::invalid_argument("wrong number of arguments for a service operation");
    for (size_t i = 0; i < arguments.size(); ++i)
        if (!matches(operation.params.at(qsizetype(i)).type, arguments[i]))
            throw std::invalid_argument("argument of the wrong kind for a service operation");
    QByteArray out;
    RequestWriter(&out).envelope(operation, arguments);
    return out;
}

} // namespace gv
