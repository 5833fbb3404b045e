#pragma once

#include "scoring/recap_sheet.h"
#include "standings/form_kit.h"
#include "standings/recap_report.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gv {

struct AppContext;
class FrozenPanes;

// frmPrintRecap: one week of the current pool as a sheet of every player's
// picks against the results, with week and season standings; prints,
// exports and e-mails it.
class RecapWindow : public ResultsWindow {
    Q_OBJECT
public:
    explicit RecapWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~RecapWindow() override;

    // Any change of the week or an option: that week becomes current and the
    // sheet is rebuilt.
    void OptionChange();
    void CalculateRecapStandings();
    void btnPrintClick();
    void btnSaveClick();
    void btnEmailClick();

    QStringList BuildRecapText() const;
    std::unique_ptr<RecapReport> createReport() const;

    const RecapSheet &sheet() const { return m_sheet; }
    // The sheet row a grid row shows (grid rows 1, 2, 3: sheet rows 3, 4, 5;
    // grid row r from 4 on: sheet row r + 2); -1 for grid row 0.
    static int sheetRowOf(int gridRow);


private:
    void fillGrid();
    QString weekName() const;
    // False (after an error box) while the sheet holds no calculated recap.
    bool canOutput(const QString &what);

    QComboBox *m_cbWeek;
    QCheckBox *m_cbShowAbsentPlayers;
    QCheckBox *m_cbIncludePreseason;
    QGroupBox *m_rgSortType;
    QButtonGroup *m_sortButtons;
    QCheckBox *m_cbPrintPoolValue;
    QLabel *m_lblPlayerCount;
    QTableWidget *m_MyGrid;
    FrozenPanes *m_frozen;

    RecapSheet m_sheet;
    // The sheet is the recap of the week shown; false after a failed calculation.
    bool m_calculated = false;
};

} // namespace gv
