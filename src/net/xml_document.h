#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace gv {

// Bounds on a document received from the network.
struct XmlLimits {
    qint64 maxBytes = qint64(1) << 30; // 1 GiB: a whole season of a big pool
    int maxDepth = 128;
    qint64 maxElements = 64000000;
};

// The expanded name of a QName-valued attribute such as xsi:type.
struct ExpandedName {
    QString ns;
    QString local;
    bool isNull() const { return local.isEmpty(); }
    bool is(QAnyStringView nsUri, QAnyStringView name) const
    {
        return QAnyStringView::equal(ns, nsUri) && QAnyStringView::equal(local, name);
    }
};

// Reads a document received from the network into a namespace-aware DOM.
// A document type declaration is refused (so no entity, internal or external,
// is ever expanded or loaded), as are documents beyond the limits. The
// namespace declarations are kept on each element as attributes in the xmlns
// namespace, so QName values of attributes can be resolved. Throws
// ServiceError (kind Answer) with `what` naming the document in the message.
QDomDocument loadNetworkXml(const QByteArray &data, const QString &what, const XmlLimits &limits = {});

// The namespace a prefix stands for at element `e` (empty prefix: the default
// namespace); a null string when it is not declared.
QString namespaceForPrefix(const QDomElement &e, const QString &prefix);

// Resolves a QName attribute value ("xsd:int") in the scope of `e`. A prefix
// that is not declared gives an empty namespace with the local name kept.
ExpandedName resolveQName(const QDomElement &e, const QString &qname);

// Text of an attribute without namespace (href, id).
QString plainAttribute(const QDomElement &e, const QString &name);

} // namespace gv
