#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace gv {

// A line of an imported file that cannot be used, and why. Lines count from 1.
struct LineError {
    int line = 0;
    QString reason;
};

// Text of a file as the user saved it: UTF-8 (with or without a byte-order
// mark) or, when the bytes are not valid UTF-8, Windows-1252.
QString decodeImportText(const QByteArray &bytes);

// One record of a CSV file with the line it starts on.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

struct CsvDocument {
    QChar separator = QLatin1Char(',');
    QList<CsvRecord> records; // blank lines are left out
    QList<LineError> errors;  // e.g. a quote left open
};

// Reads RFC 4180 CSV: fields separated by `,` or `;` (the one the first line
// uses outside quotes), quoted fields may hold separators, line breaks and
// doubled quotes; CR LF or LF line ends. Fields are trimmed of spaces outside
// quotes.
CsvDocument parseCsv(const QString &text);
CsvDocument parseCsv(const QByteArray &bytes);

// Writing: a field is quoted when it holds the separator, a quote, a line
// break or leading/trailing spaces; quotes inside are doubled.
QString csvField(const QString &value, QChar separator = QLatin1Char(','));
QString csvLine(const QStringList &fields, QChar separator = QLatin1Char(','));
// The lines joined with CR LF (each line ended), UTF-8.
QByteArray csvBytes(const QList<QStringList> &rows, QChar separator = QLatin1Char(','));

// The header of a CSV file: column names matched case-insensitively and in any
// order.
class CsvHeader {
public:
    // Checks `header` against the names; missing required columns and repeated
    // names are reported as errors of `line`.
    CsvHeader(const CsvRecord &header, const QStringList &required, const QStringList &optional,
              QList<LineError> &errors);

    bool has(const QString &name) const { return m_index.contains(name.toLower()); }
    // The record's field of that column, or empty when the column or field is absent.
    QString field(const CsvRecord &record, const QString &name) const;
    bool valid() const { return m_valid; }

private:
    QHash<QString, int> m_index;
    bool m_valid = true;
};

} // namespace gv
