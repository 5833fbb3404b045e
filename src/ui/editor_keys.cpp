/*
 * Wires up an editor dialog's keys. The close button becomes the default for Enter, and an event
 * filter owned by the dialog handles Escape.
 */
#include "ui/editor_keys.h"

#include "engine/cursor.h"
#include "engine/data_source.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace gv {

namespace {

class EditorEscape : public QObject {
public:
    EditorEscape(QDialog &editor, DataSource &source, std::function<void()> cancelEdit)
        : QObject(&editor)
        , m_editor(editor)
        , m_source(source)
        , m_cancelEdit(std::move(cancelEdit))
    {
        // A row read, stored or dropped has nothing pending; a field set has.
        m_listener = Subscription(m_source, [this](DataEvent event, const QString &) {
            // Only a field set marks a pending edit; every other event clears it.
            if (event == DataEvent::FieldChange)
                m_pending = true;
            else
                m_pending = false;
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only plain Escape presses delivered to the dialog itself are taken; everything else
        // passes on unfiltered.
        if (watched != &m_editor || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        const Cursor *cursor = m_source.cursor();
        // A pending edit on a cursor still in edit state is dropped and the window stays open;
        // otherwise the dialog is rejected.
        if (m_pending && cursor && cursor->isEditing()) {
            m_cancelEdit();
            m_pending = false;
        } else {
            m_editor.reject();
        }
        // Consuming the key stops QDialog's own Escape handling from also rejecting the window.
        return true;
    }

private:
    QDialog &m_editor;
    DataSource &m_source;
    std::function<void()> m_cancelEdit;
    Subscription m_listener;
    bool m_pending = false;
};

} // namespace

void UseEditorKeys(QDialog &editor, QPushButton *closeButton, DataSource &source, std::function<void()> cancelEdit)
{
    closeButton->setDefault(true);
    editor.installEventFilter(new EditorEscape(editor, source, std::move(cancelEdit)));
}

} // namespace gv
