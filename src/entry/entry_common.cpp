/*
 * Helpers shared by the weekly entry windows: tab order, text colours, clearing a radio pair, a
 * line edit sized for numbers that signals when the user leaves it, week and game lookups, and the
 * score download. downloadWeekScores makes one GetScores call under a progress window, hands each
 * answer row to the caller's callback and turns any exception into the one failure message.
 * WindowOnHold disables a window and raises a busy flag for exactly its own lifetime.
 */
#include "entry/entry_common.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "net/pool_service.h"
#include "online/service_access.h"
#include "ui/app_context.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace gv {

QString downloadFailedText()
{
    return QStringLiteral("Unable to complete task.  Check your network connection and try again");
}

void setTabChain(const QList<QWidget *> &chain)
{
    // Links each widget to the one before it; a list of zero or one widget sets nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    // Skips setPalette when WindowText and ButtonText already hold the colour; Text is not
    // compared.
    if (p.color(QPalette::WindowText) == colour && p.color(QPalette::ButtonText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

void clearChoice(QButtonGroup *group)
{
    // An exclusive group keeps one button checked; lift that for a moment.
    if (!group->checkedButton())
        return;
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

EntryEdit::EntryEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void EntryEdit::acceptDigitsOnly(int maxLength)
{
    setMaxLength(maxLength);
    // The validator is owned by the box and must match the whole text, so only digits, or an empty
    // box, pass.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    fitNumbers(maxLength);
}

void EntryEdit::acceptDecimal(int maxLength)
{
    // The limit counts the point too: acceptDecimal(4) admits "10.5", and "12." or ".5" are
    // accepted while typing.
    setMaxLength(maxLength);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this));
    fitNumbers(maxLength);
}

void EntryEdit::fitNumbers(int maxLength)
{
    m_numberLength = maxLength;
    // The fixed policy keeps layouts at the width sizeHint computes instead of stretching the box.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

QSize EntryEdit::sizeHint() const
{
    if (m_numberLength <= 0)
        return QLineEdit::sizeHint();
    // As the box lays out its line: the text, the cursor after it and the
    // margins on both sides, inside the frame the style draws.
    const QMargins margins = textMargins();
    const int horizontalMargin = 2;
    // For length 4: the width of "0000" in the box's font, plus 1 for the cursor, 4 for the two
    // inner margins and the text margins, before the style adds its frame; the height stays the
    // line edit's own.
    const QSize text(fontMetrics().horizontalAdvance(QString(m_numberLength, QLatin1Char('0'))) + 1 +
                         2 * horizontalMargin + margins.left() + margins.right(),
                     QLineEdit::sizeHint().height());
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
    return QSize(framed.width(), QLineEdit::sizeHint().height());
}

QSize EntryEdit::minimumSizeHint() const
{
    if (m_numberLength <= 0)
        return QLineEdit::minimumSizeHint();
    return sizeHint();
}

void EntryEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window coming up (a message box, a menu) is not leaving the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit left();
}

QString poolTitleLine(const DataModule &dm)
{
    return dm.tblPool.text(QStringLiteral("PoolTitle")) + QStringLiteral(" (") +
           dm.tblPool.text(QStringLiteral("ScheduleType")) + QLatin1Char(')');
}

bool selectWeekAt(DataModule &dm, int position)
{
    if (position < 0)
        return false;
    // Week lists are 0-based while weeks start at 1: position 2 looks up week 3 of the current
    // schedule type.
    return dm.tblWeeks.findKey({dm.currentScheduleType(), position + 1});
}

bool findWeekGame(DataModule &dm, int game)
{
    return dm.tblSchedule.findKey({dm.currentScheduleType(), dm.currentWeek(), game});
}

bool downloadableScheduleType(const QString &scheduleType)
{
    return scheduleType == QLatin1String("NFL") || scheduleType == QLatin1String("NCAA");
}

bool downloadWeekScores(AppContext &ctx, QWidget *owner, int week,
                        const std::function<void(const QueryBean &answer, int row)> &readRow)
{
    ServiceSession session(ctx, owner);
    if (!session.ready())
        return false;
    try {
        std::unique_ptr<ProgressSink> progress = ctx.feedback.showProgress();
        progress->setCaption(applicationTitle() + QStringLiteral(" - Retrieving Scores"));
        QueryBean answer;
        {
            // Only the service call runs under CallsUnderProgress; reading the rows afterwards
            // does not.
            const CallsUnderProgress calls(session, *progress);
            answer = session.binding()->GetScores(ctx.dm.currentScheduleType(), double(week));
        }
        progress->setPosition(1);
        // A row that makes readRow throw ends the loop in the catch below, after the earlier rows
        // were already handed over.
        progress->setMaximum(answer.rowCount() - 1);
        for (int row = 0; row < answer.rowCount(); ++row) {
            readRow(answer, row);
            progress->step();
        }
        return true;
    } catch (const std::exception &) {
        // Any failure (network, service fault, an answer that cannot be used)
        // gets the same text; the progress window is gone by now.
        ctx.messages.information(owner, downloadFailedText());
        return false;
    }
}

WindowOnHold::WindowOnHold(QWidget &window, bool &busy)
    : m_window(window)
    , m_busy(busy)
{
    // The destructor undoes both steps in reverse order, re-enabling the window before lowering
    // the flag.
    m_busy = true;
    m_window.setEnabled(false);
}

WindowOnHold::~WindowOnHold()
{
    m_window.setEnabled(true);
    m_busy = false;
}

} // namespace gv
