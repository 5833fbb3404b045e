#pragma once

#include "ui/db_controls.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTime>

class QToolButton;

namespace gv {

// The kick-off controls of the game editor. Each shows one part of a
// date-time field of the current row and follows it; what the user enters is
// handed to the window (which combines the date and the time into the field),
// and the first keystroke or click tells it that editing began.

// The date, typed as "9/14/2026" (see ParseGameDate).
class GameDateEdit : public QLineEdit {
    Q_OBJECT
public:
    GameDateEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    // Hands over typed text not handed over yet; text that is no date is put
    // back to the field's date. False when the text was refused.
    bool commit();

Q_SIGNALS:
    void editingStarted();
    void dateEntered(const QDate &date);

protected:
    // Return takes the typed date and stays in the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    FieldLink m_link;
};

// The time, typed as "1:05" or "1:05 PM" (see ParseGameTime).
class GameTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    GameTimeEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    bool commit();
    // The time the box shows (typed or the field's); invalid when none.
    QTime shownTime() const;

Q_SIGNALS:
    void editingStarted();
    void timeEntered(const QTime &time);

protected:
    // Return takes the typed time and stays in the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    FieldLink m_link;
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
