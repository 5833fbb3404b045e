#pragma once

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace gv {

// The orders of the rankings, the recap and the team standings come from one
// exchange procedure, and the order it leaves equal entries in is part of the
// result:
//
//   for i from the first entry to the last
//     for j from the last entry down to i + 1
//       if entry j goes before entry i: exchange entries i and j
//
// Followed literally that is quadratic. ExchangeOrder gives the same final
// order in O(n log^2 n).
//
// The entries fall into classes of equal entries, numbered in the order they
// end up in (class 0 first). Entry j goes before entry i when its class is
// lower or, for a class whose members exchange among themselves
// (`exchangesEqual`: "j goes first" holds between two equal entries, as an
// exact tie-breaker does in the rankings), when the classes are the same.
//
// Returns the final order: element p is the position, in the given order, of
// the entry that ends at position p.
std::vector<int> ExchangeOrder(const std::vector<int> &classOf, const std::vector<char> &exchangesEqual);

// The same from a key per entry: `less(a, b)` says that an entry with key a
// goes before one with key b (a strict weak order); `exchangesEqual(k)` that
// two entries with the equal key k exchange when met.
template <class Key, class Less, class ExchangesEqual>
std::vector<int> ExchangeOrderOfKeys(const std::vector<Key> &keys, Less less, ExchangesEqual exchangesEqual)
{
    const int n = int(keys.size());
    std::vector<int> byKey(size_t(n), 0);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](int a, int b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    std::vector<int> classOf(size_t(n), 0);
    std::vector<char> equalsExchange;
    for (int k = 0; k < n; ++k) {
        const int entry = byKey[size_t(k)];
        if (k == 0 || less(keys[size_t(byKey[size_t(k - 1)])], keys[size_t(entry)]))
            equalsExchange.push_back(exchangesEqual(keys[size_t(entry)]) ? 1 : 0);
        classOf[size_t(entry)] = int(equalsExchange.size()) - 1;
    }
    return ExchangeOrder(classOf, equalsExchange);
}

// Puts `items` in `order` (as returned above).
template <class T>
void ApplyOrder(std::vector<T> &items, const std::vector<int> &order)
{
    std::vector<T> ordered;
    ordered.reserve(items.size());
    for (int from : order)
        ordered.push_back(std::move(items[size_t(from)]));
    items = std::move(ordered);
}

} // namespace gv
