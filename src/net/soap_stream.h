#pragma once

#include "net/query_bean.h"
#include "net/xml_document.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace gv {

// Reads one SOAP 1.1 RPC/encoded envelope as its bytes arrive, without a tree
// of the document: values are kept compactly as they come, references
// (href="#id") are resolved by id in any order (a reference to an element not
// yet read waits for it), and each row of a record's data is handed over, in
// order, as soon as it and every value it refers to have arrived.
//
// Values are typed from xsi:type in the xsd or soapenc namespace: numbers are
// checked and kept in their lexical form as text ("2.10" stays "2.10"; see
// soap_value.h for the conversions), booleans become bool, date-times the
// Eastern wall clock, base64 is decoded as UTF-8 text, xsi:nil is null, other
// types are raw text. Anything that does not fit is a ServiceError (kind
// Answer) naming what was wrong; a Fault is a ServiceError of kind Fault.
class SoapStreamReader {
public:
    enum class Expect {
        QueryBean, // the result is a record: rows go to the row handler
        Value,     // the result is one value (or a list of values)
        Completed, // the call completed: the result is not read at all
        Request    // a request: the operation element and its parameters
    };

    // For answers `operation` names the operation whose response is read; for
    // a request it is ignored.
    SoapStreamReader(Expect expect, const QString &operation, const XmlLimits &limits = {});
    ~SoapStreamReader();
    SoapStreamReader(const SoapStreamReader &) = delete;
    SoapStreamReader &operator=(const SoapStreamReader &) = delete;

    // Called with each row of the record, in order. Without a handler the rows
    // are collected and returned by bean(). An exception from the handler ends
    // the reading and reaches the caller of feed() or finish().
    void setRowHandler(std::function<void(QVariantList &&row)> handler);

    // The next bytes of the document.
    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &data) { feed(data.constData(), data.size()); }
    // The document is complete: checks it and reads what is left.
    void finish();

    // After finish().
    QueryBean bean() const;           // Expect::QueryBean (rows only without a handler)
    qsizetype rowCount() const;       // rows handed over or collected
    QVariant value() const;           // Expect::Value
    QString requestOperation() const; // Expect::Request: local name of the operation element
    QString requestNamespace() const; // and its namespace
    // Expect::Request: the parameters in the order sent; a parameter holding a
    // record is a QVariant holding a QueryBean.
    QList<QPair<QString, QVariant>> requestParameters() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gv

Q_DECLARE_METATYPE(gv::QueryBean)
