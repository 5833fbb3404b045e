/*
 * Serializes one operation call as a SOAP 1.1 RPC/encoded envelope. buildSoapRequest first checks
 * the arguments against the operation's parameters in count and kind and throws
 * std::invalid_argument on a mismatch; only then does a RequestWriter fill the buffer, so a bad
 * call produces no partial envelope. RequestWriter pairs a QXmlStreamWriter with a SoapXmlWriter
 * that writes the envelope, the xsi:type attributes and the record's fields.
 */
#include "net/soap_request.h"

#include "net/soap_value.h"
#include "net/soap_writer.h"

#include <QXmlStreamWriter>
#include <stdexcept>

namespace gv {

namespace {

class RequestWriter {
public:
    // m_w is declared before m_soap, so it exists when m_soap is built on it; the member order
    // must stay so.
    explicit RequestWriter(QByteArray *out) : m_w(out), m_soap(m_w, SoapXmlWriter::Integers::ByKind) {}

    void envelope(const OperationDef &op, const std::vector<SoapArgument> &args)
    {
        // Off, so no white space is added between elements.
        m_w.setAutoFormatting(false);
        m_soap.openEnvelope();
        // Binds the service prefix before the operation element is started, so that element is
        // written with it.
        m_w.writeNamespace(kServiceNs, SoapXmlWriter::kServicePrefix);
        m_w.writeStartElement(kServiceNs, op.name);
        m_w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
        // Parameters and arguments pair up by position; buildSoapRequest has already checked that
        // their counts match.
        for (size_t i = 0; i < args.size(); ++i)
            argument(op.params.at(qsizetype(i)), args[i]);
        m_w.writeEndElement();
        m_soap.closeEnvelope();
    }

private:
    void argument(const ParamDef &param, const SoapArgument &arg)
    {
        m_w.writeStartElement(param.name);
        switch (param.type) {
        case SoapType::String:
            m_soap.type(QStringLiteral("xsd:string"));
            // std::get cannot fail here: matches() has checked the alternative for this parameter
            // type.
            m_w.writeCharacters(std::get<QString>(arg));
            break;
        case SoapType::Double:
            m_soap.type(QStringLiteral("xsd:double"));
            m_w.writeCharacters(xsdDoubleText(std::get<double>(arg)));
            break;
        case SoapType::QueryBean:
            bean(std::get<QueryBean>(arg));
            break;
        // Not reached through buildSoapRequest, since matches() rejects these types first.
        default:
            throw std::invalid_argument("operation parameter of an unsupported type");
        }
        m_w.writeEndElement();
    }

    // The record's fields as the service's types define them; the caller has
    // opened the element that holds it.
    void bean(const QueryBean &b)
    {
        // openBean is given the row count and leaves one element open, closed by the
        // writeEndElement after the loop; each row goes inside it as an item element.
        m_soap.openBean(b, b.data.size());
        for (const QVariantList &row : b.data) {
            m_w.writeStartElement(QStringLiteral("item"));
            m_soap.list(row);
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    QXmlStreamWriter m_w;
    SoapXmlWriter m_soap;
};

// Must accept exactly the types the switch in RequestWriter::argument writes.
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
    // Both checks run before anything is written.
    if (qsizetype(arguments.size()) != operation.params.size())
        throw std::invalid_argument("wrong number of arguments for a service operation");
    for (size_t i = 0; i < arguments.size(); ++i)
        if (!matches(operation.params.at(qsizetype(i)).type, arguments[i]))
            throw std::invalid_argument("argument of the wrong kind for a service operation");
    QByteArray out;
    // The writer appends to out and is gone before out is returned.
    RequestWriter(&out).envelope(operation, arguments);
    return out;
}

} // namespace gv
