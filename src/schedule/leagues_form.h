#pragma once

#include "engine/data_source.h"
#include "schedule/league_entry_form.h"
#include "ui/program_window.h"

class QPushButton;

namespace gv {

struct AppContext;
class DbGrid;

// frmLeagues: the leagues (schedule types) with their conferences and
// divisions; creates, renames and deletes them. Choosing a league makes it the
// current schedule type while the window is open; on close the current pool's
// schedule type and the week current on opening are put back.
class LeaguesWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit LeaguesWindow(AppContext &ctx, QWidget *parent = nullptr);

    DbGrid *grdLeagues;
    QPushButton *btnLeagueNew;
    QPushButton *btnLeagueRename;
    QPushButton *btnLeagueDelete;
    DbGrid *grdConferences;
    QPushButton *btnConferenceNew;
    QPushButton *btnConferenceRename;
    QPushButton *btnConferenceDelete;
    DbGrid *grdDivisions;
    QPushButton *btnDivisionNew;
    QPushButton *btnDivisionRename;
    QPushButton *btnDivisionDelete;
    QPushButton *btnClose;

    void btnLeagueNewClick();
    void btnLeagueRenameClick();
    void btnLeagueDeleteClick();
    void btnConferenceNewClick();
    void btnConferenceRenameClick();
    void btnConferenceDeleteClick();
    void btnDivisionNewClick();
    void btnDivisionRenameClick();
    void btnDivisionDeleteClick();

    void done(int result) override;

private:
    void updateButtons();
    void reloadGrids();
    bool storeLeague(const QString &key, const QString &name);
    bool checkLeagueName(const QString &name);
    bool storeConference(const QString &key, const QString &name);
    bool storeDivision(const QString &key, const QString &name);
    bool runEntry(QDialog &entry);

    struct Level;
    Level leagues();
    Level conferences();
    Level divisions();
    void openEntry(const Level &level, const QString &caption, bool isNew, LeagueEntryWindow::Store store);
    void renameCurrent(const Level &level);
    bool rename(const Level &level, const QString &name);

    int m_rememberedWeek = 0;
    Subscription m_listeners[3];
    bool m_closed = false;
};

} // namespace gv
