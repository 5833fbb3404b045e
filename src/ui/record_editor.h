#pragma once

#include "engine/data_source.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace gv {

class Cursor;
class DataSource;
class Messages;

// The tool tip and the status-bar text of a control.
void setHint(QWidget *widget, const QString &hint);

// A push button of an editor or list window, named for the tests. It never
// turns into the default button by taking the focus: Enter stays with the one
// button the window makes its default.
QPushButton *makeButton(QWidget *window, const char *name, const char *caption, const char *hint = nullptr);

// The window's row of buttons: `left` from the left edge, `right` pushed to the
// right edge (without any, the left ones share the whole width).
QHBoxLayout *buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right = {});

// Fills `box` with its grid and, on the grid's right, a column of the buttons
// that work on the grid's rows.
void gridWithButtons(QWidget *box, QWidget *grid, const QList<QPushButton *> &buttons);

// The moves of an editor window over the current row of one data source. Every
// move first stores the pending row through the window's own store check
// (which reports a refusal itself and keeps the user on the row), so that
// nothing typed is lost by moving on.
class RecordEditor : public QObject {
public:
    RecordEditor(QDialog &window, DataSource &source, std::function<bool()> store);

    Cursor &cursor() const;
    // True while the row has an edit or insert pending.
    bool editing() const;

    // What follows each move to another row (the focus on the first field).
    void setAfterMove(std::function<void()> afterMove);
    // Controls that only work on a pending edit (Cancel, Save): enabled while
    // the row is being edited.
    void enableWhileEditing(const QList<QWidget *> &controls);
    // Prior, Next and Close clicked run prior(), next() and close(); a null
    // button is left alone.
    void connectMoves(QPushButton *prior, QPushButton *next, QPushButton *close);
    // Escape drops a pending edit and keeps the window open; with nothing
    // pending it closes the window as its close box does.
    void useEscapeToCancel();
    // The keys of the editors that count only a field set since the row was
    // read or stored as pending (see UseEditorKeys): Enter is `closeButton`,
    // Escape drops such an edit or else closes the window.
    void useEditorKeys(QPushButton *closeButton);
    // The buttons of a one-record editor, made in this order on `window`:
    // New, Prior, Next, Close and Cancel (btnNew ... btnCancel). Prior, Next
    // and Close move through this editor, after which `firstField` has the
    // focus; Enter and Escape are the editor keys (useEditorKeys); Cancel is
    // enabled only while editing. What New and Cancel do is the window's.
    // Returns their row, to be placed under the fields.
    QHBoxLayout *makeRecordButtons(QPushButton *&newRow, QPushButton *&prior, QPushButton *&next,
                                   QPushButton *&close, QPushButton *&cancel, QWidget *firstField);

    bool store();
    // Store, then move; false when the store refused and the row stayed.
    bool prior();
    bool next();
    // Stores the row and, when stored, closes the window with an OK result.
    bool close();
    // Drops a pending edit, if any.
    void cancelEdit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool move(bool forward);
    void updateControls();

    QDialog &m_window;
    DataSource &m_source;
    std::function<bool()> m_store;
    std::function<void()> m_afterMove;
    QList<QWidget *> m_editControls;
    Subscription m_listener;
};

// Asks whether to delete the current row of `rows`, named by its `kind` and
// the text of its `field` ("Team \"NE\""; no kind: the text alone). False,
// without asking, when there is no row; otherwise the answer to the
// data-safety question, whose default keeps the data.
bool confirmDelete(Messages &messages, QWidget *window, const Cursor &rows, const QString &kind,
                   const QString &field);

} // namespace gv
