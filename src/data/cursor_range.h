#pragma once

#include "engine/cursor.h"

#include <QVariantList>

#include <utility>

namespace gv {

// Runs `work` while `rows` shows only the keys from `low` to `high`, then shows
// the whole table again, also when the work fails: a window or a later step
// must never find a table still limited to one player's or one week's rows.
template <class Work>
void withRange(Cursor &rows, const QVariantList &low, const QVariantList &high, Work &&work)
{
    rows.setRange(low, high);
    try {
        std::forward<Work>(work)();
    } catch (...) {
        rows.cancelRange();
        throw;
    }
    rows.cancelRange();
}

// Removes every row of `rows` whose key lies from `low` to `high`.
void removeRange(Cursor &rows, const QVariantList &low, const QVariantList &high);

} // namespace gv
