#pragma once

#include "app/version.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace gv {

// frmSplash: shown during start-up, and again as the About box.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(const ProgramVersion &version, QWidget *parent = nullptr);

    QLabel *WhatsUp;
    QProgressBar *ProgressBar1;
    QLabel *lblVersion;

    // One step of the progress bar with its status text, painted at once.
    void stepTo(const QString &status);

    static QPixmap picture();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace gv
