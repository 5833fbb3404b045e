#pragma once

#include <QPixmap>

namespace gv {

struct ProgramState;

// The two 10 x 10 marks of the player list: a red exclamation mark (no picks
// yet) and a green check mark (picks made).
QPixmap drawPlayerUnpickedMark();
QPixmap drawPlayerPickedMark();

// Puts both marks into bmpPlayerUnpicked and bmpPlayerPicked; clearPlayerMarks frees them.
void loadPlayerMarks(ProgramState &globals);
void clearPlayerMarks(ProgramState &globals);

} // namespace gv
