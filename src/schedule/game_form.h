#pragma once

#include "engine/data_source.h"
#include "ui/program_window.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
class DbEdit;
class GameCalendar;
class GameClock;
class GameDateEdit;
class GameTimeEdit;
class RecordEditor;
class TimeSpinner;

// frmGame: the game editor, bound to the current row of tblSchedule within the
// current week. Created, it stores the game at once (a game the schedule window
// has just inserted is saved right away).
class GameWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit GameWindow(AppContext &ctx, QWidget *parent = nullptr);

    DbEdit *edtGame;
    QCheckBox *chkTieBreaker;
    QComboBox *cbAwayTeam;
    QComboBox *cbHomeTeam;
    GameCalendar *calDate;
    GameDateEdit *edtDate;
    GameClock *clkTime;
    GameTimeEdit *edtTime;
    TimeSpinner *spnTime;
    QPushButton *btnNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnClose;
    QPushButton *btnCancel;

    // The TeamID behind each entry of the two team lists.
    const QStringList &teamIds() const { return m_teamIds; }

    void cbAwayTeamChange(int index);
    void cbHomeTeamChange(int index);
    void chkTieBreakerClick(bool checked);
    void calDateClick(const QDate &date);
    void spnTimeUpClick();
    void spnTimeDownClick();
    void btnNewClick();

    void reject() override;

protected:
    void firstShown() override;

private:
    // `leaving`: the user moves off the game, which then needs its two teams;
    // otherwise the game is stored as it came (a new one without teams).
    bool storeGame(bool leaving = false);
    void gameChanged();
    void fillTeamLists();
    void selectGameTeams();
    void ensureEditing();
    void setGameDate(const QDate &date);
    void setGameTime(const QTime &time);
    void moveTime(int minutes);
    void setTeam(const QString &field, int index);
    // New is for a week that still has room for a game.
    void updateNewButton();

    RecordEditor *m_editor;
    QStringList m_teamIds;
    // The game this window created and stored at once, until it has its teams:
    // closing the window without them discards it.
    qint64 m_newGame = -1;
    Subscription m_listener;
};

} // namespace gv
