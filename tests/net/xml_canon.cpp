/*
 * Turns an XML document into a canonical outline so tests can compare documents regardless of
 * prefix choice or attribute order. Each element becomes one line, indented two spaces per depth,
 * with {namespace}name, sorted {namespace}name=value attributes and any non-blank text after " =
 * ". A scope stack tracks prefix declarations so that xsi:type and soapenc:arrayType values, which
 * hold prefixed names, are also written in {namespace}local form.
 */
#include "xml_canon.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace gv::test {

namespace {

const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

using Scope = std::vector<std::pair<QString, QString>>; // prefix -> namespace, innermost last

// Searches innermost first so a redeclared prefix shadows the outer one, and an undeclared prefix
// yields ? so the mismatch shows in the outline.
QString lookup(const Scope &scope, const QString &prefix)
{
    for (auto it = scope.rbegin(); it != scope.rend(); ++it)
        if (it->first == prefix)
            return it->second;
    return QStringLiteral("?");
}

QString resolved(const Scope &scope, const QString &qname)
{
    const qsizetype c = qname.indexOf(QLatin1Char(':'));
    const QString prefix = c < 0 ? QString() : qname.left(c);
    return QLatin1Char('{') + lookup(scope, prefix) + QLatin1Char('}') + qname.mid(c + 1);
}

} // namespace

QString xmlOutline(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    Scope scope;
    // Holds the scope size at each open element so its end tag drops exactly the declarations that
    // element made.
    std::vector<size_t> marks;
    QStringList lines;
    QString text;
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Text seen before a child starts belongs to the parent, still lines.last(), and
            // whitespace-only text between tags is dropped.
            if (!text.trimmed().isEmpty())
                lines.last() += QStringLiteral(" = ") + text;
            text.clear();
            marks.push_back(scope.size());
            for (const auto &d : r.namespaceDeclarations())
                scope.emplace_back(d.prefix().toString(), d.namespaceUri().toString());
            QStringList attrs;
            for (const auto &a : r.attributes()) {
                QString value = a.value().toString();
                if ((a.namespaceUri() == kXsi && a.name() == QLatin1String("type"))
                    || (a.namespaceUri() == kEnc && a.name() == QLatin1String("arrayType")))
                    value = resolved(scope, value);
                attrs << QLatin1Char('{') + a.namespaceUri().toString() + QLatin1Char('}') + a.name().toString()
                             + QLatin1Char('=') + value;
            }
            attrs.sort();
            QString line = QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('{') + r.namespaceUri().toString()
                           + QLatin1Char('}') + r.name().toString();
            if (!attrs.isEmpty())
                line += QLatin1Char(' ') + attrs.join(QLatin1Char(' '));
            lines << line;
            ++depth;
            break;
        }
        case QXmlStreamReader::Characters:
            text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!text.trimmed().isEmpty())
                lines.last() += QStringLiteral(" = ") + text;
            text.clear();
            --depth;
            scope.resize(marks.back());
            marks.pop_back();
            break;
        default:
            break;
        }
    }
    // A parse error replaces the whole outline, so a malformed document cannot match an expected
    // one.
    if (r.hasError())
        return QStringLiteral("error: ") + r.errorString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace gv::test
