#pragma once

#include "ui/db_controls.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTime>

#include <functional>

class QToolButton;

namespace gv {

// The kick-off controls of the game editor. Each shows one part of a
// date-time field of the current row and follows it; what the user enters is
// handed to the window (which combines the date and the time into the field),
// and the first keystroke or click tells it that editing began.

// A box the user types one part of the kick-off into. It follows the field
// (keeping text being typed until it is handed over), tells the window when
// typing begins, and hands the typed text over when editing ends; Return
// hands it over and is used up there.
class GameFieldEdit : public QLineEdit {
    Q_OBJECT
public:
    // Hands over typed text not handed over yet; false when the text was refused.
    virtual bool commit() = 0;

Q_SIGNALS:
    void editingStarted();

protected:
    // `show` puts the field's value into the box. The derived box calls
    // m_link.refresh() once it is built.
    GameFieldEdit(DataSource &source, const QString &field, QWidget *parent, std::function<void()> show);
    void keyPressEvent(QKeyEvent *event) override;

    FieldLink m_link;
};

// The date, typed as "9/14/2026" (see ParseGameDate). Text that is no date is
// put back to the field's date.
class GameDateEdit : public GameFieldEdit {
    Q_OBJECT
public:
    GameDateEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    bool commit() override;

Q_SIGNALS:
    void dateEntered(const QDate &date);
};

// The time, typed as "1:05" or "1:05 PM" (see ParseGameTime).
class GameTimeEdit : public GameFieldEdit {
    Q_OBJECT
public:
    GameTimeEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    bool commit() override;
    // The time the box shows (typed or the field's); invalid when none.
    QTime shownTime() const;

Q_SIGNALS:
    void timeEntered(const QTime &time);
};

// A month calendar on the field's date.
class GameCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    GameCalendar(DataSource &source, const QString &field, QWidget *parent = nullptr);

Q_SIGNALS:
    void entered();
    void dateChosen(const QDate &date);

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldLink m_link;
};

// A clock face showing the field's time.
class GameClock : public QWidget {
    Q_OBJECT
public:
    GameClock(DataSource &source, const QString &field, QWidget *parent = nullptr);
    QTime time() const { return m_time; }
    QSize sizeHint() const override { return QSize(90, 90); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FieldLink m_link;
    QTime m_time;
};

// Two arrow buttons beside the time edit.
class TimeSpinner : public QWidget {
    Q_OBJECT
public:
    explicit TimeSpinner(QWidget *parent = nullptr);
    QToolButton *btnUp;
    QToolButton *btnDown;

Q_SIGNALS:
    void up();
    void down();
};

} // namespace gv
