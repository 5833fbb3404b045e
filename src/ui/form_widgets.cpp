/*
 * Creates labels, check boxes and titled frames parented to a window, each carrying the object
 * name it is found by; nothing is connected or laid out here.
 */
#include "ui/form_widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace gv {

QLabel *makeFormLabel(QWidget *parent, const QString &name, const QString &text, Qt::TextFormat format)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The caller's format decides whether the text may be read as markup.
    l->setTextFormat(format);
    return l;
}

QCheckBox *makeFormCheck(QWidget *parent, const QString &name, const QString &caption, bool checked)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QGroupBox *makeFormGroup(QWidget *parent, const QString &name, const QString &title)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

} // namespace gv
