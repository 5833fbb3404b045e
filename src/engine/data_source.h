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
