#pragma once

#include "ui/busy_aware_dialog.h"
#include "ui/form_buttons.h"

#include <QDialog>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QHBoxLayout;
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

// Print (btnPrint), Export (btnSave), Email (btnEmail) and Close (btnOk) of
// the recap and statistics windows.
struct OutputButtons {
    QPushButton *print = nullptr;
    QPushButton *save = nullptr;
    QPushButton *email = nullptr;
    QPushButton *close = nullptr;

    // The three outputs on the left, Close on the right.
    QHBoxLayout *row() const;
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
    void firstShown() override;

    // The window's name, caption and first size; the user may resize it.
    void setFrame(const QString &objectName, const QString &caption, int width, int height);
    // Every click of `button` runs `step` guarded: an error is shown, the window stays.
    void runOnClick(QAbstractButton *button, const std::function<void()> &step);
    // Close (btnOk): closes the window.
    QPushButton *makeCloseButton();
    // The output buttons for `what` ("the recap sheet"), each output step run guarded.
    OutputButtons makeOutputButtons(const QString &what, const std::function<void()> &print,
                                    const std::function<void()> &save, const std::function<void()> &email);
    // The week list (cbWeek) the window shows a week of.
    QComboBox *makeWeekChoice();
};

} // namespace gv
