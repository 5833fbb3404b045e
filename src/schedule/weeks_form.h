#pragma once

#include "ui/program_window.h"

class QPushButton;

namespace gv {

struct AppContext;
class DbCheckBox;
class DbEdit;
class RecordEditor;

// frmWeeks: the week editor, bound to the current row of tblWeeks (which the
// schedule window puts into edit or insert mode before opening it).
class WeeksWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit WeeksWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~WeeksWindow() override;

    DbEdit *edtWeek;
    DbEdit *edtWeekName;
    DbCheckBox *chkPreSeason;
    DbCheckBox *chkLocked;
    QPushButton *btnNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnClose;
    QPushButton *btnCancel;

    void btnNewClick();

    // Closing the window any other way drops the pending edits.
    void reject() override;

private:
    RecordEditor *m_editor;
};

} // namespace gv
