/*
 * Reads a SOAP request into a SoapCall and writes every answer the operations give: a single
 * value, a fault or a bean of rows. AnswerWriter builds values and faults whole on
 * QXmlStreamWriter and SoapXmlWriter. A bean answer is built as a frame: frameOf writes the
 * envelope with the columns only and a comment mark where the rows belong, then cuts it there into
 * head and tail, and RowWriter writes the rows between them as plain UTF-8. writeBeanAnswer joins
 * all three at once, while beanAnswerFrame and appendBeanAnswerRows let a caller send the head,
 * batches of rows and the tail as they come.
 */
#include "service/soap/soap_envelope.h"

#include "net/soap_types.h"
#include "net/service_error.h"
#include "net/soap_stream.h"
#include "net/soap_value.h"
#include "net/soap_writer.h"

#include <QDateTime>
#include <QXmlStreamWriter>
#include <functional>

namespace gv::service {

namespace {

const char *const kRowsMark = "gridvale-rows";

// Parameters are texts to the operations: a boolean or a date-time sent typed
// is read back in its lexical form; records stay records.
QVariant parameterValue(const QVariant &v)
{
    // A null value stays an invalid QVariant; only booleans and date-times are turned into text.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    default:
        return v;
    }
}

class AnswerWriter {
public:
    // m_soap is built on m_w, so m_w must stay declared before it.
    explicit AnswerWriter(QByteArray *out) : m_w(out), m_soap(m_w, SoapXmlWriter::Integers::ByRange) {}

    void envelope(const std::function<void()> &body)
    {
        m_soap.openEnvelope();
        body();
        m_soap.closeEnvelope();
    }

    void response(const QString &op, const std::function<void()> &result)
    {
        envelope([&] {
            m_w.writeNamespace(kServiceNs, SoapXmlWriter::kServicePrefix);
            m_w.writeStartElement(kServiceNs, op + QStringLiteral("Response"));
            m_w.writeAttribute(kSoapEnvelopeNs, QStringLiteral("encodingStyle"), kSoapEncodingNs);
            // The answer value goes in an element named after the operation plus "Return", inside
            // the one named with "Response".
            m_w.writeStartElement(op + QStringLiteral("Return"));
            result();
            m_w.writeEndElement();
            m_w.writeEndElement();
        });
    }

    // The row count goes to openBean before any row exists, so a head can be written from the
    // count alone, ahead of the rows.
    void bean(const QueryBean &b, qsizetype rowCount)
    {
        m_soap.openBean(b, rowCount);
        // The rows go in where this mark stands (see writeBeanAnswer).
        m_w.writeComment(QString::fromLatin1(kRowsMark));
        m_w.writeEndElement();
    }

    void value(const QVariant &v) { m_soap.value(v); }

    void fault(const QString &code, const QString &text)
    {
        envelope([&] {
            m_w.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Fault"));
            m_w.writeTextElement(QStringLiteral("faultcode"), code);
            m_w.writeTextElement(QStringLiteral("faultstring"), text);
            m_w.writeStartElement(QStringLiteral("detail"));
            m_w.writeNamespace(kServiceNs, SoapXmlWriter::kServicePrefix);
            m_w.writeNamespace(kBeanNs, SoapXmlWriter::kBeanPrefix);
            m_w.writeStartElement(kServiceNs, QStringLiteral("fault"));
            m_soap.type(SoapXmlWriter::kBeanPrefix + QLatin1Char(':') + kInvocationFaultType);
            m_w.writeEndElement();
            m_w.writeEndElement();
            m_w.writeEndElement();
        });
    }

private:
    QXmlStreamWriter m_w;
    SoapXmlWriter m_soap;
};

// Writes the rows of a bean as the answer writer would, straight to UTF-8:
// a big answer (a season of picks) has millions of elements, and the general
// writer's namespace lookups per attribute cost more than the rows themselves.
// The prefixes are those the envelope declares.
class RowWriter {
public:
    explicit RowWriter(QByteArray *out) : m_out(*out) {}

    void rows(const QList<QVariantList> &data)
    {
        for (const QVariantList &row : data) {
            // Each row is an array item of its own: a row of 3 values opens with anyType[3].
            m_out += "<item xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:anyType[";
            m_out += QByteArray::number(row.size());
            m_out += "]\">";
            for (const QVariant &v : row)
                value(v);
            m_out += "</item>";
        }
    }

private:
    void typed(const char *type, const QByteArray &text)
    {
        m_out += "<item xsi:type=\"";
        m_out += type;
        m_out += "\">";
        m_out += text;
        m_out += "</item>";
    }

    void value(const QVariant &v)
    {
        if (v.isNull()) {
            m_out += "<item xsi:nil=\"true\"/>";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            typed("xsd:boolean", v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const qlonglong n = v.toLongLong();
            // A value outside the 32-bit range is typed long: 42 gives xsd:int, and 3000000000
            // gives xsd:long.
            typed(n >= INT32_MIN && n <= INT32_MAX ? "xsd:int" : "xsd:long", QByteArray::number(n));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            typed("xsd:double", xsdDoubleText(v.toDouble()).toUtf8());
            break;
        case QMetaType::QDateTime:
            // The format gives only digits and separators, so Latin-1 loses nothing.
            typed("xsd:dateTime", v.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1());
            break;
        default:
            typed("xsd:string", escaped(v.toString()));
            break;
        }
    }

    // Character data: markup characters as references, a carriage return as
    // a reference (a reader would turn a raw one into a line feed), and the
    // control characters XML cannot hold at all left out.
    static QByteArray escaped(const QString &text)
    {
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Tab and line feed also send a text down the slow path, even though they are kept as
            // they are.
            if (u == u'&' || u == u'<' || u == u'>' || u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
                plain = false;
                break;
            }
        }
        if (plain)
            return text.toUtf8();
        QString out;
        out.reserve(text.size() + 16);
        // For example, a, a carriage return, b and < become a&#13;b&lt;. A surrogate pair is
        // copied whole, while a lone surrogate, U+FFFE and U+FFFF are dropped.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (u == u'&')
                out += QLatin1String("&amp;");
            else if (u == u'<')
                out += QLatin1String("&lt;");
            else if (u == u'>')
                out += QLatin1String("&gt;");
            else if (u == u'\r')
                out += QLatin1String("&#13;");
            else if (u < 0x20 && u != u'\t' && u != u'\n')
                continue;
            else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
                continue;
            else
                out += c;
        }
        return out.toUtf8();
    }

    QByteArray &m_out;
};

} // namespace

SoapCall readSoapCall(const QByteArray &body)
{
    // The desktop's own reader: the service reads the dialect exactly as the
    // program does, and refuses document types and entity references alike.
    XmlLimits limits;
    // The byte limit is the body's own size, so size alone never refuses it; nesting is limited to
    // 64 levels.
    limits.maxBytes = body.size();
    limits.maxDepth = 64;
    SoapStreamReader r(SoapStreamReader::Expect::Request, QString(), limits);
    try {
        r.feed(body);
        r.finish();
    } catch (const ServiceError &e) {
        // A fault envelope sent as a request gets its own message; any other reader error passes
        // its message on.
        if (e.kind() == ServiceError::Kind::Fault)
            throw SoapRequestError("The request cannot be read: it is a fault, not a call.");
        throw SoapRequestError(e.message().toStdString());
    }
    SoapCall call;
    call.operation = r.requestOperation();
    call.operationNamespace = r.requestNamespace();
    // Each parameter goes through parameterValue, so the operations see booleans and date-times as
    // texts.
    for (const auto &[name, value] : r.requestParameters())
        call.params.insert(name, parameterValue(value));
    return call;
}

namespace {

BeanAnswerFrame frameOf(const QString &operation, const QueryBean &columnsOnly, qsizetype rowCount)
{
    QByteArray frame;
    {
        // The writer lives only in this block, so it has finished with frame before the mark is
        // searched for.
        AnswerWriter w(&frame);
        w.response(operation, [&] { w.bean(columnsOnly, rowCount); });
    }
    const QByteArray mark = QByteArrayLiteral("<!--") + kRowsMark + QByteArrayLiteral("-->");
    const qsizetype at = frame.indexOf(mark);
    // The mark itself is left out: head ends just before it and tail starts just after it.
    return {frame.left(at), frame.mid(at + mark.size())};
}

} // namespace

QByteArray writeBeanAnswer(const QString &operation, const QueryBean &bean)
{
    QueryBean columnsOnly;
    columnsOnly.columnList = bean.columnList;
    // The frame is written from the columns and the row count only; the rows are added between
    // head and tail.
    const BeanAnswerFrame frame = frameOf(operation, columnsOnly, bean.data.size());
    QByteArray out;
    // Reserves about 320 bytes per row so the array rarely grows while rows are appended.
    out.reserve(frame.head.size() + frame.tail.size() + bean.data.size() * 320);
    out += frame.head;
    RowWriter(&out).rows(bean.data);
    out += frame.tail;
    return out;
}

BeanAnswerFrame beanAnswerFrame(const QString &operation, const QStringList &columns, qsizetype rowCount)
{
    QueryBean columnsOnly;
    columnsOnly.columnList = columns;
    return frameOf(operation, columnsOnly, rowCount);
}

void appendBeanAnswerRows(QByteArray *out, const QList<QVariantList> &rows)
{
    RowWriter(out).rows(rows);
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
