#pragma once

#include "net/query_bean.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace gv::service {

// A request that is not a SOAP call we can read; answered as a Client fault.
class SoapRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SOAP 1.1 RPC call as it arrived: the operation element's local name and
// namespace, and its parameters by element name. A simple parameter is its
// text (null with xsi:nil); a record is a QueryBean, an array a list.
struct SoapCall {
    QString operation;
    QString operationNamespace;
    QHash<QString, QVariant> params;

    bool has(const QString &name) const { return params.contains(name); }
    QString text(const QString &name) const { return params.value(name).toString(); }
};

// Reads a request envelope. A document type declaration, a body without an
// operation element, or XML that is not well formed is a SoapRequestError
// ("The request cannot be read: ...").
SoapCall readSoapCall(const QByteArray &body);

// Answers in SOAP 1.1 RPC/encoded, inline (no multiRef), every value typed.
QByteArray writeBeanAnswer(const QString &operation, const QueryBean &bean);
// The same answer written in pieces, for rows too many to hold whole: the
// text before the rows (it names their number), the rows batch by batch, and
// the text after them. head + rows of every batch + tail is exactly
// writeBeanAnswer's answer for the same record.
struct BeanAnswerFrame {
    QByteArray head;
    QByteArray tail;
};
BeanAnswerFrame beanAnswerFrame(const QString &operation, const QStringList &columns, qsizetype rowCount);
void appendBeanAnswerRows(QByteArray *out, const QList<QVariantList> &rows);
QByteArray writeBooleanAnswer(const QString &operation, bool value);
QByteArray writeAnyAnswer(const QString &operation, const QVariant &value);
// A Fault with the service's fault type in its detail.
QByteArray writeFault(const QString &faultCode, const QString &faultString);

} // namespace gv::service
