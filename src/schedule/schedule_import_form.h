#pragma once

#include "ui/import_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace gv {

// frmScheduleImport: fills a league from a file: a schedule (CSV or
// iCalendar), its teams, or a week's scores or spreads. The league is chosen
// from the list or typed as a new key (created by the import).
class ScheduleImportWindow : public ImportForm {
public:
    explicit ScheduleImportWindow(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cbKind;
    QComboBox *cbLeague;
    QLineEdit *edtDescription;
    QComboBox *cbZone;
    QLineEdit *edtWeekProperty;
    QCheckBox *chkCreateTeams;

private:
    ImportPlan makePlan(const QByteArray &bytes, const QString &fileName);
    AppContext &m_ctx;
};

// Opens the schedule import window modally (the main window's command and its
// first-start panel). Returns true when something was imported.
bool OpenScheduleImport(AppContext &ctx, QWidget *parent);

} // namespace gv
