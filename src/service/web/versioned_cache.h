#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace gv::service {

// Results worked out from a version of the stored data, kept for the few keys
// used last. A result is served while its version is at least the one the
// caller read from the database before asking, so it is never older than the
// last change the caller saw. Callers that miss together on one key wait for
// one computation instead of each starting their own.
template <typename T>
class VersionedCache {
public:
    explicit VersionedCache(size_t capacity) : m_capacity(capacity) {}

    // The result for `key` at `version` or newer; `compute` works it out
    // otherwise (its exception reaches every caller waiting on it, and
    // nothing is kept).
    std::shared_ptr<const T> get(const QString &key, std::int64_t version, const std::function<T()> &compute)
    {
        std::promise<std::shared_ptr<const T>> promise;
        std::shared_future<std::shared_ptr<const T>> result;
        std::uint64_t mine = 0;
        {
            std::lock_guard lock(m_lock);
            auto it = m_entries.find(key);
            if (it != m_entries.end() && it->second.version >= version) {
                it->second.lastUse = ++m_uses;
                ++m_hits;
                result = it->second.result;
            } else {
                result = promise.get_future().share();
                mine = ++m_uses;
                m_entries[key] = Entry{version, result, mine, mine};
                evictOverCapacity();
            }
        }
        if (mine == 0)
            return result.get();
        try {
            promise.set_value(std::make_shared<const T>(compute()));
        } catch (...) {
            promise.set_exception(std::current_exception());
            std::lock_guard lock(m_lock);
            auto it = m_entries.find(key);
            if (it != m_entries.end() && it->second.made == mine)
                m_entries.erase(it);
        }
        return result.get();
    }

    // How many requests were served without a computation.
    std::int64_t hits() const
    {
        std::lock_guard lock(m_lock);
        return m_hits;
    }
    size_t size() const
    {
        std::lock_guard lock(m_lock);
        return m_entries.size();
    }

private:
    struct Entry {
        std::int64_t version = 0;
        std::shared_future<std::shared_ptr<const T>> result;
        std::uint64_t lastUse = 0;
        std::uint64_t made = 0; // which call made it
    };

    void evictOverCapacity()
    {
        while (m_entries.size() > m_capacity) {
            auto oldest = m_entries.begin();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            m_entries.erase(oldest);
        }
    }

    const size_t m_capacity;
    mutable std::mutex m_lock;
    std::map<QString, Entry> m_entries;
    std::uint64_t m_uses = 0;
    std::int64_t m_hits = 0;
};

} // namespace gv::service
