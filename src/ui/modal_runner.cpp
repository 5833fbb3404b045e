/*
 * run() places each dialog with PlaceWindow before the subclass's execute(); ExecRunner simply
 * calls exec().
 */
#include "ui/modal_runner.h"

#include "ui/window_placement.h"

#include <QDialog>

namespace gv {

int ModalRunner::run(QDialog &dialog)
{
    PlaceWindow(dialog);
    return execute(dialog);
}

int ExecRunner::execute(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace gv
