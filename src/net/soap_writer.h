#pragma once

#include "net/query_bean.h"

#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

namespace gv {

// The pieces of the SOAP 1.1 RPC/encoded dialect that requests and answers
// share: the envelope, typed values and a record's heading. It writes into a
// caller's QXmlStreamWriter, so each side keeps its own body around them.
class SoapXmlWriter {
public:
    // How a whole number is typed: by the kind of the value (an int is
    // xsd:int, a 64-bit one xsd:long) or by its size (xsd:long only when it
    // does not fit in 32 bits).
    enum class Integers { ByKind, ByRange };

    SoapXmlWriter(QXmlStreamWriter &writer, Integers integers) : m_w(writer), m_integers(integers) {}

    // The document, its namespace declarations, Envelope and Body; closeEnvelope
    // ends all three.
    void openEnvelope();
    void closeEnvelope();

    // xsi:type="qname" on the open element.
    void type(const QString &qname);

    // A record in the open element: its type, the columnList with its items,
    // and the opened data element typed as an array of `rows` rows. The caller
    // writes the rows and closes data.
    void openBean(const QueryBean &bean, qsizetype rows);

    // The open element as a typed value: xsi:nil for null, an array for a
    // list, text of its xsd type otherwise.
    void value(const QVariant &v);
    // The open element as a soapenc:Array of typed items.
    void list(const QVariantList &values);

    static const QString kServicePrefix;
    static const QString kBeanPrefix;

private:
    QXmlStreamWriter &m_w;
    Integers m_integers;
};

} // namespace gv
