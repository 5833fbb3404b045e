/*
 * Checks the lexical side of SOAP values as a stream reader meets them: XML white space, trimming,
 * runs of digits, the integer and decimal or double forms, the mapping of an xsi:type name to a
 * TypeKind, and base64 text that holds UTF-8. The functions keep no state and work on views of the
 * caller's text.
 */
#include "net/soap_lexical.h"

#include "net/soap_types.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>

namespace gv {

bool isXmlSpace(QChar c)
{
    // Only these four characters count as white space; other Unicode spaces are content.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isBlank(QStringView s)
{
    // An empty view counts as blank.
    return std::all_of(s.begin(), s.end(), isXmlSpace);
}

QStringView collapsed(QStringView s)
{
    // Trims by narrowing the view, so the result points into the same storage as s and must not
    // outlive it.
    while (!s.isEmpty() && isXmlSpace(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isXmlSpace(s.back()))
        s.chop(1);
    return s;
}

qsizetype digitsAt(QStringView s, qsizetype i)
{
    qsizetype n = 0;
    // Stops at the first non-digit or at the end; an i at or past the end gives 0. Example: "12a"
    // at 0 gives 2.
    while (i + n < s.size() && s[i + n] >= u'0' && s[i + n] <= u'9')
        ++n;
    return n;
}

// The lexical forms of xsd:integer and xsd:double/decimal, without a regex
// (an answer may hold millions of numbers).
bool isIntegerText(QStringView s)
{
    // One optional sign, then at least one digit and nothing after: "-7" passes, "+" and "3.0"
    // fail.
    qsizetype i = (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) ? 1 : 0;
    const qsizetype n = digitsAt(s, i);
    return n > 0 && i + n == s.size();
}

bool isDecimalText(QStringView s, bool exponent)
{
    qsizetype i = (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) ? 1 : 0;
    const qsizetype whole = digitsAt(s, i);
    i += whole;
    qsizetype fraction = 0;
    if (i < s.size() && s[i] == u'.') {
        fraction = digitsAt(s, i + 1);
        i += 1 + fraction;
    }
    // Either side of the point may be empty but not both: "5." and ".5" pass, "." and "" fail.
    if (whole == 0 && fraction == 0)
        return false;
    // Without exponent an 'e' stays unread and the final size check fails. Example: "1e5" with
    // exponent ends at i = 3, the size, and passes.
    if (exponent && i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        const qsizetype e = digitsAt(s, i);
        // An 'e' with no digits after it, as in "1e" or "1e+", fails.
        if (e == 0)
            return false;
        i += e;
    }
    return i == s.size();
}

TypeKind typeKind(QStringView ns, QStringView local)
{
    // The record type and the service's ArrayOf types are matched first; any namespace other than
    // xsd and soapenc then gives Other.
    if (ns == kBeanNs && local == kQueryBeanType)
        return TypeKind::QueryBean;
    if (ns == kServiceNs && local.startsWith(u"ArrayOf"))
        return TypeKind::Array;
    const bool xsd = ns == kXsdNs;
    if (!xsd && ns != kSoapEncodingNs)
        return TypeKind::Other;
    if (local == u"string" || local == u"anyURI" || local == u"normalizedString" || local == u"token")
        return TypeKind::String;
    if (local == u"int" || local == u"long" || local == u"short" || local == u"byte" || local == u"integer")
        return TypeKind::Integer;
    if (local == u"double" || local == u"float")
        return TypeKind::Double;
    if (local == u"decimal")
        return TypeKind::Decimal;
    if (local == u"boolean")
        return TypeKind::Boolean;
    if (local == u"dateTime")
        return TypeKind::DateTime;
    // base64Binary is accepted only in xsd and base64 only in soapenc; Array, too, only in
    // soapenc.
    if ((xsd && local == u"base64Binary") || (!xsd && local == u"base64"))
        return TypeKind::Base64;
    if (!xsd && local == u"Array")
        return TypeKind::Array;
    return TypeKind::Other;
}


bool decodeBase64Text(QStringView lexical, QString *text, QString *why)
{
    QString packed;
    packed.reserve(lexical.size());
    // White space anywhere is dropped before decoding, so line-wrapped base64 passes.
    for (QChar ch : lexical)
        if (!isXmlSpace(ch))
            packed.append(ch);
    // A character at or above 128 fails the text, since toLatin1 cannot carry it intact.
    const bool ascii = std::all_of(packed.begin(), packed.end(), [](QChar ch) { return ch.unicode() < 128; });
    const auto decoded = QByteArray::fromBase64Encoding(packed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A length that is not a multiple of 4 fails even when the decoder accepted the bytes.
    if (!ascii || packed.size() % 4 != 0 || decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        *why = QStringLiteral("is not valid base64 text.");
        return false;
    }
    // Stateless, so a UTF-8 sequence cut off at the end counts as an error instead of being held
    // back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8(decoded.decoded);
    if (utf8.hasError()) {
        *why = QStringLiteral("is base64 of something other than UTF-8 text.");
        return false;
    }
    return true;
}

} // namespace gv
