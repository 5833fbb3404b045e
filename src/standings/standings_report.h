#pragma once

#include "reports/report.h"

#include <QList>
#include <QStringList>

namespace gv {

// StandingsReport: the team standings on letter paper, portrait: one
// detail band per display row after the headings (a separator row prints as
// an empty band).
class StandingsReport : public Report {
public:
    // `league`: the league's description; `rows`: the display list, headings first.
    StandingsReport(const QString &league, const QList<QStringList> &rows);

private:
    QString m_league;
    QList<QStringList> m_rows;
};

} // namespace gv
