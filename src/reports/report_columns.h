#pragma once

#include "reports/report_items.h"

#include <QList>
#include <QStringList>

namespace gv {

// The width the widest of `texts` takes in `font`, in points.
double widestText(const ReportFont &font, const QStringList &texts);

// Widths for columns set side by side in `available` points, each asking for
// the width of the widest text it will hold. When every column fits, the room
// left over is shared out evenly. When they do not, the narrow columns keep
// what they ask for and the wide ones share the rest equally (their longest
// texts are then set smaller), so one long column never squeezes a short one.
QList<double> fitColumns(const QList<double> &wanted, double available);

} // namespace gv
