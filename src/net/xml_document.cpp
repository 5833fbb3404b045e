/*
 * Turns bytes from the network into a QDomDocument by walking a namespace-aware QXmlStreamReader
 * and building each node by hand. This enforces limits on size, depth and element count, and the
 * refusal of document types and entity references, while reading; every failure is a ServiceError
 * of kind Answer. Namespace declarations are kept on each element as attributes in the xmlns
 * namespace. namespaceForPrefix walks up the tree to find them, and resolveQName uses that lookup
 * to split a prefixed name into namespace and local name.
 */
#include "net/xml_document.h"

#include "net/service_error.h"

#include <QXmlStreamReader>

namespace gv {

namespace {

const QString kXmlnsNs = QStringLiteral("http://www.w3.org/2000/xmlns/");

ServiceError bad(const QString &what, const QString &why)
{
    return ServiceError(ServiceError::Kind::Answer, QStringLiteral("The %1 cannot be read: %2").arg(what, why));
}

} // namespace

QDomDocument loadNetworkXml(const QByteArray &data, const QString &what, const XmlLimits &limits)
{
    // Size and emptiness are checked on the raw bytes before any parsing; input of only whitespace
    // counts as empty.
    if (data.size() > limits.maxBytes)
        throw bad(what, QStringLiteral("it is larger than %1 bytes.").arg(limits.maxBytes));
    if (data.trimmed().isEmpty())
        throw bad(what, QStringLiteral("it is empty."));

    QXmlStreamReader r(data);
    r.setNamespaceProcessing(true);
    QDomDocument doc{QDomDocumentType()}; // a document that exists before its first node
    // current is where the next node goes: each start tag appends a child and descends, and each
    // end tag climbs back, so depth equals the number of open elements.
    QDomNode current = doc;
    int depth = 0;
    qint64 elements = 0;
    bool sawRoot = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > limits.maxDepth)
                throw bad(what, QStringLiteral("its elements are nested deeper than %1 levels.").arg(limits.maxDepth));
            if (++elements > limits.maxElements)
                throw bad(what, QStringLiteral("it holds more than %1 elements.").arg(limits.maxElements));
            sawRoot = true;
            // Created namespace-aware even without a namespace, so localName() is always set.
            QDomElement e = doc.createElementNS(r.namespaceUri().toString(), r.qualifiedName().toString());
            // The stream reader consumes xmlns attributes as declarations, so they are put back
            // here: a default declaration becomes 'xmlns' and a prefixed one 'xmlns:p'.
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations()) {
                const QString name = d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                          : QStringLiteral("xmlns:") + d.prefix().toString();
                e.setAttributeNS(kXmlnsNs, name, d.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (a.namespaceUri().isEmpty())
                    e.setAttribute(a.name().toString(), a.value().toString());
                else
                    e.setAttributeNS(a.namespaceUri().toString(), a.qualifiedName().toString(),
                                     a.value().toString());
            }
            current = current.appendChild(e);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root, such as whitespace around it, is dropped because the document
            // node holds no text.
            if (depth > 0)
                current.appendChild(doc.createTextNode(r.text().toString()));
            break;
        case QXmlStreamReader::DTD:
            throw bad(what, QStringLiteral("it declares a document type, which is not accepted."));
        case QXmlStreamReader::EntityReference:
            throw bad(what, QStringLiteral("it refers to the entity '%1', which is not accepted.").arg(r.name()));
        // Comments, processing instructions and the XML declaration are skipped.
        default:
            break;
        }
    }
    // On malformed input readNext ends the loop, so the error is reported here with its position.
    if (r.hasError())
        throw bad(what, QStringLiteral("it is not well-formed XML (%1 at line %2, column %3).")
                            .arg(r.errorString())
                            .arg(r.lineNumber())
                            .arg(r.columnNumber()));
    if (!sawRoot)
        throw bad(what, QStringLiteral("it holds no element."));
    return doc;
}

QString namespaceForPrefix(const QDomElement &e, const QString &prefix)
{
    if (prefix == QLatin1String("xml"))
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    // A declaration is kept as an attribute in the xmlns namespace whose local
    // name is the prefix, or "xmlns" for the default namespace.
    const QString local = prefix.isEmpty() ? QStringLiteral("xmlns") : prefix;
    // The walk stops at the document node, the first parent that is not an element.
    for (QDomNode n = e; n.isElement(); n = n.parentNode()) {
        QDomElement el = n.toElement();
        const QDomAttr a = el.attributeNodeNS(kXmlnsNs, local);
        if (!a.isNull())
            return a.value();
    }
    // An unbound default namespace yields an empty but non-null string, while an unbound prefix
    // yields a null string, so callers can tell the two apart.
    return prefix.isEmpty() ? QString(QLatin1String("")) : QString();
}

ExpandedName resolveQName(const QDomElement &e, const QString &qname)
{
    const QString v = qname.trimmed();
    const qsizetype colon = v.indexOf(QLatin1Char(':'));
    ExpandedName n;
    if (colon < 0) {
        n.local = v;
        n.ns = namespaceForPrefix(e, QString());
    } else {
        n.local = v.mid(colon + 1);
        n.ns = namespaceForPrefix(e, v.left(colon));
    }
    // An unbound prefix is flattened to the empty namespace here as well: 'foo:int' with no foo
    // declaration gives local 'int' in namespace ''.
    if (n.ns.isNull())
        n.ns = QString(QLatin1String(""));
    return n;
}

QString plainAttribute(const QDomElement &e, const QString &name)
{
    return e.attribute(name);
}

} // namespace gv
