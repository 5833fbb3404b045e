#pragma once

#include "data/import_plan.h"

#include <QByteArray>

namespace gv {

class DataModule;

// Reads a whole players file (Alias, FirstName, LastName, Email, Phone) and
// works out what importing it into the pool `poolId` changes: new players are
// added and joined to the pool; a player whose alias is already stored is not
// doubled: the details the file gives are brought up to date and the player
// joins the pool when not yet a member. Nothing is written until
// ImportPlan::apply.
ImportPlan planPlayerImport(DataModule &dm, int poolId, const QByteArray &bytes);

// A telephone number as the player editor stores it, "(999)000-0000" or
// "000-0000", from any way of writing its digits; empty when it has neither
// 7 nor 10 digits (a leading 1 before ten digits is dropped).
QString phoneForStore(const QString &text);

} // namespace gv
