/*
 * Checks how SoapXmlWriter types and encodes a single value under each integer rule. written opens
 * a <v> element under a root declaring the xsi and soapenc prefixes, lets the writer fill it, and
 * returns the serialized element as text.
 */
#include "net/soap_writer.h"
#include "qstring_printer.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// The <v> element a value is written into, as text: what the two sides put on
// the wire for it.
QString written(const QVariant &v, SoapXmlWriter::Integers rule)
{
    // The inner block ends the writer's lifetime before out is turned into text.
    QByteArray out;
    {
        QXmlStreamWriter w(&out);
        w.writeStartElement(QStringLiteral("root"));
        w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
        w.writeNamespace(QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"), QStringLiteral("soapenc"));
        w.writeStartElement(QStringLiteral("v"));
        SoapXmlWriter(w, rule).value(v);
        w.writeEndElement();
        w.writeEndElement();
    }
    const QString text = QString::fromUtf8(out);
    const qsizetype at = text.indexOf(QStringLiteral("<v"));
    // The slice runs from <v up to </root>, which holds just the v element.
    return text.mid(at, text.lastIndexOf(QStringLiteral("</root>")) - at);
}

} // namespace

// A program's request types a whole number by its kind; the service's answer
// by its size (a 64-bit count that fits travels as xsd:int). Everything else
// is typed alike on both sides.
TEST(SoapXmlWriter, WholeNumbersAreTypedByKindInRequestsAndBySizeInAnswers)
{
    using I = SoapXmlWriter::Integers;
    struct Case {
        QVariant value;
        QString byKind;
        QString byRange;
    };
    const QDateTime kickoff(QDate(2026, 9, 13), QTime(13, 0));
    // qlonglong 7 is xsd:long by kind but xsd:int by range, while 1<<40 (1099511627776) does not
    // fit 32 bits and stays long. Arrays apply the rule to each item.
    const Case cases[] = {
        {QVariant(7), R"(<v xsi:type="xsd:int">7</v>)", R"(<v xsi:type="xsd:int">7</v>)"},
        {QVariant(qlonglong(7)), R"(<v xsi:type="xsd:long">7</v>)", R"(<v xsi:type="xsd:int">7</v>)"},
        {QVariant(qlonglong(1) << 40), R"(<v xsi:type="xsd:long">1099511627776</v>)",
         R"(<v xsi:type="xsd:long">1099511627776</v>)"},
        {QVariant(), R"(<v xsi:nil="true"/>)", R"(<v xsi:nil="true"/>)"},
        {QVariant(true), R"(<v xsi:type="xsd:boolean">true</v>)", R"(<v xsi:type="xsd:boolean">true</v>)"},
        {QVariant(2.5), R"(<v xsi:type="xsd:double">2.5</v>)", R"(<v xsi:type="xsd:double">2.5</v>)"},
        {QVariant(kickoff), R"(<v xsi:type="xsd:dateTime">2026-09-13T13:00:00</v>)",
         R"(<v xsi:type="xsd:dateTime">2026-09-13T13:00:00</v>)"},
        {QVariant(QStringLiteral("a<b")), R"(<v xsi:type="xsd:string">a&lt;b</v>)",
         R"(<v xsi:type="xsd:string">a&lt;b</v>)"},
        {QVariant(QVariantList{QVariant(qlonglong(1)), QVariant()}),
         R"(<v xsi:type="soapenc:Array" soapenc:arrayType="xsd:anyType[2]"><item xsi:type="xsd:long">1</item>)"
         R"(<item xsi:nil="true"/></v>)",
         R"(<v xsi:type="soapenc:Array" soapenc:arrayType="xsd:anyType[2]"><item xsi:type="xsd:int">1</item>)"
         R"(<item xsi:nil="true"/></v>)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(written(c.value, I::ByKind), c.byKind) << c.value.toString().toStdString();
        EXPECT_EQ(written(c.value, I::ByRange), c.byRange) << c.value.toString().toStdString();
    }
}
