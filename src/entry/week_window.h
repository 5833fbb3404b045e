#pragma once

#include "ui/busy_aware_dialog.h"

#include <QString>
#include <functional>

class QComboBox;
class QPushButton;

namespace gv {

struct AppContext;
struct QueryBean;

// The frame of a weekly window (picks, scores, spreads, pick sheet): its
// caption names the pool and the week, it is filled the first time it shows,
// and it refuses to close while a download is under way.
class WeekWindow : public BusyAwareDialog {
    Q_OBJECT
public:
    // `captionTail`: what follows the pool and week in the caption ("Final Scores").
    WeekWindow(AppContext &ctx, QWidget *parent, const QString &captionTail);

    // Fills the window from the current pool and week (the first time it shows).
    virtual void FormShow() = 0;

protected:
    void firstShown() override;

    void updateCaption();
    // Fills `weeks` afresh from the pool's schedule type (whole game table) and
    // offers `download` only where that type's scores can be downloaded.
    void openDownloadableWeeks(QComboBox *weeks, QPushButton *download);
    // Downloads the week chosen in `weeks`, the window on hold meanwhile; every
    // row of the answer goes to `readRow` (see downloadWeekScores).
    bool downloadChosenWeek(const QComboBox *weeks, const std::function<void(const QueryBean &, int)> &readRow);
    // The control that has the focus once the window is filled.
    void setFirstFocus(QWidget *widget) { m_firstFocus = widget; }

private:
    QString m_captionTail;
    QWidget *m_firstFocus = nullptr;
};

} // namespace gv
