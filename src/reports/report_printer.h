#pragma once

#include <QString>

namespace gv {

// The printer chosen for the program: the system's default printer until the
// user picks another in a print dialog. Every report takes it before it
// generates, so the last choice holds for all later reports of the run.
QString programPrinterName();
void setProgramPrinterName(const QString &name);

} // namespace gv
