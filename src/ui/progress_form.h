#pragma once

#include "data/feedback.h"

#include <QDialog>

class QProgressBar;

namespace gv {

// frmProgress: a small fixed window with one bar stepping by 1.
class TfrmProgress : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget *parent = nullptr);

    void setCaption(const QString &caption) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void step() override;

    QProgressBar *bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_bar;
};

// Feedback for the windows: frmProgress and the busy cursor.
class WindowFeedback : public Feedback {
public:
    std::unique_ptr<ProgressSink> showProgress() override;
    std::unique_ptr<BusyToken> busy() override;
};

} // namespace gv
