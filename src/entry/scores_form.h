#pragma once

#include "entry/entry_common.h"
#include "entry/game_rows.h"
#include "entry/week_window.h"

#include <array>

class QComboBox;
class QLabel;

namespace gv {

struct AppContext;
struct FinalScoresData;

// frmPoints: the final scores of a week's games, typed in or downloaded. Scores
// are written when the week changes, at Print and at Close; Print and Close
// rebuild the team records when scores changed.
class ScoresWindow : public WeekWindow {
    Q_OBJECT
public:
    explicit ScoresWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~ScoresWindow() override;

    void FormShow() override;
    void cbWeekChange();
    void edtAway1Change();
    void edtAway1Exit(EntryEdit *box);
    void btnDownloadFromWebClick();
    void btnResetClick();
    void btnPrintClick();
    void btnOkClick();

    void GetWeeksGames();
    void UpdateThePoints();
    void LockScores(bool locked);

    bool ScoresChanged() const { return m_scoresChanged; }
    FinalScoresData reportData() const;
    EntryEdit *awayBox(int row) const { return m_rows.at(size_t(row - 1)).away; }
    EntryEdit *homeBox(int row) const { return m_rows.at(size_t(row - 1)).home; }

    void reject() override;


private:
    struct GameRow {
        QLabel *label = nullptr;
        TeamLabels names;
        EntryEdit *away = nullptr;
        EntryEdit *home = nullptr;
        bool exists = false;
    };
    struct DownloadedScore {
        int game = 0;
        int away = 0;
        int home = 0;
    };

    void buildLayout();
    void saveAndRecalculate();

    QComboBox *m_cbWeek;
    QLabel *m_lblTieBreaker;
    QLabel *m_lblWeekLocked;
    DownloadButtons m_buttons;
    std::array<GameRow, kGameRows> m_rows;
    bool m_scoresChanged = false;
};

} // namespace gv
