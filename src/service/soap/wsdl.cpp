/*
 * Writes the service's WSDL 1.1 description as one XML document: the schema types, a request and
 * response message per operation plus one fault message, a port type, an RPC/encoded
 * SOAP-over-HTTP binding, and a service whose single port points at the caller's endpoint.
 * gridvaleOperations() is walked three times, so every section lists the operations in the same
 * order, and an operation added there appears in each section. Parameter and result types become
 * prefixed XML type names through xmlType, and those prefixes resolve only through the namespace
 * declarations made on the root element.
 */
#include "service/soap/wsdl.h"

#include "net/soap_types.h"

#include <QXmlStreamWriter>

namespace gv::service {

namespace {

// Maps a parameter or result type to the prefixed name the message parts use; "xsd:" and "tns2:"
// resolve only because serviceDescription declares those prefixes.
QString xmlType(SoapType t)
{
    switch (t) {
    case SoapType::String:
        return QStringLiteral("xsd:string");
    case SoapType::Double:
        return QStringLiteral("xsd:double");
    case SoapType::QueryBean:
        return QStringLiteral("tns2:QueryBean");
    case SoapType::Boolean:
        return QStringLiteral("xsd:boolean");
    case SoapType::AnyType:
        // AnyType leaves the switch instead of returning, so it shares the fallback below with any
        // value the switch does not name.
        break;
    }
    return QStringLiteral("xsd:anyType");
}

} // namespace

QByteArray serviceDescription(const QString &endpoint)
{
    // Local copies of the two WSDL namespace URIs, passed as the namespace argument of most
    // elements below, so the writer prints the "wsdl" and "wsdlsoap" prefixes for them.
    const QString wsdl = QString(kWsdlNs);
    const QString soap = QString(kWsdlSoapNs);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Declared before the first start element, these namespaces land on the root definitions
    // element and stay in scope for the whole document, which prefixed attribute values such as
    // "impl:" and "soapenc:Array" rely on.
    w.writeNamespace(wsdl, QStringLiteral("wsdl"));
    w.writeNamespace(soap, QStringLiteral("wsdlsoap"));
    w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    w.writeNamespace(kSoapEncodingNs, QStringLiteral("soapenc"));
    w.writeNamespace(kServiceNs, QStringLiteral("impl"));
    w.writeNamespace(kBeanNs, QStringLiteral("tns2"));
    w.writeStartElement(wsdl, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("targetNamespace"), QString(kServiceNs));

    // Types: the two arrays and the record.
    w.writeStartElement(wsdl, QStringLiteral("types"));
    // The first schema, in the service namespace, holds the two array types; importing the SOAP
    // encoding namespace lets them restrict soapenc:Array.
    w.writeStartElement(kXsdNs, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("targetNamespace"), QString(kServiceNs));
    w.writeEmptyElement(kXsdNs, QStringLiteral("import"));
    w.writeAttribute(QStringLiteral("namespace"), QString(kSoapEncodingNs));
    // Writes one SOAP-encoded array type: a complexType restricting soapenc:Array whose arrayType
    // attribute, qualified by the WSDL namespace, names the item type. The three end calls close
    // restriction, complexContent and complexType; the attribute element is written empty and
    // needs none.
    const auto array = [&](const QString &name, const QString &itemType) {
        w.writeStartElement(kXsdNs, QStringLiteral("complexType"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeStartElement(kXsdNs, QStringLiteral("complexContent"));
        w.writeStartElement(kXsdNs, QStringLiteral("restriction"));
        w.writeAttribute(QStringLiteral("base"), QStringLiteral("soapenc:Array"));
        w.writeEmptyElement(kXsdNs, QStringLiteral("attribute"));
        w.writeAttribute(QStringLiteral("ref"), QStringLiteral("soapenc:arrayType"));
        w.writeAttribute(wsdl, QStringLiteral("arrayType"), itemType);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    array(QString(kArrayOfStringType), QStringLiteral("xsd:string[]"));
    array(QString(kArrayOfRowsType), QStringLiteral("xsd:anyType[][]"));
    w.writeEndElement();
    // The second schema, in the namespace behind "tns2", defines the record and the fault type;
    // the record's two nillable members refer back to the arrays through "impl:".
    w.writeStartElement(kXsdNs, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("targetNamespace"), QString(kBeanNs));
    w.writeEmptyElement(kXsdNs, QStringLiteral("import"));
    w.writeAttribute(QStringLiteral("namespace"), QString(kSoapEncodingNs));
    w.writeStartElement(kXsdNs, QStringLiteral("complexType"));
    w.writeAttribute(QStringLiteral("name"), QString(kQueryBeanType));
    w.writeStartElement(kXsdNs, QStringLiteral("sequence"));
    w.writeEmptyElement(kXsdNs, QStringLiteral("element"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("columnList"));
    w.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("impl:") + QString(kArrayOfStringType));
    w.writeEmptyElement(kXsdNs, QStringLiteral("element"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("data"));
    w.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("impl:") + QString(kArrayOfRowsType));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(kXsdNs, QStringLiteral("complexType"));
    w.writeAttribute(QStringLiteral("name"), QString(kInvocationFaultType));
    w.writeEmptyElement(kXsdNs, QStringLiteral("sequence"));
    // The fault type is an empty sequence; this end closes its complexType, and the two after it
    // close the second schema and the types section.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement(); // types

    // For an operation named X with a string parameter p, this writes XRequest with one part p
    // typed xsd:string, and XResponse whose single part XReturn has the operation's result type.
    for (const OperationDef &op : gridvaleOperations()) {
        w.writeStartElement(wsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), QString(op.name) + QStringLiteral("Request"));
        for (const ParamDef &p : op.params) {
            w.writeEmptyElement(wsdl, QStringLiteral("part"));
            w.writeAttribute(QStringLiteral("name"), QString(p.name));
            w.writeAttribute(QStringLiteral("type"), xmlType(p.type));
        }
        w.writeEndElement();
        w.writeStartElement(wsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), QString(op.name) + QStringLiteral("Response"));
        w.writeEmptyElement(wsdl, QStringLiteral("part"));
        w.writeAttribute(QStringLiteral("name"), QString(op.name) + QStringLiteral("Return"));
        w.writeAttribute(QStringLiteral("type"), xmlType(op.result));
        w.writeEndElement();
    }
    // One shared fault message, named like the fault type, which every operation in the port type
    // lists as its fault.
    w.writeStartElement(wsdl, QStringLiteral("message"));
    w.writeAttribute(QStringLiteral("name"), QString(kInvocationFaultType));
    w.writeEmptyElement(wsdl, QStringLiteral("part"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("fault"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns2:") + QString(kInvocationFaultType));
    w.writeEndElement();

    w.writeStartElement(wsdl, QStringLiteral("portType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Gridvale"));
    for (const OperationDef &op : gridvaleOperations()) {
        w.writeStartElement(wsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), QString(op.name));
        w.writeEmptyElement(wsdl, QStringLiteral("input"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("impl:%1Request").arg(QString(op.name)));
        w.writeEmptyElement(wsdl, QStringLiteral("output"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("impl:%1Response").arg(QString(op.name)));
        w.writeEmptyElement(wsdl, QStringLiteral("fault"));
        w.writeAttribute(QStringLiteral("name"), QString(kInvocationFaultType));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("impl:") + QString(kInvocationFaultType));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(wsdl, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("gridvale.cfcSoapBinding"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("impl:Gridvale"));
    // RPC style over HTTP, applied to every operation listed below it.
    w.writeEmptyElement(soap, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
    w.writeAttribute(QStringLiteral("transport"), QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
    // Writes an input or output element whose soap:body is encoded with SOAP encoding in the
    // service namespace, identical for every operation in both directions.
    const auto body = [&](const char *element) {
        w.writeStartElement(wsdl, QLatin1String(element));
        w.writeEmptyElement(soap, QStringLiteral("body"));
        w.writeAttribute(QStringLiteral("encodingStyle"), QString(kSoapEncodingNs));
        w.writeAttribute(QStringLiteral("namespace"), QString(kServiceNs));
        w.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
        w.writeEndElement();
    };
    for (const OperationDef &op : gridvaleOperations()) {
        w.writeStartElement(wsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), QString(op.name));
        w.writeEmptyElement(soap, QStringLiteral("operation"));
        // Every operation's soapAction is empty, so the operation is named only by the element
        // inside the body.
        w.writeAttribute(QStringLiteral("soapAction"), QString());
        body("input");
        body("output");
        w.writeEndElement();
    }
    w.writeEndElement();

    // The port name and binding match the names given above; `endpoint` is written verbatim as the
    // address clients call.
    w.writeStartElement(wsdl, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Gridvale"));
    w.writeStartElement(wsdl, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("impl:gridvale.cfcSoapBinding"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("gridvale.cfc"));
    w.writeEmptyElement(soap, QStringLiteral("address"));
    w.writeAttribute(QStringLiteral("location"), endpoint);
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace gv::service
