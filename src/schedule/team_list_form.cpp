/*
 * Lists the teams of one schedule type in a grid bound to the data module's team source, and opens
 * the team editor to add or change a team. Choosing a league narrows tblTeams to that schedule
 * type's key range, so the grid and the New, Edit and Delete commands all act on that league's
 * teams. New and Edit put tblTeams into insert or edit state before TeamsWindow runs modally. The
 * league list is filled on first show rather than in the constructor.
 */
#include "schedule/team_list_form.h"

#include "data/data_module.h"
#include "schedule/league_choice.h"
#include "schedule/league_guard.h"
#include "schedule/schedule_rows.h"
#include "schedule/teams_form.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/record_editor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

// Turns a Latin-1 literal into a QString, for object names, captions and field names.
static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

TeamListWindow::TeamListWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    setObjectName(S("frmTeamList"));
    setWindowTitle(applicationTitle() + S(" - Maintain Teams"));

    cbLeague = makeLeagueList(this, 24);

    auto *box = new QGroupBox(S(" Teams "), this);
    grdTeams = new DbGrid(ctx.dm.srcTeams,
                          {{S("TeamID"), S("ID"), 50, {}},
                           {S("TeamFullName"), S("Name"), 220, {}},
                           {S("DivisionID"), S("Division"), 70, {}},
                           {S("ConferenceID"), S("Conference"), 80, {}}},
                          box);
    grdTeams->setObjectName(S("grdTeams"));
    setHint(grdTeams, S("Click to select team, double click to edit team information"));

    btnNew = makeButton(this, "btnNew", "&New", "Insert new team");
    btnEdit = makeButton(this, "btnEdit", "&Edit", "Edit selected team");
    btnDelete = makeButton(this, "btnDelete", "&Delete", "Delete selected team");
    btnClose = makeButton(this, "btnClose", "C&lose");

    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(grdTeams);
    auto *top = leagueRow(this, cbLeague);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    layout->addLayout(buttonRow({btnNew, btnEdit, btnDelete}, {btnClose}));
    resize(500, 480);

    // activated fires only on a user's choice, not when the list is filled or its index is set in
    // code, so firstShown and btnNewClick call cbLeagueChange themselves.
    connect(cbLeague, &QComboBox::activated, this, &TeamListWindow::cbLeagueChange);
    // Double-clicking a grid row works the same as the Edit button.
    connect(grdTeams, &DbGrid::rowActivated, this, &TeamListWindow::btnEditClick);
    connect(btnNew, &QPushButton::clicked, this, &TeamListWindow::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TeamListWindow::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TeamListWindow::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TeamListWindow::firstShown()
{
    // Filling the list does not emit activated, so the chosen entry is applied explicitly to set
    // the teams range.
    FillScheduleTypeList(m_ctx.dm, cbLeague);
    cbLeagueChange(cbLeague->currentIndex());
}

void TeamListWindow::cbLeagueChange(int index)
{
    DataModule &dm = m_ctx.dm;
    // ChooseScheduleType runs first so that CurrentLeague below reads the league at index.
    ChooseScheduleType(dm, cbLeague, index);
    // The teams of the schedule type with identifiers up to "ZZZ".
    const QString league = CurrentLeague(dm);
    dm.tblTeams.setRange({league, QString()}, {league, S("ZZZ")});
}

void TeamListWindow::openEditor()
{
    TeamsWindow editor(m_ctx, this);
    m_ctx.runner.run(editor);
}

void TeamListWindow::btnNewClick()
{
    DataModule &dm = m_ctx.dm;
    // With no league chosen, the new team would get an empty ScheduleType and fall outside every
    // range.
    if (CurrentLeague(dm).isEmpty()) {
        // A team belongs to a league: offer to create one first.
        const bool ready = LeagueReady(m_ctx, this);
        // The list is refilled and reapplied whether or not a league was made, so the combo and
        // the teams range match the schedule types now stored.
        RefillScheduleTypeList(dm, cbLeague);
        cbLeagueChange(cbLeague->currentIndex());
        if (!ready)
            return;
    }
    // ScheduleType is set to the current league so the new row falls inside the range set by
    // cbLeagueChange and shows in the grid.
    dm.tblTeams.insert();
    dm.tblTeams.setField(S("ScheduleType"), CurrentLeague(dm));
    openEditor();
}

void TeamListWindow::btnEditClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblTeams.isEmpty())
        return; // no team to edit
    // The selected team is put into edit state so that the editor works on it.
    dm.tblTeams.edit();
    openEditor();
}

void TeamListWindow::btnDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    // Returns false when the user declines, and nothing is removed.
    if (!confirmDelete(m_ctx.messages, this, dm.tblTeams, S("Team"), S("TeamID")))
        return;
    // The busy indicator lasts until the function returns, covering the remove.
    const auto busy = dm.feedback().busy();
    dm.tblTeams.remove();
}

} // namespace gv
