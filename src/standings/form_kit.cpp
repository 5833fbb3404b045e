/*
 * Shared pieces of the standings windows: read-only grids and cells, a guard that turns exceptions
 * into error boxes, FormBusy and the ResultsWindow dialog base. FormBusy disables a dialog's
 * buttons and combo boxes for a scope and then restores them. ResultsWindow wires its output
 * buttons through runGuarded and refuses to close while its busy flag is set. FormBusy sets that
 * shared m_busy flag and ResultsWindow::reject reads it, so work that lets window events run
 * cannot be cut off by closing the window.
 */
#include "standings/form_kit.h"

#include "ui/app_context.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/record_editor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace gv {

QTableWidget *makeStringGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    // No edit triggers, together with gridItem's flags that leave out ItemIsEditable, keep every
    // cell read-only.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

QTableWidgetItem *gridItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void runGuarded(AppContext &ctx, QWidget *owner, const std::function<void()> &work)
{
    // Only std::exception is caught; anything else thrown propagates past the guard.
    try {
        work();
    } catch (const std::exception &e) {
        ctx.messages.error(owner, errorText(e));
    }
}

FormBusy::FormBusy(QDialog &form, bool &busy)
    : m_form(form)
    , m_busy(busy)
    , m_wasBusy(busy)
{
    // When guards nest, the inner one does nothing. Only the outermost guard restores the
    // controls, so an inner guard's end cannot re-enable them while the outer work is still
    // running.
    if (m_wasBusy)
        return; // an outer step already holds the window
    m_busy = true;
    // States are recorded in a full pass before any control is disabled, so each stored value is
    // the state from before this guard changed anything.
    for (QWidget *w : m_form.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
            w->setProperty("gvWasEnabled", w->isEnabled());
    }
    for (QWidget *w : m_form.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
            w->setEnabled(false);
    }
}

FormBusy::~FormBusy()
{
    if (m_wasBusy)
        return;
    // Only widgets carrying the property are touched. A widget created while busy is left alone.
    // Clearing the property lets a later guard start fresh.
    for (QWidget *w : m_form.findChildren<QWidget *>()) {
        const QVariant was = w->property("gvWasEnabled");
        if (was.isValid()) {
            w->setEnabled(was.toBool());
            w->setProperty("gvWasEnabled", QVariant());
        }
    }
    // The flag drops only after the controls are back, so the window cannot close part-way through
    // the restore.
    m_busy = false;
}

ResultsWindow::ResultsWindow(AppContext &ctx, QWidget *parent)
    : BusyAwareDialog(ctx, parent)
{
}

void ResultsWindow::setFrame(const QString &objectName, const QString &caption, int width, int height)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    resize(width, height);
}

void ResultsWindow::runOnClick(QAbstractButton *button, const std::function<void()> &step)
{
    // step is captured by value, so the function lives as long as the connection.
    connect(button, &QAbstractButton::clicked, this, [this, step] { runGuarded(m_ctx, this, step); });
}

QPushButton *ResultsWindow::makeCloseButton()
{
    QPushButton *close =
        makeFormButton(this, QStringLiteral("btnOk"), QStringLiteral("C&lose"), QStringLiteral("Close current screen"));
    connect(close, &QPushButton::clicked, this, &ResultsWindow::btnOkClick);
    return close;
}

OutputButtons ResultsWindow::makeOutputButtons(const QString &what, const std::function<void()> &print,
                                               const std::function<void()> &save, const std::function<void()> &email)
{
    OutputButtons out;
    out.print = makeFormButton(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"), QStringLiteral("Print ") + what);
    out.save = makeFormButton(this, QStringLiteral("btnSave"), QStringLiteral("E&xport"),
                              QStringLiteral("Export ") + what + QStringLiteral(" to a file"));
    out.email = makeFormButton(this, QStringLiteral("btnEmail"), QStringLiteral("&Email"), QStringLiteral("Email ") + what);
    out.close = makeCloseButton();
    runOnClick(out.print, print);
    runOnClick(out.save, save);
    runOnClick(out.email, email);
    return out;
}

QHBoxLayout *OutputButtons::row() const
{
    return buttonRow({print, save, email}, {close});
}

QComboBox *ResultsWindow::makeWeekChoice()
{
    auto *weeks = new QComboBox(this);
    weeks->setObjectName(QStringLiteral("cbWeek"));
    weeks->setMinimumContentsLength(16);
    return weeks;
}

void ResultsWindow::btnOkClick()
{
    close();
}

void ResultsWindow::reject()
{
    // While busy, Escape and other rejects are ignored and the dialog stays open.
    if (!m_busy)
        QDialog::reject();
}

void ResultsWindow::firstShown()
{
    // An error in FormShow is shown and the window stays open, unfilled.
    runGuarded(m_ctx, this, [this] { FormShow(); });
}

} // namespace gv
