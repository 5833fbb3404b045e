#pragma once

#include "entry/game_rows.h"
#include "entry/week_window.h"
#include "ui/spreads_warning.h"

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

namespace gv {

struct AppContext;
struct PointSpreadsData;

// frmSpreads: the favoured team and point spread of each game of a week,
// typed in or downloaded. What is on screen is written when the week changes
// and when the window closes; Reset and a download clear the week at once.
class SpreadsWindow : public WeekWindow {
    Q_OBJECT
public:
    explicit SpreadsWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~SpreadsWindow() override;

    void FormShow() override;
    void cbWeekChange();
    void rbAway1Click(int row);
    bool Edit1Exit(int row);
    void btnDownloadFromWebClick();
    void btnResetClick();
    void btnPrintClick();
    void btnOkClick();
    // True when the window may close (the spreads on screen could be saved).
    bool FormCloseQuery();

    void LockSpreads(bool locked);
    void BuildSpreadRows();
    void ClearSpreadDisplay();
    // False (with an error box) when a spread box cannot be read; nothing is written then.
    bool SaveSpreads();
    void StoreSpread(const QString &team, double spread);
    void ClearWeekSpreads();
    int CountFavorites() const;
    void ColourFavorites();
    // One downloaded line per game: "3,A,11.5" (A away, H home, N no favourite).
    void ApplyDownloadedSpreads(const QStringList &lines);

    PointSpreadsData reportData() const;
    EntryEdit *spreadBox(int row) const { return m_rows.at(size_t(row - 1)).spread; }
    QRadioButton *awayChoice(int row) const { return m_rows.at(size_t(row - 1)).side.away; }
    QRadioButton *homeChoice(int row) const { return m_rows.at(size_t(row - 1)).side.home; }

    void done(int result) override;


private:
    struct GameRow {
        QLabel *label = nullptr;
        EntryEdit *spread = nullptr;
        SideChoice side;
        bool exists = false;
        QString awayTeam;
        QString homeTeam;
    };

    void buildLayout();
    void choose(int row, bool home);

    QComboBox *m_cbWeek;
    SpreadsWarning m_warning;
    QLabel *m_lblWeekLocked;
    DownloadButtons m_buttons;
    std::array<GameRow, kGameRows> m_rows;
    bool m_building = false;
};

} // namespace gv
