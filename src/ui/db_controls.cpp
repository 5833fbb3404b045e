/*
 * Binds Qt widgets to one field of a data source's current row. Each control owns a FieldLink,
 * which subscribes to the source and calls the control's show lambda when the row or that field
 * changes. It also writes the user's edits through the cursor, and its m_updating flag stops a
 * show from writing and a write from re-showing. Each constructor ends with refresh(), so the
 * control first shows the row. DbGrid instead lists every record and keeps the grid's selection
 * and the cursor in step with each other through per-row bookmarks.
 */
#include "ui/db_controls.h"

#include "engine/errors.h"
#include "scoring/shown_numbers.h"
#include "ui/grid_columns.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace gv {

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(DataSource &source, const QString &field, std::function<void()> show)
    : m_source(source), m_field(field), m_show(std::move(show))
{
    // Field changes to other fields are ignored, with names compared case-insensitively; any other
    // event, such as a row move or a refresh, re-shows the control.
    m_listener = Subscription(m_source, [this](DataEvent event, const QString &changed) {
        if (event == DataEvent::FieldChange && changed.compare(m_field, Qt::CaseInsensitive) != 0)
            return;
        refresh();
    });
}

QVariant FieldLink::value() const
{
    Cursor *c = cursor();
    // No cursor, or a closed one, reads as a null QVariant, which the controls show as empty or
    // unchecked.
    if (!c || !c->isOpen())
        return QVariant();
    return c->value(m_field);
}

void FieldLink::refresh()
{
    // Skipped while a write is under way: setField notifies this field's listeners, and a re-show
    // then would reset the control the user is typing in.
    if (m_updating)
        return;
    m_updating = true;
    m_show();
    m_updating = false;
}

void FieldLink::write(const QVariant &value)
{
    Cursor *c = cursor();
    // Ignored while a show runs, so a control signal raised by the show never writes back.
    if (m_updating || !c || !c->isOpen())
        return;
    m_updating = true;
    try {
        c->edit();
        c->setField(m_field, value);
    } catch (...) {
        // The flag is cleared before rethrowing, so a failed edit or setField does not block every
        // later refresh and write.
        m_updating = false;
        throw;
    }
    m_updating = false;
}

QString fieldDisplayText(const Record &record, const QString &field)
{
    return record.text(field);
}

// ---------------------------------------------------------------- simple controls

DbEdit::DbEdit(DataSource &source, const QString &field, QWidget *parent)
    : QLineEdit(parent), m_link(source, field, [this] {
        const QVariant v = m_link.value();
        setText(v.isNull() ? QString() : v.toString());
    })
{
    // textEdited fires only for the user's typing, not for setText, so a refresh never writes
    // back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { m_link.write(t); });
    m_link.refresh();
}

void DbEdit::setMaxLengthFromField()
{
    Cursor *c = m_link.cursor();
    if (!c || !c->isOpen())
        return;
    const FieldLayout &layout = c->record().layout();
    const ColumnDef &col = layout.fields[layout.indexOf(m_link.field())];
    if (col.type == ColType::Text && col.width > 0)
        setMaxLength(col.width);
}

DbCheckBox::DbCheckBox(const QString &caption, DataSource &source, const QString &field, QWidget *parent)
    : QCheckBox(caption, parent), m_link(source, field, [this] { setChecked(m_link.value().toBool()); })
{
    // clicked is not raised by setChecked, so only the user's click writes the Boolean.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { m_link.write(on); });
    m_link.refresh();
}

DbMemo::DbMemo(DataSource &source, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent), m_link(source, field, [this] { setPlainText(m_link.value().toString()); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so the guard and the comparison stop a refresh,
        // or unchanged text, from putting the row into edit state.
        if (!m_link.updating() && m_link.value().toString() != toPlainText())
            m_link.write(toPlainText());
    });
    m_link.refresh();
}

DbLabel::DbLabel(DataSource &source, const QString &field, QWidget *parent)
    : QLabel(parent), m_link(source, field, [this] {
        const QVariant v = m_link.value();
        setText(format ? format(v) : v.toString());
    })
{
    setTextFormat(Qt::PlainText);
    m_link.refresh();
}

DbComboBox::DbComboBox(DataSource &source, const QString &field, const QStringList &items, QWidget *parent)
    : QComboBox(parent), m_link(source, field, [this] {
        // findText gives -1 for a value not among the items, which clears the shown choice.
        setCurrentIndex(findText(m_link.value().toString()));
    })
{
    addItems(items);
    connect(this, &QComboBox::activated, this, [this](int i) { m_link.write(itemText(i)); });
    m_link.refresh();
}

DbRadioGroup::DbRadioGroup(const QString &caption, DataSource &source, const QString &field,
                           const QStringList &captions, const QVariantList &values, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)), m_values(values), m_link(source, field, [this] {
        const int i = itemIndex();
        if (i >= 0) {
            m_group->button(i)->setChecked(true);
        } else {
            // An exclusive group won't let its checked button be unchecked, so exclusivity is
            // lifted while every button is cleared for a value that matches none.
            m_group->setExclusive(false);
            for (QAbstractButton *b : m_group->buttons())
                b->setChecked(false);
            m_group->setExclusive(true);
        }
    })
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], this);
        b->setObjectName(objectName() + QString::number(i));
        // Button ids equal their indexes, which itemIndex, setColumns and the idClicked handler
        // rely on.
        m_group->addButton(b, i);
        layout->addWidget(b);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { m_link.write(m_values.value(id)); });
    m_link.refresh();
}

void DbRadioGroup::setColumns(int columns)
{
    // Zero or negative counts become one column. The old layout is deleted first because a widget
    // holds only one. For example, five buttons in two columns go to (0,0), (0,1), (1,0), (1,1)
    // and (2,0).
    columns = std::max(1, columns);
    delete layout();
    auto *grid = new QGridLayout(this);
    const QList<QAbstractButton *> all = m_group->buttons();
    for (int i = 0; i < all.size(); ++i)
        grid->addWidget(m_group->button(i), i / columns, i % columns);
}

int DbRadioGroup::itemIndex() const
{
    const QVariant v = m_link.value();
    // Values are compared as strings, so an integer 1 in the field matches a value of "1". The
    // first match wins, and no match gives -1.
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values[i].toString() == v.toString())
            return i;
    return -1;
}

// ---------------------------------------------------------------- DbMaskEdit

DbMaskEdit::DbMaskEdit(DataSource &source, const QString &field, const QString &mask, QWidget *parent)
    : QLineEdit(parent), m_link(source, field, [this] {
        QString v = m_link.value().toString();
        // A number kept without its optional area code would otherwise slide
        // into the first group of the mask.
        static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{3}-[0-9]{4}$"));
        // The empty pair is prepended only for a mask that opens with a literal '(', so the seven
        // digits land after it.
        if (inputMask().startsWith(QLatin1Char('(')) && sevenDigits.match(v).hasMatch())
            v.prepend(QStringLiteral("()"));
        setText(v);
    })
{
    setInputMask(mask);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &) { m_link.write(fieldText()); });
    m_link.refresh();
}

QString DbMaskEdit::fieldText() const
{
    const QString t = text();
    // Any letter or digit keeps the whole masked text, literals included; text with only literals
    // and blanks, such as an untouched mask, stores empty.
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            return t;
    return QString();
}

// ---------------------------------------------------------------- DbPhoneEdit

DbPhoneEdit::DbPhoneEdit(DataSource &source, const QString &field, QWidget *parent)
    : QLineEdit(parent), m_link(source, field, [this] { setText(m_link.value().toString()); })
{
    setMaxLength(20);
    // The validator admits digits and phone punctuation. editingFinished re-shows the stored form,
    // so "555 987 6543" becomes "(555)987-6543" when the box is left.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()\\- .]*")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { m_link.write(storedText(t)); });
    connect(this, &QLineEdit::editingFinished, this, [this] { m_link.refresh(); });
    m_link.refresh();
}

QString DbPhoneEdit::storedText(const QString &typed, bool *whole)
{
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit())
            digits += c;
    if (whole)
        *whole = true;
    // Only digits are counted. "987.6543" has seven and is stored as "987-6543", and ten digits
    // "5559876543" give "(555)987-6543". No digits store empty text and count as whole; any other
    // count keeps the trimmed typed text, with whole false.
    switch (digits.size()) {
    case 0:
        return QString();
    case 7:
        return digits.left(3) + QLatin1Char('-') + digits.mid(3);
    case 10:
        return QLatin1Char('(') + digits.left(3) + QLatin1Char(')') + digits.mid(3, 3) + QLatin1Char('-') +
               digits.mid(6);
    default:
        if (whole)
            *whole = false;
        return typed.trimmed();
    }
}

bool DbPhoneEdit::isWhole(const QString &text)
{
    bool whole = false;
    storedText(text, &whole);
    return whole;
}

// ---------------------------------------------------------------- DbCurrencyEdit

DbCurrencyEdit::DbCurrencyEdit(DataSource &source, const QString &field, QWidget *parent)
    : QLineEdit(parent), m_link(source, field, [this] {
        const QVariant v = m_link.value();
        setText(v.isNull() ? QString() : formatAmount(v.toDouble()));
    })
{
    // Accepts an optional minus, an optional dollar sign, digits with commas and one decimal part,
    // so partial amounts such as "$1," can be typed.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\$?[0-9,]*(\\.[0-9]*)?")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { store(t); });
    connect(this, &QLineEdit::editingFinished, this, [this] { m_link.refresh(); });
    m_link.refresh();
}

QString DbCurrencyEdit::formatAmount(double amount)
{
    return currencyText(currencyUnits(amount));
}

bool DbCurrencyEdit::parseAmount(const QString &text, QVariant *amount)
{
    // The shown amount in the user's currency format, or a plain number.
    const QLocale locale;
    QString t = text.trimmed();
    // Currency symbols, group separators and spaces, including no-break spaces, are removed first.
    // Then the locale's decimal point becomes '.', so the C locale can read the rest. In a US
    // locale, "$1,200.50" becomes "1200.50", which reads as 1200.5.
    t.remove(locale.currencySymbol()).remove(QLatin1Char('$')).remove(locale.groupSeparator());
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    if (locale.decimalPoint() != QLatin1String("."))
        t.replace(locale.decimalPoint(), QLatin1String("."));
    if (t.isEmpty()) {
        *amount = QVariant();
        return true;
    }
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    // Unreadable text leaves *amount untouched, and store() then writes nothing, so the field
    // keeps the last readable amount.
    if (!ok)
        return false;
    *amount = d;
    return true;
}

void DbCurrencyEdit::store(const QString &text)
{
    QVariant amount;
    if (parseAmount(text, &amount))
        m_link.write(amount);
}

void DbCurrencyEdit::setTextAsTyped(const QString &text)
{
    // setText raises no textEdited, so the text is stored explicitly.
    setText(text);
    store(text);
}

// ---------------------------------------------------------------- DbLookupComboBox

DbLookupComboBox::DbLookupComboBox(DataSource &source, const QString &field, QWidget *parent)
    : QComboBox(parent), m_link(source, field, [this] {
        const QString v = m_link.value().toString();
        int found = -1;
        // Matches on the stored data read as text, not on the shown label; no match selects
        // nothing.
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString() == v)
                found = i;
        setCurrentIndex(found);
    })
{
    connect(this, &QComboBox::activated, this, [this](int i) { m_link.write(itemData(i)); });
    m_link.refresh();
}

void DbLookupComboBox::setItems(const QList<std::pair<QString, QVariant>> &items)
{
    {
        // Signals are blocked while the list is rebuilt; the refresh afterwards reselects the
        // field's item, which clear() dropped.
        const QSignalBlocker quiet(this);
        clear();
        for (const auto &item : items)
            addItem(item.first, item.second);
    }
    m_link.refresh();
}

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(DataSource &source, const QList<Column> &columns, QWidget *parent)
    : QTableWidget(parent), m_source(source), m_columns(columns)
{
    setColumnCount(int(columns.size()));
    QStringList titles;
    for (const Column &c : columns)
        titles << c.title;
    setHorizontalHeaderLabels(titles);
    // A given width never cuts the column's title.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            setColumnWidth(i, std::max(columns[i].width, horizontalHeader()->sectionSizeHint(i)));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    m_listener = Subscription(m_source, [this](DataEvent event, const QString &) {
        Cursor *c = m_source.cursor();
        if (!c || !c->isOpen()) {
            setRowCount(0);
            m_bookmarks.clear();
            return;
        }
        // A Refresh event, or a change of table stamp since the last load, rebuilds every row;
        // other events only move the selection to the cursor's row.
        if (event == DataEvent::Refresh || c->tableStamp() != m_loadedStamp)
            reload();
        else
            followCursor();
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        Cursor *c = m_source.cursor();
        // m_moving marks selection changes the grid makes itself, so they don't move the cursor.
        // The cursor moves only when the row's bookmark differs from its current one.
        if (m_moving || row < 0 || row >= m_bookmarks.size() || !c || !c->isOpen())
            return;
        if (c->bookmark() != m_bookmarks[row]) {
            m_moving = true;
            c->gotoBookmark(m_bookmarks[row]);
            m_moving = false;
        }
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Q_EMIT rowActivated(); });
    reload();
}

void DbGrid::reload()
{
    Cursor *c = m_source.cursor();
    // Clearing the rows changes the current cell, so m_moving is set first to keep that change
    // from moving the cursor.
    m_moving = true;
    setRowCount(0);
    m_bookmarks.clear();
    if (!c || !c->isOpen()) {
        m_moving = false;
        return;
    }
    QList<QList<QString>> texts;
    QList<QColor> colors;
    // Each scanned record adds one row of texts, one colour and its bookmark, so row r always
    // pairs with m_bookmarks[r]. An invalid colour keeps the default foreground.
    c->scan([&](const Record &rec, qint64 mark) {
        QList<QString> row;
        for (const Column &col : m_columns)
            row << (col.text ? col.text(rec) : fieldDisplayText(rec, col.field));
        texts << row;
        colors << (rowColor ? rowColor(rec) : QColor());
        m_bookmarks << mark;
        return true;
    });
    setRowCount(int(texts.size()));
    for (int r = 0; r < texts.size(); ++r) {
        for (int col = 0; col < texts[r].size(); ++col) {
            auto *item = new QTableWidgetItem(texts[r][col]);
            if (colors[r].isValid())
                item->setForeground(colors[r]);
            setItem(r, col, item);
        }
    }
    // A given width never cuts a text of the column either.
    FitGridColumns(this);
    m_loadedStamp = c->tableStamp();
    m_moving = false;
    followCursor();
}

void DbGrid::followCursor()
{
    Cursor *c = m_source.cursor();
    if (!c || !c->isOpen())
        return;
    // A cursor on a record that isn't in the grid gives -1 and clears the selection. Otherwise the
    // current column is kept, or column 0 when none is current.
    const int row = int(m_bookmarks.indexOf(c->bookmark()));
    m_moving = true;
    if (row >= 0)
        setCurrentCell(row, std::max(0, currentColumn()));
    else
        clearSelection();
    m_moving = false;
}

qint64 DbGrid::bookmarkAt(int row) const
{
    return m_bookmarks.value(row);
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter or Return on a current row activates it like a double click, instead of running the
    // table's own key handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        Q_EMIT rowActivated();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace gv
