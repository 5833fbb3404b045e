#pragma once

class QWidget;

namespace gv {

struct AppContext;

// "Update &Schedule": after the user confirms, fetches the schedule types and
// each type's teams, weeks and games from the online pool service, and only
// when every answer has arrived and been read replaces the four tables in one
// transaction. The current week is then found again, the team records are
// rebuilt from the new scores, and "Schedule successfully updated" is shown.
// Any failure shows its error and leaves the schedule as it was.
void UpdateScheduleCommand(AppContext &ctx, QWidget *parent);

} // namespace gv
