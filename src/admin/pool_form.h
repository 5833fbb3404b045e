#pragma once

#include "ui/program_window.h"

class QLabel;
class QPushButton;

namespace gv {

struct AppContext;
class DbCheckBox;
class DbCurrencyEdit;
class DbEdit;
class DbLookupComboBox;
class DbRadioGroup;
class RecordEditor;

// frmPools: the pool editor. Every control is bound to the current pool; the
// window keeps nothing of its own. "C&lose" posts a pending edit and closes
// with an OK result; "&Cancel" (and Escape) drops the pending edit and stays.
// Closing the window any other way drops the pending edit and gives a cancel
// result.
class PoolWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit PoolWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~PoolWindow() override;

    DbEdit *edtPoolTitle;
    DbCurrencyEdit *edtPoolFee;
    DbLookupComboBox *cbLeague;
    DbRadioGroup *rgTimeZone;
    DbCheckBox *chkUseSpreads;
    DbCheckBox *chkSpreadTies;
    QLabel *lblSpreadTies;
    DbCheckBox *chkUseTieBreaker;
    DbRadioGroup *rgCombinedScoreMargin;
    DbRadioGroup *rgClosestWithoutGoingOver;
    QPushButton *btnClose;
    QPushButton *btnCancel;

    void chkUseSpreadsClick();
    void chkUseTieBreakerClick();
    void edtPoolFeeExit();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLeagues();
    // Posts a pending edit; a refused one is reported and stays.
    bool storePool();

    RecordEditor *m_editor;
};

} // namespace gv
