#include "ui/modal_runner.h"

#include <QDialog>

namespace gv {

int ExecRunner::run(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace gv
