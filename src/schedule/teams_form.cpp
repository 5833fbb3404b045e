#include "schedule/teams_form.h"

#include "data/data_module.h"
#include "schedule/schedule_rows.h"
#include "schedule/schedule_store.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/editor_keys.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

TfrmTeams::TfrmTeams(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmTeams"));
    setWindowTitle(applicationTitle() + S(" - Teams"));

    auto edit = [&](const char *name, const char *field) {
        auto *e = new DbEdit(dm.srcTeams, S(field), this);
        e->setObjectName(S(name));
        e->setMaxLengthFromField();
        return e;
    };
    edtTeamID = edit("edtTeamID", "TeamID");
    edtDivision = edit("edtDivision", "DivisionID");
    cbConference = new QComboBox(this);
    cbConference->setObjectName(S("cbConference"));
    cbConference->setMinimumContentsLength(20);
    edtCity = edit("edtCity", "City");
    edtMascott = edit("edtMascott", "Mascott");

    // The conferences of the current schedule type (tblConference follows it).
    dm.tblConference.scan([&](const Record &conference, qint64) {
        cbConference->addItem(conference.text(S("Conference_Name")));
        m_conferenceIds << conference.text(S("ConferenceID"));
        return true;
    });

    btnNew = new QPushButton(S("Ne&w"), this);
    btnNew->setObjectName(S("btnNew"));
    btnPrior = new QPushButton(S("&Prior"), this);
    btnPrior->setObjectName(S("btnPrior"));
    btnNext = new QPushButton(S("&Next"), this);
    btnNext->setObjectName(S("btnNext"));
    btnClose = new QPushButton(S("C&lose"), this);
    btnClose->setObjectName(S("btnClose"));
    btnCancel = new QPushButton(S("&Cancel"), this);
    btnCancel->setObjectName(S("btnCancel"));

    auto *fields = new QFormLayout;
    auto row = [&](const char *caption, QWidget *field) {
        auto *label = new QLabel(S(caption), this);
        label->setBuddy(field);
        fields->addRow(label, field);
    };
    row("&Team ID", edtTeamID);
    row("&Division", edtDivision);
    row("Con&ference", cbConference);
    row("L&ocation", edtCity);
    row("&Mascott", edtMascott);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnPrior, btnNext, btnClose, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Escape drops a pending edit first; the window's Cancel drops it and closes.
    UseEditorKeys(*this, btnClose, m_ctx.dm.srcTeams, [this] { m_ctx.dm.tblTeams.cancel(); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cbConference, &QComboBox::activated, this, &TfrmTeams::cbConferenceChange);
    connect(btnNew, &QPushButton::clicked, this, &TfrmTeams::btnNewClick);
    connect(btnPrior, &QPushButton::clicked, this, &TfrmTeams::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmTeams::btnNextClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmTeams::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTeams::btnCancelClick);

    m_listener = dm.srcTeams.addListener([this](DataEvent event, const QString &field) {
        if (event == DataEvent::StateChange)
            updateButtons();
        if (event != DataEvent::FieldChange || field.compare(S("ConferenceID"), Qt::CaseInsensitive) == 0)
            showConference();
    });
    showConference();
    updateButtons();
}

TfrmTeams::~TfrmTeams()
{
    m_ctx.dm.srcTeams.removeListener(m_listener);
}

void TfrmTeams::showConference()
{
    const QSignalBlocker quiet(cbConference);
    cbConference->setCurrentIndex(int(m_conferenceIds.indexOf(m_ctx.dm.tblTeams.text(S("ConferenceID")))));
}

void TfrmTeams::updateButtons()
{
    btnCancel->setEnabled(m_ctx.dm.tblTeams.isEditing());
}

void TfrmTeams::cbConferenceChange(int index)
{
    if (index < 0 || index >= m_conferenceIds.size())
        return;
    Cursor &teams = m_ctx.dm.tblTeams;
    teams.edit();
    teams.setField(S("ConferenceID"), m_conferenceIds[index]);
}

bool TfrmTeams::storeTeam()
{
    return StoreTeam(m_ctx.dm, {m_ctx.messages, this, [this] { edtTeamID->setFocus(); }});
}

void TfrmTeams::btnNewClick()
{
    if (!storeTeam())
        return;
    Cursor &teams = m_ctx.dm.tblTeams;
    teams.insert();
    teams.setField(S("ScheduleType"), CurrentLeague(m_ctx.dm));
    edtTeamID->setFocus();
}

void TfrmTeams::btnPriorClick()
{
    if (!storeTeam())
        return;
    m_ctx.dm.tblTeams.prior();
    edtTeamID->setFocus();
}

void TfrmTeams::btnNextClick()
{
    if (!storeTeam())
        return;
    m_ctx.dm.tblTeams.next();
    edtTeamID->setFocus();
}

void TfrmTeams::btnCloseClick()
{
    if (storeTeam())
        accept();
}

void TfrmTeams::btnCancelClick()
{
    m_ctx.dm.tblTeams.cancel();
    QDialog::reject();
}

void TfrmTeams::reject()
{
    btnCancelClick();
}

} // namespace gv
