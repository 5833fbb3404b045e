#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace gv {

// The two lines a window shows while the pool does not let point spreads
// decide the winner, so the administrator knows why spreads are not counted.
// Each window keeps its own object names and its own look for the lines.
struct SpreadsWarning {
    QLabel *first = nullptr;
    QLabel *second = nullptr;

    static SpreadsWarning make(QWidget *parent, const QString &firstName, const QString &secondName);
    // The lines one under the other, for the window's layout.
    QVBoxLayout *lines() const;
    void showFor(bool poolUsesSpreads) const;
};

} // namespace gv
