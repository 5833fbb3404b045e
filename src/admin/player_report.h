#pragma once

#include "engine/record.h"
#include "reports/report.h"

namespace gv {

class DataModule;
struct ProgramState;

// rprtPlayerReport: the players the list shows, in alias order, with each
// one's season record in the current pool's schedule type (preseason weeks
// left out), on letter paper (landscape). `chosenPoolId` is the pool the
// list's filter names, 0 for "- All Pools -". The rows are read when the
// report generates, without moving the players cursor.
class PlayerReport : public Report {
public:
    PlayerReport(DataModule &dm, ProgramState &globals, int chosenPoolId);

private:
    struct Row {
        Record player;
        QString record;
    };
    void load();

    DataModule &m_dm;
    ProgramState &m_globals;
    int m_poolId;
    QString m_titleLine;
    QList<Row> m_rows;
    int m_total = 0;
};

} // namespace gv
