// The tokenizer the service's answers are read with gives, token for token,
// what a general XML reader gives: the same names, namespaces, attribute
// values and texts (entities, character references, CDATA, line ends,
// empty and nil values), whether the document comes whole or byte by byte;
// and what is not well-formed fails.

#include "net/soap_answer.h"
#include "net/xml_tokenizer.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// One line per token; consecutive texts joined (readers may split them).
QStringList reference(const QByteArray &doc, bool *failed)
{
    // Namespace processing makes name() the local part and namespaceUri() the resolved URI, so
    // prefixes drop out. The lines are formatted exactly as tokenized() formats them, so the two
    // lists compare line by line.
    QXmlStreamReader r(doc);
    r.setNamespaceProcessing(true);
    QStringList out;
    QString text;
    // Text is emitted only when the next tag arrives, and empty text gives no line. So "<w></w>"
    // and "<x/>" both come out as a start line then an end line, whichever reader splits the
    // characters.
    const auto flush = [&] {
        if (!text.isEmpty())
            out << QStringLiteral("text [%1]").arg(text);
        text.clear();
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            flush();
            QStringList attrs;
            for (const QXmlStreamAttribute &a : r.attributes())
                attrs << QStringLiteral("{%1}%2=[%3]").arg(a.namespaceUri(), a.name(), a.value());
            // Namespace declarations go into the same list as the attributes, so a tokenizer that
            // drops or misresolves a declaration shows up as a difference.
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
                attrs << QStringLiteral("xmlns %1=[%2]").arg(d.prefix(), d.namespaceUri());
            // Sorting removes any dependence on the order in which attributes are reported.
            attrs.sort();
            out << QStringLiteral("start {%1}%2 %3").arg(r.namespaceUri(), r.name(), attrs.join(QLatin1Char(' ')));
            break;
        }
        case QXmlStreamReader::EndElement:
            flush();
            out << QStringLiteral("end {%1}%2").arg(r.namespaceUri(), r.name());
            break;
        case QXmlStreamReader::Characters:
            text += r.text();
            break;
        // Comments, processing instructions, the XML declaration and document start and end give
        // no lines, so the "comments and instructions" case compares only elements and text.
        default:
            break;
        }
    }
    *failed = r.hasError();
    return out;
}

// Feeds the document `piece` bytes at a time and drains every ready token after each piece. A
// piece of 1 splits names, references and multi-byte UTF-8 sequences at every possible point.
QStringList tokenized(const QByteArray &doc, qsizetype piece, bool *failed)
{
    XmlTokenizer t;
    QStringList out;
    QString text;
    const auto flush = [&] {
        if (!text.isEmpty())
            out << QStringLiteral("text [%1]").arg(text);
        text.clear();
    };
    *failed = false;
    // Set only on EndDocument, so a document that runs out without an error still counts as
    // failed.
    bool ended = false;
    // The loop leaves only on NeedMore or once a failure is recorded.
    const auto drain = [&] {
        while (!*failed) {
            switch (t.next()) {
            case XmlTokenizer::Token::NeedMore:
                return;
            case XmlTokenizer::Token::StartElement: {
                flush();
                QStringList attrs;
                for (const XmlTokenizer::Attribute &a : t.attributes())
                    attrs << QStringLiteral("{%1}%2=[%3]").arg(a.namespaceUri, a.name, a.value);
                for (const XmlTokenizer::NamespaceDeclaration &d : t.namespaceDeclarations())
                    attrs << QStringLiteral("xmlns %1=[%2]").arg(d.prefix, d.namespaceUri);
                attrs.sort();
                out << QStringLiteral("start {%1}%2 %3").arg(t.namespaceUri(), t.name(), attrs.join(QLatin1Char(' ')));
                break;
            }
            case XmlTokenizer::Token::EndElement:
                flush();
                out << QStringLiteral("end {%1}%2").arg(t.namespaceUri(), t.name());
                break;
            case XmlTokenizer::Token::Characters:
                text += t.text();
                break;
            case XmlTokenizer::Token::EndDocument:
                ended = true;
                break;
            // An entity reference left unresolved, or a document type, is counted as a refusal.
            // The "document type" case in the second test relies on this.
            case XmlTokenizer::Token::EntityReference:
            case XmlTokenizer::Token::Doctype:
            case XmlTokenizer::Token::Error:
                *failed = true;
                break;
            }
        }
    };
    // Stops feeding after a failure. Example: a 10-byte document in pieces of 7 gives
    // addData(0..7) and then addData(7..10), because min(7, 10 - 7) is 3.
    for (qsizetype at = 0; at < doc.size() && !*failed; at += piece) {
        t.addData(doc.constData() + at, std::min(piece, doc.size() - at));
        drain();
    }
    // Only after endOfData can the tokenizer decide between EndDocument and an error for content
    // still open, as in "<r><a></a>".
    t.endOfData();
    drain();
    *failed = *failed || !ended;
    return out;
}

// Declares the soapenv, xsi and xsd prefixes on the envelope, so case bodies can use xsi:type and
// xsd: values without declaring them.
const char *kEnvelope = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soapenv:Body>";

QByteArray inEnvelope(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kEnvelope + body
           + "</soapenv:Body></soapenv:Envelope>\n";
}

TEST(XmlTokenizer, GivesWhatAGeneralReaderGivesWholeAndInPieces)
{
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"entities", inEnvelope("<v xsi:type=\"xsd:string\">Tom &amp; &quot;Jerry&quot; &lt;b&gt; &apos;x&apos;</v>")},
        {"character references", inEnvelope("<v>&#13;&#10;&#x41;&#233;&#x1F3C8;a&#9;b</v>")},
        {"CDATA", inEnvelope("<v><![CDATA[<b>&amp;</b>]]>tail<![CDATA[]]></v>")},
        {"CDATA line ends and beyond ASCII", inEnvelope("<v><![CDATA[a\r\nb\rc\td\n\xC3\xA9 & <]]></v>")},
        {"line ends", QByteArray("<r>a\r\nb\rc\nd\r\n</r>")},
        {"nil and empty", inEnvelope("<v xsi:nil=\"true\"/><w></w><x/><y xsi:type='xsd:string'></y>")},
        {"attribute values", QByteArray("<r a=\"x&amp;y\ttab\r\nline&#10;kept\" b='single \"quoted\"' c=\"&lt;\"/>")},
        {"beyond ASCII", QByteArray("<r t=\"Ren\xC3\xA9\">\xE2\x82\xAC \xF0\x9F\x8F\x88 Ren\xC3\xA9</r>")},
        {"default and redeclared namespaces",
         QByteArray("<r xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:x p:at=\"1\" at=\"2\"><y xmlns=\"urn:b\"/></p:x>"
                    "<p:z xmlns:p=\"urn:q\"/><w xmlns=\"\"/></r>")},
        {"comments and instructions", QByteArray("<?xml version=\"1.0\"?><!-- a --><r><!-- <x> --><?pi data?>t</r>"
                                                 "<!-- after -->\n")},
        {"white space between elements", QByteArray("  <r>\n  <a> </a>\n</r>  \n")},
        {"a byte order mark", QByteArray("\xEF\xBB\xBF<r>x</r>")},
        {"another encoding", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">caf\xE9</r>")},
        {"a big row", inEnvelope("<data><item><item xsi:type=\"xsd:int\">1</item><item xsi:type=\"xsd:string\">NE"
                                 "</item><item xsi:nil=\"true\"/></item></data>")},
    };
    // The general reader must accept each case first; that way a difference can only come from the
    // tokenizer, not from a badly written case.
    for (const auto &[name, doc] : cases) {
        SCOPED_TRACE(name);
        bool refFailed = true;
        const QStringList expected = reference(doc, &refFailed);
        ASSERT_FALSE(refFailed);
        // One byte at a time, seven at a time, and the whole document at once.
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), doc.size()}) {
            bool failed = true;
            EXPECT_EQ(tokenized(doc, piece, &failed), expected) << "pieces of " << piece;
            EXPECT_FALSE(failed) << "pieces of " << piece;
        }
    }
}

TEST(XmlTokenizer, RefusesWhatIsNotWellFormed)
{
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"mismatched end tag", "<r><a></b></r>"},
        {"unclosed element", "<r><a></a>"},
        {"unknown entity", "<r>&nbsp;</r>"},
        {"unterminated entity", "<r>a & b</r>"},
        {"bad character reference", "<r>&#0;</r>"},
        {"control character", "<r>a\x01</r>"},
        {"invalid UTF-8", "<r>\xC3(</r>"},
        {"overlong UTF-8", "<r>\xC0\xAF</r>"},
        {"control character in CDATA", "<r><![CDATA[a\x01]]></r>"},
        {"invalid UTF-8 in CDATA", "<r><![CDATA[\xC3(]]></r>"},
        {"undeclared prefix", "<p:r/>"},
        {"undeclared attribute prefix", "<r p:a=\"1\"/>"},
        {"repeated attribute", "<r a=\"1\" a=\"2\"/>"},
        {"same attribute by two prefixes", "<r xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:a=\"1\" q:a=\"2\"/>"},
        {"unquoted value", "<r a=1/>"},
        {"'<' in a value", "<r a=\"<\"/>"},
        {"two roots", "<r/><s/>"},
        {"text after the root", "<r/>x"},
        {"text before the root", "x<r/>"},
        {"empty", ""},
        {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
    };
    for (const auto &[name, doc] : cases) {
        SCOPED_TRACE(name);
        // max keeps the piece positive. For the "empty" case (size 0) no data is added, only
        // endOfData is drained, and the case must fail because no EndDocument comes.
        for (const qsizetype piece : {qsizetype(1), std::max<qsizetype>(1, doc.size())}) {
            // Starts false, so only tokenized() can make the expectation pass.
            bool failed = false;
            tokenized(doc, piece, &failed);
            EXPECT_TRUE(failed) << "pieces of " << piece;
        }
    }
}

TEST(XmlTokenizer, AnErrorNamesItsLineAndColumn)
{
    XmlTokenizer t;
    const QByteArray doc("<r>\n  <a>\n  </b>\n</r>");
    t.addData(doc.constData(), doc.size());
    t.endOfData();
    XmlTokenizer::Token last = XmlTokenizer::Token::NeedMore;
    // Reads until Error or EndDocument; the ASSERT then requires that it stopped on Error.
    while ((last = t.next()) != XmlTokenizer::Token::Error && last != XmlTokenizer::Token::EndDocument) {
    }
    ASSERT_EQ(last, XmlTokenizer::Token::Error);
    EXPECT_EQ(t.lineNumber(), 3);
    EXPECT_EQ(t.columnNumber(), 3);
    EXPECT_FALSE(t.errorString().isEmpty());
}

TEST(XmlTokenizer, TheAnswerReaderKeepsEveryTextExactly)
{
    // A record read through the program's answer reader: entities, CDATA,
    // a carriage return kept by reference, nil and empty values.
    const QByteArray answer = inEnvelope(
        "<ns1:GetPicksResponse xmlns:ns1=\"http://cfcs\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<GetPicksReturn xsi:type=\"ns2:QueryBean\" xmlns:ns2=\"http://rpc.xml.coldfusion\">"
        "<columnList soapenc:arrayType=\"xsd:string[3]\" xsi:type=\"soapenc:Array\">"
        "<item xsi:type=\"xsd:string\">A</item><item xsi:type=\"xsd:string\">B</item>"
        "<item xsi:type=\"xsd:string\">C</item></columnList>"
        "<data soapenc:arrayType=\"xsd:anyType[][1]\" xsi:type=\"soapenc:Array\">"
        "<item soapenc:arrayType=\"xsd:anyType[3]\" xsi:type=\"soapenc:Array\">"
        "<item xsi:type=\"xsd:string\">a &amp; <![CDATA[<b>]]>&#13;\r\nz</item>"
        "<item xsi:nil=\"true\"/><item xsi:type=\"xsd:string\"></item></item></data>"
        "</GetPicksReturn></ns1:GetPicksResponse>");
    // The answer carries a QueryBean with three columns and one row of three cells.
    const QueryBean b = readQueryBeanAnswer(answer, QStringLiteral("GetPicks"));
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.columnList, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Traced: "a &amp; " gives "a & ", the CDATA gives "<b>", &#13; gives a kept "\r", and the
    // literal "\r\n" is normalised to "\n" by XML line-end handling. Followed by "z", that makes
    // "a & <b>\r\nz".
    EXPECT_EQ(b.text(0, 0), QStringLiteral("a & <b>\r\nz"));
    // xsi:nil marks the cell null. The empty element in column 2 is not null but reads as an empty
    // string.
    EXPECT_TRUE(b.isNull(0, 1));
    EXPECT_FALSE(b.isNull(0, 2));
    EXPECT_EQ(b.text(0, 2), QString());
}

} // namespace
