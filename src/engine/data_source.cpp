/*
 * Forwards one cursor's events to linked detail cursors, to listeners and to a change handler.
 * setCursor keeps this source registered with exactly the cursor it points at, and the destructor
 * detaches it. On each event, cursorChanged first narrows every open detail cursor to the master's
 * current key, then calls the listeners from a copy of their list, then runs onDataChange; while
 * disabled it does none of these.
 */
#include "engine/data_source.h"

#include <algorithm>

namespace gv {

DataSource::DataSource(Cursor *cursor, const QString &name)
    : m_name(name)
{
    setCursor(cursor);
}

DataSource::~DataSource()
{
    if (m_cursor)
        m_cursor->detachSource(this);
}

void DataSource::setCursor(Cursor *cursor)
{
    // Returning early avoids detaching and reattaching to the same cursor.
    if (m_cursor == cursor)
        return;
    if (m_cursor)
        m_cursor->detachSource(this);
    m_cursor = cursor;
    if (m_cursor)
        m_cursor->attachSource(this);
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    // Events dropped while disabled are not replayed; this single Refresh stands in for all of
    // them.
    if (on)
        cursorChanged(DataEvent::Refresh, QString());
}

void DataSource::link(Cursor *detail, const QStringList &masterFields)
{
    m_links.push_back({detail, masterFields});
}

int DataSource::addListener(Listener listener)
{
    const int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void DataSource::removeListener(int id)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const auto &p) { return p.first == id; }),
                      m_listeners.end());
}

void DataSource::applyLinks()
{
    if (!m_cursor || !m_cursor->isOpen())
        return;
    for (const Link &l : m_links) {
        if (!l.detail->isOpen())
            continue;
        QVariantList key;
        for (const QString &f : l.fields)
            key << m_cursor->value(f);
        // Low and high are the same list, so the detail keeps only exact matches; e.g. fields
        // {"Team_ID"} with Team_ID 7 gives the range [7]..[7].
        l.detail->setRange(key, key);
    }
}

void DataSource::cursorChanged(DataEvent event, const QString &field)
{
    if (!m_enabled)
        return;
    // A state change alone does not move the master row, so links are not reapplied for it.
    if (event != DataEvent::StateChange)
        applyLinks();
    const auto listeners = m_listeners; // a listener may remove itself
    for (const auto &p : listeners)
        p.second(event, field);
    if (event != DataEvent::StateChange && onDataChange)
        onDataChange(field);
}

} // namespace gv
