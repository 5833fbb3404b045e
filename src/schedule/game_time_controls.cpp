/*
 * Widgets that show the date or the time of one date-time field of the current row and report what
 * the user enters. The edits, the calendar and the clock each hold a FieldLink whose show callback
 * redraws them from the field. The two edits hand typed text over through commit(), which parses
 * it with the game_time_entry functions and emits dateEntered or timeEntered, leaving the window
 * to write the field. Text the user has typed is kept through refreshes while it is pending. The
 * calendar and the spinner only pass clicks on as signals.
 */
#include "schedule/game_time_controls.h"

#include "schedule/game_time_entry.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace gv {

// ---------------------------------------------------------------- GameFieldEdit

GameFieldEdit::GameFieldEdit(DataSource &source, const QString &field, QWidget *parent, std::function<void()> show)
    : QLineEdit(parent), m_link(source, field, std::move(show))
{
    // textEdited fires only for the user's own typing, not for setText from the show callback, so
    // only a real keystroke reports that editing began.
    connect(this, &QLineEdit::textEdited, this, [this] { Q_EMIT editingStarted(); });
    // Leaving the box ends editing and hands the text over; commit's result is not used here.
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

// Return hands the typed text over (the box's editing ends) and is used up
// there: it does not also press the window's default button.
void GameFieldEdit::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter key count as handing the text over.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Emitting editingFinished runs the commit connected in the constructor; accepting the event
    // and skipping the base handler keeps Return from reaching the dialog.
    Q_EMIT editingFinished();
    event->accept();
}

// ---------------------------------------------------------------- GameDateEdit

GameDateEdit::GameDateEdit(DataSource &source, const QString &field, QWidget *parent)
    : GameFieldEdit(source, field, parent, [this] {
        // Text being typed into a row being edited is kept until it is handed over.
        if (isModified() && m_link.cursor() && m_link.cursor()->isEditing())
            return;
        // A field with no valid date gives an empty box.
        setText(GameDateText(m_link.value().toDateTime().date()));
        setModified(false);
    })
{
    // The base constructor cannot run the show callback, because this box is not built yet at that
    // point, so the first fill happens here.
    m_link.refresh();
}

bool GameDateEdit::commit()
{
    // Nothing typed since the last show or hand-over: there is nothing to hand over, and that
    // counts as accepted.
    if (!isModified())
        return true;
    // The flag is cleared first, so that refresh() below is no longer held back by the show
    // callback and can replace refused text.
    setModified(false);
    const QDate shown = m_link.value().toDateTime().date();
    // A date typed without a year takes the year of the field's date, or the current year when the
    // field has none; for example "9/14" on a field dated 1/3/2026 gives 9/14/2026.
    const QDate typed = ParseGameDate(text(), shown.isValid() ? shown.year() : QDate::currentDate().year());
    if (!typed.isValid()) {
        // Refused text is replaced by the field's own date.
        m_link.refresh();
        return false;
    }
    Q_EMIT dateEntered(typed);
    return true;
}

// ---------------------------------------------------------------- GameTimeEdit

GameTimeEdit::GameTimeEdit(DataSource &source, const QString &field, QWidget *parent)
    : GameFieldEdit(source, field, parent, [this] {
        const QDateTime when = m_link.value().toDateTime();
        // Text being typed into a row being edited is kept until it is handed
        // over, and a time typed before the game had a date until it has one.
        if (isModified() && ((m_link.cursor() && m_link.cursor()->isEditing()) || !when.isValid()))
            return;
        setText(GameTimeEntryText(when.time()));
        setModified(false);
    })
{
    m_link.refresh();
}

bool GameTimeEdit::commit()
{
    if (!isModified())
        return true;
    // Unlike the date, the flag stays set until the outcome is known, because a valid time may
    // need to stay pending.
    const QTime typed = ParseGameTime(text());
    if (!typed.isValid()) {
        // Cleared so that refresh() can overwrite the refused text with the field's time.
        setModified(false);
        m_link.refresh();
        return false;
    }
    // The box is rewritten in its shown form; for example "1:05" becomes "1:05 PM".
    setText(GameTimeEntryText(typed));
    // While the field has no valid date-time, the box stays marked as modified, so the show
    // callback keeps this typed time until the game gets a date.
    setModified(!m_link.value().toDateTime().isValid());
    Q_EMIT timeEntered(typed);
    return true;
}

QTime GameTimeEdit::shownTime() const
{
    // This parses whatever the box displays, so it returns a pending typed time as well as the
    // field's own time.
    return ParseGameTime(text());
}

// ---------------------------------------------------------------- GameCalendar

GameCalendar::GameCalendar(DataSource &source, const QString &field, QWidget *parent)
    : QCalendarWidget(parent), m_link(source, field, [this] {
        // When the field has no valid date, the calendar keeps its previous selection.
        const QDate d = m_link.value().toDateTime().date();
        if (d.isValid()) {
            // Signals are blocked while the selection follows the field, so only the user's clicks
            // are reported.
            const QSignalBlocker quiet(this);
            setSelectedDate(d);
        }
    })
{
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Both a click and an activation (a double-click or Return) report the chosen date.
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate &d) { Q_EMIT dateChosen(d); });
    connect(this, &QCalendarWidget::activated, this, [this](const QDate &d) { Q_EMIT dateChosen(d); });
    // A click into the month view counts as entering the calendar.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    m_link.refresh();
}

void GameCalendar::focusInEvent(QFocusEvent *event)
{
    QCalendarWidget::focusInEvent(event);
    // The base class handles focus first, then the window is told the calendar was entered.
    Q_EMIT entered();
}

bool GameCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar's child widgets are filtered here (see the constructor). The filter only
    // reports the event and always passes it on, so the event is never swallowed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        Q_EMIT entered();
    return QCalendarWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- GameClock

GameClock::GameClock(DataSource &source, const QString &field, QWidget *parent)
    : QWidget(parent), m_link(source, field, [this] {
        // An invalid time makes paintEvent draw the face without hands.
        m_time = m_link.value().toDateTime().time();
        update();
    })
{
    setMinimumSize(70, 70);
    m_link.refresh();
}

void GameClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The face is laid out in a 200-unit square centred on the widget and scaled to its shorter
    // side less 4 pixels; for example, a 90x70 widget gives a side of 66 and a scale of 0.33.
    const int side = std::min(width(), height()) - 4;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 200.0, side / 200.0);
    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), 96, 96);
    // There are twelve tick marks, each turned 30 degrees from the last, which brings the painter
    // back to twelve o'clock.
    for (int i = 0; i < 12; ++i) {
        p.drawLine(QPointF(0, -88), QPointF(0, -80));
        p.rotate(30);
    }
    if (!m_time.isValid())
        return;
    const double minutes = m_time.minute();
    // The hour hand moves between the hours. At 3:30 the hours value is 3.5, which puts the hour
    // hand at 105 degrees and the minute hand at 180 degrees.
    const double hours = m_time.hour() % 12 + minutes / 60.0;
    // Saving and restoring the painter makes each hand rotate from twelve o'clock rather than from
    // the previous hand.
    p.save();
    p.rotate(hours * 30);
    p.setPen(QPen(palette().color(QPalette::WindowText), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, -50));
    p.restore();
    p.save();
    p.rotate(minutes * 6);
    p.setPen(QPen(palette().color(QPalette::WindowText), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, -78));
    p.restore();
}

// ---------------------------------------------------------------- TimeSpinner

TimeSpinner::TimeSpinner(QWidget *parent)
    : QWidget(parent), btnUp(new QToolButton(this)), btnDown(new QToolButton(this))
{
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnUp->setArrowType(Qt::UpArrow);
    btnDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {btnUp, btnDown}) {
        // Held buttons repeat their clicks. The buttons take no focus, so clicking them leaves the
        // focus where it was.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 12);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(btnUp);
    layout->addWidget(btnDown);
    connect(btnUp, &QToolButton::clicked, this, &TimeSpinner::up);
    connect(btnDown, &QToolButton::clicked, this, &TimeSpinner::down);
}

} // namespace gv
