#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace gv::test {

// One text a shown window cuts short: a label, button, check box, group
// title, combo box or edit box narrower (or lower) than its text, a grid cell
// or heading whose text would be elided, a list item wider than its list.
struct ClippedText {
    QString where; // object names from the window down, and the cell
    QString text;
    int needed = 0;    // pixels the text takes (width, or height when `tall`)
    int available = 0; // pixels the widget or cell gives it
    bool tall = false;
};

// Every text of `window` and of the widgets it shows (as laid out now) that is
// cut, clipped or elided, measured in each widget's own font and style.
QList<ClippedText> clippedTexts(QWidget &window);

// One line per clipped text, for a failure message.
QString describe(const QList<ClippedText> &clipped);

} // namespace gv::test
