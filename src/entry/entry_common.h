#pragma once

#include "ui/form_buttons.h"

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class QWidget;

namespace gv {

struct AppContext;
class DataModule;
struct QueryBean;

// The number of fixed game rows of the weekly windows; row n shows game n.
constexpr int kGameRows = 16;

// What the score and spread downloads show when the service cannot be used.
QString downloadFailedText();

// Sets the keyboard order: each widget of `chain` follows the one before it.
void setTabChain(const QList<QWidget *> &chain);

// The text colour of a label, radio button or check box.
void setTextColour(QWidget *widget, const QColor &colour);
QColor textColour(const QWidget *widget);

// Unchecks both buttons of an exclusive pair.
void clearChoice(QButtonGroup *group);

// An edit box that tells when the user leaves it (the windows' "Exit" handlers).
class EntryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryEdit(QWidget *parent = nullptr);

    // Only digits may be typed (score and tie-breaker boxes).
    void acceptDigitsOnly(int maxLength);
    // Digits and one decimal point (spread boxes).
    void acceptDecimal(int maxLength);

    // A box for a number is as wide as its longest number in its own font,
    // so "10.5" never scrolls out its first digit.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fitNumbers(int maxLength);
    int m_numberLength = 0; // 0: a box for any text
};

// "Friday Picks (NFL)": the first title line of every weekly report and export.
QString poolTitleLine(const DataModule &dm);

// Makes the week at `position` of a week list (0-based) current: the n-th entry
// stands for week n of the pool's schedule type. False when there is no such week.
bool selectWeekAt(DataModule &dm, int position);

// Puts tblSchedule on game `game` of the current week; false when it does not exist.
bool findWeekGame(DataModule &dm, int game);

// Scores and spreads can be downloaded for these schedule types only.
bool downloadableScheduleType(const QString &scheduleType);

// Calls GetScores for the pool's schedule type and week `week` with the
// progress window up, handing every row of the answer to `readRow` (which
// checks and keeps what it needs, and throws when a row cannot be used).
// Nothing is changed on a failure: the failure text is shown and false returned.
bool downloadWeekScores(AppContext &ctx, QWidget *owner, int week,
                        const std::function<void(const QueryBean &answer, int row)> &readRow);

// While alive: the window is disabled and `busy` set, so it refuses to close
// while a download lets window events run.
class WindowOnHold {
public:
    WindowOnHold(QWidget &window, bool &busy);
    ~WindowOnHold();
    WindowOnHold(const WindowOnHold &) = delete;
    WindowOnHold &operator=(const WindowOnHold &) = delete;

private:
    QWidget &m_window;
    bool &m_busy;
};

} // namespace gv
