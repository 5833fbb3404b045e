/*
 * Implements the progress window and the Feedback that shows it. The window starts with a hidden
 * Cancel button; setCancelable switches it to an application-modal window with Cancel shown and
 * resets the flag that cancelRequested reports to the work. step() advances the bar and processes
 * pending non-input events so the window repaints during long work. showProgress wraps a window,
 * shown at once, in an object that forwards each call to it.
 */
#include "ui/progress_form.h"

#include "ui/busy_cursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_bar(new QProgressBar(this))
    , m_btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Recalculating..."));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so taking the focus does not make Cancel the button Enter presses.
    m_btnCancel->setAutoDefault(false);
    m_btnCancel->hide();
    connect(m_btnCancel, &QPushButton::clicked, this, &ProgressWindow::btnCancelClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_btnCancel, 0, Qt::AlignRight);
    setFixedSize(320, 60);
}

void ProgressWindow::setCancelable(bool cancelable)
{
    if (cancelable == m_btnCancel->isVisible())
        return;
    const bool shown = isVisible();
    if (shown)
        hide(); // modality changes only while hidden
    setWindowModality(cancelable ? Qt::ApplicationModal : Qt::NonModal);
    m_btnCancel->setVisible(cancelable);
    m_btnCancel->setEnabled(true);
    m_cancelled = false;
    // Cancel adds 36 pixels of height for its row: 60 without it, 96 with it.
    setFixedSize(320, cancelable ? 96 : 60);
    if (shown)
        show();
}

void ProgressWindow::btnCancelClick()
{
    m_cancelled = true;
    m_btnCancel->setEnabled(false);
}

void ProgressWindow::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void ProgressWindow::setMaximum(int maximum)
{
    // A negative maximum is clamped to 0, giving the range 0 to 0.
    m_bar->setRange(0, std::max(0, maximum));
}

void ProgressWindow::setPosition(int position)
{
    m_bar->setValue(position);
}

void ProgressWindow::step()
{
    // Stops at the maximum: with maximum 3 and value 3 a further step leaves the bar at 3 but
    // still processes events.
    if (m_bar->value() < m_bar->maximum())
        m_bar->setValue(m_bar->value() + 1);
    // Lets the new value paint; user input stays queued through this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // The work it shows decides when it goes.
    event->ignore();
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_btnCancel->isVisible())
            btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {
class ShownProgress : public ProgressSink, public Cancelable {
public:
    ShownProgress()
    {
        m_form.setModal(false);
        m_form.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setCaption(const QString &c) override { m_form.setCaption(c); }
    void setMaximum(int m) override { m_form.setMaximum(m); }
    void setPosition(int p) override { m_form.setPosition(p); }
    void step() override { m_form.step(); }
    void setCancelable(bool c) override { m_form.setCancelable(c); }
    bool cancelRequested() const override { return m_form.cancelRequested(); }

private:
    ProgressWindow m_form{QApplication::activeWindow()};
};
} // namespace

std::unique_ptr<ProgressSink> WindowFeedback::showProgress()
{
    return std::make_unique<ShownProgress>();
}

std::unique_ptr<BusyToken> WindowFeedback::busy()
{
    return std::make_unique<BusyCursor>();
}

} // namespace gv
