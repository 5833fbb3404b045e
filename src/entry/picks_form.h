#pragma once

#include "entry/game_rows.h"
#include "entry/week_window.h"

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

namespace gv {

struct AppContext;
struct PicksReportData;

// frmPicks: one player's picks and tie-breaker score for one week. The picks
// are saved when another player or week is chosen, at Close and at Print.
class PicksWindow : public WeekWindow {
    Q_OBJECT
public:
    explicit PicksWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~PicksWindow() override;

    void FormShow() override;
    void cbWeekChange();
    void rbAway1Click(int row);
    void btnAwayClick(int tag);
    void btnFavoritesClick(int tag);
    void btnRandomClick();
    void edtTieBreakerPointsChange();
    void edtTieBreakerPointsExit();
    void BitBtn1Click();
    void btnResetClick();
    void btnPrintClick();
    void btnOkClick();
    void btnCancelClick();

    // The form's own operations.
    void SwitchSelection();
    void SetRowsLocked(bool locked);
    void BuildGameRows();
    void LoadPlayerPicks();
    int CountPicked() const;
    bool PicksComplete() const;
    void MarkUnpickedRows();
    void SavePicks();
    void StorePick(int game, const QString &text);
    void DeleteWeekPicks();
    void ClearPickDisplay();
    void ColourPicks();
    void PrintPicks();
    QStringList WritePicksText() const;
    // The CSV export: a heading row, then per shown game its date or result,
    // the two teams as shown and the team picked (empty when none).
    QList<QStringList> PicksCsvRows() const;

    // What the printed picks report shows: the rows as they are on screen.
    PicksReportData reportData() const;
    bool hasPendingChanges() const { return m_pending; }
    // Row widgets, rows counted from 1.
    QLabel *rowLabel(int row) const { return m_rows.at(size_t(row - 1)).label; }
    QRadioButton *awayChoice(int row) const { return m_rows.at(size_t(row - 1)).side.away; }
    QRadioButton *homeChoice(int row) const { return m_rows.at(size_t(row - 1)).side.home; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct GameRow {
        QLabel *label = nullptr;
        SideChoice side;
        EntryEdit *confidence = nullptr;
        bool exists = false;
        QString awayTeam;
        QString homeTeam;
        QString favoredTeam;
        int scoreAway = 0;
        int scoreHome = 0;
        QString timeText;
    };

    void buildLayout();
    void setRowVisible(GameRow &row, bool visible);
    void setPending(bool pending);
    void choose(int row, bool home);
    bool confirmLeaving();
    void restoreLists();

    QComboBox *m_cbWeek;
    QComboBox *m_cbPlayer;
    QLabel *m_lblPlayerFullName;
    QLabel *m_lblWeekLocked;
    QLabel *m_lblConfidence;
    QLabel *m_lblTieBreaker;
    EntryEdit *m_edtTieBreakerPoints;
    QPushButton *m_btnAway;
    QPushButton *m_btnHome;
    QPushButton *m_btnFavorites;
    QPushButton *m_btnUnderDogs;
    QPushButton *m_btnRandom;
    QPushButton *m_BitBtn1;
    QPushButton *m_btnReset;
    QPushButton *m_btnPrint;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
    std::array<GameRow, kGameRows> m_rows;

    // The week and player the rows show.
    int m_week = 0;
    int m_playerId = 0;
    int m_tieBreakerGame = 0;
    bool m_pending = false;
};

} // namespace gv
