#pragma once

#include <QObject>

class QTableView;

namespace gv {

// Keeps the first rows and columns of a grid in view while the rest scrolls:
// three views over the grid's own model (the rows along the top, the columns
// down the left, and their corner) lie over its viewport, take its column
// widths and row heights, and follow its scrolling along their free direction.
class FrozenPanes : public QObject {
    Q_OBJECT
public:
    FrozenPanes(QTableView *grid, int rows, int columns);

    // Call after the grid's rows, columns or their sizes changed.
    void update();

    QTableView *top() const { return m_top; }
    QTableView *left() const { return m_left; }
    QTableView *corner() const { return m_corner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *makePane(const QString &name);
    void place();

    QTableView *m_grid;
    // Kept apart from the grid: events still arrive while the grid is taken down.
    QWidget *m_viewport;
    int m_rows;
    int m_columns;
    QTableView *m_top;
    QTableView *m_left;
    QTableView *m_corner;
};

} // namespace gv
