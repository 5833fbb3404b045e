#pragma once

#include "data/cancelable.h"
#include "data/feedback.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace gv {

// frmProgress: a small fixed window with one bar stepping by 1.
class ProgressWindow : public QDialog, public ProgressSink, public Cancelable {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setCaption(const QString &caption) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void step() override;
    // With Cancel the window is modal to the whole program, so nothing else
    // takes input while it waits; Cancel (or Escape) asks the work to stop.
    void setCancelable(bool cancelable) override;
    bool cancelRequested() const override { return m_cancelled; }
    void btnCancelClick();

    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_btnCancel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_btnCancel;
    bool m_cancelled = false;
};

// Feedback for the windows: frmProgress and the busy cursor.
class WindowFeedback : public Feedback {
public:
    std::unique_ptr<ProgressSink> showProgress() override;
    std::unique_ptr<BusyToken> busy() override;
};

} // namespace gv
