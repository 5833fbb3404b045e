#pragma once

#include "ui/form_buttons.h"

#include "ui/busy_aware_dialog.h"

#include <QDialog>
#include <QString>
#include <functional>

class QDialog;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace gv {

struct AppContext;

// Small pieces the statistics, recap and standings windows share.

// A read-only string grid without row numbers.
QTableWidget *makeStringGrid(QWidget *parent, const QString &name);

// A read-only grid cell showing `text` as plain text.
QTableWidgetItem *gridItem(const QString &text);

// Runs `work`; an error it raises is shown in an error box owned by `owner`
// and ends the step, the window stays open.
void runGuarded(AppContext &ctx, QWidget *owner, const std::function<void()> &work);

// While alive: the window's controls are disabled and `busy` is set, so the
// window refuses to close while a calculation lets window events run.
class FormBusy {
public:
    FormBusy(QDialog &form, bool &busy);
    ~FormBusy();
    FormBusy(const FormBusy &) = delete;
    FormBusy &operator=(const FormBusy &) = delete;

private:
    QDialog &m_form;
    bool &m_busy;
    bool m_wasBusy;
};

// The frame of the standings windows (recap, statistics, standings): filled
// the first time it shows (an error there is shown and the window stays),
// closed by btnOk, and kept open while a calculation or an output that lets
// window events run is under way (`m_busy`, see FormBusy).
class ResultsWindow : public BusyAwareDialog {
    Q_OBJECT
public:
    ResultsWindow(AppContext &ctx, QWidget *parent);

    // Fills the window; a window filled as it is built leaves this empty.
    virtual void FormShow() {}
    void btnOkClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

    bool shown() const { return m_shown; }

    AppContext &m_ctx;

private:
    bool m_shown = false;
};

} // namespace gv
