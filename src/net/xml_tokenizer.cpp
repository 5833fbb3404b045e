/*
 * Pulls XML tokens from bytes that arrive in pieces. addData holds back the first bytes until
 * decide() can settle the encoding from a byte order mark or the declaration. After that,
 * feedDecided appends UTF-8 to m_buffer, converting first when needed. next() scans from m_pos,
 * passing tags to markup(), which hands them to startTag() or endTag(), and text to characters();
 * all of these decode through appendText() and appendUtf8(). Names and values of open elements
 * live in m_names, addressed by Span, while m_open and m_scopes record how much of m_names and of
 * the namespace stack each closing element drops. On NeedMore m_pos stays put, so an incomplete
 * construct is scanned again from its start once more data is added.
 */
#include "net/xml_tokenizer.h"

#include <QStringDecoder>
#include <cstring>
#include <string_view>

namespace gv {

namespace {

// Bound to the prefix "xml" in resolve() without any declaration being needed.
const QString kXmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");

bool isSpace(char c)
{
    // Only the four XML white space characters; form feed and vertical tab do not count.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    // Works on single bytes: every byte of 0x80 or above is let through, so a non-ASCII name
    // passes as its UTF-8 bytes. ':' is a name character, so "xsd:int" scans as one name that is
    // split at the colon later.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isXmlChar(char32_t u)
{
    // The characters XML allows: tab, LF, CR and the ranges above, which leave out other control
    // characters, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
           || (u >= 0x10000 && u <= 0x10FFFF);
}

void appendCodePoint(QString &out, char32_t u)
{
    // A code point above 0xFFFF takes two UTF-16 units: 0x1F600 becomes the pair 0xD83D 0xDE00.
    if (u >= 0x10000) {
        out += QChar(QChar::highSurrogate(u));
        out += QChar(QChar::lowSurrogate(u));
    } else {
        out += QChar(char16_t(u));
    }
}

} // namespace

// Turns a document in another encoding into UTF-8 as it arrives.
struct XmlTokenizer::Converter {
    // Keeps its state across calls of decode(), so a multi-byte character split between two pieces
    // of data still comes out whole.
    QStringDecoder decoder;
};

XmlTokenizer::XmlTokenizer() = default;
XmlTokenizer::~XmlTokenizer() = default;

// Until the encoding is decided, bytes collect in m_undecided. At least 5 are needed to see
// "<?xml" or a mark, and a declaration that is still open waits for its "?>" up to 1024 bytes. So
// 3 bytes wait, and "<?xml version="1.0" enc" waits; once "?>" arrives or the head reaches 1024
// bytes, decide() runs on all of it.
void XmlTokenizer::addData(const char *data, qsizetype size)
{
    if (m_started) {
        feedDecided(data, size);
        return;
    }
    m_undecided.append(data, size);
    // The encoding is known from a byte order mark, or from the declaration
    // once it is whole (or once it surely is not coming).
    const bool declarationOpen = m_undecided.startsWith("<?xml") && !m_undecided.contains("?>");
    if ((declarationOpen && m_undecided.size() < 1024) || m_undecided.size() < 5)
        return;
    decide();
}

// A document shorter than what addData waits for is decided here. A decoder error from any piece
// becomes the tokenizer's error. m_end then turns a later lack of data into "Premature end of
// document." instead of NeedMore.
void XmlTokenizer::endOfData()
{
    if (!m_started)
        decide();
    if (m_converter && m_converter->decoder.hasError())
        fail("Encoding error.");
    m_end = true;
}

// Picks the converter once, from the head of the document. A UTF-16 byte order mark of either
// order selects UTF-16. Otherwise a UTF-8 mark is dropped and the lowercased encoding value of the
// declaration is taken; UTF-8 or ASCII names leave no converter, since those bytes can be scanned
// as they are. The head is then fed like any later piece. Returns false only when no decoder
// exists for the name.
bool XmlTokenizer::decide()
{
    m_started = true;
    // The head moves out, and m_undecided is cleared so that it holds nothing once m_started is
    // set.
    QByteArray head = std::move(m_undecided);
    m_undecided.clear();
    QByteArray encoding;
    if (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE")) {
        encoding = "UTF-16";
    } else {
        if (head.startsWith("\xEF\xBB\xBF"))
            head.remove(0, 3);
        if (head.startsWith("<?xml")) {
            const qsizetype end = head.indexOf("?>");
            // Without "?>" (the head cut at 1024 bytes, or the data ended) the whole head is
            // searched.
            const QByteArray declaration = head.left(end < 0 ? head.size() : end);
            // Takes the first "encoding", then optional spaces, '=', spaces and a value in either
            // kind of quote: encoding = 'ISO-8859-1' gives "iso-8859-1".
            const qsizetype at = declaration.indexOf("encoding");
            if (at >= 0) {
                qsizetype i = at + 8;
                while (i < declaration.size() && isSpace(declaration.at(i)))
                    ++i;
                if (i < declaration.size() && declaration.at(i) == '=') {
                    ++i;
                    while (i < declaration.size() && isSpace(declaration.at(i)))
                        ++i;
                    if (i < declaration.size() && (declaration.at(i) == '"' || declaration.at(i) == '\'')) {
                        const qsizetype close = declaration.indexOf(declaration.at(i), i + 1);
                        // A missing closing quote leaves the encoding empty, so the bytes are read
                        // as UTF-8.
                        if (close > i)
                            encoding = declaration.mid(i + 1, close - i - 1).toLower();
                    }
                }
            }
        }
        if (encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" || encoding == "ascii")
            encoding.clear();
    }
    if (!encoding.isEmpty()) {
        m_converter = std::make_unique<Converter>();
        m_converter->decoder = QStringDecoder(encoding.constData());
        if (!m_converter->decoder.isValid()) {
            fail(QStringLiteral("Encoding %1 is unsupported").arg(QString::fromLatin1(encoding)));
            return false;
        }
    }
    feedDecided(head.constData(), head.size());
    return true;
}

void XmlTokenizer::feedDecided(const char *data, qsizetype size)
{
    // Compacting first keeps m_buffer from growing without end as a long document streams in.
    // Converted text is stored re-encoded as UTF-8, so everything after this works on UTF-8 bytes
    // only.
    compact();
    if (!m_converter) {
        m_buffer.append(data, size);
        return;
    }
    const QString text = m_converter->decoder.decode(QByteArrayView(data, size));
    m_buffer += text.toUtf8();
}

// Drops the bytes before m_pos only when at least 64 KiB of them have been read and they make up
// at least half the buffer, so the cost of removal stays in proportion to what was consumed. Spans
// point into m_names, so only m_pos and the line bookkeeping need rebasing.
void XmlTokenizer::compact()
{
    // What was read is dropped once it is a good part of the buffer.
    if (m_pos < 65536 || m_pos < m_buffer.size() / 2)
        return;
    // For the line and column of an error: the lines dropped, and where the
    // current line starts (before the buffer once it is dropped).
    const char *b = m_buffer.constData();
    for (qsizetype i = 0; i < m_pos; ++i) {
        if (b[i] == '\n') {
            ++m_droppedLines;
            m_droppedLineStart = i + 1;
        }
    }
    // Rebases the start of the last line onto the new buffer, where it may be negative: with m_pos
    // at 70000 and the last dropped newline at 69990, the line starts at 69991 and becomes -9.
    m_droppedLineStart -= m_pos;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
}

// The line is the dropped lines, plus the newlines before `at`, plus one. The column counts bytes,
// not characters, from the line start. Continuing the example in compact(), `at` 5 with no newline
// before it gives column 5 - (-9) + 1 = 15.
void XmlTokenizer::position(qsizetype at)
{
    qint64 line = m_droppedLines + 1;
    qsizetype lineStart = m_droppedLineStart; // may lie before the buffer
    const char *b = m_buffer.constData();
    for (qsizetype i = 0; i < at && i < m_buffer.size(); ++i) {
        if (b[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    m_errorLine = line;
    m_errorColumn = at - lineStart + 1;
}

// Only the first error is kept, with its position taken from m_pos, so a caller that wants the
// column at a particular byte sets m_pos before calling. Every later next() returns Error.
XmlTokenizer::Token XmlTokenizer::fail(const QString &why)
{
    if (!m_failed) {
        m_failed = true;
        m_error = why;
        position(m_pos);
    }
    return Token::Error;
}

XmlTokenizer::Token XmlTokenizer::next()
{
    if (m_failed)
        return Token::Error;
    // Nothing can be scanned before the encoding is known; after endOfData this decides the
    // encoding and starts over.
    if (!m_started)
        return m_end ? (decide(), next()) : Token::NeedMore;
    // The element that ended on the previous call is popped only now. Its name views pointed into
    // m_names, and truncating earlier would have invalidated them while the caller read the
    // EndElement. Closing the last open element marks the root closed.
    if (m_pendingPop) {
        m_pendingPop = false;
        const Open o = m_open.back();
        m_open.pop_back();
        m_scopes.resize(o.scopesMark);
        m_names.truncate(o.namesMark);
        m_rootClosed = m_open.empty();
    }
    // An empty-element tag returned StartElement last time; its EndElement follows without reading
    // any bytes, and its pop is deferred like any other.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_pendingPop = true;
        return Token::EndElement; // the names of the start stay current
    }
    // EndDocument comes once, on the call after the root's EndElement.
    if (m_rootClosed && !m_endDocumentGiven) {
        m_endDocumentGiven = true;
        return Token::EndDocument;
    }
    const char *b = m_buffer.constData();
    while (true) {
        const qsizetype size = m_buffer.size();
        // Past the root, running out of bytes is not an error even after endOfData, so trailing
        // white space, or nothing at all, ends cleanly.
        if (m_pos >= size) {
            if (!m_end || m_rootClosed)
                return Token::NeedMore;
            return fail("Premature end of document.");
        }
        const char c = b[m_pos];
        if (c == '<') {
            m_skipped = false;
            const Token t = markup();
            // A skipped comment or instruction returns no token; the scan goes on after it.
            if (m_skipped)
                continue;
            return t;
        }
        if (m_open.empty()) {
            // Outside the root element only white space.
            if (!isSpace(c))
                return fail(m_rootClosed ? "Extra content at end of document." : "Start tag expected.");
            ++m_pos;
            continue;
        }
        // Text runs up to the next '<'. While no '<' is buffered, text inside an element cannot be
        // complete, so it waits.
        const void *lt = std::memchr(b + m_pos, '<', size_t(size - m_pos));
        if (!lt)
            return m_end ? fail("Premature end of document.") : Token::NeedMore;
        return characters(static_cast<const char *>(lt) - b);
    }
}

// Works on the construct that starts at the '<' at m_pos. When its end is not buffered yet, more()
// returns NeedMore without moving m_pos, or fails once no more data can come.
XmlTokenizer::Token XmlTokenizer::markup()
{
    const char *b = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    const auto more = [&]() { return m_end ? fail("Premature end of document.") : Token::NeedMore; };
    if (size - m_pos < 2)
        return more();
    const char second = b[m_pos + 1];
    // An end tag ends at the first '>', since end tags carry no attribute values.
    if (second == '/') {
        const void *gt = std::memchr(b + m_pos, '>', size_t(size - m_pos));
        if (!gt)
            return more();
        return endTag(static_cast<const char *>(gt) - b);
    }
    // Processing instructions and comments are passed over up to their close.
    const auto skipPast = [&](const char *close, qsizetype closeSize, qsizetype from) {
        const qsizetype end = m_buffer.indexOf(close, from);
        if (end < 0)
            return more();
        m_pos = end + closeSize;
        m_skipped = true;
        return Token::NeedMore;
    };
    // The XML declaration is skipped here too, as a processing instruction.
    if (second == '?')
        return skipPast("?>", 2, m_pos + 2);
    if (second == '!') {
        if (size - m_pos < 4)
            return more();
        if (std::memcmp(b + m_pos, "<!--", 4) == 0)
            return skipPast("-->", 3, m_pos + 4);
        if (size - m_pos < 9)
            return more();
        if (std::memcmp(b + m_pos, "<![CDATA[", 9) == 0) {
            if (m_open.empty())
                return fail("Start tag expected.");
            const qsizetype end = m_buffer.indexOf("]]>", m_pos + 9);
            if (end < 0)
                return more();
            m_text.resize(0);
            if (appendText(m_pos + 9, end, m_text, TextKind::Section) != TextResult::Ok)
                return Token::Error;
            m_pos = end + 3;
            return Token::Characters;
        }
        // Returned without consuming anything: m_pos stays on the declaration, so a further next()
        // reports it again.
        if (std::memcmp(b + m_pos, "<!DOCTYPE", 9) == 0)
            return Token::Doctype;
        return fail("Unexpected markup.");
    }
    // A start tag: its end is the first '>' outside a quoted value.
    char quote = 0;
    qsizetype end = -1;
    // Quotes are tracked so that a '>' inside a value does not end the tag: in <a t="x>y"> the end
    // is the last '>'.
    for (qsizetype i = m_pos + 1; i < size; ++i) {
        const char c = b[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            end = i;
            break;
        }
    }
    if (end < 0)
        return more();
    return startTag(end);
}

qsizetype XmlTokenizer::scanName(qsizetype at, qsizetype end) const
{
    const char *b = m_buffer.constData();
    if (at >= end || !isNameStart(static_cast<unsigned char>(b[at])))
        return at;
    qsizetype i = at + 1;
    while (i < end && isNameChar(static_cast<unsigned char>(b[i])))
        ++i;
    return i;
}

// Names are decoded into m_names and addressed by offset and length, not by view, because later
// appends may reallocate m_names. Views are taken with nameAt only after all of a tag's pieces are
// stored.
XmlTokenizer::Span XmlTokenizer::storeBytes(qsizetype from, qsizetype to)
{
    Span s{m_names.size(), 0};
    appendUtf8(m_buffer.constData() + from, to - from, m_names);
    s.size = m_names.size() - s.at;
    return s;
}

// Searches the declarations from the innermost outwards, so an inner declaration of a prefix hides
// an outer one. An unprefixed name with no default namespace resolves to a null URI and succeeds;
// an undeclared prefix fails. xmlns="" stores an empty URI, which turns the default namespace off
// for that scope.
bool XmlTokenizer::resolve(QStringView prefix, QStringView *uri) const
{
    if (prefix == u"xml") {
        *uri = kXmlNs;
        return true;
    }
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        if (nameAt(it->prefix) == prefix) {
            *uri = nameAt(it->uri);
            return true;
        }
    }
    *uri = QStringView();
    return prefix.isEmpty(); // no default namespace: none
}

// Stores the element's qualified name, then every attribute name and value, in m_names after
// namesMark, and pushes the tag's declarations onto m_scopes before any name is resolved. An
// unprefixed attribute keeps a null namespace rather than the default one.
XmlTokenizer::Token XmlTokenizer::startTag(qsizetype end)
{
    const char *b = m_buffer.constData();
    // A second top-level element is refused both once the root has closed and, before that pop is
    // done, when no element is open but a root was seen.
    if (m_rootClosed || (m_open.empty() && m_rootSeen))
        return fail("Extra content at end of document.");
    // For <a/>, `end` points at '>', and the '/' is cut off before the name and attributes are
    // scanned.
    const bool empty = b[end - 1] == '/';
    const qsizetype tagEnd = empty ? end - 1 : end;
    const qsizetype nameEnd = scanName(m_pos + 1, tagEnd);
    if (nameEnd == m_pos + 1)
        return fail("Start tag expected.");

    Open open{m_names.size(), {}, m_scopes.size()};
    open.qname = storeBytes(m_pos + 1, nameEnd);
    struct Raw {
        Span qname;
        Span value;
    };
    // A handful of attributes: kept on the stack of this call.
    std::vector<Raw> raw;
    qsizetype i = nameEnd;
    while (true) {
        const qsizetype before = i;
        while (i < tagEnd && isSpace(b[i]))
            ++i;
        if (i >= tagEnd)
            break;
        // Attributes need white space between them: in <a x="1"y="2"> the scan for y starts right
        // after the quote and fails here.
        if (i == before) {
            m_pos = i;
            return fail("Expected whitespace between attributes.");
        }
        const qsizetype attrEnd = scanName(i, tagEnd);
        if (attrEnd == i) {
            m_pos = i;
            return fail("Attribute name expected.");
        }
        Raw r;
        r.qname = storeBytes(i, attrEnd);
        i = attrEnd;
        while (i < tagEnd && isSpace(b[i]))
            ++i;
        if (i >= tagEnd || b[i] != '=') {
            m_pos = i;
            return fail("Expected '=' after the attribute name.");
        }
        ++i;
        while (i < tagEnd && isSpace(b[i]))
            ++i;
        if (i >= tagEnd || (b[i] != '"' && b[i] != '\'')) {
            m_pos = i;
            return fail("Expected a quoted attribute value.");
        }
        const char q = b[i];
        // The value ends at the next quote of the same kind, so the other kind of quote may appear
        // inside it.
        const void *close = std::memchr(b + i + 1, q, size_t(tagEnd - i - 1));
        if (!close) {
            m_pos = i;
            return fail("Unterminated attribute value.");
        }
        const qsizetype valueEnd = static_cast<const char *>(close) - b;
        r.value.at = m_names.size();
        const TextResult t = appendText(i + 1, valueEnd, m_names, TextKind::Attribute);
        if (t != TextResult::Ok)
            return t == TextResult::Entity ? fail(QStringLiteral("Entity '%1' not declared.").arg(m_entity))
                                           : Token::Error;
        r.value.size = m_names.size() - r.value.at;
        raw.push_back(r);
        i = valueEnd + 1;
    }

    // Declarations first: they apply to the element itself.
    for (const Raw &r : raw) {
        const QStringView n = nameAt(r.qname);
        // xmlns declares the default namespace, stored with an empty prefix span.
        if (n == u"xmlns")
            m_scopes.push_back({Span{r.qname.at, 0}, r.value});
        else if (n.startsWith(u"xmlns:")) {
            if (r.value.size == 0)
                return fail("Namespace prefix declared with an empty URI.");
            // The prefix is the part after "xmlns:", 6 characters in.
            m_scopes.push_back({Span{r.qname.at + 6, r.qname.size - 6}, r.value});
        }
    }
    const QStringView qname = nameAt(open.qname);
    const qsizetype colon = qname.indexOf(u':');
    QStringView uri;
    if (!resolve(colon < 0 ? QStringView() : qname.left(colon), &uri))
        return fail(QStringLiteral("Namespace prefix '%1' not declared").arg(qname.left(colon)));
    m_elementNs = uri;
    m_elementLocal = colon < 0 ? qname : qname.mid(colon + 1);

    // Views from the previous tag are dropped before new ones are built.
    m_attributes.clear();
    m_declarations.clear();
    for (size_t s = open.scopesMark; s < m_scopes.size(); ++s)
        m_declarations.push_back({nameAt(m_scopes[s].prefix), nameAt(m_scopes[s].uri)});
    for (const Raw &r : raw) {
        const QStringView n = nameAt(r.qname);
        if (n == u"xmlns" || n.startsWith(u"xmlns:"))
            continue;
        const qsizetype c = n.indexOf(u':');
        Attribute a;
        if (c >= 0 && !resolve(n.left(c), &a.namespaceUri))
            return fail(QStringLiteral("Namespace prefix '%1' not declared").arg(n.left(c)));
        a.name = c < 0 ? n : n.mid(c + 1);
        a.value = nameAt(r.value);
        // Duplicates are judged by expanded name, so a:x and b:x clash when a and b are bound to
        // the same URI.
        for (const Attribute &other : m_attributes)
            if (other.name == a.name && other.namespaceUri == a.namespaceUri)
                return fail("Attribute redefined.");
        m_attributes.push_back(a);
    }
    m_open.push_back(open);
    m_rootSeen = true;
    m_pendingEnd = empty;
    m_pos = end + 1;
    return Token::StartElement;
}

// Compares the qualified name as written, so the prefix must match the start tag's even when two
// prefixes share a URI. The name is stored only for the comparison and then removed. The namespace
// is resolved afresh while the element's own declarations are still on m_scopes, since its pop
// waits for the next call.
XmlTokenizer::Token XmlTokenizer::endTag(qsizetype end)
{
    const char *b = m_buffer.constData();
    const qsizetype nameEnd = scanName(m_pos + 2, end);
    qsizetype i = nameEnd;
    while (i < end && isSpace(b[i]))
        ++i;
    if (nameEnd == m_pos + 2 || i != end)
        return fail("Invalid end tag.");
    if (m_open.empty())
        return fail("Unexpected end tag.");
    const qsizetype mark = m_names.size();
    const Span got = storeBytes(m_pos + 2, nameEnd);
    const bool same = nameAt(got) == nameAt(m_open.back().qname);
    m_names.truncate(mark);
    if (!same)
        return fail("Opening and ending tag mismatch.");
    const QStringView qname = nameAt(m_open.back().qname);
    const qsizetype colon = qname.indexOf(u':');
    resolve(colon < 0 ? QStringView() : qname.left(colon), &m_elementNs);
    m_elementLocal = colon < 0 ? qname : qname.mid(colon + 1);
    m_pendingPop = true;
    m_pos = end + 1;
    return Token::EndElement;
}

// m_pos moves past the text only on Ok; on an entity, appendText has left m_pos on the '&'.
XmlTokenizer::Token XmlTokenizer::characters(qsizetype end)
{
    m_text.resize(0);
    switch (appendText(m_pos, end, m_text, TextKind::Content)) {
    case TextResult::Ok:
        m_pos = end;
        return Token::Characters;
    case TextResult::Entity:
        return Token::EntityReference;
    case TextResult::Failed:
        break;
    }
    return Token::Error;
}

XmlTokenizer::TextResult XmlTokenizer::appendText(qsizetype from, qsizetype to, QString &out, TextKind kind)
{
    const char *b = m_buffer.constData();
    const bool attribute = kind == TextKind::Attribute;
    // Inside a section '&' and '<' are plain characters.
    const bool markup = kind != TextKind::Section;
    qsizetype i = from;
    const auto failAt = [&](qsizetype at, const char *why) {
        m_pos = at;
        fail(why);
        return TextResult::Failed;
    };
    while (i < to) {
        qsizetype run = i;
        // ASCII bytes that need no handling are copied in runs as Latin-1, which matches ASCII in
        // that range.
        while (run < to) {
            const unsigned char c = static_cast<unsigned char>(b[run]);
            if (c < 0x20 || c >= 0x80 || (markup && (c == '&' || c == '<')))
                break;
            ++run;
        }
        if (run > i)
            out.append(QLatin1StringView(b + i, run - i));
        if (run == to)
            break;
        const unsigned char c = static_cast<unsigned char>(b[run]);
        // Reached only outside a section. In content the run already ended at the closing '<', so
        // this is a '<' inside an attribute value.
        if (c == '<')
            return failAt(run, "Unexpected '<'.");
        // CR LF and a lone CR each become one line end: "a\r\nb" gives "a\nb" in content and "a b"
        // in an attribute value.
        if (c == '\r') {
            out += attribute ? QLatin1Char(' ') : QLatin1Char('\n');
            i = run + 1 < to && b[run + 1] == '\n' ? run + 2 : run + 1;
        } else if (c == '\n' || c == '\t') {
            out += attribute ? QLatin1Char(' ') : QLatin1Char(char(c));
            i = run + 1;
        } else if (c < 0x20) {
            return failAt(run, "Invalid XML character.");
        } else if (c == '&') {
            // The reference must close before `to`, so a '&' without a ';' in the same piece of
            // text fails rather than waiting.
            const void *semi = std::memchr(b + run + 1, ';', size_t(to - run - 1));
            if (!semi)
                return failAt(run, "Unterminated entity reference.");
            const qsizetype stop = static_cast<const char *>(semi) - b;
            const std::string_view ref(b + run + 1, size_t(stop - run - 1));
            if (!ref.empty() && ref[0] == '#') {
                const bool hex = ref.size() > 1 && ref[1] == 'x';
                const std::string_view digits = ref.substr(hex ? 2 : 1);
                // At most 8 digits keeps the value within 32 bits. Only a lowercase x marks hex,
                // so &#x41; gives 65, "A", while &#X41; is refused.
                bool ok = !digits.empty() && digits.size() <= 8;
                char32_t u = 0;
                for (const char d : digits) {
                    int v = -1;
                    if (d >= '0' && d <= '9')
                        v = d - '0';
                    else if (hex && d >= 'a' && d <= 'f')
                        v = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F')
                        v = d - 'A' + 10;
                    if (v < 0) {
                        ok = false;
                        break;
                    }
                    u = u * (hex ? 16 : 10) + char32_t(v);
                }
                if (!ok || !isXmlChar(u))
                    return failAt(run, "Invalid character reference.");
                appendCodePoint(out, u);
            } else if (ref == "lt") {
                out += QLatin1Char('<');
            } else if (ref == "gt") {
                out += QLatin1Char('>');
            } else if (ref == "amp") {
                out += QLatin1Char('&');
            } else if (ref == "quot") {
                out += QLatin1Char('"');
            } else if (ref == "apos") {
                out += QLatin1Char('\'');
            } else {
                // Any other name is reported as EntityReference, with name() set to it and m_pos
                // left on the '&'.
                m_entity = QString::fromUtf8(ref.data(), qsizetype(ref.size()));
                m_elementLocal = m_entity;
                m_pos = run;
                return TextResult::Entity;
            }
            i = stop + 1;
        } else {
            // Non-ASCII bytes are decoded as one run, so a multi-byte sequence is never split.
            qsizetype stop = run;
            while (stop < to && static_cast<unsigned char>(b[stop]) >= 0x80)
                ++stop;
            if (!appendUtf8(b + run, stop - run, out))
                return failAt(run, "Invalid byte sequence in UTF-8.");
            i = stop;
        }
    }
    return TextResult::Ok;
}

// Validates as it decodes. A lead byte fixes the sequence length and the smallest value that
// length may carry, so overlong forms fail, as do continuation bytes in lead position, truncated
// sequences and code points XML does not allow. E2 82 AC builds 0x2, then 0x82, then 0x20AC, which
// is at least 0x800, so it is appended.
bool XmlTokenizer::appendUtf8(const char *p, qsizetype n, QString &out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out += QLatin1Char(char(c));
            ++i;
            continue;
        }
        int extra = 0;
        char32_t u = 0;
        char32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            u = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            u = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            u = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // i + extra is the index of the last byte of the sequence, which must lie inside n.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (d & 0x3F);
        }
        if (u < least || !isXmlChar(u))
            return false;
        appendCodePoint(out, u);
        i += extra + 1;
    }
    return true;
}

} // namespace gv
