/*
 * Writes the SOAP pieces that requests and answers share. openEnvelope starts the document and
 * Body, the caller fills the body using type, value, list and openBean, and closeEnvelope ends
 * Body and Envelope. Type names such as "xsd:string" are written as attribute text. They therefore
 * resolve only through the prefixes declared on the Envelope and, for a record, on the record
 * element.
 */
#include "net/soap_writer.h"

#include "net/soap_types.h"
#include "net/soap_value.h"

#include <QDateTime>
#include <cstdint>

namespace gv {

const QString SoapXmlWriter::kServicePrefix = QStringLiteral("ns1");
const QString SoapXmlWriter::kBeanPrefix = QStringLiteral("ns2");

void SoapXmlWriter::openEnvelope()
{
    m_w.writeStartDocument(QStringLiteral("1.0"));
    // Declared before the Envelope start tag, these land on the Envelope element, so the xsd, xsi
    // and soapenc prefixes used in type texts resolve anywhere in the body.
    m_w.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soapenv"));
    m_w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    m_w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    m_w.writeNamespace(kSoapEncodingNs, QStringLiteral("soapenc"));
    m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
}

void SoapXmlWriter::closeEnvelope()
{
    // Closes Body and then Envelope, so the caller must already have closed every element it
    // opened inside Body.
    m_w.writeEndElement();
    m_w.writeEndElement();
    m_w.writeEndDocument();
}

void SoapXmlWriter::type(const QString &qname)
{
    m_w.writeAttribute(kXsiNs, QStringLiteral("type"), qname);
}

void SoapXmlWriter::openBean(const QueryBean &bean, qsizetype rows)
{
    // Declared on the open record element so the record's own type text can use the bean prefix;
    // the service prefix used for the two arrays is not declared by this method.
    m_w.writeNamespace(kBeanNs, kBeanPrefix);
    type(kBeanPrefix + QLatin1Char(':') + kQueryBeanType);

    m_w.writeStartElement(QStringLiteral("columnList"));
    type(kServicePrefix + QLatin1Char(':') + kArrayOfStringType);
    m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                       QStringLiteral("xsd:string[%1]").arg(bean.columnList.size()));
    for (const QString &c : bean.columnList) {
        m_w.writeStartElement(QStringLiteral("item"));
        type(QStringLiteral("xsd:string"));
        m_w.writeCharacters(c);
        m_w.writeEndElement();
    }
    m_w.writeEndElement();

    m_w.writeStartElement(QStringLiteral("data"));
    type(kServicePrefix + QLatin1Char(':') + kArrayOfRowsType);
    // The data element is left open and typed as an array of row arrays, e.g. 'xsd:anyType[][3]'
    // for three rows.
    m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"), QStringLiteral("xsd:anyType[][%1]").arg(rows));
}

void SoapXmlWriter::list(const QVariantList &values)
{
    // Each item is typed by value(), so a list inside a list becomes a nested array.
    type(QStringLiteral("soapenc:Array"));
    m_w.writeAttribute(kSoapEncodingNs, QStringLiteral("arrayType"),
                       QStringLiteral("xsd:anyType[%1]").arg(values.size()));
    for (const QVariant &v : values) {
        m_w.writeStartElement(QStringLiteral("item"));
        value(v);
        m_w.writeEndElement();
    }
}

void SoapXmlWriter::value(const QVariant &v)
{
    // A null gets only xsi:nil, with no xsi:type and no text.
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
        // ByRange looks at the number itself, whatever its C++ type: 5 is xsd:int and 3000000000
        // is xsd:long. ByKind looks only at the type, so a qlonglong holding 5 is xsd:long.
        if (m_integers == Integers::ByRange) {
            const qlonglong n = v.toLongLong();
            type(n >= INT32_MIN && n <= INT32_MAX ? QStringLiteral("xsd:int") : QStringLiteral("xsd:long"));
            m_w.writeCharacters(QString::number(n));
        } else {
            const bool narrow = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt;
            type(narrow ? QStringLiteral("xsd:int") : QStringLiteral("xsd:long"));
            m_w.writeCharacters(v.toString());
        }
        break;
    }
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
    // Strings and any other type travel as xsd:string in QVariant's text form.
    default:
        type(QStringLiteral("xsd:string"));
        m_w.writeCharacters(v.toString());
        break;
    }
}

} // namespace gv
