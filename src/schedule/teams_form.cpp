/*
 * Builds the team editor window over the current tblTeams row, with text fields bound to srcTeams
 * and a RecordEditor that saves through StoreTeam. The conference combo is not bound to a field:
 * it is filled once from tblConference, and m_conferenceIds holds the ConferenceID for each entry
 * at the same index. A subscription on srcTeams re-selects the combo entry whenever the row
 * changes, and a user's pick writes that ID back into tblTeams.
 */
#include "schedule/teams_form.h"

#include "data/data_module.h"
#include "schedule/schedule_rows.h"
#include "schedule/schedule_store.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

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

TeamsWindow::TeamsWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent),
      m_editor(new RecordEditor(*this, ctx.dm.srcTeams, [this] {
          // StoreTeam reports through the shared messages with this window as parent, and gets a
          // callback that puts focus back on the Team ID field.
          return StoreTeam(m_ctx.dm, {m_ctx.messages, this, [this] { edtTeamID->setFocus(); }});
      }))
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
        // Both lists are appended in the same step, so combo index k and m_conferenceIds[k] always
        // refer to the same conference.
        m_conferenceIds << conference.text(S("ConferenceID"));
        return true;
    });

    QHBoxLayout *buttons = m_editor->makeRecordButtons(btnNew, btnPrior, btnNext, btnClose, btnCancel, edtTeamID);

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
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cbConference, &QComboBox::activated, this, &TeamsWindow::cbConferenceChange);
    connect(btnNew, &QPushButton::clicked, this, &TeamsWindow::btnNewClick);
    connect(btnCancel, &QPushButton::clicked, this, &TeamsWindow::reject);

    // Edits to any other field leave the combo alone; every non-field event, and a change to
    // ConferenceID itself, re-selects it.
    m_listener = Subscription(dm.srcTeams, [this](DataEvent event, const QString &field) {
        if (event != DataEvent::FieldChange || field.compare(S("ConferenceID"), Qt::CaseInsensitive) == 0)
            showConference();
    });
    // Selects the entry for the row the window opens on.
    showConference();
}

void TeamsWindow::showConference()
{
    const QSignalBlocker quiet(cbConference);
    // An ID that is not in the list gives indexOf -1, which clears the selection.
    cbConference->setCurrentIndex(int(m_conferenceIds.indexOf(m_ctx.dm.tblTeams.text(S("ConferenceID")))));
}

void TeamsWindow::cbConferenceChange(int index)
{
    // Ignores -1, the index the combo gives when nothing is selected.
    if (index < 0 || index >= m_conferenceIds.size())
        return;
    Cursor &teams = m_ctx.dm.tblTeams;
    teams.edit();
    teams.setField(S("ConferenceID"), m_conferenceIds[index]);
}

void TeamsWindow::btnNewClick()
{
    // The pending row is stored first; when that fails, no new row is inserted.
    if (!m_editor->store())
        return;
    Cursor &teams = m_ctx.dm.tblTeams;
    teams.insert();
    // A new team belongs to the current league.
    teams.setField(S("ScheduleType"), CurrentLeague(m_ctx.dm));
    edtTeamID->setFocus();
}

void TeamsWindow::reject()
{
    m_editor->cancelEdit();
    QDialog::reject();
}

} // namespace gv
