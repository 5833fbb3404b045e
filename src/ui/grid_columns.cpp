/*
 * Fits grid columns to their content and gives grids a horizontal header that breaks long titles
 * onto two lines. FitGridColumns raises each visible column's width to its header and cell size
 * hints. TwoLineHeader takes its shown title from twoLines both when sizing and when painting a
 * section, so the measured text is the drawn text. UseTwoLineHeadings swaps one into a grid,
 * copying the old header's stretch setting and resize mode.
 */
#include "ui/grid_columns.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

namespace gv {

void FitGridColumns(QTableView *grid, const QList<int> &widths)
{
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        // Hidden columns keep their width untouched.
        if (grid->isColumnHidden(c))
            continue;
        int width = c < widths.size() ? widths[c] : grid->columnWidth(c);
        // A hidden header's hint is left out, so it cannot widen a column.
        if (!header->isHidden())
            width = std::max(width, header->sectionSizeHint(c));
        // Called through the base class, where sizeHintForColumn is public.
        width = std::max(width, static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c));
        grid->setColumnWidth(c, width);
    }
}

// The title broken at the space that gives the narrowest two lines, when that
// is narrower than the title on one line.
static QString twoLines(const QString &title, const QFontMetrics &fm)
{
    QString best = title;
    int bestWidth = fm.horizontalAdvance(title);
    // Example: "Points For Week" tries "Points"/"For Week" and "Points For"/"Week"; the split
    // whose wider half is narrowest wins, and only if it is narrower than the whole title. No
    // space, or a space at position 0, ends the search.
    for (qsizetype i = title.indexOf(QLatin1Char(' ')); i > 0; i = title.indexOf(QLatin1Char(' '), i + 1)) {
        const QString first = title.left(i);
        const QString second = title.mid(i + 1);
        const int width = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}

TwoLineHeader::TwoLineHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setTextElideMode(Qt::ElideNone);
    setSectionsClickable(true);
    setHighlightSections(false);
}

QString TwoLineHeader::shownTitle(int logicalIndex) const
{
    if (!model())
        return QString();
    const QString title = model()->headerData(logicalIndex, orientation()).toString();
    return twoLines(title, fontMetrics());
}

QSize TwoLineHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QString shown = shownTitle(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    opt.text = shown;
    // The size follows the line break, giving two lines' height and the wider line's width.
    const QSize text = fontMetrics().size(0, shown);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, text, this);
}

void TwoLineHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.text = shownTitle(logicalIndex);
    opt.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void UseTwoLineHeadings(QTableView *grid)
{
    auto *header = new TwoLineHeader(grid);
    header->setStretchLastSection(grid->horizontalHeader()->stretchLastSection());
    // All sections take the resize mode that the old header's first section had.
    header->setSectionResizeMode(grid->horizontalHeader()->sectionResizeMode(0));
    grid->setHorizontalHeader(header);
}

} // namespace gv
