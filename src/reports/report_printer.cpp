/*
 * Holds the program's printer name in one function-local static for the whole run; the first read
 * without a set falls back to the system default printer.
 */
#include "reports/report_printer.h"

#include <QPrinterInfo>
#include <optional>

namespace gv {

namespace {
std::optional<QString> &chosenPrinter()
{
    static std::optional<QString> name;
    return name;
}
} // namespace

QString programPrinterName()
{
    std::optional<QString> &name = chosenPrinter();
    if (!name)
        name = QPrinterInfo::defaultPrinterName();
    return *name;
}

void setProgramPrinterName(const QString &name)
{
    chosenPrinter() = name;
}

} // namespace gv
