#pragma once

#include "reports/report_items.h"

#include <QList>
#include <QStringList>

namespace gv {

class ReportBand;

// One column of a report's table: its heading in the column header band and
// its field (empty until a row is printed) in the detail band, one above the
// other.
struct TableColumn {
    QString headingName;
    QString heading;
    QString field;
    double x = 0;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft; // across; both texts are centred down
};

// Adds every column's heading to `headings` (`font` in bold, underlined,
// `headingHeight` high) and its field to `rows` (`font`, `fieldHeight` high).
void addTableColumns(ReportBand &headings, ReportBand &rows, const QList<TableColumn> &columns,
                     const ReportFont &font, double headingHeight, double fieldHeight);

// The width the widest of `texts` takes in `font`, in points.
double widestText(const ReportFont &font, const QStringList &texts);

// Widths for columns set side by side in `available` points, each asking for
// the width of the widest text it will hold. When every column fits, the room
// left over is shared out evenly. When they do not, the narrow columns keep
// what they ask for and the wide ones share the rest equally (their longest
// texts are then set smaller), so one long column never squeezes a short one.
QList<double> fitColumns(const QList<double> &wanted, double available);

} // namespace gv
