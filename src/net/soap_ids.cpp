/*
 * Maps multiRef ids to keys and each key to the entry of the value it names. An id "id<n>" with n
 * below 2^24 is keyed by n itself, indexing vectors that grow on demand; any other id is interned
 * in a hash and keyed from 2^24 upward into parallel vectors of names, entries and marks. define
 * sets an entry only once.
 */
#include "net/soap_ids.h"

#include "net/soap_lexical.h"

#include <algorithm>

namespace gv {

quint32 SoapIdTable::key(QStringView id)
{
    // Three to ten characters, "id", then digits with no leading zero unless alone: "id0" and
    // "id7" are numeric, while "id07" is interned, so it stays apart from "id7".
    if (id.size() > 2 && id.size() <= 10 && id.startsWith(u"id") && (id.size() == 3 || id[2] != u'0')
        && digitsAt(id, 2) == id.size() - 2) {
        const qulonglong n = id.mid(2).toULongLong();
        // Eight digits can exceed 2^24 (16777216), so "id20000000" is interned instead.
        if (n < kNumericKeys)
            return quint32(n);
    }
    const QString name = id.toString();
    auto it = m_namedKeys.constFind(name);
    if (it != m_namedKeys.constEnd())
        return it.value();
    // Named keys stay below kRefBit - 2, so a key never carries the reference bit or equals kNone.
    if (m_names.size() >= size_t(kRefBit - kNumericKeys - 2))
        return kNone;
    const quint32 key = kNumericKeys + quint32(m_names.size());
    m_namedKeys.insert(name, key);
    m_names.push_back(name);
    m_namedEntries.push_back(kNone);
    m_namedVerified.push_back(0);
    return key;
}

QString SoapIdTable::name(quint32 key) const
{
    return key < kNumericKeys ? QStringLiteral("id%1").arg(key) : m_names[key - kNumericKeys];
}

quint32 SoapIdTable::entry(quint32 key) const
{
    if (key < kNumericKeys)
        return key < m_numEntries.size() ? m_numEntries[key] : kNone;
    return m_namedEntries[key - kNumericKeys];
}

bool SoapIdTable::define(quint32 key, quint32 entry)
{
    quint32 *slot = nullptr;
    if (key < kNumericKeys) {
        if (key >= m_numEntries.size()) {
            // Capacity at least doubles, and the marks vector is kept the same length as the
            // entries.
            m_numEntries.resize(std::max<size_t>(key + 1, m_numEntries.size() * 2), kNone);
            m_numVerified.resize(m_numEntries.size(), 0);
        }
        slot = &m_numEntries[key];
    } else {
        slot = &m_namedEntries[key - kNumericKeys];
    }
    // A second definition of an id is refused and the first entry kept.
    if (*slot != kNone)
        return false;
    *slot = entry;
    return true;
}

// A numeric key must have passed through define first, since only define grows the numeric
// vectors.
quint8 &SoapIdTable::verified(quint32 key)
{
    return key < kNumericKeys ? m_numVerified[key] : m_namedVerified[key - kNumericKeys];
}

} // namespace gv
