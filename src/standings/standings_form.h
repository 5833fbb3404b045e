#pragma once

#include "standings/form_kit.h"
#include "standings/standings_report.h"

#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace gv {

struct AppContext;

// frmStandings: every team of one league grouped by conference and division
// with its record, percentage and points; prints and exports the list. Choosing a league
// makes it the current schedule type for the while; on close the pool's
// schedule type and the week current on show are put back.
class StandingsWindow : public ResultsWindow {
    Q_OBJECT
public:
    explicit StandingsWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~StandingsWindow() override;

    void FormShow() override;
    void FormClose();
    void cbLeagueChange();
    void BitBtn1Click();
    void btnSaveClick();

    // Rebuilds the display list from the teams of the current schedule type.
    void BuildStandings();
    const QList<QStringList> &displayRows() const { return m_rows; }
    std::unique_ptr<StandingsReport> createReport() const;

    void done(int result) override;

private:
    QComboBox *m_cbLeague;
    QTableWidget *m_StringGrid2;
    QPushButton *m_BitBtn1;
    QPushButton *m_btnSave;
    QPushButton *m_btnOk;

    QList<QStringList> m_rows;
    int m_rememberedWeek = 0;
    bool m_closed = false;
};

} // namespace gv
