#include "games/squares_board.h"

namespace gv {

void SquaresBoard::clear()
{
    for (QString &c : m_cells)
        c.clear();
}

// Takes an entry at a uniformly random position out of `pool`, refilling it
// from `full` once it is empty.
static QString draw(QStringList &pool, const QStringList &full, std::mt19937 &random)
{
    if (pool.isEmpty())
        pool = full;
    std::uniform_int_distribution<qsizetype> pick(0, pool.size() - 1);
    return pool.takeAt(pick(random));
}

void SquaresBoard::assign(const QStringList &aliases, std::mt19937 &random)
{
    if (aliases.isEmpty())
        return;
    QStringList players = aliases;
    for (int row = 1; row < kSize; ++row)
        for (int column = 1; column < kSize; ++column)
            setCell(column, row, draw(players, aliases, random));

    QStringList digits;
    for (int d = 0; d <= 9; ++d)
        digits << QString::number(d);
    QStringList pool = digits;
    for (int row = 1; row < kSize; ++row)
        setCell(0, row, draw(pool, digits, random));
    pool = digits;
    for (int column = 1; column < kSize; ++column)
        setCell(column, 0, draw(pool, digits, random));
}

} // namespace gv
