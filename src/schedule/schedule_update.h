#pragma once

#include <functional>

class QWidget;

namespace gv {

struct AppContext;

// "Update &Schedule": after the user confirms, fetches the schedule types and
// each type's teams, weeks and games from the online pool service, and only
// when every answer has arrived and been read replaces, in one transaction,
// the leagues the service sent; leagues it did not send stay as they are.
// When some of the sent leagues are here already, `backup` (when given) is
// offered first; a backup wanted but not made leaves everything as it was.
// The current week is then found again, the team records are rebuilt from
// the new scores, and "Schedule successfully updated" is shown. Any failure
// shows its error and leaves the schedule as it was.
void UpdateScheduleCommand(AppContext &ctx, QWidget *parent, const std::function<bool()> &backup = {});

} // namespace gv
