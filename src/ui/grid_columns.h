#pragma once

#include <QHeaderView>
#include <QList>

class QTableView;

namespace gv {

// Sets the columns of a grid to the given widths in pixels, each widened where
// its heading or one of its cells needs more in the grid's font, so no text of
// it is cut. Columns beyond the list keep their width unless too narrow.
void FitGridColumns(QTableView *grid, const QList<int> &widths = {});

// A grid heading that breaks a long title onto two lines (at the space that
// leaves the shorter widest line) instead of cutting it, so a grid of long
// titles fits a window without scrolling sideways.
class TwoLineHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoLineHeader(QWidget *parent = nullptr);

    // The title as shown: one line, or two joined by a line break.
    QString shownTitle(int logicalIndex) const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// Gives a grid a TwoLineHeader.
void UseTwoLineHeadings(QTableView *grid);

} // namespace gv
