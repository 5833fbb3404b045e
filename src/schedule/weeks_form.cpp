/*
 * Builds the week editor window over the current tblWeeks row, with every control bound to
 * srcWeeks, so no manual syncing is needed. Its RecordEditor saves through StoreWeek. New stores
 * the pending row before InsertNextWeek adds the next one.
 */
#include "schedule/weeks_form.h"

#include "data/data_module.h"
#include "schedule/schedule_rows.h"
#include "schedule/schedule_store.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

WeeksWindow::WeeksWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent),
      m_editor(new RecordEditor(*this, ctx.dm.srcWeeks, [this] {
          return StoreWeek(m_ctx.dm, {m_ctx.messages, this, [this] { edtWeek->setFocus(); }});
      }))
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmWeeks"));
    setWindowTitle(applicationTitle() + S(" - Weeks"));

    edtWeek = new DbEdit(dm.srcWeeks, S("Week"), this);
    edtWeek->setObjectName(S("edtWeek"));
    // Limits the week number to whole numbers from 0 to 99.
    edtWeek->setValidator(new QIntValidator(0, 99, edtWeek));
    edtWeekName = new DbEdit(dm.srcWeeks, S("WeekName"), this);
    edtWeekName->setObjectName(S("edtWeekName"));
    edtWeekName->setMaxLengthFromField();
    chkPreSeason = new DbCheckBox(S("P&reseason"), dm.srcWeeks, S("PreSeason"), this);
    chkPreSeason->setObjectName(S("chkPreSeason"));
    chkLocked = new DbCheckBox(S("Locke&d"), dm.srcWeeks, S("Locked"), this);
    chkLocked->setObjectName(S("chkLocked"));

    QHBoxLayout *buttons = m_editor->makeRecordButtons(btnNew, btnPrior, btnNext, btnClose, btnCancel, edtWeek);

    auto *fields = new QFormLayout;
    auto *weekLabel = new QLabel(S("W&eek #:"), this);
    weekLabel->setBuddy(edtWeek);
    fields->addRow(weekLabel, edtWeek);
    auto *nameLabel = new QLabel(S("Wee&k Name:"), this);
    nameLabel->setBuddy(edtWeekName);
    fields->addRow(nameLabel, edtWeekName);
    // An empty label places each check box in the field column.
    fields->addRow(QString(), chkPreSeason);
    fields->addRow(QString(), chkLocked);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnNew, &QPushButton::clicked, this, &WeeksWindow::btnNewClick);
    // Here Cancel only drops the pending edit and the window stays open; closing it goes through
    // reject.
    connect(btnCancel, &QPushButton::clicked, m_editor, &RecordEditor::cancelEdit);
}

WeeksWindow::~WeeksWindow() = default;

void WeeksWindow::btnNewClick()
{
    // When the store fails, no new week is inserted and the failed row stays on screen.
    if (!m_editor->store())
        return;
    InsertNextWeek(m_ctx.dm);
    edtWeek->setFocus();
}

void WeeksWindow::reject()
{
    m_editor->cancelEdit();
    QDialog::reject();
}

} // namespace gv
