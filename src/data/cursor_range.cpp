/*
 * Empties a key range by removing rows until the limited cursor shows none, then lifts the range.
 */
#include "data/cursor_range.h"

namespace gv {

void removeRange(Cursor &rows, const QVariantList &low, const QVariantList &high)
{
    withRange(rows, low, high, [&] {
        while (!rows.isEmpty())
            rows.remove();
    });
}

} // namespace gv
