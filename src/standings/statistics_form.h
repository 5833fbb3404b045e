#pragma once

#include "scoring/player_statistics.h"
#include "scoring/statistics_sheet.h"
#include "standings/form_kit.h"
#include "standings/statistics_report.h"
#include "ui/spreads_warning.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace gv {

struct AppContext;

// frmStatistics: ranks the current pool's players for one week or the whole
// season, with the "Needs" column while one game of the week is left; prints,
// exports and e-mails the ranking.
class StatisticsWindow : public ResultsWindow {
    Q_OBJECT
public:
    explicit StatisticsWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    void FormShow() override;
    // Shows the controls of the current view and recalculates.
    void LayoutView();
    void cbWeekChange();
    void BitBtn1Click();
    void cbIncludePreseasonClick();
    void btnPrintClick();
    void btnSaveClick();
    void btnEmailClick();

    // Shows the ranked table in MyGrid.
    void FillStatisticsGrid();
    // The export lines, also left in Memo1.
    QStringList BuildStatisticsText();
    // The report of what the grid shows.
    std::unique_ptr<StatisticsReport> createReport() const;

    const StatisticsGrid &grid() const { return m_grid; }


private:
    bool overall() const;
    QString viewTitle() const;      // "Overall Player Ranking" or the week's name
    QString selectedWeekText() const;

    QComboBox *m_cbWeek;
    QPushButton *m_BitBtn1;
    QCheckBox *m_cbIncludePreseason;
    SpreadsWarning m_spreadsWarning;
    QLabel *m_lblRankColours;
    QTableWidget *m_MyGrid;
    QPlainTextEdit *m_Memo1;

    RankingRules m_rules;
    PlayerRanking m_ranking;
    StatisticsGrid m_grid;
};

} // namespace gv
