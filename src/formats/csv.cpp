/*
 * Decodes imported bytes into text, splits CSV text into numbered records, writes CSV back out,
 * and maps header names to column indexes. parseCsv is a single pass over the characters that
 * tracks the quote state, the current field and the physical line number. Records and errors are
 * gathered in a CsvDocument. CsvHeader then turns the first record into lower-cased name lookups
 * for reading the other records.
 */
#include "formats/csv.h"

#include <QStringDecoder>

namespace gv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Each byte becomes exactly one character, so the text is as long as the input. Bytes outside
// 0x80..0x9F keep their own code point.
QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// The separator the first line uses outside quotes: `;` when it has more of
// them than commas.
QChar detectSeparator(const QString &text)
{
    // Commas win ties, so "a;b,c" gives a comma. A line break inside quotes does not end the
    // count.
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

// Fields arrive already trimmed unless they were quoted, so lines such as ",," or " , " count as
// blank and are dropped.
bool isBlank(const QStringList &fields)
{
    for (const QString &f : fields) {
        if (!f.isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString decodeImportText(const QByteArray &bytes)
{
    QByteArray body = bytes;
    // A leading UTF-8 byte-order mark is dropped before decoding.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // A single invalid sequence anywhere sends the whole file to Windows-1252; the text is never
    // decoded partly one way and partly the other.
    if (!utf8.hasError())
        return text;
    return decodeCp1252(body);
}

CsvDocument parseCsv(const QByteArray &bytes)
{
    return parseCsv(decodeImportText(bytes));
}

CsvDocument parseCsv(const QString &text)
{
    CsvDocument doc;
    doc.separator = detectSeparator(text);
    const QChar sep = doc.separator;

    int line = 1;
    int recordLine = 1;
    QStringList fields;
    QString field;
    bool quoted = false;      // inside quotes
    bool wasQuoted = false;   // the current field had quotes
    bool afterQuote = false;  // the closing quote was read
    int quoteLine = 0;
    bool badQuote = false;

    // Unquoted fields are trimmed and quoted ones are kept as they are, e.g. ` a ` gives "a" while
    // `" a "` gives " a ".
    auto endField = [&] {
        fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
        afterQuote = false;
    };
    // A record with text after a closing quote is reported as an error and dropped. A blank record
    // is dropped without any error.
    auto endRecord = [&] {
        endField();
        if (badQuote)
            doc.errors.append({recordLine, QStringLiteral("text after a closing quote")});
        else if (!isBlank(fields))
            doc.records.append({recordLine, fields});
        fields.clear();
        badQuote = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote character, so `"a""b"` reads
                // as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                // Inside quotes the CR of a CR LF pair is dropped, leaving just LF in the field,
                // while a lone CR is kept.
                if (c != QLatin1Char('\r') || i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                    field += c;
            }
            continue;
        }
        if (c == sep) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair ends one record, not two, and a lone CR or LF also ends a record.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else if (c == QLatin1Char('"') && !afterQuote && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (afterQuote) {
            if (!c.isSpace())
                badQuote = true;
        } else {
            field += c;
        }
    }
    // An unclosed quote is reported at the line where it opened. The records read before it are
    // returned, and the unfinished record is dropped.
    if (quoted) {
        doc.errors.append({quoteLine, QStringLiteral("a quoted field is not closed")});
        return doc;
    }
    // This ends a last record that has no final line break. After a trailing line break nothing is
    // pending, so no empty record is added, and `wasQuoted` still catches a final lone `""`.
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted)
        endRecord();
    return doc;
}

QString csvField(const QString &value, QChar separator)
{
    // Leading and trailing spaces need quotes because parseCsv trims unquoted fields. For example
    // `a,b` becomes `"a,b"` and `say "hi"` becomes `"say ""hi"""`.
    const bool needsQuotes = value.contains(separator) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                             (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes)
        return value;
    QString out = value;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString csvLine(const QStringList &fields, QChar separator)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f, separator);
    return out.join(separator);
}

// Every line ends with CR LF, including the last one, and no byte-order mark is written.
QByteArray csvBytes(const QList<QStringList> &rows, QChar separator)
{
    QByteArray out;
    for (const QStringList &r : rows) {
        out += csvLine(r, separator).toUtf8();
        out += "\r\n";
    }
    return out;
}

// Header names are trimmed and lower-cased before matching, and columns that are neither required
// nor optional are ignored. When a name repeats, the first index is kept and an error is added.
// All missing required columns go into one error, e.g. "missing columns Week, Game". The index
// stays usable even when valid() is false.
CsvHeader::CsvHeader(const CsvRecord &header, const QStringList &required, const QStringList &optional,
                     QList<LineError> &errors)
{
    QStringList known;
    for (const QString &n : required + optional)
        known << n.toLower();
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields.at(i).trimmed().toLower();
        if (!known.contains(name))
            continue; // columns of no interest are passed over
        if (m_index.contains(name)) {
            errors.append({header.line, QStringLiteral("the column %1 appears twice").arg(header.fields.at(i))});
            m_valid = false;
        } else {
            m_index.insert(name, i);
        }
    }
    QStringList missing;
    for (const QString &r : required) {
        if (!m_index.contains(r.toLower()))
            missing << r;
    }
    if (!missing.isEmpty()) {
        errors.append({header.line, QStringLiteral("missing column%1 %2")
                                        .arg(missing.size() > 1 ? QStringLiteral("s") : QString(),
                                             missing.join(QStringLiteral(", ")))});
        m_valid = false;
    }
}

QString CsvHeader::field(const CsvRecord &record, const QString &name) const
{
    const int i = m_index.value(name.toLower(), -1);
    // fields.value returns an empty string when the record is shorter than the header.
    return i >= 0 ? record.fields.value(i) : QString();
}

} // namespace gv
