/*
 * Tests the SOAP answer readers end to end. A loopback service renders known answers in each
 * encoding dialect, and hand-written envelopes are fed in directly. readQueryBeanAnswer,
 * readBooleanAnswer, readAnyAnswer and throwIfSoapFault must turn them into the same typed values
 * or into a ServiceError. A SOAP fault becomes Kind::Fault with its code and string, while an
 * unreadable, oversized or wrongly shaped answer becomes Kind::Answer with a message naming the
 * problem. The last tests check the QueryBean accessors and the soapValue conversion helpers on
 * their own.
 */
#include "net/service_error.h"
#include "qstring_printer.h"
#include "net/soap_answer.h"
#include "net/soap_value.h"
#include "support/loopback_service.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::LoopbackService;

namespace {

using Dialect = LoopbackService::Dialect;

// Six columns and three rows, with the third row mixing kinds (padded text, a qlonglong, an int, a
// bool, a null and a UTC date-time) so each encoding has to carry every kind. It is called again
// for the expected column names, so it must return the same record each time.
QueryBean scheduleRows()
{
    QueryBean b;
    b.columnList = {QStringLiteral("SCHEDULETYPE"), QStringLiteral("WEEK"), QStringLiteral("GAME"),
                    QStringLiteral("AWAYTEAM"), QStringLiteral("SCOREHOMETEAM"), QStringLiteral("SPREAD")};
    b.data = {{QStringLiteral("NFL"), 1.0, 1.0, QStringLiteral("DAL"), 24.0, 3.5},
              {QStringLiteral("NFL"), 1.0, 2.0, QVariant(), 0.0, -2.5},
              {QStringLiteral(" NYG "), qlonglong(1), 3, true, QVariant(), QDateTime(QDate(2026, 9, 13), QTime(13, 0), Qt::UTC)}};
    return b;
}

// Text of every value, row by row, as a caller reads it.
QStringList texts(const QueryBean &b)
{
    QStringList out;
    for (int r = 0; r < b.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < b.data[r].size(); ++c)
            row << (b.isNull(r, c) ? QStringLiteral("<null>") : b.text(r, c));
        // One joined string per row lets a whole row be compared at once, e.g. the first row gives
        // NFL|1.0|1.0|DAL|24.0|3.500000.
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The root declares soapenv, xsd, xsi, soapenc, ns1 and ns2, so hand-written cases can use those
// prefixes on elements and inside xsi:type values without declaring them.
QByteArray envelope(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns1=\"http://cfcs\" "
           "xmlns:ns2=\"http://rpc.xml.coldfusion\"><soapenv:Body>"
           + body + "</soapenv:Body></soapenv:Envelope>";
}

} // namespace

// The five dialects differ in whether values travel as multiRef elements, how array items are
// named and where references sit relative to the response, as each case name says. Every form must
// read back to the same columns, texts and converted numbers.
TEST(SoapAnswer, RecordsReadTheSameInEveryFormOfTheDialect)
{
    // Numbers keep the lexical form they travel in (the engine writes "24.0").
    const QStringList expected = {QStringLiteral("NFL|1.0|1.0|DAL|24.0|3.500000"),
                                  QStringLiteral("NFL|1.0|2.0|<null>|0.0|-2.500000"),
                                  QStringLiteral(" NYG |1|3|True|<null>|2026-09-13 13:00:00")};
    struct Case {
        const char *name;
        Dialect dialect;
    } cases[] = {
        {"multiRef after the response", {true, true, Dialect::Order::AfterResponse}},
        {"multiRef reversed", {true, true, Dialect::Order::Reversed}},
        {"multiRef before the response", {true, false, Dialect::Order::BeforeResponse}},
        {"inline, items named after the field", {false, true, Dialect::Order::AfterResponse}},
        {"inline, items named item", {false, false, Dialect::Order::AfterResponse}},
    };
    for (const Case &c : cases) {
        LoopbackService service;
        service.setDialect(c.dialect);
        // answerBean stores the record for GetScores, and answerBody renders that operation's
        // answer under the dialect set just before.
        service.answerBean(QStringLiteral("GetScores"), scheduleRows());
        const QueryBean b = readQueryBeanAnswer(service.answerBody(QStringLiteral("GetScores")), QStringLiteral("GetScores"));
        EXPECT_EQ(b.columnList, scheduleRows().columnList) << c.name;
        EXPECT_EQ(texts(b), expected) << c.name;
        // The typed accessors parse the kept text: number(0,4) reads 24.0, integer(0,1) accepts
        // the whole-valued 1.0 as 1, and number(1,5) keeps the sign of -2.5.
        EXPECT_DOUBLE_EQ(b.number(0, 4), 24.0) << c.name;
        EXPECT_EQ(b.integer(0, 1), 1) << c.name;
        EXPECT_EQ(b.integer(2, 2), 3) << c.name;
        EXPECT_DOUBLE_EQ(b.number(1, 5), -2.5) << c.name;
    }
}

// No answer is stored for GetPlayers, yet the loopback still answers it, and in both forms that
// answer must read as zero rows rather than fail.
TEST(SoapAnswer, EmptyRecordHasNoRows)
{
    for (bool multiRef : {true, false}) {
        LoopbackService service;
        service.setDialect({multiRef, true, Dialect::Order::AfterResponse});
        const QueryBean b = readQueryBeanAnswer(service.answerBody(QStringLiteral("GetPlayers")), QStringLiteral("GetPlayers"));
        EXPECT_EQ(b.rowCount(), 0);
    }
    // A data element marked xsi:nil also means zero rows, whereas a record with no data element at
    // all is an error (the no rows case further down).
    const QueryBean nilData = readQueryBeanAnswer(
        envelope("<ns1:GetPicksResponse><GetPicksReturn xsi:type=\"ns2:QueryBean\"><columnList/>"
                 "<data xsi:nil=\"true\"/></GetPicksReturn></ns1:GetPicksResponse>"),
        QStringLiteral("GetPicks"));
    EXPECT_EQ(nilData.rowCount(), 0);
}

TEST(SoapAnswer, NestedReferencesAndSharedValues)
{
    // The result refers to a reference; a row and a value are shared by two places.
    const QByteArray xml = envelope(
        "<multiRef id=\"v\" xsi:type=\"soapenc:string\">shared</multiRef>"
        "<ns1:GetWeeksResponse><GetWeeksReturn href=\"#a\"/></ns1:GetWeeksResponse>"
        "<multiRef id=\"row\" xsi:type=\"soapenc:Array\"><x href=\"#v\"/><x href=\"#n\"/><x xsi:type=\"xsd:int\">7</x></multiRef>"
        "<multiRef id=\"a\" href=\"#b\"/>"
        "<multiRef id=\"n\" xsi:type=\"xsd:boolean\">1</multiRef>"
        "<multiRef id=\"b\" xsi:type=\"ns2:QueryBean\"><columnList href=\"#cols\"/>"
        "<data><r href=\"#row\"/><r href=\"#row\"/><r xsi:type=\"soapenc:Array\"><x href=\"#v\"/></r></data></multiRef>"
        "<multiRef id=\"cols\" xsi:type=\"ns1:ArrayOf_xsd_string\"><c>A</c><c xsi:nil=\"true\"/></multiRef>");
    // The result is an href to a, which is only an href to b, so references must be followed
    // through more than one hop with multiRef elements in any order around the response.
    const QueryBean b = readQueryBeanAnswer(xml, QStringLiteral("GetWeeks"));
    EXPECT_EQ(b.columnList, (QStringList{QStringLiteral("A"), QString()}));
    // The row multiRef is referenced twice and each reference yields the full row, and the shared
    // string v appears in all three rows. The nil second column name still takes a place in
    // columnList as an empty entry.
    EXPECT_EQ(texts(b), (QStringList{QStringLiteral("shared|True|7"), QStringLiteral("shared|True|7"),
                                     QStringLiteral("shared")}));
}

// Each case puts one element straight inside the response, where readAnyAnswer takes it as the
// result whatever its name, and checks the stored type, the value and the text soapValueText gives
// back.
TEST(SoapAnswer, ValuesTypedFromXsiType)
{
    // Numeric types come back as a QString of the text as sent (the long trimmed), xsd:string
    // keeps its spaces, and untyped or unknown types come back as plain text. With Z, 18:05:07
    // becomes 13:05:07, five hours back for Eastern time in December. Nil gives an invalid
    // QVariant, which prints as an empty string just like an empty xsd:string.
    struct Case {
        const char *xml;
        QVariant expected;
        const char *text;
    } cases[] = {
        // Numbers are checked against their type and kept as they were written.
        {"<v xsi:type=\"xsd:int\">24</v>", QStringLiteral("24"), "24"},
        {"<v xsi:type=\"soapenc:long\"> -9000000000 </v>", QStringLiteral("-9000000000"), "-9000000000"},
        {"<v xsi:type=\"xsd:double\">24.0</v>", QStringLiteral("24.0"), "24.0"},
        {"<v xsi:type=\"soapenc:double\">12.50</v>", QStringLiteral("12.50"), "12.50"},
        {"<v xsi:type=\"xsd:float\">1.0E2</v>", QStringLiteral("1.0E2"), "1.0E2"},
        {"<v xsi:type=\"xsd:decimal\">0.1</v>", QStringLiteral("0.1"), "0.1"},
        {"<v xsi:type=\"xsd:boolean\">false</v>", false, "False"},
        {"<v xsi:type=\"xsd:string\">  spaced  </v>", QStringLiteral("  spaced  "), "  spaced  "},
        {"<v>untyped 5</v>", QStringLiteral("untyped 5"), "untyped 5"},
        {"<v xmlns:q=\"urn:other\" xsi:type=\"q:Thing\">raw</v>", QStringLiteral("raw"), "raw"},
        {"<v xsi:type=\"xsd:dateTime\">2026-12-13T13:05:07</v>", QDateTime(QDate(2026, 12, 13), QTime(13, 5, 7), Qt::UTC),
         "2026-12-13 13:05:07"},
        // With a zone the value is turned into Eastern time, whatever this machine's zone.
        {"<v xsi:type=\"xsd:dateTime\">2026-12-13T18:05:07.000Z</v>",
         QDateTime(QDate(2026, 12, 13), QTime(13, 5, 7), Qt::UTC), "2026-12-13 13:05:07"},
        {"<v xsi:type=\"xsd:anyType\" xsi:nil=\"true\"/>", QVariant(), ""},
        {"<v xsi:type=\"xsd:string\"/>", QString(QLatin1String("")), ""},
    };
    for (const Case &c : cases) {
        const QByteArray xml = envelope("<ns1:DeletePoolResponse>" + QByteArray(c.xml) + "</ns1:DeletePoolResponse>");
        const QVariant v = readAnyAnswer(xml, QStringLiteral("DeletePool"));
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.xml;
        EXPECT_EQ(v, c.expected) << c.xml;
        EXPECT_EQ(soapValueText(v), QString::fromUtf8(c.text)) << c.xml;
    }
}

// Each read follows a fresh answerBoolean or answerValue on the same service, so answerBody
// renders the latest answer stored for that operation.
TEST(SoapAnswer, BooleanAndAnyResultsInlineOrByReference)
{
    for (bool multiRef : {true, false}) {
        LoopbackService service;
        service.setDialect({multiRef, true, Dialect::Order::Reversed});
        service.answerBoolean(QStringLiteral("AddUpdatePool"), false);
        EXPECT_FALSE(readBooleanAnswer(service.answerBody(QStringLiteral("AddUpdatePool")), QStringLiteral("AddUpdatePool")));
        service.answerBoolean(QStringLiteral("AddUpdatePool"), true);
        EXPECT_TRUE(readBooleanAnswer(service.answerBody(QStringLiteral("AddUpdatePool")), QStringLiteral("AddUpdatePool")));
        service.answerValue(QStringLiteral("DeletePool"), QStringLiteral("deleted"));
        EXPECT_EQ(readAnyAnswer(service.answerBody(QStringLiteral("DeletePool")), QStringLiteral("DeletePool")),
                  QVariant(QStringLiteral("deleted")));
        // A list comes back as a list of strings, with the double 1.0 kept in its wire text 1.0.
        service.answerValue(QStringLiteral("DeletePool"), QVariantList{1.0, QStringLiteral("x")});
        EXPECT_EQ(readAnyAnswer(service.answerBody(QStringLiteral("DeletePool")), QStringLiteral("DeletePool")),
                  QVariant(QVariantList{QStringLiteral("1.0"), QStringLiteral("x")}));
    }
    // An untyped boolean result.
    EXPECT_TRUE(readBooleanAnswer(envelope("<ns1:AddPicksResponse><r>1</r></ns1:AddPicksResponse>"), QStringLiteral("AddPicks")));
}

// The loopback answers an unknown operation with a SOAP fault. Both readers, and throwIfSoapFault
// alone, must turn it into a Kind::Fault error carrying faultcode and faultstring.
TEST(SoapAnswer, FaultBecomesAFailedCallWithCodeAndString)
{
    const QByteArray xml = LoopbackService().answerBody(QStringLiteral("NoSuchThing"));
    // The unary plus turns each capture-less lambda into a plain function pointer, so the three
    // share one type and fit in one braced list.
    for (auto read : {+[](const QByteArray &b) { readQueryBeanAnswer(b, QStringLiteral("GetTeams")); },
                      +[](const QByteArray &b) { readBooleanAnswer(b, QStringLiteral("AddPicks")); },
                      +[](const QByteArray &b) { throwIfSoapFault(b); }}) {
        try {
            read(xml);
            // FAIL is fatal and returns from the test body, so the first reader that does not
            // throw ends the test.
            FAIL() << "no error";
        } catch (const ServiceError &e) {
            EXPECT_EQ(e.kind(), ServiceError::Kind::Fault);
            EXPECT_EQ(e.faultCode(), QStringLiteral("soapenv:Server.userException"));
            EXPECT_EQ(e.faultString(), QStringLiteral("No such operation 'NoSuchThing'"));
            EXPECT_TRUE(e.message().contains(QStringLiteral("No such operation"))) << e.what();
        }
    }
    // throwIfSoapFault reacts only to a fault, so a non-SOAP page and a normal answer both pass
    // through it.
    EXPECT_NO_THROW(throwIfSoapFault("<html>Bad gateway</html>"));
    EXPECT_NO_THROW(throwIfSoapFault(LoopbackService().answerBody(QStringLiteral("GetTeams"))));
}

// Every case must raise Kind::Answer, not Kind::Fault, with a message containing the listed
// fragment.
TEST(SoapAnswer, MalformedAnswersAreFailedCallsWithAClearMessage)
{
    const QByteArray bean = "<ns1:GetTeamsResponse><GetTeamsReturn xsi:type=\"ns2:QueryBean\">";
    const QByteArray end = "</GetTeamsReturn></ns1:GetTeamsResponse>";
    // 500 nested elements in the body, and the expected message shows the nesting check fires
    // before the body is matched against GetTeamsResponse.
    const QByteArray deep = QByteArray("<a>").repeated(500) + QByteArray("</a>").repeated(500);
    // An unprefixed GetTeamsResponse fails like another operation's answer, and a duplicate id
    // fails even when neither copy is referenced. Both DOCTYPE cases report document type whatever
    // the declaration holds. The three cycles are an array containing itself, two references
    // pointing at each other, and a record whose cell refers back to the record.
    struct Case {
        const char *name;
        QByteArray body;
        const char *message;
    } cases[] = {
        {"empty", "", "empty"},
        {"not XML", "Service temporarily unavailable", "not well-formed"},
        {"truncated", envelope(bean).left(200), "not well-formed"},
        {"SOAP 1.2 envelope",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>", "not a SOAP 1.1 envelope"},
        {"no body", "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "no body"},
        {"another operation's answer", envelope("<ns1:GetWeeksResponse><r/></ns1:GetWeeksResponse>"), "GetTeamsResponse"},
        {"response in another namespace", envelope("<GetTeamsResponse><r/></GetTeamsResponse>"), "GetTeamsResponse"},
        {"no result", envelope("<ns1:GetTeamsResponse/>"), "no result"},
        {"no rows", envelope(bean + "<columnList/>" + end), "no rows"},
        {"nil record", envelope("<ns1:GetTeamsResponse><r xsi:nil=\"true\"/></ns1:GetTeamsResponse>"), "nil"},
        {"wrong record type", envelope("<ns1:GetTeamsResponse><r xsi:type=\"xsd:string\">x</r></ns1:GetTeamsResponse>"), "type"},
        {"data is a value", envelope(bean + "<data xsi:type=\"xsd:string\">x</data>" + end), "not a list"},
        {"row is a value", envelope(bean + "<data><item xsi:type=\"xsd:int\">4</item></data>" + end), "row 1"},
        {"missing id", envelope(bean + "<data><item href=\"#id9\"/></data>" + end), "#id9"},
        {"outside reference", envelope(bean + "<data><item href=\"http://example.com/x\"/></data>" + end), "outside"},
        {"cycle of arrays",
         envelope("<ns1:GetTeamsResponse><r href=\"#b\"/></ns1:GetTeamsResponse><multiRef id=\"b\" xsi:type=\"ns2:QueryBean\">"
                  "<data href=\"#d\"/></multiRef><multiRef id=\"d\" xsi:type=\"soapenc:Array\"><i href=\"#d\"/></multiRef>"),
         "cycle"},
        {"cycle of references",
         envelope("<ns1:GetTeamsResponse><r href=\"#x\"/></ns1:GetTeamsResponse><multiRef id=\"x\" href=\"#y\"/>"
                  "<multiRef id=\"y\" href=\"#x\"/>"),
         "cycle"},
        {"record refers to itself",
         envelope("<ns1:GetTeamsResponse><r href=\"#b\"/></ns1:GetTeamsResponse><multiRef id=\"b\" xsi:type=\"ns2:QueryBean\">"
                  "<data><r><v href=\"#b\"/></r></data></multiRef>"),
         "cycle"},
        {"duplicate id", envelope(bean + "<data/>" + end + "<multiRef id=\"a\"/><multiRef id=\"a\"/>"), "more than one"},
        {"bad int", envelope(bean + "<data><r><v xsi:type=\"xsd:int\">twelve</v></r></data>" + end), "not a valid int"},
        {"bad double", envelope(bean + "<data><r><v xsi:type=\"xsd:double\">1,5</v></r></data>" + end), "not a valid double"},
        {"bad boolean", envelope(bean + "<data><r><v xsi:type=\"xsd:boolean\">maybe</v></r></data>" + end), "not a valid boolean"},
        {"bad dateTime", envelope(bean + "<data><r><v xsi:type=\"xsd:dateTime\">13/12/2026</v></r></data>" + end), "dateTime"},
        {"unknown structure", envelope(bean + "<data><r><v xsi:type=\"ns2:Other\"><a>1</a></v></r></data>" + end), "structured"},
        {"document type",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><e>&x;</e>", "document type"},
        {"entity expansion",
         "<!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><e>&b;&b;&b;</e>", "document type"},
        {"undeclared entity", envelope(bean + "<data>&nope;</data>" + end), "cannot be read"},
        {"deeply nested", envelope(deep), "nested deeper"},
        {"deeply nested values",
         envelope(bean + "<data><r>" + QByteArray("<a soapenc:arrayType=\"xsd:anyType[1]\">").repeated(40)
                  + QByteArray("</a>").repeated(40) + "</r></data>" + end),
         "nested deeper"},
    };
    // ADD_FAILURE does not stop the test, so the remaining cases still run after one fails.
    for (const Case &c : cases) {
        try {
            readQueryBeanAnswer(c.body, QStringLiteral("GetTeams"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ServiceError &e) {
            EXPECT_EQ(e.kind(), ServiceError::Kind::Answer) << c.name;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << c.name << ": " << e.what();
        }
    }
}

// The answer reads fine under the default limits but must fail once maxBytes is one byte short of
// its size, or once maxElements is 100, which its 200 row elements alone exceed.
TEST(SoapAnswer, LimitsOnSizeAndElements)
{
    QueryBean big;
    for (int i = 0; i < 200; ++i)
        big.data << QVariantList{QStringLiteral("NFL"), i};
    LoopbackService service;
    service.answerBean(QStringLiteral("GetPicks"), big);
    const QByteArray xml = service.answerBody(QStringLiteral("GetPicks"));
    EXPECT_EQ(readQueryBeanAnswer(xml, QStringLiteral("GetPicks")).rowCount(), 200);

    XmlLimits small;
    small.maxBytes = xml.size() - 1;
    EXPECT_THROW(readQueryBeanAnswer(xml, QStringLiteral("GetPicks"), small), ServiceError);
    XmlLimits few;
    few.maxElements = 100;
    EXPECT_THROW(readQueryBeanAnswer(xml, QStringLiteral("GetPicks"), few), ServiceError);
}

// value throws ServiceError for a column past the row's end, a row past the last and a negative
// row.
TEST(QueryBeanValues, MissingRowsAndColumnsAreFailedCalls)
{
    QueryBean b;
    b.data = {{QStringLiteral("x")}};
    EXPECT_EQ(b.text(0, 0), QStringLiteral("x"));
    EXPECT_THROW(b.value(0, 1), ServiceError);
    EXPECT_THROW(b.value(1, 0), ServiceError);
    EXPECT_THROW(b.value(-1, 0), ServiceError);
}

// Doubles print in shortest round-trip form without a trailing .0: 24.0 gives 24, -0.0 gives 0,
// and 0.1+0.2 shows all 17 significant digits. A list has no text and throws.
TEST(QueryBeanValues, Conversions)
{
    EXPECT_EQ(soapValueText(24.0), QStringLiteral("24"));
    EXPECT_EQ(soapValueText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(soapValueText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(soapValueText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(soapValueText(1e300), QStringLiteral("1e+300"));
    EXPECT_EQ(soapValueText(true), QStringLiteral("True"));
    EXPECT_EQ(soapValueText(QVariant()), QString());
    EXPECT_THROW(soapValueText(QVariantList{1}), ServiceError);

    // Integer reads trim spaces and accept whole-valued decimals, as text or as doubles, and null
    // is 0, while a fraction or a non-number throws.
    EXPECT_EQ(soapValueInteger(QStringLiteral(" 17 ")), 17);
    EXPECT_EQ(soapValueInteger(QStringLiteral("17.0")), 17);
    EXPECT_EQ(soapValueInteger(17.0), 17);
    EXPECT_EQ(soapValueInteger(QVariant()), 0);
    EXPECT_THROW(soapValueInteger(17.5), ServiceError);
    EXPECT_THROW(soapValueInteger(QStringLiteral("seventeen")), ServiceError);

    // TRUE, -1 and 1.0 are true, while 0, false and null are false, and other text such as maybe
    // throws.
    EXPECT_TRUE(soapValueBoolean(QStringLiteral("TRUE")));
    EXPECT_TRUE(soapValueBoolean(QStringLiteral("-1")));
    EXPECT_TRUE(soapValueBoolean(1.0));
    EXPECT_FALSE(soapValueBoolean(QStringLiteral("0")));
    EXPECT_FALSE(soapValueBoolean(QStringLiteral("false")));
    EXPECT_FALSE(soapValueBoolean(QVariant()));
    EXPECT_THROW(soapValueBoolean(QStringLiteral("maybe")), ServiceError);

    // Month/day/year with a 12-hour clock is also read, so 1:05:07 PM gives 13:05:07.
    EXPECT_DOUBLE_EQ(soapValueNumber(QStringLiteral("-3.5")), -3.5);
    EXPECT_EQ(soapValueDateTime(QStringLiteral("12/13/2026 1:05:07 PM")),
              QDateTime(QDate(2026, 12, 13), QTime(13, 5, 7), Qt::UTC));
}
