/*
 * Finds the texts a shown window cuts short. For each visible widget it works out the room its
 * text needs from that widget's own style, font and options and compares it with the room the
 * widget or its parent gives. Collector visits the window and then every descendant that belongs
 * to the same window. visit() picks a measurer by widget type, and each measurer reports through
 * add(), which keeps only cases where the need is larger than the room. clippedTexts() returns the
 * collected list, and describe() turns it into failure-message lines.
 */
#include "support/clipped_texts.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace gv::test {

namespace {

// The style options a widget paints with are filled by protected members;
// these reach them through a pointer to member, as the widgets themselves do.
struct PushButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};
// Taking &ComboBoxAccess::initStyleOption passes the access check through the public
// using-declaration. The pointer is still a member pointer of the Qt class, so it can be called on
// any QComboBox without a cast.
struct ComboBoxAccess : QComboBox {
    using QComboBox::initStyleOption;
};
struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};
struct GroupBoxAccess : QGroupBox {
    using QGroupBox::initStyleOption;
};
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
// sectionSizeFromContents is virtual, so calling it through the member pointer gives a header
// subclass's own sizes.
struct HeaderAccess : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};

// An unnamed object is shown by its class name, for example "QLabel".
QString nameOf(const QObject *o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Builds "window/parent/child" by walking up the parents and stopping at the window. A widget
// outside the window gets a path all the way to its top parent.
QString pathOf(const QWidget *w, const QWidget *window)
{
    QStringList names;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        names.prepend(nameOf(p));
        if (p == window)
            break;
    }
    return names.join(QLatin1Char('/'));
}

// With TextShowMnemonic, "&Save" is measured as "Save": the ampersand marker takes no width.
int mnemonicTextWidth(const QFontMetrics &fm, const QString &text)
{
    return fm.size(Qt::TextShowMnemonic, text).width();
}

class Collector {
public:
    explicit Collector(QWidget &window)
        : m_window(window)
    {
    }

    // Only real overflow is kept. A text whose need equals its room fits. `cell` is appended to
    // the path to tell a heading or cell apart.
    void add(const QWidget *w, const QString &text, int needed, int available, bool tall = false,
             const QString &cell = QString())
    {
        if (needed <= available)
            return;
        ClippedText c;
        c.where = pathOf(w, &m_window) + cell;
        c.text = text;
        c.needed = needed;
        c.available = available;
        c.tall = tall;
        m_found << c;
    }

    // A text widget must lie inside its parent, unless it is scrolled content.
    void insideParent(const QWidget *w, const QString &text)
    {
        // Windows and the top widget have no parent to fit into, so they are skipped.
        const QWidget *parent = w->parentWidget();
        if (!parent || w == &m_window || w->isWindow())
            return;
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
            return; // the widget of a scroll area's viewport is moved by it
        const QRect g = w->geometry();
        // right() + 1 is the far edge. A widget at x 10 that is 100 wide needs 110 pixels of its
        // parent's width, and the same holds for the bottom against the height.
        add(w, text, g.right() + 1, parent->width());
        add(w, text, g.bottom() + 1, parent->height(), true);
    }

    void label(QLabel *l)
    {
        // Labels that show a pixmap, or no text, have nothing to measure.
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        insideParent(l, l->text());
        if (l->wordWrap()) {
            // A wrapping label is checked only for height: the height its text takes at its
            // current width against the height it has.
            add(l, l->text(), l->heightForWidth(l->width()), l->height(), true);
            return;
        }
        const QSize hint = l->sizeHint();
        add(l, l->text(), hint.width(), l->width());
        add(l, l->text(), hint.height(), l->height(), true);
    }

    void pushButton(QPushButton *b)
    {
        if (b->text().isEmpty())
            return;
        insideParent(b, b->text());
        QStyleOptionButton opt;
        (b->*(&PushButtonAccess::initStyleOption))(&opt);
        QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        if (b->menu())
            contents.adjust(0, 0, -b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b), 0);
        int needed = mnemonicTextWidth(b->fontMetrics(), b->text());
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        add(b, b->text(), needed, contents.width());
        add(b, b->text(), b->fontMetrics().height(), contents.height(), true);
    }

    // Check boxes, radio buttons and tool buttons ask for just the room they
    // need; a narrower one cuts its text.
    void sizedButton(QAbstractButton *b)
    {
        if (b->text().isEmpty())
            return;
        insideParent(b, b->text());
        const QSize hint = b->sizeHint();
        add(b, b->text(), hint.width(), b->width());
        add(b, b->text(), b->fontMetrics().height(), b->height(), true);
    }

    void groupBox(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        insideParent(g, g->title());
        QStyleOptionGroupBox opt;
        (g->*(&GroupBoxAccess::initStyleOption))(&opt);
        // The title rectangle's right edge + 1 is compared to the box's width.
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        add(g, g->title(), title.right() + 1, g->width());
    }

    void comboBox(QComboBox *c)
    {
        if (c->isEditable() || c->currentText().isEmpty())
            return; // an editable one shows its text in a line edit of its own
        QStyleOptionComboBox opt;
        (c->*(&ComboBoxAccess::initStyleOption))(&opt);
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // Two pixels are added to the text advance, and an icon adds its width plus four, against
        // the edit field the style gives the combo box.
        int needed = c->fontMetrics().horizontalAdvance(c->currentText()) + 2;
        if (!opt.currentIcon.isNull())
            needed += opt.iconSize.width() + 4;
        add(c, c->currentText(), needed, field.width());
    }

    // As the edit box lays out its line: the text and its cursor must fit
    // between the horizontal margins, or the line scrolls.
    void lineEdit(QLineEdit *e)
    {
        const QString text = e->displayText();
        if (text.isEmpty())
            return;
        QStyleOptionFrame opt;
        (e->*(&LineEditAccess::initStyleOption))(&opt);
        const QRect contents =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        const int horizontalMargin = 2;
        // displayText() is what is shown, so a password field is measured by its mask characters.
        // The + 1 leaves room for the cursor, and two margins of 2 take 4 pixels off the room.
        add(e, text, e->fontMetrics().horizontalAdvance(text) + 1, contents.width() - 2 * horizontalMargin);
    }

    void header(QHeaderView *h)
    {
        // Only visible horizontal headers with a model are checked. Vertical headers are skipped.
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            return;
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
                continue;
            const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            const QSize need = (h->*(&HeaderAccess::sectionSizeFromContents))(s);
            const QString where = QStringLiteral(" heading %1").arg(s);
            add(h, text, need.width(), h->sectionSize(s), false, where);
            add(h, text, need.height(), h->height(), true, where);
        }
    }

    void cell(QAbstractItemView *v, const QModelIndex &index)
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QRect rect = v->visualRect(index);
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        QStyleOptionViewItem opt;
        (v->*(&ItemViewAccess::initViewItemOption))(&opt);
        opt.rect = rect;
        const QSize need = v->itemDelegateForIndex(index)->sizeHint(opt, index);
        const QString where = QStringLiteral(" cell %1,%2").arg(index.row()).arg(index.column());
        // A list lays its items out as wide as they are: one wider than the
        // list is cut by it.
        const int available = qobject_cast<QListView *>(v) ? v->viewport()->width() - rect.left() : rect.width();
        add(v, text, need.width(), available, false, where);
        QFont font = v->font();
        const QVariant itemFont = index.data(Qt::FontRole);
        if (itemFont.canConvert<QFont>())
            font = qvariant_cast<QFont>(itemFont).resolve(font);
        const QFontMetrics fm(font);
        // Height grows with the lines. "a\nb" has 2 lines and needs one font height plus one line
        // spacing.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        add(v, text, fm.height() + (lines - 1) * fm.lineSpacing(), rect.height(), true, where);
    }

    void cells(QAbstractItemView *v, const QModelIndex &parent)
    {
        QAbstractItemModel *m = v->model();
        auto *table = qobject_cast<QTableView *>(v);
        auto *tree = qobject_cast<QTreeView *>(v);
        for (int r = 0; r < m->rowCount(parent); ++r) {
            // Hidden rows and columns of tables and trees are skipped.
            if (table && table->isRowHidden(r))
                continue;
            if (tree && tree->isRowHidden(r, parent))
                continue;
            for (int c = 0; c < m->columnCount(parent); ++c) {
                if (table && table->isColumnHidden(c))
                    continue;
                if (tree && tree->isColumnHidden(c))
                    continue;
                const QModelIndex index = m->index(r, c, parent);
                cell(v, index);
                // Children of a tree item are measured only when its first-column item is
                // expanded.
                if (tree && c == 0 && tree->isExpanded(index))
                    cells(v, index);
            }
        }
    }

    void itemView(QAbstractItemView *v)
    {
        if (v->model())
            cells(v, v->rootIndex());
    }

    void visit(QWidget *w)
    {
        // Hidden or zero-sized widgets paint nothing. isVisible() is also false when an ancestor
        // is hidden.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            return;
        // The order matters. QHeaderView is a QAbstractItemView, so it must be matched before the
        // general item-view branch. An editable combo's inner line edit is a child of its own and
        // is reached later through the lineEdit branch.
        if (auto *l = qobject_cast<QLabel *>(w))
            label(l);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            pushButton(b);
        else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QToolButton *>(w))
            sizedButton(static_cast<QAbstractButton *>(w));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            groupBox(g);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            comboBox(c);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            lineEdit(e);
        else if (auto *h = qobject_cast<QHeaderView *>(w))
            header(h);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            itemView(v);
    }

    QList<ClippedText> run()
    {
        // The window itself is visited first, then all descendants that findChildren() returns.
        visit(&m_window);
        for (QWidget *w : m_window.findChildren<QWidget *>()) {
            // Children that are windows of their own, such as dialogs parented to this window, are
            // left out.
            if (w->window() == &m_window)
                visit(w);
        }
        return m_found;
    }

private:
    QWidget &m_window;
    QList<ClippedText> m_found;
};

} // namespace

QList<ClippedText> clippedTexts(QWidget &window)
{
    // A fresh Collector is used for each call, so no results carry over between calls.
    return Collector(window).run();
}

QString describe(const QList<ClippedText> &clipped)
{
    QStringList lines;
    for (const ClippedText &c : clipped) {
        QString text = c.text;
        // Newlines become '|' so each clipped text stays on one line. A line reads, for example:
        // frmX/lblName "Name": 80 px wide needed, 60 there.
        text.replace(QLatin1Char('\n'), QLatin1Char('|'));
        lines << QStringLiteral("%1 \"%2\": %3 px %4 needed, %5 there")
                     .arg(c.where, text)
                     .arg(c.needed)
                     .arg(c.tall ? QStringLiteral("high") : QStringLiteral("wide"))
                     .arg(c.available);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace gv::test
