#pragma once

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

// A push button with its object name, caption and hint (status and tool tip).
QPushButton *makeFormButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint);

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

} // namespace gv
