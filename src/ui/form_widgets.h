#pragma once

#include <Qt>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace gv {

// The captioned controls of a window, each with the object name that tests,
// settings and the help pages know it by.

// A label. A label that shows data (names, counts, dates, messages) takes
// Qt::PlainText, so a value that looks like markup is shown as typed.
QLabel *makeFormLabel(QWidget *parent, const QString &name, const QString &text = QString(),
                      Qt::TextFormat format = Qt::AutoText);

// A check box, ticked or not from the start.
QCheckBox *makeFormCheck(QWidget *parent, const QString &name, const QString &caption, bool checked = false);

// A titled frame around a group of controls.
QGroupBox *makeFormGroup(QWidget *parent, const QString &name, const QString &title);

} // namespace gv
