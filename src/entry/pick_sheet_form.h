#pragma once

#include "entry/entry_common.h"
#include "entry/game_rows.h"
#include "entry/week_window.h"

#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;

namespace gv {

struct AppContext;
struct PickSheetData;

// frmPrintPickSheet: the week's pick sheet with its due date, comments and
// display options; printed, exported or e-mailed. Nothing is stored.
class PickSheetWindow : public WeekWindow {
    Q_OBJECT
public:
    // `poolWebSite`: the address of the online pool service's web site, quoted
    // in the e-mail to the players.
    PickSheetWindow(AppContext &ctx, QWidget *parent = nullptr, const QString &poolWebSite = QString());
    ~PickSheetWindow() override;

    void FormShow() override;
    void cbWeekChange();
    void cbShowSpreadClick();
    void btnEmailClick();
    void btnSaveClick();
    void btnPrintClick();

    void GetWeeksGames();
    // The text and HTML export, line by line (the HTML wrapping is added when written).
    QStringList BuildPickSheetText() const;
    // The printed sheet: every game of the week, the options as they are now.
    PickSheetData reportData() const;
    QStringList emailBodyLines() const;

    QStringList openDates() const { return m_openDates; }
    QLabel *rowLabel(int row) const { return m_rows.at(size_t(row - 1)).label; }
    QLabel *awayLabel(int row) const { return m_rows.at(size_t(row - 1)).names.away; }
    QLabel *homeLabel(int row) const { return m_rows.at(size_t(row - 1)).names.home; }


private:
    struct GameRow {
        QLabel *label = nullptr;
        TeamLabels names;
        QLabel *at = nullptr;
        bool exists = false;
    };

    void buildLayout();
    void readAllTeams();

    QString m_poolWebSite;
    QComboBox *m_cbWeek;
    QDateEdit *m_edtPicksDue;
    QPlainTextEdit *m_memoComments;
    QCheckBox *m_cbShowSpread;
    QCheckBox *m_cbShowRecord;
    QCheckBox *m_cbPrintAutoPicks;
    QLabel *m_lblTieBreaker;
    QLabel *m_lblOpenDates;
    QPushButton *m_btnEmail;
    QPushButton *m_btnSave;
    QPushButton *m_btnPrint;
    QPushButton *m_btnOk;
    std::array<GameRow, kGameRows> m_rows;
    QStringList m_allTeams;
    QStringList m_openDates;
};

} // namespace gv
