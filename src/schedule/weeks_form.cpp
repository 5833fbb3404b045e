#include "schedule/weeks_form.h"

#include "data/data_module.h"
#include "schedule/schedule_rows.h"
#include "schedule/schedule_store.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/editor_keys.h"
#include "ui/messages.h"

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

TfrmWeeks::TfrmWeeks(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    DataModule &dm = ctx.dm;
    setObjectName(S("frmWeeks"));
    setWindowTitle(applicationTitle() + S(" - Weeks"));

    edtWeek = new DbEdit(dm.srcWeeks, S("Week"), this);
    edtWeek->setObjectName(S("edtWeek"));
    edtWeek->setValidator(new QIntValidator(0, 99, edtWeek));
    edtWeekName = new DbEdit(dm.srcWeeks, S("WeekName"), this);
    edtWeekName->setObjectName(S("edtWeekName"));
    edtWeekName->setMaxLengthFromField();
    chkPreSeason = new DbCheckBox(S("P&reseason"), dm.srcWeeks, S("PreSeason"), this);
    chkPreSeason->setObjectName(S("chkPreSeason"));
    chkLocked = new DbCheckBox(S("Locke&d"), dm.srcWeeks, S("Locked"), this);
    chkLocked->setObjectName(S("chkLocked"));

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
    auto *weekLabel = new QLabel(S("W&eek #:"), this);
    weekLabel->setBuddy(edtWeek);
    fields->addRow(weekLabel, edtWeek);
    auto *nameLabel = new QLabel(S("Wee&k Name:"), this);
    nameLabel->setBuddy(edtWeekName);
    fields->addRow(nameLabel, edtWeekName);
    fields->addRow(QString(), chkPreSeason);
    fields->addRow(QString(), chkLocked);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnPrior, btnNext, btnClose, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    UseEditorKeys(*this, btnClose, m_ctx.dm.srcWeeks, [this] { btnCancelClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnNew, &QPushButton::clicked, this, &TfrmWeeks::btnNewClick);
    connect(btnPrior, &QPushButton::clicked, this, &TfrmWeeks::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmWeeks::btnNextClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmWeeks::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmWeeks::btnCancelClick);

    m_listener = dm.srcWeeks.addListener([this](DataEvent event, const QString &) {
        if (event == DataEvent::StateChange)
            updateButtons();
    });
    updateButtons();
}

TfrmWeeks::~TfrmWeeks()
{
    m_ctx.dm.srcWeeks.removeListener(m_listener);
}

void TfrmWeeks::updateButtons()
{
    btnCancel->setEnabled(m_ctx.dm.tblWeeks.isEditing());
}

bool TfrmWeeks::storeWeek()
{
    return StoreWeek(m_ctx.dm, {m_ctx.messages, this, [this] { edtWeek->setFocus(); }});
}

void TfrmWeeks::btnNewClick()
{
    if (!storeWeek())
        return;
    DataModule &dm = m_ctx.dm;
    const int next = (dm.tblWeeks.last() ? dm.tblWeeks.integer(S("Week")) : 0) + 1;
    dm.tblWeeks.insert();
    dm.tblWeeks.setField(S("ScheduleType"), CurrentLeague(dm));
    dm.tblWeeks.setField(S("Week"), next);
    dm.tblWeeks.setField(S("WeekName"), S("Week ") + QString::number(next));
    edtWeek->setFocus();
}

void TfrmWeeks::btnPriorClick()
{
    if (!storeWeek())
        return;
    m_ctx.dm.tblWeeks.prior();
    edtWeek->setFocus();
}

void TfrmWeeks::btnNextClick()
{
    if (!storeWeek())
        return;
    m_ctx.dm.tblWeeks.next();
    edtWeek->setFocus();
}

void TfrmWeeks::btnCloseClick()
{
    if (storeWeek())
        accept();
}

void TfrmWeeks::btnCancelClick()
{
    m_ctx.dm.tblWeeks.cancel();
}

void TfrmWeeks::reject()
{
    m_ctx.dm.tblWeeks.cancel();
    QDialog::reject();
}

} // namespace gv
