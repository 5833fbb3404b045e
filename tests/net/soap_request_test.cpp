/*
 * Checks buildSoapRequest by parsing each request back with xmlOutline into indented,
 * namespace-resolved lines and comparing them with outlines built by hand. op fetches operations
 * from the operation table, wrapped adds the envelope and body lines, and kEncodingStyle is the
 * attribute each operation element carries here. The last tests check argument validation and the
 * exact order of type registrations and operations.
 */
#include "net/soap_request.h"
#include "qstring_printer.h"
#include "xml_canon.h"

#include <gtest/gtest.h>

using namespace gv;
using gv::test::xmlOutline;

namespace {

// Looks an operation up by name, and an unknown name is reported as a failure naming it.
const OperationDef &op(const char *name)
{
    const OperationDef *o = findGridvaleOperation(QString::fromLatin1(name));
    EXPECT_NE(o, nullptr) << name;
    return *o;
}

// Envelope and body around the operation element's outline.
QString wrapped(const QString &operation)
{
    // Two spaces per level match xmlOutline, so the operation line passed in starts with four
    // spaces and its parameters with six.
    return QStringLiteral("{http://schemas.xmlsoap.org/soap/envelope/}Envelope\n"
                          "  {http://schemas.xmlsoap.org/soap/envelope/}Body\n")
           + operation;
}

// Starts with a space because it is appended to the element name on the same outline line.
const QString kEncodingStyle =
    QStringLiteral(" {http://schemas.xmlsoap.org/soap/envelope/}encodingStyle=http://schemas.xmlsoap.org/soap/encoding/");

} // namespace

TEST(SoapRequest, GetScoresSendsTheTypeAsStringAndTheWeekAsDouble)
{
    // Parameters are unqualified elements ({}) typed by the operation, not by the argument's kind,
    // and the week 3.0 goes out as 3.
    const QByteArray xml = buildSoapRequest(op("GetScores"), {QStringLiteral("NFL"), 3.0});
    EXPECT_EQ(xmlOutline(xml),
              wrapped(QStringLiteral("    {http://cfcs}GetScores") + kEncodingStyle + QStringLiteral(
                          "\n      {}scheduletype {http://www.w3.org/2001/XMLSchema-instance}type={http://www.w3.org/2001/XMLSchema}string = NFL"
                          "\n      {}week {http://www.w3.org/2001/XMLSchema-instance}type={http://www.w3.org/2001/XMLSchema}double = 3")));
}

TEST(SoapRequest, DeclaresUtf8AndKeepsTextExact)
{
    // Markup characters, quotes, non-ASCII letters and the ]]> sequence must parse back to exactly
    // the same text.
    const QString tricky = QStringLiteral("A&B <Pool>, \"Größe\" ]]> 'x'");
    const QByteArray xml = buildSoapRequest(op("AddUpdatePool"), {tricky});
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.left(60).constData();
    // The raw UTF-8 bytes are present, so non-ASCII text is written directly rather than as
    // character references.
    EXPECT_TRUE(xml.contains(QStringLiteral("Größe").toUtf8()));
    EXPECT_EQ(xmlOutline(xml),
              wrapped(QStringLiteral("    {http://cfcs}AddUpdatePool") + kEncodingStyle
                      + QStringLiteral("\n      {}Pool {http://www.w3.org/2001/XMLSchema-instance}type={http://www.w3.org/2001/XMLSchema}string = ")
                      + tricky));
}

TEST(SoapRequest, OperationsWithoutAndWithSeveralParameters)
{
    // With no parameters, the operation element has only its encodingStyle attribute and no
    // children.
    EXPECT_EQ(xmlOutline(buildSoapRequest(op("GetActiveYear"), {})),
              wrapped(QStringLiteral("    {http://cfcs}GetActiveYear") + kEncodingStyle));

    const QString str = QStringLiteral(" {http://www.w3.org/2001/XMLSchema-instance}type={http://www.w3.org/2001/XMLSchema}string");
    // A null QString is still sent as a typed string element with no text, so the Password line
    // has no = part.
    EXPECT_EQ(xmlOutline(buildSoapRequest(op("DeletePool"), {QStringLiteral("admin1"), QStringLiteral("7"), QString()})),
              wrapped(QStringLiteral("    {http://cfcs}DeletePool") + kEncodingStyle
                      + QStringLiteral("\n      {}PoolAdmin_ID") + str + QStringLiteral(" = admin1")
                      + QStringLiteral("\n      {}PoolID") + str + QStringLiteral(" = 7")
                      + QStringLiteral("\n      {}Password") + str));
}

// A QueryBean argument becomes a QueryBean element holding columnList as an ArrayOf_xsd_string and
// data as an array of rows (anyType[][2] for two rows). Each row is a soapenc:Array of anyType[2],
// qlonglong goes out as xsd:long, and null as xsi:nil.
TEST(SoapRequest, ARecordTravelsWithItsRegisteredTypes)
{
    QueryBean bean;
    bean.columnList = {QStringLiteral("ID"), QStringLiteral("NAME")};
    bean.data = {{QVariant(qlonglong(5)), QVariant()}, {QVariant(true), QVariant(2.5)}};
    const QString xsi = QStringLiteral("{http://www.w3.org/2001/XMLSchema-instance}");
    const QString enc = QStringLiteral("{http://schemas.xmlsoap.org/soap/encoding/}");
    const QString xsd = QStringLiteral("{http://www.w3.org/2001/XMLSchema}");
    const QString expected =
        QStringLiteral("    {http://cfcs}TestFunction") + kEncodingStyle
        + QStringLiteral("\n      {}PoolAdmin ") + xsi + QStringLiteral("type={http://rpc.xml.coldfusion}QueryBean")
        + QStringLiteral("\n        {}columnList ") + enc + QStringLiteral("arrayType=") + xsd + QStringLiteral("string[2] ")
        + xsi + QStringLiteral("type={http://cfcs}ArrayOf_xsd_string")
        + QStringLiteral("\n          {}item ") + xsi + QStringLiteral("type=") + xsd + QStringLiteral("string = ID")
        + QStringLiteral("\n          {}item ") + xsi + QStringLiteral("type=") + xsd + QStringLiteral("string = NAME")
        + QStringLiteral("\n        {}data ") + enc + QStringLiteral("arrayType=") + xsd + QStringLiteral("anyType[][2] ")
        + xsi + QStringLiteral("type={http://cfcs}ArrayOfArrayOf_xsd_anyType")
        + QStringLiteral("\n          {}item ") + enc + QStringLiteral("arrayType=") + xsd + QStringLiteral("anyType[2] ")
        + xsi + QStringLiteral("type=") + enc + QStringLiteral("Array")
        + QStringLiteral("\n            {}item ") + xsi + QStringLiteral("type=") + xsd + QStringLiteral("long = 5")
        + QStringLiteral("\n            {}item ") + xsi + QStringLiteral("nil=true")
        + QStringLiteral("\n          {}item ") + enc + QStringLiteral("arrayType=") + xsd + QStringLiteral("anyType[2] ")
        + xsi + QStringLiteral("type=") + enc + QStringLiteral("Array")
        + QStringLiteral("\n            {}item ") + xsi + QStringLiteral("type=") + xsd + QStringLiteral("boolean = true")
        + QStringLiteral("\n            {}item ") + xsi + QStringLiteral("type=") + xsd + QStringLiteral("double = 2.5");
    EXPECT_EQ(xmlOutline(buildSoapRequest(op("TestFunction"), {bean})), wrapped(expected));
}

// Whole weeks drop the .0, fractions stay short, and negatives keep their sign.
TEST(SoapRequest, WeekNumbersInXsdDoubleForm)
{
    struct Case {
        double week;
        const char *text;
    } cases[] = {{1, "1"}, {17, "17"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3, "-3"}};
    for (const Case &c : cases) {
        const QString outline = xmlOutline(buildSoapRequest(op("GetScores"), {QStringLiteral("NCAA"), c.week}));
        EXPECT_TRUE(outline.endsWith(QStringLiteral("double = ") + QLatin1String(c.text))) << outline.toStdString();
    }
}

// A missing argument, or a string where a double is wanted, throws std::invalid_argument.
TEST(SoapRequest, ArgumentsMustMatchTheOperation)
{
    EXPECT_THROW(buildSoapRequest(op("GetScores"), {QStringLiteral("NFL")}), std::invalid_argument);
    EXPECT_THROW(buildSoapRequest(op("GetScores"), {QStringLiteral("NFL"), QStringLiteral("3")}), std::invalid_argument);
}

// Both lists are compared as exact sequences, including the first registration's empty xmlName, so
// adding or moving an entry must update these expectations.
TEST(SoapTypes, RegistrationsAndSlotOrder)
{
    QStringList regs;
    for (const TypeRegistration &t : typeRegistrations())
        regs << QString(t.xmlName) + QLatin1Char('@') + QString(t.xmlNamespace);
    EXPECT_EQ(regs, (QStringList{QStringLiteral("@http://cfcs"), QStringLiteral("ArrayOf_xsd_string@http://cfcs"),
                                 QStringLiteral("ArrayOfArrayOf_xsd_anyType@http://cfcs"),
                                 QStringLiteral("QueryBean@http://rpc.xml.coldfusion"),
                                 QStringLiteral("CFCInvocationException@http://rpc.xml.coldfusion")}));
    QStringList names;
    for (const OperationDef &o : gridvaleOperations())
        names << QString(o.name);
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("GetTeams DeletePlayers GetPlayers GetConferences AddPlayers GetPoolPlayers AddPlayers2 "
                             "AddUpdatePool AddPlayerPicks GetSchedule DeletePoolPlayers GetWeeks DeletePicks "
                             "GetScheduleTypes DeletePool AddPoolPlayers UpdatePoolAdmin GetPicks GetNewPicks AddPicks "
                             "GetActiveYear GetPoolAdmin GetScores TestFunction"));
}
