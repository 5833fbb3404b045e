#include "schedule/team_list_form.h"

#include "data/data_module.h"
#include "schedule/league_guard.h"
#include "schedule/schedule_rows.h"
#include "schedule/teams_form.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/list_fillers.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

static void setHint(QWidget *w, const QString &hint)
{
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

TfrmTeamList::TfrmTeamList(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(S("frmTeamList"));
    setWindowTitle(applicationTitle() + S(" - Maintain Teams"));

    cbLeague = new QComboBox(this);
    cbLeague->setObjectName(S("cbLeague"));
    cbLeague->setMinimumContentsLength(24);
    setHint(cbLeague, S("Click to select league"));

    auto *box = new QGroupBox(S(" Teams "), this);
    grdTeams = new DbGrid(ctx.dm.srcTeams,
                          {{S("TeamID"), S("ID"), 50, {}},
                           {S("TeamFullName"), S("Name"), 220, {}},
                           {S("DivisionID"), S("Division"), 70, {}},
                           {S("ConferenceID"), S("Conference"), 80, {}}},
                          box);
    grdTeams->setObjectName(S("grdTeams"));
    setHint(grdTeams, S("Click to select team, double click to edit team information"));

    auto button = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        b->setAutoDefault(false);
        if (hint)
            setHint(b, S(hint));
        return b;
    };
    btnNew = button("btnNew", "&New", "Insert new team");
    btnEdit = button("btnEdit", "&Edit", "Edit selected team");
    btnDelete = button("btnDelete", "&Delete", "Delete selected team");
    btnClose = button("btnClose", "C&lose", nullptr);

    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(grdTeams);
    auto *top = new QHBoxLayout;
    auto *leagueLabel = new QLabel(S("League:"), this);
    leagueLabel->setBuddy(cbLeague);
    top->addWidget(leagueLabel);
    top->addWidget(cbLeague);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnEdit, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(500, 480);

    connect(cbLeague, &QComboBox::activated, this, &TfrmTeamList::cbLeagueChange);
    connect(grdTeams, &DbGrid::rowActivated, this, &TfrmTeamList::btnEditClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmTeamList::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmTeamList::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmTeamList::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmTeamList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FillScheduleTypeList(m_ctx.dm, cbLeague);
    cbLeagueChange(cbLeague->currentIndex());
}

void TfrmTeamList::cbLeagueChange(int index)
{
    DataModule &dm = m_ctx.dm;
    if (index >= 0)
        dm.tblScheduleType.findKey({cbLeague->itemText(index)});
    // The teams of the schedule type with identifiers up to "ZZZ".
    const QString league = CurrentLeague(dm);
    dm.tblTeams.setRange({league, QString()}, {league, S("ZZZ")});
}

void TfrmTeamList::openEditor()
{
    TfrmTeams editor(m_ctx, this);
    m_ctx.runner.run(editor);
}

void TfrmTeamList::btnNewClick()
{
    DataModule &dm = m_ctx.dm;
    if (CurrentLeague(dm).isEmpty()) {
        // A team belongs to a league: offer to create one first.
        const bool ready = LeagueReady(m_ctx, this);
        const QString current = dm.tblScheduleType.text(S("Description"));
        FillScheduleTypeList(dm, cbLeague);
        const int index = cbLeague->findText(current);
        if (index >= 0)
            cbLeague->setCurrentIndex(index);
        cbLeagueChange(cbLeague->currentIndex());
        if (!ready)
            return;
    }
    dm.tblTeams.insert();
    dm.tblTeams.setField(S("ScheduleType"), CurrentLeague(dm));
    openEditor();
}

void TfrmTeamList::btnEditClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblTeams.isEmpty())
        return; // no team to edit
    dm.tblTeams.edit();
    openEditor();
}

void TfrmTeamList::btnDeleteClick()
{
    DataModule &dm = m_ctx.dm;
    if (dm.tblTeams.isEmpty())
        return;
    if (!m_ctx.messages.destructiveQuestion(this, S("Warning! All data related to Team \"") +
                                                      dm.tblTeams.text(S("TeamID")) +
                                                      S("\" will be deleted! Do you want to continue?")))
        return;
    const auto busy = dm.feedback().busy();
    dm.tblTeams.remove();
}

} // namespace gv
