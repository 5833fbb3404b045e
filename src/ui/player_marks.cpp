/*
 * Paints the player list's two 10 by 10 marks on transparent pixmaps and stores them, wrapped in
 * QVariant, in the program state, where clearPlayerMarks empties them again.
 */
#include "ui/player_marks.h"

#include "data/program_state.h"

#include <QPainter>
#include <QPainterPath>

namespace gv {

QPixmap drawPlayerUnpickedMark()
{
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x10, 0x10));
    // With no pen the bar covers rows 0 to 6 and the dot rows 8 and 9, leaving a one-pixel gap at
    // row 7.
    p.drawRect(4, 0, 2, 7);
    p.drawRect(4, 8, 2, 2);
    return pm;
}

QPixmap drawPlayerPickedMark()
{
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x90, 0x20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(1, 5);
    path.lineTo(4, 8);
    path.lineTo(9, 1);
    p.drawPath(path);
    return pm;
}

void loadPlayerMarks(ProgramState &globals)
{
    globals.bmpPlayerUnpicked = QVariant::fromValue(drawPlayerUnpickedMark());
    globals.bmpPlayerPicked = QVariant::fromValue(drawPlayerPickedMark());
}

void clearPlayerMarks(ProgramState &globals)
{
    globals.bmpPlayerUnpicked.clear();
    globals.bmpPlayerPicked.clear();
}

} // namespace gv
