#pragma once

#include <QString>
#include <QStringView>

namespace gv {

// The lexical side of SOAP values, for the stream reader: white space as XML
// has it, the lexical forms of numbers, the kinds of xsi:type, base64 text.

enum class TypeKind : quint8 { None, String, Integer, Double, Decimal, Boolean, DateTime, Base64, Array, QueryBean, Other };

// The kind of the type {ns}local (xsd, soapenc, the service's arrays and record).
TypeKind typeKind(QStringView ns, QStringView local);

bool isXmlSpace(QChar c);
bool isBlank(QStringView s);
// Without leading and trailing XML white space.
QStringView collapsed(QStringView s);
// How many decimal digits stand at position i.
qsizetype digitsAt(QStringView s, qsizetype i);

// The lexical forms of xsd:integer and of xsd:double (with an exponent) or
// xsd:decimal (without), checked without a regex: an answer may hold
// millions of numbers.
bool isIntegerText(QStringView s);
bool isDecimalText(QStringView s, bool exponent);

// Base64 (white space allowed) of UTF-8 text. False with the reason in *why
// ("is not valid base64 text.") when it is not.
bool decodeBase64Text(QStringView lexical, QString *text, QString *why);

} // namespace gv
