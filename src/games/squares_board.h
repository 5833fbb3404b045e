#pragma once

#include <QStringList>
#include <random>

namespace gv {

// The squares board: 11 x 11 text cells, cell(column, row); column 0 holds the
// row digits (away team), row 0 the column digits (home team), the rest the
// 100 squares.
class SquaresBoard {
public:
    static constexpr int kSize = 11;

    QString cell(int column, int row) const { return m_cells[row * kSize + column]; }
    void setCell(int column, int row, const QString &text) { m_cells[row * kSize + column] = text; }
    void clear();

    // Deals the squares row by row to the players in `aliases` at random, each
    // player getting one more square only after every player has one as many;
    // then a random permutation of the digits 0-9 down column 0 and another
    // across row 0. An empty list leaves the board as it is.
    void assign(const QStringList &aliases, std::mt19937 &random);

private:
    QString m_cells[kSize * kSize];
};

} // namespace gv
