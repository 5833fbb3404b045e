#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace gv {

// For the stream reader: an entry names a value, either a cell (an index) or,
// with kRefBit set, the key of the id it refers to; kNone names nothing.
inline constexpr quint32 kRefBit = 0x80000000u;
inline constexpr quint32 kNone = 0xFFFFFFFFu;

// The ids of an answer (multiRef id="..."), each with the entry of the value
// it names once that arrives. Ids of the form "id<n>", as SOAP engines write
// them, are keyed by n without a hash; any other id is interned.
class SoapIdTable {
public:
    // The key of an id; kNone when the answer holds too many ids.
    quint32 key(QStringView id);
    // The id of a key, for messages.
    QString name(quint32 key) const;
    // The entry an id names; kNone while it has not arrived.
    quint32 entry(quint32 key) const;
    // False when the id already names a value.
    bool define(quint32 key, quint32 entry);
    // A mark kept per id (whether all it refers to has arrived).
    quint8 &verified(quint32 key);

private:
    static constexpr quint32 kNumericKeys = 1u << 24;
    std::vector<quint32> m_numEntries;
    std::vector<quint8> m_numVerified;
    QHash<QString, quint32> m_namedKeys;
    std::vector<QString> m_names;
    std::vector<quint32> m_namedEntries;
    std::vector<quint8> m_namedVerified;
};

} // namespace gv
