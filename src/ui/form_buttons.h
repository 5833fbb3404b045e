#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace gv {

// A window's push button with its object name, caption and hint (tool tip and
// status tip; none when empty). It never takes Enter as the default button:
// the windows decide what Enter does.
QPushButton *makeFormButton(QWidget *parent, const QString &name, const QString &caption,
                            const QString &hint = QString());

} // namespace gv
