/*
 * Builds a named push button whose hint, when not empty, serves as both its tool tip and its
 * status tip.
 */
#include "ui/form_buttons.h"

#include <QPushButton>

namespace gv {

QPushButton *makeFormButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    b->setAutoDefault(false);
    return b;
}

} // namespace gv
