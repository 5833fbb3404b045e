/*
 * Makes the two plain-text labels of the spreads warning, stacks them in a new layout for the
 * caller to place, and shows both only while the pool does not use spreads.
 */
#include "ui/spreads_warning.h"

#include "ui/form_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace gv {

SpreadsWarning SpreadsWarning::make(QWidget *parent, const QString &firstName, const QString &secondName)
{
    SpreadsWarning warning;
    warning.first = makeFormLabel(parent, firstName, QStringLiteral("Current pool settings do not allow the"),
                                  Qt::PlainText);
    warning.second = makeFormLabel(parent, secondName, QStringLiteral("use of point spreads to determine winner"),
                                   Qt::PlainText);
    return warning;
}

QVBoxLayout *SpreadsWarning::lines() const
{
    auto *box = new QVBoxLayout;
    box->addWidget(first);
    box->addWidget(second);
    return box;
}

void SpreadsWarning::showFor(bool poolUsesSpreads) const
{
    // Both lines always share one visibility: true hides them, false shows them.
    first->setVisible(!poolUsesSpreads);
    second->setVisible(!poolUsesSpreads);
}

} // namespace gv
