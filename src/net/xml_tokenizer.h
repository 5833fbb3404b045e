#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace gv {

// A namespace-aware XML pull tokenizer for documents that arrive in pieces
// (the service's answers, up to a whole season of a big pool). It builds no
// tree and keeps no string per node: the current token's names and texts are
// views of buffers reused from token to token, valid until the next call of
// next().
//
// Text is handed over as an XML processor must: line ends become "\n", the
// five predefined entities and character references are replaced, CDATA
// sections are text, attribute values have their white space characters
// turned into spaces. Comments and processing instructions are skipped. A
// document type declaration and a reference to any other entity are
// reported as such (the caller refuses them). Anything that is not
// well-formed is an error with its line and column. The document is read as
// UTF-8 unless its declaration or byte order mark names another encoding, in
// which case it is converted first.
class XmlTokenizer {
public:
    enum class Token {
        NeedMore,        // the rest of the document has not arrived yet
        StartElement,    // an empty element gives a start and then an end
        EndElement,
        Characters,
        EntityReference, // name(): an entity other than the predefined five
        Doctype,
        EndDocument,     // the root element is closed
        Error
    };

    struct Attribute {
        QStringView namespaceUri;
        QStringView name; // local name
        QStringView value;
    };
    struct NamespaceDeclaration {
        QStringView prefix;
        QStringView namespaceUri;
    };

    XmlTokenizer();
    ~XmlTokenizer();
    XmlTokenizer(const XmlTokenizer &) = delete;
    XmlTokenizer &operator=(const XmlTokenizer &) = delete;

    void addData(const char *data, qsizetype size);
    // No more data will come: what is still open is an error.
    void endOfData();
    Token next();

    // Of the current StartElement or EndElement (name() also of an EntityReference).
    QStringView namespaceUri() const { return m_elementNs; }
    QStringView name() const { return m_elementLocal; }
    // Of the current StartElement: its attributes without the declarations,
    // and the declarations it makes.
    const std::vector<Attribute> &attributes() const { return m_attributes; }
    const std::vector<NamespaceDeclaration> &namespaceDeclarations() const { return m_declarations; }
    // Of the current Characters.
    QStringView text() const { return m_text; }

    // After Error.
    const QString &errorString() const { return m_error; }
    qint64 lineNumber() const { return m_errorLine; }
    qint64 columnNumber() const { return m_errorColumn; }

private:
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Open {
        qsizetype namesMark; // m_names' size before this tag
        Span qname;          // in m_names
        size_t scopesMark;   // m_scopes' size before this tag
    };
    struct Scope {
        Span prefix; // in m_names
        Span uri;
    };

    Token fail(const QString &why);
    Token fail(const char *why) { return fail(QString::fromLatin1(why)); }
    Token startTag(qsizetype end);
    Token endTag(qsizetype end);
    Token characters(qsizetype end);
    Token markup();
    // Appends the text of bytes [from, to) to `out`: line ends normalised,
    // entities replaced (not in a CDATA section), and in an attribute value
    // white space turned into blanks; Failed (with the error set) when it is
    // not sound.
    enum class TextResult { Ok, Entity, Failed };
    enum class TextKind { Content, Attribute, Section };
    TextResult appendText(qsizetype from, qsizetype to, QString &out, TextKind kind);
    bool appendUtf8(const char *p, qsizetype n, QString &out);
    qsizetype scanName(qsizetype at, qsizetype end) const; // end of the name starting at `at`, or `at`
    Span storeBytes(qsizetype from, qsizetype to);
    QStringView nameAt(Span s) const { return QStringView(m_names).mid(s.at, s.size); }
    bool resolve(QStringView prefix, QStringView *uri) const;
    void position(qsizetype at);
    void compact();
    void feedDecided(const char *data, qsizetype size);
    bool decide();

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_end = false;
    bool m_started = false;   // the byte order mark and declaration are behind
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_pendingEnd = false; // an empty element's end comes next
    bool m_failed = false;
    bool m_convert = false;   // the document is in another encoding
    QByteArray m_undecided;   // the first bytes, until the encoding is known
    struct Converter;
    std::unique_ptr<Converter> m_converter;
    qint64 m_droppedLines = 0; // lines of the bytes compacted away
    qsizetype m_droppedLineStart = 0;

    // The names and values of the open elements' tags (with the namespaces
    // they declare), kept until each element closes.
    QString m_names;
    std::vector<Open> m_open;
    std::vector<Scope> m_scopes;
    QStringView m_elementNs;
    QStringView m_elementLocal;
    bool m_pendingPop = false;   // the element just ended leaves at the next call
    bool m_endDocumentGiven = false;
    bool m_skipped = false;      // markup() skipped a comment or instruction
    std::vector<Attribute> m_attributes;
    std::vector<NamespaceDeclaration> m_declarations;
    QString m_text;
    QString m_entity;
    QString m_error;
    qint64 m_errorLine = 0;
    qint64 m_errorColumn = 0;
};

} // namespace gv
