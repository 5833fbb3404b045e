/*
 * Builds the button rows and grid layouts of editor windows and ties a RecordEditor to one dialog
 * and one data source. Each move and Close first calls the window's store callback and only on
 * true steps the cursor, runs the after-move hook or accepts the dialog. A subscription to the
 * source refreshes the edit-only controls on data events, and an event filter turns Escape into
 * cancelling the pending edit or rejecting the dialog.
 */
#include "ui/record_editor.h"

#include "ui/form_buttons.h"

#include "engine/cursor.h"
#include "engine/data_source.h"
#include "ui/editor_keys.h"
#include "ui/messages.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

QPushButton *makeButton(QWidget *window, const char *name, const char *caption, const char *hint)
{
    return makeFormButton(window, QString::fromLatin1(name), QString::fromLatin1(caption),
                          hint ? QString::fromLatin1(hint) : QString());
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : left)
        row->addWidget(button);
    if (!right.isEmpty())
        row->addStretch();
    for (QPushButton *button : right)
        row->addWidget(button);
    return row;
}

void gridWithButtons(QWidget *box, QWidget *grid, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout(box);
    // Stretch factor 1 gives the grid all spare width; the trailing stretch in the column keeps
    // the buttons packed at the top.
    row->addWidget(grid, 1);
    auto *column = new QVBoxLayout;
    for (QPushButton *button : buttons)
        column->addWidget(button);
    column->addStretch();
    row->addLayout(column);
}

RecordEditor::RecordEditor(QDialog &window, DataSource &source, std::function<bool()> store)
    : QObject(&window), m_window(window), m_source(source), m_store(std::move(store))
{
    // Any event from the source, whatever its kind or text, re-evaluates the edit-only controls;
    // the subscription is kept in m_listener.
    m_listener = Subscription(m_source, [this](DataEvent, const QString &) { updateControls(); });
}

Cursor &RecordEditor::cursor() const
{
    // Dereferences the source's cursor without a check, unlike editing(); callers need the source
    // to have a cursor.
    return *m_source.cursor();
}

bool RecordEditor::editing() const
{
    const Cursor *rows = m_source.cursor();
    return rows && rows->isEditing();
}

void RecordEditor::setAfterMove(std::function<void()> afterMove)
{
    m_afterMove = std::move(afterMove);
}

void RecordEditor::enableWhileEditing(const QList<QWidget *> &controls)
{
    m_editControls = controls;
    updateControls();
}

void RecordEditor::updateControls()
{
    const bool on = editing();
    for (QWidget *control : m_editControls)
        control->setEnabled(on);
}

void RecordEditor::connectMoves(QPushButton *prior, QPushButton *next, QPushButton *close)
{
    if (prior)
        connect(prior, &QPushButton::clicked, this, [this] { this->prior(); });
    if (next)
        connect(next, &QPushButton::clicked, this, [this] { this->next(); });
    if (close)
        connect(close, &QPushButton::clicked, this, [this] { this->close(); });
}

void RecordEditor::useEscapeToCancel()
{
    // Escape handling then runs in eventFilter before the dialog's own key handling.
    m_window.installEventFilter(this);
}

QHBoxLayout *RecordEditor::makeRecordButtons(QPushButton *&newRow, QPushButton *&prior, QPushButton *&next,
                                             QPushButton *&close, QPushButton *&cancel, QWidget *firstField)
{
    newRow = makeButton(&m_window, "btnNew", "Ne&w");
    prior = makeButton(&m_window, "btnPrior", "&Prior");
    next = makeButton(&m_window, "btnNext", "&Next");
    close = makeButton(&m_window, "btnClose", "C&lose");
    cancel = makeButton(&m_window, "btnCancel", "&Cancel");
    useEditorKeys(close);
    connectMoves(prior, next, close);
    setAfterMove([firstField] { firstField->setFocus(); });
    enableWhileEditing({cancel});
    return buttonRow({newRow, prior, next, close, cancel});
}

void RecordEditor::useEditorKeys(QPushButton *closeButton)
{
    UseEditorKeys(m_window, closeButton, m_source, [this] { cancelEdit(); });
}

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the window itself are examined; everything else passes through.
    if (watched != &m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // An Escape with any modifier falls through to the dialog.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    if (editing())
        cancelEdit();
    else
        m_window.reject();
    // Returning true consumes the key so QDialog does not also reject on Escape.
    return true;
}

bool RecordEditor::store()
{
    return m_store();
}

bool RecordEditor::move(bool forward)
{
    // A refused store returns before the cursor moves, leaving the user on the same row with its
    // input.
    if (!m_store())
        return false;
    if (forward)
        cursor().next();
    else
        cursor().prior();
    // Runs only after a move that actually happened.
    if (m_afterMove)
        m_afterMove();
    return true;
}

bool RecordEditor::prior()
{
    return move(false);
}

bool RecordEditor::next()
{
    return move(true);
}

bool RecordEditor::close()
{
    // Same store gate as a move: on refusal the dialog stays open.
    if (!m_store())
        return false;
    m_window.accept();
    return true;
}

void RecordEditor::cancelEdit()
{
    if (editing())
        cursor().cancel();
}

bool confirmDelete(Messages &messages, QWidget *window, const Cursor &rows, const QString &kind,
                   const QString &field)
{
    // An empty cursor asks nothing and answers false, so the caller sees a refusal.
    if (rows.isEmpty())
        return false;
    // With kind "Team" and field text NE the question names Team "NE"; with an empty kind only
    // "NE".
    const QString name = QLatin1Char('"') + rows.text(field) + QLatin1Char('"');
    return messages.destructiveQuestion(window, QStringLiteral("Warning! All data related to ") +
                                                    (kind.isEmpty() ? name : kind + QLatin1Char(' ') + name) +
                                                    QStringLiteral(" will be deleted! Do you want to continue?"));
}

} // namespace gv
