#include "net/soap_answer.h"

#include "engine/record.h"
#include "net/service_error.h"
#include "net/soap_types.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

namespace gv {

namespace {

// Deepest nesting of values (a record holds rows holding values).
constexpr int kMaxValueDepth = 32;

ServiceError answerError(const QString &operation, const QString &why)
{
    return ServiceError(ServiceError::Kind::Answer,
                        QStringLiteral("The answer of the online pool service to %1 cannot be read: %2")
                            .arg(operation, why));
}

QDomElement firstChildElement(const QDomNode &n)
{
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement())
            return c.toElement();
    return QDomElement();
}

bool hasChildElements(const QDomElement &e)
{
    return !firstChildElement(e).isNull();
}

QList<QDomElement> childElements(const QDomElement &e)
{
    QList<QDomElement> out;
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement())
            out << c.toElement();
    return out;
}

QDomElement childByLocalName(const QDomElement &e, QStringView local)
{
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement() && c.toElement().localName() == local)
            return c.toElement();
    return QDomElement();
}

bool isSoapNamespace(const QString &ns)
{
    return ns == kXsdNs || ns == kSoapEncodingNs;
}

// Text of a whole xsd:dateTime. Game times are kept as the Eastern wall clock,
// so a value that comes with a zone is turned into Eastern time (whatever this
// machine's zone); one without a zone is taken as written.
QVariant parseDateTime(const QString &text, bool *ok)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(-?\d{4,})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    *ok = false;
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    if (m.hasCaptured(7))
        msec = int(std::lround(QStringLiteral("0.%1").arg(m.captured(7).left(9)).toDouble() * 1000));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), std::min(msec, 999));
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime dt = wallClock(date, time);
    const QString zone = m.captured(8);
    if (!zone.isEmpty()) {
        int offset = 0;
        if (zone != QLatin1String("Z")) {
            offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
            if (zone.startsWith(QLatin1Char('-')))
                offset = -offset;
        }
        static const QTimeZone eastern(QByteArrayLiteral("America/New_York"));
        const QDateTime at = QDateTime(date, time, Qt::OffsetFromUTC, offset);
        const QDateTime inEastern = eastern.isValid() ? at.toTimeZone(eastern) : at.toLocalTime();
        dt = wallClock(inEastern.date(), inEastern.time());
    }
    *ok = dt.isValid();
    return dt;
}

// A scalar typed after its xsi:type; null QVariant with *ok false when the
// text does not fit a known type.
QVariant typedScalar(const QString &text, const ExpandedName &type, bool *ok)
{
    *ok = true;
    if (type.isNull() || !isSoapNamespace(type.ns))
        return text;
    const QString &t = type.local;
    if (t == QLatin1String("string") || t == QLatin1String("anyURI") || t == QLatin1String("normalizedString")
        || t == QLatin1String("token"))
        return text;
    if (t == QLatin1String("int") || t == QLatin1String("long") || t == QLatin1String("short")
        || t == QLatin1String("byte") || t == QLatin1String("integer")) {
        const qlonglong n = text.trimmed().toLongLong(ok);
        return *ok ? QVariant(n) : QVariant();
    }
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("decimal")) {
        const QString s = text.trimmed();
        if (t != QLatin1String("decimal")) {
            if (s == QLatin1String("INF"))
                return std::numeric_limits<double>::infinity();
            if (s == QLatin1String("-INF"))
                return -std::numeric_limits<double>::infinity();
            if (s == QLatin1String("NaN"))
                return std::numeric_limits<double>::quiet_NaN();
        }
        // Only the xsd lexical forms; toDouble alone would take "inf" or "1e5x".
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
        if (!number.match(s).hasMatch() || (t == QLatin1String("decimal") && s.contains(QLatin1Char('e'), Qt::CaseInsensitive))) {
            *ok = false;
            return {};
        }
        const double d = s.toDouble(ok);
        return *ok ? QVariant(d) : QVariant();
    }
    if (t == QLatin1String("boolean")) {
        const QString s = text.trimmed();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        *ok = false;
        return {};
    }
    if (t == QLatin1String("dateTime"))
        return parseDateTime(text, ok);
    return text;
}

// The answer document with its identified elements, decoding one result.
class AnswerReader {
public:
    AnswerReader(const QByteArray &body, const QString &operation, const XmlLimits &limits)
        : m_op(operation)
    {
        m_doc = loadNetworkXml(body, QStringLiteral("answer of the online pool service to %1").arg(operation),
                               limits);
        const QDomElement env = m_doc.documentElement();
        if (env.namespaceURI() != kSoapEnvelopeNs || env.localName() != QLatin1String("Envelope"))
            throw answerError(m_op, QStringLiteral("it is not a SOAP 1.1 envelope."));
        m_body = childByLocalName(env, u"Body");
        if (m_body.isNull() || m_body.namespaceURI() != kSoapEnvelopeNs)
            throw answerError(m_op, QStringLiteral("the envelope has no body."));
        raiseFault(m_body);
        collectIds(env);
    }

    static void raiseFault(const QDomElement &body)
    {
        const QDomElement f = childByLocalName(body, u"Fault");
        if (f.isNull() || f.namespaceURI() != kSoapEnvelopeNs)
            return;
        throw ServiceError::fault(childByLocalName(f, u"faultcode").text().trimmed(),
                                  childByLocalName(f, u"faultstring").text().trimmed());
    }

    // The first accessor of the operation's response element.
    QDomElement returnElement() const
    {
        const QString name = m_op + QStringLiteral("Response");
        QDomElement response;
        for (const QDomElement &c : childElements(m_body)) {
            if (c.localName() == name && c.namespaceURI() == kServiceNs) {
                response = c;
                break;
            }
        }
        if (response.isNull())
            throw answerError(m_op, QStringLiteral("it holds no %1 element in the namespace %2.").arg(name, kServiceNs));
        const QDomElement ret = firstChildElement(response);
        if (ret.isNull())
            throw answerError(m_op, QStringLiteral("the response holds no result."));
        return ret;
    }

    QueryBean bean(const QDomElement &accessor)
    {
        Ref ref = follow(accessor);
        const QDomElement e = ref.target;
        if (isNil(e))
            throw answerError(m_op, QStringLiteral("the result is empty (nil) where a record was expected."));
        const ExpandedName type = typeOf(e);
        if (!type.isNull() && !type.is(kBeanNs, kQueryBeanType))
            throw answerError(m_op, QStringLiteral("the result is of type %1 where a QueryBean was expected.")
                                        .arg(describe(type)));
        if (hasOwnText(e))
            throw answerError(m_op, QStringLiteral("the result is a single value where a record was expected."));
        Guard guard(*this, ref.id);

        QueryBean b;
        const QDomElement columns = childByLocalName(e, u"columnList");
        if (!columns.isNull()) {
            eachItem(columns, QStringLiteral("the column list"), [&](const QDomElement &c, int) {
                const QVariant v = any(c, 2);
                if (v.typeId() == QMetaType::QVariantList)
                    throw answerError(m_op, QStringLiteral("a column name is a list."));
                b.columnList << (v.isNull() ? QString() : v.toString());
            });
        }
        const QDomElement data = childByLocalName(e, u"data");
        if (data.isNull())
            throw answerError(m_op, QStringLiteral("the record holds no rows (its data field is missing)."));
        eachItem(data, QStringLiteral("the field data"), [&](const QDomElement &rowElement, int i) {
            QVariantList row;
            eachItem(rowElement, QStringLiteral("row %1").arg(i + 1),
                     [&](const QDomElement &value, int) { row << any(value, 3); });
            b.data << row;
        });
        return b;
    }

    QVariant any(const QDomElement &accessor, int depth)
    {
        if (depth > kMaxValueDepth)
            throw answerError(m_op, QStringLiteral("its values are nested deeper than %1 levels.").arg(kMaxValueDepth));
        Ref ref = follow(accessor);
        if (!ref.id.isEmpty()) {
            auto it = m_memo.constFind(ref.id);
            if (it != m_memo.constEnd())
                return it.value();
        }
        Guard guard(*this, ref.id);
        const QVariant v = content(ref.target, depth);
        if (!ref.id.isEmpty())
            m_memo.insert(ref.id, v);
        return v;
    }

private:
    struct Ref {
        QDomElement target;
        QString id; // the id of the element referred to; empty for an inline value
    };

    // Marks a referred element as being decoded, so a reference back to it is a cycle.
    class Guard {
    public:
        Guard(AnswerReader &r, const QString &id) : m_r(r), m_id(id)
        {
            if (m_id.isEmpty())
                return;
            if (m_r.m_open.contains(m_id))
                throw answerError(m_r.m_op, QStringLiteral("its references form a cycle through '#%1'.").arg(m_id));
            m_r.m_open.insert(m_id);
        }
        ~Guard()
        {
            if (!m_id.isEmpty())
                m_r.m_open.remove(m_id);
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        AnswerReader &m_r;
        QString m_id;
    };

    void collectIds(const QDomElement &root)
    {
        std::vector<QDomElement> stack{root};
        while (!stack.empty()) {
            const QDomElement e = stack.back();
            stack.pop_back();
            const QString id = plainAttribute(e, QStringLiteral("id"));
            if (!id.isEmpty()) {
                if (m_ids.contains(id))
                    throw answerError(m_op, QStringLiteral("the id '%1' is given to more than one element.").arg(id));
                m_ids.insert(id, e);
            }
            for (QDomNode c = e.lastChild(); !c.isNull(); c = c.previousSibling())
                if (c.isElement())
                    stack.push_back(c.toElement());
        }
    }

    // Follows href="#id" (also a chain of them) to the element holding the value.
    Ref follow(const QDomElement &accessor) const
    {
        Ref r{accessor, QString()};
        QSet<QString> seen;
        while (r.target.hasAttribute(QStringLiteral("href"))) {
            const QString href = plainAttribute(r.target, QStringLiteral("href")).trimmed();
            if (!href.startsWith(QLatin1Char('#')) || href.size() < 2)
                throw answerError(m_op, QStringLiteral("it refers to '%1', which is outside the answer.").arg(href));
            const QString id = href.mid(1);
            if (seen.contains(id))
                throw answerError(m_op, QStringLiteral("its references form a cycle through '#%1'.").arg(id));
            seen.insert(id);
            auto it = m_ids.constFind(id);
            if (it == m_ids.constEnd())
                throw answerError(m_op, QStringLiteral("it refers to '#%1', which the answer does not hold.").arg(id));
            r.target = it.value();
            r.id = id;
        }
        return r;
    }

    static bool isNil(const QDomElement &e)
    {
        const QString nil = e.attributeNS(kXsiNs, QStringLiteral("nil")).trimmed();
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    static ExpandedName typeOf(const QDomElement &e)
    {
        if (!e.hasAttributeNS(kXsiNs, QStringLiteral("type")))
            return {};
        return resolveQName(e, e.attributeNS(kXsiNs, QStringLiteral("type")));
    }

    static QString describe(const ExpandedName &n)
    {
        return n.ns.isEmpty() ? n.local : QStringLiteral("{%1}%2").arg(n.ns, n.local);
    }

    static bool isArrayType(const QDomElement &e, const ExpandedName &type)
    {
        if (type.is(kSoapEncodingNs, u"Array"))
            return true;
        if (type.ns == kServiceNs && type.local.startsWith(QLatin1String("ArrayOf")))
            return true;
        return type.isNull() && e.hasAttributeNS(kSoapEncodingNs, QStringLiteral("arrayType"));
    }

    static bool hasOwnText(const QDomElement &e)
    {
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            if ((c.isText() || c.isCDATASection()) && !c.nodeValue().trimmed().isEmpty())
                return true;
        return false;
    }

    // Calls `f` with each item of an element that must hold a list (a record's
    // field or row), by position whatever the items are named; nil holds none.
    template <class F>
    void eachItem(const QDomElement &accessor, const QString &what, F f)
    {
        Ref ref = follow(accessor);
        const QDomElement e = ref.target;
        if (isNil(e))
            return;
        const ExpandedName type = typeOf(e);
        if ((!type.isNull() && !isArrayType(e, type)) || hasOwnText(e))
            throw answerError(m_op, QStringLiteral("%1 is not a list.").arg(what));
        Guard guard(*this, ref.id);
        int i = 0;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            if (c.isElement())
                f(c.toElement(), i++);
    }

    QVariant items(const QDomElement &e, int depth)
    {
        QVariantList list;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            if (c.isElement())
                list << any(c.toElement(), depth + 1);
        return list;
    }

    QVariant content(const QDomElement &e, int depth)
    {
        if (isNil(e))
            return QVariant();
        const ExpandedName type = typeOf(e);
        if (isArrayType(e, type)) {
            if (hasOwnText(e))
                throw answerError(m_op, QStringLiteral("a list holds text outside its items."));
            return items(e, depth);
        }
        if (hasChildElements(e))
            throw answerError(m_op, QStringLiteral("it holds a structured value of type %1, which no operation answers.")
                                        .arg(type.isNull() ? QStringLiteral("(none)") : describe(type)));
        bool ok = true;
        const QString text = e.text();
        QVariant v = typedScalar(text, type, &ok);
        if (!ok)
            throw answerError(m_op, QStringLiteral("'%1' is not a valid %2 value.").arg(text.left(80), type.local));
        return v;
    }

    QString m_op;
    QDomDocument m_doc;
    QDomElement m_body;
    QHash<QString, QDomElement> m_ids;
    QHash<QString, QVariant> m_memo; // values of referred elements already decoded
    QSet<QString> m_open;            // referred elements being decoded
};

} // namespace

QueryBean readQueryBeanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    AnswerReader r(body, operation, limits);
    return r.bean(r.returnElement());
}

bool readBooleanAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    AnswerReader r(body, operation, limits);
    const QVariant v = r.any(r.returnElement(), 0);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    throw answerError(operation, v.isNull() ? QStringLiteral("the result is empty where a boolean was expected.")
                                            : QStringLiteral("the result is not a boolean."));
}

QVariant readAnyAnswer(const QByteArray &body, const QString &operation, const XmlLimits &limits)
{
    AnswerReader r(body, operation, limits);
    return r.any(r.returnElement(), 0);
}

void throwIfSoapFault(const QByteArray &body, const XmlLimits &limits)
{
    QDomDocument doc;
    try {
        doc = loadNetworkXml(body, QStringLiteral("error answer"), limits);
    } catch (const ServiceError &) {
        return;
    }
    const QDomElement env = doc.documentElement();
    if (env.namespaceURI() != kSoapEnvelopeNs || env.localName() != QLatin1String("Envelope"))
        return;
    const QDomElement b = childByLocalName(env, u"Body");
    if (!b.isNull() && b.namespaceURI() == kSoapEnvelopeNs)
        AnswerReader::raiseFault(b);
}

} // namespace gv
