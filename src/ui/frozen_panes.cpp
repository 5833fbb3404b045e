/*
 * Overlays three borderless table views on a grid's viewport so its first rows and columns stay
 * put while the rest scrolls. The constructor builds the panes over the grid's own model and
 * selection model and links the grid's scroll bars to each pane's free direction. update() copies
 * every row height and column width to the panes and hides what each must not show. place() then
 * sizes the panes from the fixed rows' and columns' extent. Wheel events over a pane are sent to
 * the grid, so scrolling always starts in the grid and reaches the panes through its scroll bars.
 */
#include "ui/frozen_panes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace gv {

// Parented to the grid, so it is destroyed with it; `rows` or `columns` of zero leaves that pane
// hidden.
FrozenPanes::FrozenPanes(QTableView *grid, int rows, int columns)
    : QObject(grid)
    , m_grid(grid)
    , m_viewport(grid->viewport())
    , m_rows(rows)
    , m_columns(columns)
{
    // Pixel steps, so a row or column half under a fixed pane can still be
    // scrolled fully into view.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_top = makePane(m_grid->objectName() + QStringLiteral("FixedRows"));
    m_left = makePane(m_grid->objectName() + QStringLiteral("FixedColumns"));
    m_corner = makePane(m_grid->objectName() + QStringLiteral("FixedCorner"));
    // The top pane follows only horizontal scrolling and the left pane only vertical; the corner's
    // offsets are never set, so it does not scroll.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(),
            &QScrollBar::setValue);
    // A resized section changes both the copied sizes and the fixed extent, so the whole update
    // runs.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    m_viewport->installEventFilter(this);
    update();
}

QTableView *FrozenPanes::makePane(const QString &name)
{
    auto *pane = new QTableView(m_grid);
    pane->setObjectName(name);
    // With the shared selection model, a selection made in a pane also shows in the grid and the
    // other panes.
    pane->setModel(m_grid->model());
    pane->setSelectionModel(m_grid->selectionModel());
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setFrameShape(QFrame::NoFrame);
    pane->horizontalHeader()->hide();
    pane->verticalHeader()->hide();
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    pane->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    pane->setEditTriggers(m_grid->editTriggers());
    pane->setSelectionBehavior(m_grid->selectionBehavior());
    pane->setSelectionMode(m_grid->selectionMode());
    pane->setWordWrap(m_grid->wordWrap());
    pane->setShowGrid(m_grid->showGrid());
    // A wheel turned over a fixed pane scrolls the grid.
    pane->viewport()->installEventFilter(this);
    // A child created after its parent is already shown stays hidden until shown.
    pane->show();
    return pane;
}

void FrozenPanes::update()
{
    QAbstractItemModel *model = m_grid->model();
    const int rowCount = model ? model->rowCount() : 0;
    const int columnCount = model ? model->columnCount() : 0;
    // Every row and column gets its size, not only the fixed ones, so cells line up with the grid
    // underneath as a pane scrolls.
    for (QTableView *pane : {m_top, m_left, m_corner}) {
        for (int c = 0; c < columnCount; ++c)
            pane->setColumnWidth(c, m_grid->columnWidth(c));
        for (int r = 0; r < rowCount; ++r)
            pane->setRowHeight(r, m_grid->rowHeight(r));
    }
    // The fixed panes show only their own rows and columns.
    for (int r = 0; r < rowCount; ++r) {
        m_top->setRowHidden(r, r >= m_rows);
        m_corner->setRowHidden(r, r >= m_rows);
    }
    for (int c = 0; c < columnCount; ++c) {
        m_left->setColumnHidden(c, c >= m_columns);
        m_corner->setColumnHidden(c, c >= m_columns);
    }
    place();
}

void FrozenPanes::place()
{
    const QRect area = m_grid->viewport()->geometry();
    // Worked: fixed rows of 20 and 24 pixels give a height of 44; in a viewport 30 pixels high the
    // min below cuts it to 30.
    int height = 0;
    for (int r = 0; r < m_rows && m_grid->model() && r < m_grid->model()->rowCount(); ++r)
        height += m_grid->rowHeight(r);
    int width = 0;
    for (int c = 0; c < m_columns && m_grid->model() && c < m_grid->model()->columnCount(); ++c)
        width += m_grid->columnWidth(c);
    height = std::min(height, area.height());
    width = std::min(width, area.width());
    m_top->setGeometry(area.x(), area.y(), area.width(), height);
    m_left->setGeometry(area.x(), area.y(), width, area.height());
    m_corner->setGeometry(area.x(), area.y(), width, height);
    // With no fixed rows or columns, or an empty model, the extent is zero and the pane is hidden
    // instead of drawn as an empty strip.
    m_top->setVisible(height > 0);
    m_left->setVisible(width > 0);
    m_corner->setVisible(height > 0 && width > 0);
    // The corner overlaps the top-left of both other panes and has to lie above them.
    m_corner->raise();
    // Brings the panes to the grid's current offsets, which the connections only pass on when a
    // value changes.
    m_top->horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
}

bool FrozenPanes::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is never consumed, so the grid still handles it.
    if (watched == m_viewport) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        // Handed to the grid, whose scrolling the panes follow.
        QCoreApplication::sendEvent(m_viewport, event);
        return true;
    }
    return false;
}

} // namespace gv
