/*
 * Lets the user choose what kind of season file to import, the target league, a time zone, an
 * iCalendar week property and whether missing teams are created. The shared import form reads the
 * file and hands its bytes to makePlan, which turns these choices into SeasonImportOptions for
 * planSeasonImport. After an import, the schedule type source is cycled so the views reread it.
 */
#include "schedule/schedule_import_form.h"

#include "data/data_module.h"
#include "engine/data_source.h"
#include "formats/field_values.h"
#include "schedule/season_import.h"
#include "ui/app_context.h"
#include "ui/form_widgets.h"
#include "ui/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace gv {

static QString S(const char *s)
{
    return QString::fromLatin1(s);
}

ScheduleImportWindow::ScheduleImportWindow(AppContext &ctx, QWidget *parent)
    : ImportForm(ctx, S("frmScheduleImport"), S("Import Schedule"),
                 S("Schedule files (*.csv *.ics);;CSV files (*.csv);;iCalendar files (*.ics);;All files (*)"), parent)
    , m_ctx(ctx)
{
    cbKind = new QComboBox(this);
    cbKind->setObjectName(S("cbKind"));
    cbKind->addItem(S("Schedule (CSV or iCalendar)"), int(SeasonFileKind::ScheduleCsv));
    cbKind->addItem(S("Teams"), int(SeasonFileKind::Teams));
    cbKind->addItem(S("Final scores"), int(SeasonFileKind::Scores));
    cbKind->addItem(S("Point spreads"), int(SeasonFileKind::Spreads));

    // Keys of the stored leagues; a key typed that is not listed makes a new league.
    cbLeague = new QComboBox(this);
    cbLeague->setObjectName(S("cbLeague"));
    cbLeague->setEditable(true);
    cbLeague->setInsertPolicy(QComboBox::NoInsert);
    // Lists each ScheduleType key the scan visits, in scan order.
    ctx.dm.tblScheduleType.scan([this](const Record &r, qint64) {
        cbLeague->addItem(r.text(S("ScheduleType")));
        return true;
    });
    // Preselects the league that is current in the schedule type table; if that league is not
    // listed, the combo keeps its default.
    const int current = cbLeague->findText(ctx.dm.tblScheduleType.text(S("ScheduleType")));
    if (current >= 0)
        cbLeague->setCurrentIndex(current);
    // Typed keys are capped at 10 characters, and descriptions at 30.
    cbLeague->lineEdit()->setMaxLength(10);

    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(S("edtDescription"));
    edtDescription->setMaxLength(30);
    edtDescription->setPlaceholderText(S("for a new league"));

    cbZone = new QComboBox(this);
    cbZone->setObjectName(S("cbZone"));
    cbZone->addItems({S("Eastern"), S("Central"), S("Mountain"), S("Pacific"), S("UTC")});

    edtWeekProperty = new QLineEdit(this);
    edtWeekProperty->setObjectName(S("edtWeekProperty"));
    edtWeekProperty->setPlaceholderText(S("iCalendar: weeks from the dates"));

    chkCreateTeams = makeFormCheck(this, S("chkCreateTeams"), S("Create teams not found"));

    addOption(S("&What:"), cbKind);
    addOption(S("&League:"), cbLeague);
    addOption(S("&Description:"), edtDescription);
    addOption(S("Times are in &zone:"), cbZone);
    addOption(S("&Week property:"), edtWeekProperty);
    addOption(QString(), chkCreateTeams);
    setPlanner([this](const QByteArray &bytes, const QString &fileName) { return makePlan(bytes, fileName); });
    afterImport = [this] {
        // The views read the new rows; the league list and week range follow.
        m_ctx.dm.srcScheduleType.setEnabled(false);
        m_ctx.dm.srcScheduleType.setEnabled(true);
    };
}

ImportPlan ScheduleImportWindow::makePlan(const QByteArray &bytes, const QString &fileName)
{
    SeasonFileKind kind = SeasonFileKind(cbKind->currentData().toInt());
    // The first entry covers both schedule formats; scheduleKindOf then picks the actual kind from
    // the file name.
    if (kind == SeasonFileKind::ScheduleCsv)
        kind = scheduleKindOf(fileName);
    SeasonImportOptions o;
    // Spaces around the league key are dropped, whether it was typed or chosen.
    o.league = cbLeague->currentText().trimmed();
    o.leagueDescription = edtDescription->text();
    // A zone name that zoneFromName does not recognize falls back to the eastern zone.
    o.zone = zoneFromName(cbZone->currentText()).value_or(easternZone());
    o.weekProperty = edtWeekProperty->text();
    o.createTeams = chkCreateTeams->isChecked();
    return planSeasonImport(m_ctx.dm, kind, bytes, o);
}

bool OpenScheduleImport(AppContext &ctx, QWidget *parent)
{
    ScheduleImportWindow window(ctx, parent);
    // True only when the window closed with Accepted.
    return ctx.runner.run(window) == QDialog::Accepted;
}

} // namespace gv
