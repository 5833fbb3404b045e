/*
 * Reads a SOAP 1.1 envelope, as a request or as an answer, from bytes fed in chunks. Impl runs a
 * pull tokenizer over each chunk and keeps a stack of reused Frames, one per open element, each
 * with a Role. A finished value element becomes an entry: either a cell index in SoapCells or an
 * id reference marked with kRefBit and resolved through SoapIdTable. For record answers, the rows
 * of the data field are queued as they end; flush hands them to the row handler once every
 * reference under them has arrived, so a large answer need not be held whole. feed comes first,
 * then finish, which checks the document is complete and turns the result into a value, a record
 * or the request's parameters.
 */
#include "net/soap_stream.h"

#include "net/service_error.h"
#include "net/soap_cells.h"
#include "net/soap_ids.h"
#include "net/soap_lexical.h"
#include "net/soap_types.h"
#include "net/soap_value.h"

#include <QHash>
#include "net/xml_tokenizer.h"

#include <algorithm>
#include <vector>

namespace gv {

namespace {

// Deepest nesting of values (a record holds rows holding values).
constexpr int kMaxValueDepth = 32;

// What an element is to the reader, fixed when it starts: only Value elements read attributes and
// become entries; Value and FaultPart elements collect text; Ignored and Header content is
// skipped.
enum class Role : quint8 { Envelope, Header, Body, Fault, FaultPart, Operation, Value, Ignored };

// State of one open element. Frames stay in m_frames and are reset on reuse instead of freed, so
// their strings and vector keep their capacity.
struct Frame {
    Role role = Role::Ignored;
    TypeKind type = TypeKind::None;
    // xsi:type was given, even when its kind is Other.
    bool typed = false;
    bool nil = false;
    // Set when any child element ends, an ignored one too; the value is then structured, not
    // scalar.
    bool sawChild = false;
    bool rootBean = false; // the record the answer is about
    bool rows = false;     // that record's data: its items are the rows
    bool hasId = false;
    bool arrayAttr = false; // soapenc:arrayType given
    int namespaces = 0;    // declarations made on this element
    // A kRefBit entry when the element only refers to another through href.
    quint32 href = kNone;  // entry referred to
    quint32 idKey = kNone;
    QString text;
    QString typeNs;        // for messages: the type's namespace
    QString typeLocal;     // and its local name
    // Entries of the child values, in document order.
    std::vector<quint32> children;
    // Entries of the first columnList and data children, for a record.
    quint32 columns = kNone, data = kNone;

    void reset(Role r)
    {
        role = r;
        type = TypeKind::None;
        typed = nil = sawChild = rootBean = rows = hasId = arrayAttr = false;
        namespaces = 0;
        href = idKey = kNone;
        text.resize(0);
        typeNs.clear();
        typeLocal.resize(0); // keeps its room: frames are reused
        children.clear();
        columns = data = kNone;
    }
};

} // namespace

class SoapStreamReader::Impl {
public:
    Impl(Expect expect, const QString &operation, const XmlLimits &limits)
        : m_expect(expect), m_op(operation), m_limits(limits)
    {
        // The answer's operation element is the operation's name with Response appended: getRows
        // gives getRowsResponse.
        m_responseName = operation + QStringLiteral("Response");
    }

    void feed(const char *data, qsizetype size)
    {
        // The limit counts every chunk, trailing white space after the document included.
        m_bytes += size;
        if (m_bytes > m_limits.maxBytes)
            throw error(QStringLiteral("it is larger than %1 bytes.").arg(m_limits.maxBytes));
        // Scans only until the first non-space byte; finish uses the flag to tell an empty
        // document from a broken one.
        for (qsizetype i = 0; i < size && !m_sawContent; ++i)
            m_sawContent = !isXmlSpace(QLatin1Char(data[i]));
        if (m_ended) {
            // The document is over: only white space may follow.
            for (qsizetype i = 0; i < size; ++i)
                if (!isXmlSpace(QLatin1Char(data[i])))
                    throw error(QStringLiteral("it is not well-formed XML (Extra content at end of document.)"));
            return;
        }
        m_xml.addData(data, size);
        parse();
    }

    void finish()
    {
        // Checked before endOfData, so an all-space input reports "it is empty" and not a
        // tokenizer error.
        if (!m_sawContent)
            throw error(QStringLiteral("it is empty."));
        m_xml.endOfData();
        parse();
        // An empty error text means the bytes stopped short, reported as a premature end.
        if (!m_ended) {
            throw error(QStringLiteral("it is not well-formed XML (%1 at line %2, column %3).")
                            .arg(m_xml.errorString().isEmpty() ? QStringLiteral("Premature end of document.")
                                                               : m_xml.errorString())
                            .arg(m_xml.lineNumber())
                            .arg(m_xml.columnNumber()));
        }
        if (!m_sawBody)
            throw error(QStringLiteral("the envelope has no body."));
        // Parameters are resolved only now, when every id in the document is known, in the order
        // their elements ended.
        if (m_expect == Expect::Request) {
            if (!m_sawOperation)
                throw error(QStringLiteral("it holds no operation element."));
            for (const auto &[name, entry] : m_params)
                m_paramValues.append({name, parameter(entry)});
            return;
        }
        if (!m_sawOperation)
            throw error(QStringLiteral("it holds no %1 element in the namespace %2.").arg(m_responseName, kServiceNs));
        // Completed needs only the response element; its result, if any, is not read.
        if (m_expect == Expect::Completed)
            return;
        if (m_return == kNone)
            throw error(QStringLiteral("the response holds no result."));
        // Rows may already have been handed over during feed; readBean delivers those still
        // pending, or all of them when the data was not streamed.
        if (m_expect == Expect::Value)
            m_value = toVariant(m_return, 0);
        else
            readBean(m_return);
    }

    // Gets each row as it is complete; when no handler is set the rows collect in m_bean.data.
    std::function<void(QVariantList &&)> m_rowHandler;
    QueryBean m_bean;
    qsizetype m_rowCount = 0;
    // Set by finish for Expect::Value only.
    QVariant m_value;
    QString m_operationName, m_operationNs;
    QList<QPair<QString, QVariant>> m_paramValues;

private:
    ServiceError error(const QString &why) const
    {
        // Every read failure is a ServiceError of kind Answer; only the wording differs between
        // request and answer.
        if (m_expect == Expect::Request)
            return ServiceError(ServiceError::Kind::Answer, QStringLiteral("The request cannot be read: %1").arg(why));
        return ServiceError(ServiceError::Kind::Answer,
                            QStringLiteral("The answer of the online pool service to %1 cannot be read: %2").arg(m_op, why));
    }

    // --- ids ---------------------------------------------------------------

    quint32 keyOf(QStringView id)
    {
        // kNone means the table can take no more ids, which fails the whole read.
        const quint32 key = m_ids.key(id);
        if (key == kNone)
            throw error(QStringLiteral("it holds too many ids."));
        return key;
    }

    QString idName(quint32 key) const { return m_ids.name(key); }
    quint32 lookup(quint32 key) const { return m_ids.entry(key); }

    void define(quint32 key, quint32 entry)
    {
        // An id may be given once; a second element with it fails the read.
        if (!m_ids.define(key, entry))
            throw error(QStringLiteral("the id '%1' is given to more than one element.").arg(idName(key)));
    }

    // A per-id flag set by arrived() once everything under the id has come, so later checks stop
    // there.
    quint8 &verified(quint32 key) { return m_ids.verified(key); }

    static QString typeNameOf(const Frame &f)
    {
        // Types without a namespace appear bare, others as {ns}local.
        return f.typeNs.isEmpty() ? f.typeLocal : QStringLiteral("{%1}%2").arg(f.typeNs, f.typeLocal);
    }

    quint32 refTo(QStringView href)
    {
        // Only same-document references "#id" are accepted; "#" alone or any other form fails, and
        // the message shows at most 80 characters of it.
        const QStringView h = collapsed(href);
        if (!h.startsWith(u'#') || h.size() < 2)
            throw error(QStringLiteral("it refers to '%1', which is outside the answer.").arg(h.left(80)));
        // kRefBit tells a reference entry from a cell index.
        return kRefBit | keyOf(h.mid(1));
    }

    // The value of a finished element.
    quint32 finishedEntry(const Frame &f)
    {
        // Order matters: a reference wins over nil, nil over content, and an element without child
        // elements is a scalar built from its text.
        if (f.href != kNone)
            return f.href;
        if (f.nil)
            return m_cells.add(Cell{CellKind::Null, quint8(f.typed ? Cell::Typed : 0), 0, 0});
        if (!f.sawChild)
            return m_cells.scalar({f.type, f.typed, f.arrayAttr, f.text, f.typeLocal});
        // Text beside child elements is kept only as a flag, which toVariant and readBean reject.
        const quint8 text = isBlank(f.text) ? 0 : Cell::HasText;
        // A list if typed as an array, or untyped with soapenc:arrayType; a record if typed
        // QueryBean, or untyped, not an array, and holding a columnList or data child.
        const bool arrayTyped = f.type == TypeKind::Array || (f.type == TypeKind::None && f.arrayAttr);
        const bool bean = f.type == TypeKind::QueryBean
                          || (f.type == TypeKind::None && !arrayTyped && (f.columns != kNone || f.data != kNone));
        // Any other typed structure becomes an error cell, thrown only if that value is read.
        if (!arrayTyped && !bean && f.type != TypeKind::None)
            return m_cells.error(QStringLiteral("it holds a structured value of type %1, which no operation answers.")
                                     .arg(typeNameOf(f)));
        // Streamed rows went to m_pending instead of children; the Streamed flag marks that this
        // list's items are handled apart.
        const quint32 cell = m_cells.list(quint8((f.typed ? Cell::Typed : 0) | (arrayTyped ? Cell::ArrayTyped : 0)
                                                 | (bean ? Cell::BeanFields : 0) | text | (f.rows ? Cell::Streamed : 0)),
                                          f.children);
        if (bean)
            m_cells.setBeanFields(cell, f.columns, f.data);
        return cell;
    }

    // --- parsing -----------------------------------------------------------

    QString namespaceFor(QStringView prefix) const
    {
        // The xml prefix is bound by XML itself and never declared.
        if (prefix == u"xml")
            return QStringLiteral("http://www.w3.org/XML/1998/namespace");
        // Searched from the innermost declaration outward, so an inner redeclaration hides an
        // outer one.
        for (auto it = m_namespaces.rbegin(); it != m_namespaces.rend(); ++it)
            if (it->first == prefix)
                return it->second;
        // An unknown prefix, or no prefix with no default declared, gives the empty namespace, not
        // an error.
        return QString(QLatin1String(""));
    }

    Frame &push(Role role)
    {
        // Frames grow only to the deepest nesting met and are reused afterwards.
        if (m_depth == m_frames.size())
            m_frames.emplace_back();
        Frame &f = m_frames[m_depth++];
        f.reset(role);
        return f;
    }

    // The frame below the current one; endElement uses it only for values, which are never the
    // root.
    Frame *parent() { return m_depth >= 2 ? &m_frames[m_depth - 2] : nullptr; }

    void parse()
    {
        // Runs until the tokenizer needs more bytes or the document ends; any failure leaves by
        // exception.
        while (!m_ended) {
            switch (m_xml.next()) {
            case XmlTokenizer::Token::NeedMore:
                return; // wait for more
            case XmlTokenizer::Token::Error:
                throw error(QStringLiteral("it is not well-formed XML (%1 at line %2, column %3).")
                                .arg(m_xml.errorString())
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.columnNumber()));
            case XmlTokenizer::Token::StartElement:
                startElement();
                break;
            case XmlTokenizer::Token::EndElement:
                endElement();
                break;
            case XmlTokenizer::Token::Characters:
                if (m_depth > 0) {
                    Frame &f = m_frames[m_depth - 1];
                    // Text of other roles is dropped, so header and envelope text is never stored.
                    if (f.role == Role::Value || f.role == Role::FaultPart)
                        f.text.append(m_xml.text());
                }
                break;
            case XmlTokenizer::Token::Doctype:
                throw error(QStringLiteral("it declares a document type, which is not accepted."));
            case XmlTokenizer::Token::EntityReference:
                throw error(QStringLiteral("it refers to the entity '%1', which is not accepted.").arg(m_xml.name()));
            case XmlTokenizer::Token::EndDocument:
                // One more token is read so that content already fed after the root fails now;
                // later chunks are checked in feed.
                m_ended = true;
                // What follows the root element in the bytes at hand.
                if (m_xml.next() == XmlTokenizer::Token::Error)
                    throw error(QStringLiteral("it is not well-formed XML (%1 at line %2, column %3).")
                                    .arg(m_xml.errorString())
                                    .arg(m_xml.lineNumber())
                                    .arg(m_xml.columnNumber()));
                break;
            }
        }
    }

    void startElement()
    {
        // m_depth counts open elements; a negative limit is taken as zero and refuses the first
        // element.
        if (m_depth >= size_t(std::max(0, m_limits.maxDepth)))
            throw error(QStringLiteral("its elements are nested deeper than %1 levels.").arg(m_limits.maxDepth));
        // Counts every start element, ignored ones too.
        if (++m_elements > m_limits.maxElements)
            throw error(QStringLiteral("it holds more than %1 elements.").arg(m_limits.maxElements));
        const QStringView ns = m_xml.namespaceUri();
        const QStringView local = m_xml.name();
        Role role = Role::Ignored;
        Frame *up = m_depth > 0 ? &m_frames[m_depth - 1] : nullptr;
        if (!up) {
            if (ns != kSoapEnvelopeNs || local != u"Envelope")
                throw error(QStringLiteral("it is not a SOAP 1.1 envelope."));
            role = Role::Envelope;
        } else if (up->role == Role::Envelope) {
            // Only the first Body counts; anything else under Envelope, a second Body included, is
            // treated as a header and ignored.
            const bool body = ns == kSoapEnvelopeNs && local == u"Body" && !m_sawBody;
            m_sawBody = m_sawBody || body;
            role = body ? Role::Body : Role::Header;
        } else if (up->role == Role::Body) {
            const auto &a = m_xml.attributes();
            // A body child with an id is a multiRef value, never the request's operation element.
            const bool hasId = std::any_of(a.begin(), a.end(), [](const XmlTokenizer::Attribute &at) {
                return at.namespaceUri.isEmpty() && at.name == u"id";
            });
            // A Fault is checked first. A request takes the first body child outside the envelope
            // namespace and without an id as its operation; an answer needs the Response element
            // in the service namespace. Every later body child is a value, such as a multiRef.
            if (ns == kSoapEnvelopeNs && local == u"Fault")
                role = Role::Fault;
            else if (!m_sawOperation && m_expect == Expect::Request && ns != kSoapEnvelopeNs && !hasId)
                role = Role::Operation;
            else if (!m_sawOperation && m_expect != Expect::Request && ns == kServiceNs && local == m_responseName)
                role = Role::Operation;
            else
                role = Role::Value;
            if (role == Role::Operation) {
                m_sawOperation = true;
                m_operationName = local.toString();
                m_operationNs = ns.toString();
            }
        } else if (up->role == Role::Fault) {
            // Children of fault parts, headers and ignored elements fall through as Ignored.
            role = Role::FaultPart;
        } else if (up->role == Role::Operation || up->role == Role::Value) {
            role = Role::Value;
        }

        // Read before push, which may reallocate m_frames. Only the first data child of the root
        // record is claimed for its rows.
        const bool parentRootBean = up && up->rootBean && local == u"data" && !m_rowsClaimed;
        const Role upRole = up ? up->role : Role::Ignored;
        Frame &f = push(role); // may move the frames: `up` is gone
        // Counted on the frame so endElement pops exactly these; declarations are kept for every
        // role.
        for (const XmlTokenizer::NamespaceDeclaration &d : m_xml.namespaceDeclarations()) {
            m_namespaces.emplace_back(d.prefix.toString(), d.namespaceUri.toString());
            ++f.namespaces;
        }
        if (role != Role::Value)
            return;

        const auto &attributes = m_xml.attributes();
        bool isReturn = false;
        // The first value under an answer's operation element is its result; later ones are not.
        if (upRole == Role::Operation && m_expect != Expect::Request && !m_returnStarted) {
            m_returnStarted = true;
            isReturn = true;
        }
        for (const XmlTokenizer::Attribute &a : attributes) {
            const QStringView aNs = a.namespaceUri;
            const QStringView name = a.name;
            if (aNs.isEmpty()) {
                if (name == u"href")
                    f.href = refTo(a.value);
                else if (name == u"id") {
                    f.hasId = true;
                    f.idKey = keyOf(collapsed(a.value));
                }
            } else if (aNs == kXsiNs) {
                if (name == u"type") {
                    const QStringView qname = collapsed(a.value);
                    // The prefix is resolved against the declarations in scope, including those on
                    // this element, pushed just above.
                    const qsizetype colon = qname.indexOf(u':');
                    const QStringView prefix = colon < 0 ? QStringView() : qname.left(colon);
                    const QStringView typeLocal = colon < 0 ? qname : qname.mid(colon + 1);
                    const QString typeNs = namespaceFor(prefix);
                    f.typed = true;
                    f.type = typeKind(typeNs, typeLocal);
                    f.typeNs = typeNs;
                    // Appending to the reset string reuses the frame's room.
                    f.typeLocal.append(typeLocal);
                } else if (name == u"nil") {
                    const QStringView v = collapsed(a.value);
                    // Only "true" or "1", after trimming, make it nil; any other value leaves it
                    // false.
                    f.nil = v == u"true" || v == u"1";
                }
            } else if (aNs == kSoapEncodingNs && name == u"arrayType") {
                // Only the presence of arrayType is used, not its value.
                f.arrayAttr = true;
            }
        }
        // The rest finds the record and its rows so they can stream; only record answers need it.
        if (m_expect != Expect::QueryBean)
            return;
        // An untyped element may still turn out to be a record or a list.
        const bool beanType = f.type == TypeKind::None || f.type == TypeKind::QueryBean;
        const bool listType = f.type == TypeKind::None || f.type == TypeKind::Array;
        if (isReturn) {
            // The result refers elsewhere: the record is the multiRef with that id, expected
            // later, and its id is held open while rows are read.
            if (f.href != kNone) {
                m_rootKey = f.href & ~kRefBit;
                m_streamKeys.push_back(m_rootKey);
            } else {
                f.rootBean = beanType && !f.nil;
            }
        } else if (f.hasId && f.idKey == m_rootKey && lookup(m_rootKey) == kNone) {
            if (f.href != kNone) {
                m_rootKey = f.href & ~kRefBit;
                m_streamKeys.push_back(m_rootKey);
            } else {
                f.rootBean = beanType && !f.nil;
                m_rootKey = kNone;
            }
        } else if (parentRootBean) {
            m_rowsClaimed = true;
            if (f.href != kNone) {
                m_rowsKey = f.href & ~kRefBit;
                m_streamKeys.push_back(m_rowsKey);
            } else {
                f.rows = listType && !f.nil;
            }
        } else if (f.hasId && f.idKey == m_rowsKey && f.href == kNone && lookup(m_rowsKey) == kNone) {
            f.rows = listType && !f.nil;
            m_rowsKey = kNone;
        }
    }

    void endElement()
    {
        Frame &f = m_frames[m_depth - 1];
        const Role role = f.role;
        if (role == Role::Value) {
            // Stored under its id at once, so references to it resolve from here on.
            const quint32 entry = finishedEntry(f);
            if (f.hasId)
                define(f.idKey, entry);
            Frame *up = parent();
            // A Value's parent is Operation, Body or Value, so up is never null here.
            if (up->role == Role::Value) {
                up->sawChild = true;
                // A streamed row is queued and may be handed over at once instead of kept in
                // children.
                if (up->rows) {
                    m_pending.push_back(entry);
                    flush();
                } else {
                    up->children.push_back(entry);
                    const QStringView local = m_xml.name();
                    // Only the first columnList and data children count as the record's fields,
                    // matched by local name in any namespace.
                    if (local == u"columnList" && up->columns == kNone)
                        up->columns = entry;
                    else if (local == u"data" && up->data == kNone)
                        up->data = entry;
                }
            } else if (up->role == Role::Operation) {
                // A request keeps every parameter by element name; an answer keeps only the first
                // value as its result.
                if (m_expect == Expect::Request)
                    m_params.push_back({m_xml.name().toString(), entry});
                else if (m_return == kNone)
                    m_return = entry;
                // The finished result may complete rows that refer to it.
                flush();
            } else {
                flush(); // a multiRef: a row may be complete now
            }
        } else if (role == Role::FaultPart) {
            // The first faultcode and faultstring win; isNull tells "not seen" from an empty text.
            if (m_xml.name() == u"faultcode" && m_faultCode.isNull())
                m_faultCode = collapsed(f.text).toString();
            else if (m_xml.name() == u"faultstring" && m_faultString.isNull())
                m_faultString = collapsed(f.text).toString();
        } else if (role == Role::Fault) {
            // The read ends at the Fault's end tag with a fault error; nothing after it is read.
            throw ServiceError::fault(m_faultCode.isNull() ? QString(QLatin1String("")) : m_faultCode,
                                      m_faultString.isNull() ? QString(QLatin1String("")) : m_faultString);
        } else if (m_depth >= 2 && m_frames[m_depth - 2].role == Role::Value) {
            m_frames[m_depth - 2].sawChild = true;
        }
        // Drops the declarations made on this element, which are the innermost ones.
        m_namespaces.resize(m_namespaces.size() - size_t(f.namespaces));
        --m_depth;
    }

    // --- resolving ---------------------------------------------------------

    // Whether every reference under `entry` has arrived.
    bool arrived(quint32 entry, int depth)
    {
        // Past the limit it answers true, so the row is delivered and toVariant reports the depth
        // error.
        if (depth > kMaxValueDepth + 2)
            return true; // too deep: reading it reports that
        // The body always returns on its first pass: it unwraps one reference and recurses into
        // the target.
        while (entry & kRefBit) {
            const quint32 key = entry & ~kRefBit;
            const quint32 target = lookup(key);
            // The target is not defined yet, so the row must wait.
            if (target == kNone)
                return false;
            // A positive answer is cached per id, so a shared multiRef is walked once.
            if (verified(key))
                return true;
            // m_checking holds the ids on the current path.
            if (std::find(m_checking.begin(), m_checking.end(), key) != m_checking.end())
                return true; // a cycle: reading it reports that
            m_checking.push_back(key);
            const bool ok = arrived(target, depth + 1);
            m_checking.pop_back();
            if (ok)
                verified(key) = 1;
            return ok;
        }
        const Cell &c = m_cells[entry];
        // Scalars, errors and streamed lists have nothing to wait for; a streamed list's items are
        // rows handled on their own.
        if (c.kind != CellKind::List || (c.flags & Cell::Streamed))
            return true;
        for (quint32 i = 0; i < c.count; ++i)
            if (!arrived(m_cells.item(c, i), depth + 1))
                return false;
        return true;
    }

    // Follows references to the cell they end at; the ids passed stay open
    // (a reference back to one of them is a cycle) until `Open` goes.
    class Open {
    public:
        // Records the size of m_open; the destructor cuts back to it, so ids followed within a
        // scope are released on return or throw.
        explicit Open(Impl &r) : m_r(r), m_mark(r.m_open.size()) {}
        ~Open() { m_r.m_open.resize(m_mark); }
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;
        // True once this scope has followed at least one reference.
        bool any() const { return m_r.m_open.size() > m_mark; }

    private:
        Impl &m_r;
        size_t m_mark;
    };

    quint32 follow(quint32 entry)
    {
        while (entry & kRefBit) {
            const quint32 key = entry & ~kRefBit;
            // An id already open in this chain or an enclosing one is a cycle.
            if (std::find(m_open.begin(), m_open.end(), key) != m_open.end())
                throw error(QStringLiteral("its references form a cycle through '#%1'.").arg(idName(key)));
            m_open.push_back(key);
            entry = lookup(key);
            // By the time values are read, every id that arrived is defined, so an undefined one
            // is missing from the document.
            if (entry == kNone)
                throw error(QStringLiteral("it refers to '#%1', which the answer does not hold.").arg(idName(key)));
        }
        return entry;
    }

    QVariant toVariant(quint32 entry, int depth)
    {
        // depth counts levels from where reading started: results start at 0, parameters at 1,
        // column names at 2, row items at 3.
        if (depth > kMaxValueDepth)
            throw error(QStringLiteral("its values are nested deeper than %1 levels.").arg(kMaxValueDepth));
        // References followed for this value close when the call returns, before its siblings are
        // read.
        Open open(*this);
        const quint32 cellIndex = follow(entry);
        const Cell &c = m_cells[cellIndex];
        switch (c.kind) {
        case CellKind::Null:
            return QVariant();
        case CellKind::Text:
            return m_cells.textOf(c);
        case CellKind::Bool:
            return c.payload != 0;
        case CellKind::DateTime:
            // payload holds milliseconds since the epoch, read as UTC.
            return QDateTime::fromMSecsSinceEpoch(qint64(c.payload), Qt::UTC);
        case CellKind::Error:
            // An error cell is thrown only when a value holding it is actually read.
            throw error(m_cells.textOf(c));
        case CellKind::List:
            break;
        }
        // Only a list marked as an array becomes a QVariantList; a typed one here is a record, an
        // untyped one a plain structure, named so in the message.
        if (!(c.flags & Cell::ArrayTyped))
            throw error(QStringLiteral("it holds a structured value of type %1, which no operation answers.")
                            .arg((c.flags & Cell::Typed) ? QStringLiteral("QueryBean") : QStringLiteral("(none)")));
        if (c.flags & Cell::HasText)
            throw error(QStringLiteral("a list holds text outside its items."));
        // Memoised only for lists reached by reference, which may be shared; the key is the cell
        // index.
        if (open.any()) {
            auto it = m_memo.constFind(cellIndex);
            if (it != m_memo.constEnd())
                return it.value();
        }
        QVariantList list;
        list.reserve(qsizetype(c.count));
        const quint32 n = c.count;
        for (quint32 i = 0; i < n; ++i)
            list << toVariant(m_cells.item(c, i), depth + 1);
        if (open.any())
            m_memo.insert(cellIndex, list);
        return list;
    }

    // The items of a field or row that must hold a list (nil holds none);
    // returns the cell, or kNone for no items.
    // `what` names it in a message ("row %1" takes `number`).
    quint32 listCell(quint32 entry, const char *what, qsizetype number = 0)
    {
        const quint32 cellIndex = follow(entry);
        const Cell &c = m_cells[cellIndex];
        if (c.kind == CellKind::Null)
            return kNone;
        // An untyped element that is empty or holds only white space counts as no items, like nil.
        if (c.kind == CellKind::Text && !(c.flags & Cell::Typed) && c.count == 0)
            return kNone; // an empty untyped element
        if (c.kind == CellKind::Text && !(c.flags & Cell::Typed) && isBlank(m_cells.textOf(c)))
            return kNone;
        // A list must be an array or untyped, with no stray text; a typed scalar or typed
        // non-array structure is refused.
        const bool list = c.kind == CellKind::List && !(c.flags & Cell::HasText)
                          && ((c.flags & Cell::ArrayTyped) || !(c.flags & Cell::Typed));
        if (!list) {
            QString name = QString::fromLatin1(what);
            // Only a name containing %1 takes the number: "row %1" with 5 reads "row 5".
            if (name.contains(QLatin1String("%1")))
                name = name.arg(number);
            throw error(QStringLiteral("%1 is not a list.").arg(name));
        }
        return cellIndex;
    }

    void deliverRow(quint32 entry)
    {
        Open open(*this);
        QVariantList row;
        // Rows are numbered from 1 in messages.
        const quint32 cell = listCell(entry, "row %1", m_rowCount + 1);
        if (cell != kNone) {
            const Cell &c = m_cells[cell];
            row.reserve(qsizetype(c.count));
            for (quint32 i = 0; i < c.count; ++i)
                row << toVariant(m_cells.item(c, i), 3);
        }
        ++m_rowCount;
        // With a handler each row is moved out and not kept; without, rows accumulate in
        // m_bean.data.
        if (m_rowHandler)
            m_rowHandler(std::move(row));
        else
            m_bean.data << row;
    }

    // Hands over the rows at the front that are complete.
    void flush()
    {
        // Nothing queued: skip setting up the open ids.
        if (m_pendingHead == m_pending.size())
            return;
        Open open(*this);
        // The ids leading to the rows stay open while rows are delivered, so a row referring back
        // to the record or its data is reported as a cycle.
        m_open.insert(m_open.end(), m_streamKeys.begin(), m_streamKeys.end());
        // Rows go out strictly in order: the first incomplete one holds back every row after it.
        while (m_pendingHead < m_pending.size() && arrived(m_pending[m_pendingHead], 0))
            deliverRow(m_pending[m_pendingHead++]);
        // The queue is cleared only when drained; otherwise only the head index moves on.
        if (m_pendingHead == m_pending.size()) {
            m_pending.clear();
            m_pendingHead = 0;
        }
    }

    void readBean(quint32 entry)
    {
        Open open(*this);
        const quint32 cellIndex = follow(entry);
        const Cell &c = m_cells[cellIndex];
        if (c.kind == CellKind::Null)
            throw error(QStringLiteral("the result is empty (nil) where a record was expected."));
        if (c.kind == CellKind::Error)
            throw error(m_cells.textOf(c));
        // A typed value counts as a record only if recognised as one; an untyped structure passes
        // on.
        if ((c.flags & Cell::Typed) && !(c.flags & Cell::BeanFields))
            throw error(QStringLiteral("the result is of another type where a QueryBean was expected."));
        // Stray text beside the fields, or a non-blank scalar, is a single value; an empty or
        // blank scalar passes on to the field checks.
        if (c.flags & Cell::HasText || (c.kind == CellKind::Text && !isBlank(m_cells.textOf(c))))
            throw error(QStringLiteral("the result is a single value where a record was expected."));
        const auto fields = m_cells.beanFields(cellIndex);
        // The column list is optional; each name is read as a scalar, a nil name giving a null
        // QString and other values converted with toString.
        if (fields.first != kNone) {
            // Its own scope, so ids followed for the columns close before the rows are read.
            Open columnsOpen(*this);
            const quint32 columns = listCell(fields.first, "the column list");
            if (columns != kNone) {
                const Cell &cc = m_cells[columns];
                for (quint32 i = 0; i < cc.count; ++i) {
                    const QVariant v = toVariant(m_cells.item(cc, i), 2);
                    if (v.typeId() == QMetaType::QVariantList)
                        throw error(QStringLiteral("a column name is a list."));
                    m_bean.columnList << (v.isNull() ? QString() : v.toString());
                }
            }
        }
        // The data field is required; nil or an empty element gives a record with no rows.
        if (fields.second == kNone)
            throw error(QStringLiteral("the record holds no rows (its data field is missing)."));
        const quint32 data = listCell(fields.second, "the field data");
        if (data == kNone)
            return;
        const Cell &d = m_cells[data];
        if (d.flags & Cell::Streamed) {
            // Rows still waiting now refer to something the answer does not hold.
            while (m_pendingHead < m_pending.size())
                deliverRow(m_pending[m_pendingHead++]);
            return;
        }
        // A data field not streamed, such as a record multiRef that came before the result
        // referred to it, delivers all its rows here.
        for (quint32 i = 0; i < d.count; ++i)
            deliverRow(m_cells.item(m_cells[data], i));
    }

    QVariant parameter(quint32 entry)
    {
        // A record parameter is read into a fresh m_bean and returned as a QueryBean; its rows go
        // to the row handler if one is set.
        Open open(*this);
        const quint32 cellIndex = follow(entry);
        const Cell &c = m_cells[cellIndex];
        if (c.kind == CellKind::List && (c.flags & Cell::BeanFields)) {
            m_bean = QueryBean();
            readBean(cellIndex);
            return QVariant::fromValue(m_bean);
        }
        return toVariant(cellIndex, 1);
    }

    Expect m_expect;
    QString m_op;
    QString m_responseName;
    XmlLimits m_limits;
    XmlTokenizer m_xml;
    qint64 m_bytes = 0;
    qint64 m_elements = 0;
    bool m_sawContent = false;
    bool m_ended = false;
    bool m_sawBody = false;
    bool m_sawOperation = false;
    bool m_returnStarted = false;
    bool m_rowsClaimed = false;

    std::vector<Frame> m_frames;
    size_t m_depth = 0;
    std::vector<std::pair<QString, QString>> m_namespaces;

    // Errors raised inside the cell store carry this reader's wording.
    SoapCells m_cells{[this](const QString &why) { return error(why); }};
    QHash<quint32, QVariant> m_memo;                          // lists reached by reference, read once

    SoapIdTable m_ids;

    // The result's entry, kNone until the first value under the response ends.
    quint32 m_return = kNone;
    // The id the result referred to, cleared once its element is found; m_rowsKey does the same
    // for the data field.
    quint32 m_rootKey = kNone;
    quint32 m_rowsKey = kNone;
    std::vector<quint32> m_streamKeys; // ids followed to reach the rows while they stream
    std::vector<quint32> m_pending;    // rows not yet handed over
    size_t m_pendingHead = 0;
    std::vector<quint32> m_open;       // ids being read (a reference back is a cycle)
    // Ids on the current path of arrived(), for finding cycles while checking.
    std::vector<quint32> m_checking;

    // Request parameters by element name in document order, resolved in finish.
    std::vector<std::pair<QString, quint32>> m_params;
    QString m_faultCode, m_faultString;
};

SoapStreamReader::SoapStreamReader(Expect expect, const QString &operation, const XmlLimits &limits)
    : d(std::make_unique<Impl>(expect, operation, limits))
{
}

SoapStreamReader::~SoapStreamReader() = default;

// Set before feeding to stream rows; rows delivered before it is set go into the record instead.
void SoapStreamReader::setRowHandler(std::function<void(QVariantList &&row)> handler)
{
    d->m_rowHandler = std::move(handler);
}

void SoapStreamReader::feed(const char *data, qsizetype size)
{
    d->feed(data, size);
}

void SoapStreamReader::finish()
{
    d->finish();
}

QueryBean SoapStreamReader::bean() const
{
    // Holds rows only when no row handler was set.
    return d->m_bean;
}

qsizetype SoapStreamReader::rowCount() const
{
    // Counts every delivered row, with or without a handler.
    return d->m_rowCount;
}

QVariant SoapStreamReader::value() const
{
    return d->m_value;
}

QString SoapStreamReader::requestOperation() const
{
    return d->m_operationName;
}

QString SoapStreamReader::requestNamespace() const
{
    return d->m_operationNs;
}

QList<QPair<QString, QVariant>> SoapStreamReader::requestParameters() const
{
    return d->m_paramValues;
}

} // namespace gv
