/*
 * Builds the pool editor, a dialog whose controls each read and write one field of the current
 * pool through the pool data source, so the window keeps no copy of the data. A RecordEditor runs
 * the edit cycle: it is given storePool to post a pending edit, the Close button through
 * connectMoves, the Cancel button and Escape for cancelling, and Cancel to enable while editing.
 * Two handlers grey out the spread-tie and tie-breaker controls whenever the box above them is
 * unchecked; they run once at construction and again on every toggle. Closing by any path other
 * than Close goes through reject.
 */
#include "admin/pool_form.h"

#include "data/data_module.h"
#include "ui/app_context.h"
#include "ui/db_controls.h"
#include "ui/form_widgets.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

// Every literal passed here is plain ASCII, so the Latin-1 conversion gives the same text.
static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

PoolWindow::PoolWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent),
      m_editor(new RecordEditor(*this, ctx.dm.srcPool, [this] { return storePool(); }))
{
    setObjectName(S("frmPools"));
    DataSource &pool = ctx.dm.srcPool;

    edtPoolTitle = new DbEdit(pool, S("PoolTitle"), this);
    edtPoolTitle->setObjectName(S("edtPoolTitle"));
    // The typing limit comes from the bound PoolTitle field rather than a fixed number.
    edtPoolTitle->setMaxLengthFromField();
    edtPoolFee = new DbCurrencyEdit(pool, S("PoolFee"), this);
    edtPoolFee->setObjectName(S("edtPoolFee"));
    cbLeague = new DbLookupComboBox(pool, S("ScheduleType"), this);
    cbLeague->setObjectName(S("cbLeague"));
    // Five rows drop down at a time, and the box keeps room for 20 characters whatever the current
    // text is.
    cbLeague->setMaxVisibleItems(5);
    cbLeague->setMinimumContentsLength(20);

    // Captions and stored codes pair by position: Pacific stores "P", Mountain "M", Central "C",
    // Eastern "E"; btnNewClick in the pool list relies on "E".
    rgTimeZone = new DbRadioGroup(S(" Time Zone "), pool, S("TimeZone"),
                                  {S("Pacific"), S("Mountain"), S("Central"), S("Eastern")},
                                  {S("P"), S("M"), S("C"), S("E")}, this);
    rgTimeZone->setObjectName(S("rgTimeZone"));
    rgTimeZone->setColumns(4);

    chkUseSpreads = new DbCheckBox(S("Use point spreads"), pool, S("UseSpreads"), this);
    chkUseSpreads->setObjectName(S("chkUseSpreads"));
    // The box has no caption of its own; the long explanation sits in the wrapping label beside
    // it, whose buddy is the box.
    chkSpreadTies = new DbCheckBox(QString(), pool, S("SpreadTiesGoToCorrectPick"), this);
    chkSpreadTies->setObjectName(S("chkSpreadTies"));
    lblSpreadTies = makeFormLabel(this, S("lblSpreadTies"),
                                  S("Tie games as a result of using point spreads result in win for winning team "
                                    "pick even if spread is not met"));
    lblSpreadTies->setWordWrap(true);
    lblSpreadTies->setBuddy(chkSpreadTies);

    chkUseTieBreaker = new DbCheckBox(S("&Use tie breaker "), pool, S("UseTieBreaker"), this);
    chkUseTieBreaker->setObjectName(S("chkUseTieBreaker"));
    rgCombinedScoreMargin = new DbRadioGroup(S(" Tie breaker options "), pool, S("CombinedScore_Margin"),
                                             {S("Combined score"), S("Margin of victory")}, {S("C"), S("M")}, this);
    rgCombinedScoreMargin->setObjectName(S("rgCombinedScoreMargin"));
    // Unlike the other groups, this one stores booleans: the first choice writes true, the second
    // false.
    rgClosestWithoutGoingOver =
        new DbRadioGroup(S(" Tie breaker decision "), pool, S("ClosestWithoutGoingOver"),
                         {S("Closest without going over"), S("Closest ")}, {QVariant(true), QVariant(false)}, this);
    rgClosestWithoutGoingOver->setObjectName(S("rgClosestWithoutGoingOver"));

    btnClose = makeButton(this, "btnClose", "C&lose", "Close current screen");
    btnCancel = makeButton(this, "btnCancel", "&Cancel", "Cancel current edits");
    btnClose->setDefault(true); // Enter posts and closes, as Close does

    auto *form = new QFormLayout;
    // Making the field the label's buddy lets the label's mnemonic (Alt+P, Alt+F, Alt+G) move
    // focus to the field.
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(S("&Pool Name:"), edtPoolTitle);
    addRow(S("&Fee:"), edtPoolFee);
    addRow(S("Lea&gue:"), cbLeague);

    auto *spreadTies = new QHBoxLayout;
    spreadTies->addWidget(chkSpreadTies, 0, Qt::AlignTop);
    spreadTies->addWidget(lblSpreadTies, 1);

    auto *tieBreaker = new QHBoxLayout;
    tieBreaker->addWidget(rgCombinedScoreMargin);
    tieBreaker->addWidget(rgClosestWithoutGoingOver);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rgTimeZone);
    layout->addWidget(chkUseSpreads);
    layout->addLayout(spreadTies);
    layout->addWidget(chkUseTieBreaker);
    layout->addLayout(tieBreaker);
    layout->addLayout(buttonRow({}, {btnClose, btnCancel}));
    setMinimumWidth(480);

    // The combo gets its description/code pairs here, before the first pool's ScheduleType has to
    // be shown.
    fillLeagues();

    // The enabling rules follow the boxes whether the user or the row changed
    // them (a cancelled edit puts the stored value back).
    connect(chkUseSpreads, &QCheckBox::toggled, this, &PoolWindow::chkUseSpreadsClick);
    connect(chkUseTieBreaker, &QCheckBox::toggled, this, &PoolWindow::chkUseTieBreakerClick);
    connect(edtPoolFee, &QLineEdit::editingFinished, this, &PoolWindow::edtPoolFeeExit);
    // Cancel drops the pending edit but leaves the window open.
    connect(btnCancel, &QPushButton::clicked, m_editor, &RecordEditor::cancelEdit);
    m_editor->connectMoves(nullptr, nullptr, btnClose);
    m_editor->enableWhileEditing({btnCancel});
    m_editor->useEscapeToCancel();

    setWindowTitle(applicationTitle() + S(" - Pool Maintenance"));
    // toggled fires only on a change, so the rules are applied once by hand for the state the
    // first row was shown in.
    chkUseSpreadsClick();
    chkUseTieBreakerClick();
}

PoolWindow::~PoolWindow() = default;

// Each item shows the Description and stores the ScheduleType code; a closed schedule-type table
// leaves the combo empty.
void PoolWindow::fillLeagues()
{
    QList<std::pair<QString, QVariant>> items;
    Cursor &types = m_ctx.dm.tblScheduleType;
    if (types.isOpen())
        types.scan([&](const Record &r, qint64) {
            items.append({r.text(S("Description")), r.text(S("ScheduleType"))});
            return true;
        });
    cbLeague->setItems(items);
}

void PoolWindow::showEvent(QShowEvent *event)
{
    // Focus is set after the base handling, each time the window shows, so typing starts in the
    // pool name.
    ProgramWindow::showEvent(event);
    edtPoolTitle->setFocus();
}

void PoolWindow::chkUseSpreadsClick()
{
    const bool on = chkUseSpreads->isChecked();
    chkSpreadTies->setEnabled(on);
    lblSpreadTies->setEnabled(on);
}

void PoolWindow::chkUseTieBreakerClick()
{
    const bool on = chkUseTieBreaker->isChecked();
    rgCombinedScoreMargin->setEnabled(on);
    rgClosestWithoutGoingOver->setEnabled(on);
}

// A fee cleared by the user becomes "$0.00" when focus leaves the field, so the pool does not keep
// an empty fee.
void PoolWindow::edtPoolFeeExit()
{
    if (edtPoolFee->text().isEmpty())
        edtPoolFee->setTextAsTyped(S("$0.00"));
}

// With nothing pending (not open or not editing) it returns true and closing goes ahead; a post
// that throws is reported, returns false and leaves the edit in place for correction.
bool PoolWindow::storePool()
{
    Cursor &pool = m_ctx.dm.tblPool;
    try {
        if (pool.isOpen() && pool.isEditing())
            pool.post();
    } catch (const std::exception &e) {
        m_ctx.messages.error(this, errorText(e));
        return false;
    }
    return true;
}

// The edit is cancelled before the base reject, so the pool is not left in edit state once the
// window closes with a cancel result.
void PoolWindow::reject()
{
    m_editor->cancelEdit();
    QDialog::reject();
}

} // namespace gv
