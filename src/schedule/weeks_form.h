#pragma once

#include <QDialog>

class QPushButton;

namespace gv {

struct AppContext;
class DbCheckBox;
class DbEdit;

// frmWeeks: the week editor, bound to the current row of tblWeeks (which the
// schedule window puts into edit or insert mode before opening it).
class TfrmWeeks : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWeeks(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmWeeks() override;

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
    void btnPriorClick();
    void btnNextClick();
    void btnCloseClick();
    void btnCancelClick();

    // Closing the window any other way drops the pending edits.
    void reject() override;

private:
    bool storeWeek();
    void updateButtons();

    AppContext &m_ctx;
    int m_listener = 0;
};

} // namespace gv
