#pragma once

#include "engine/cursor.h"

#include <QString>
#include <functional>
#include <vector>

namespace gv {

// Tells listeners (linked detail cursors, data-aware controls, a change handler)
// what happens to one cursor. Disabled, it tells nobody; enabled again, it
// refreshes its listeners once and runs its handler once.
class DataSource {
public:
    using Listener = std::function<void(DataEvent event, const QString &field)>;

    explicit DataSource(Cursor *cursor = nullptr, const QString &name = QString());
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    QString name() const { return m_name; }
    Cursor *cursor() const { return m_cursor; }
    void setCursor(Cursor *cursor);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Keeps `detail` limited to the rows whose leading order columns equal the
    // given fields of this source's current row.
    void link(Cursor *detail, const QStringList &masterFields);

    int addListener(Listener listener);
    void removeListener(int id);

    // Runs on every change of row, refresh or field change (not on a mere state change).
    std::function<void(const QString &field)> onDataChange;

    void cursorChanged(DataEvent event, const QString &field);

private:
    struct Link {
        Cursor *detail;
        QStringList fields;
    };
    void applyLinks();

    QString m_name;
    Cursor *m_cursor = nullptr;
    bool m_enabled = true;
    std::vector<Link> m_links;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextId = 1;
};

// Keeps one listener on a source for its own life: a window holds one for
// each source it follows and never has to remember to let go.
class Subscription {
public:
    Subscription() = default;
    Subscription(DataSource &source, DataSource::Listener listener)
        : m_source(&source), m_id(source.addListener(std::move(listener)))
    {
    }
    ~Subscription() { reset(); }
    Subscription(Subscription &&other) noexcept : m_source(other.m_source), m_id(other.m_id)
    {
        other.m_source = nullptr;
    }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_source = other.m_source;
            m_id = other.m_id;
            other.m_source = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;

    void reset()
    {
        if (m_source)
            m_source->removeListener(m_id);
        m_source = nullptr;
    }

private:
    DataSource *m_source = nullptr;
    int m_id = 0;
};

// Disables a source for the life of the scope, then enables it again.
class DisabledSource {
public:
    explicit DisabledSource(DataSource &source) : m_source(source), m_was(source.isEnabled())
    {
        m_source.setEnabled(false);
    }
    ~DisabledSource() { m_source.setEnabled(m_was); }
    DisabledSource(const DisabledSource &) = delete;
    DisabledSource &operator=(const DisabledSource &) = delete;

private:
    DataSource &m_source;
    bool m_was;
};

} // namespace gv
