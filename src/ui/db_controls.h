#pragma once

#include "engine/data_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <functional>

class QButtonGroup;

namespace gv {

// Keeps one field of a data source's current row in a control: the control shows
// the row; the first change by the user puts the cursor into edit state and every
// change sets the field. Programmatic refreshes never write back.
class FieldLink {
public:
    FieldLink(DataSource &source, const QString &field, std::function<void()> show);
    FieldLink(const FieldLink &) = delete;
    FieldLink &operator=(const FieldLink &) = delete;

    Cursor *cursor() const { return m_source.cursor(); }
    QString field() const { return m_field; }
    QVariant value() const;
    bool updating() const { return m_updating; }
    // The user changed the control: edit the row and set the field.
    void write(const QVariant &value);
    void refresh();

private:
    DataSource &m_source;
    QString m_field;
    std::function<void()> m_show;
    Subscription m_listener;
    bool m_updating = false;
};

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    void setMaxLengthFromField();

private:
    FieldLink m_link;
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString &caption, DataSource &source, const QString &field, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(DataSource &source, const QString &field, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

class DbLabel : public QLabel {
    Q_OBJECT
public:
    DbLabel(DataSource &source, const QString &field, QWidget *parent = nullptr);
    std::function<QString(const QVariant &)> format;

private:
    FieldLink m_link;
};

// A drop-down list of fixed texts whose chosen text is the field's value.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(DataSource &source, const QString &field, const QStringList &items, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

// A group of radio buttons; the i-th button stands for values[i].
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DbRadioGroup(const QString &caption, DataSource &source, const QString &field, const QStringList &captions,
                 const QVariantList &values, QWidget *parent = nullptr);
    int itemIndex() const;
    QButtonGroup *buttons() const { return m_group; }
    // Lays the buttons out in `columns` columns, row by row (one column at first).
    void setColumns(int columns);

private:
    QButtonGroup *m_group;
    QVariantList m_values;
    FieldLink m_link;
};

// A line edit with an input mask (Qt's notation) whose text is stored with the
// mask's literal characters ("(555)123-4567"); a box left without any digit or
// letter stores empty text. A stored value of seven digits without the
// optional leading group is shown in its place ("555-1234" as "(   )555-1234").
class DbMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    DbMaskEdit(DataSource &source, const QString &field, const QString &mask, QWidget *parent = nullptr);
    // What the box stores for its current text.
    QString fieldText() const;

private:
    FieldLink m_link;
};

// A telephone number, typed with or without its punctuation: a seven-digit
// local number is stored as "987-6543", a ten-digit one with its area code as
// "(555)987-6543". Any other count of digits is stored as typed, so that the
// editor can refuse it by name rather than keep half a number. Leaving the box
// shows the stored text.
class DbPhoneEdit : public QLineEdit {
    Q_OBJECT
public:
    DbPhoneEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    // The stored form of a typed number; *whole is false for a partial one.
    static QString storedText(const QString &typed, bool *whole = nullptr);
    // No number at all, seven digits or ten.
    static bool isWhole(const QString &text);

private:
    FieldLink m_link;
};

// A money amount shown as "$12.50". Typing stores the amount as soon as the
// text reads as one ("12.5", "$1,200"); an emptied box stores null. Leaving the
// box shows the stored amount in the money format again.
class DbCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    DbCurrencyEdit(DataSource &source, const QString &field, QWidget *parent = nullptr);
    // Sets the text and stores it as if the user had typed it.
    void setTextAsTyped(const QString &text);

    // "$1,234.50": how amounts are shown.
    static QString formatAmount(double amount);
    // Reads "$1,234.5", "1234.50", "-3": false when the text is no amount;
    // empty text reads as a null amount.
    static bool parseAmount(const QString &text, QVariant *amount);

private:
    void store(const QString &text);
    FieldLink m_link;
};

// A drop-down list of (shown text, stored value) pairs: it shows the text whose
// value the field holds (nothing when none does) and stores the value of the
// text chosen.
class DbLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    DbLookupComboBox(DataSource &source, const QString &field, QWidget *parent = nullptr);
    void setItems(const QList<std::pair<QString, QVariant>> &items);

private:
    FieldLink m_link;
};

// A read-only grid of a cursor's view, one row per record; the current row
// follows the cursor and clicking a row moves the cursor there.
class DbGrid : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 0; // pixels; 0 leaves the default
        std::function<QString(const Record &)> text; // optional formatting
    };

    DbGrid(DataSource &source, const QList<Column> &columns, QWidget *parent = nullptr);

    // Text colour of a row (invalid: the default colour).
    std::function<QColor(const Record &)> rowColor;

    void reload();
    qint64 bookmarkAt(int row) const;

Q_SIGNALS:
    void rowActivated(); // double click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followCursor();

    DataSource &m_source;
    QList<Column> m_columns;
    QList<qint64> m_bookmarks;
    quint64 m_loadedStamp = 0;
    Subscription m_listener;
    bool m_moving = false;
};

// The text a grid or label shows for a field value ("True"/"False" for Booleans).
QString fieldDisplayText(const Record &record, const QString &field);

} // namespace gv
