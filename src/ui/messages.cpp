/*
 * Implements DesktopMessages with modal message boxes, file and folder choosers and a print
 * dialog. showBox builds each ordinary box with the program's title as caption and plain-text
 * content. titled() builds its own box so it can take a caller's title. The two question forms
 * differ only in their icon and their default button.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace gv {

QString applicationTitle()
{
    return QStringLiteral("Gridvale");
}

static QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, applicationTitle(), text, buttons, parent);
    // Plain text, so a message quoting data is never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec returns the value of the standard button that was clicked.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void DesktopMessages::information(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void DesktopMessages::warning(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void DesktopMessages::error(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool DesktopMessages::question(QWidget *parent, const QString &text)
{
    // Yes is the default, so Enter confirms an ordinary question.
    return showBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool DesktopMessages::destructiveQuestion(QWidget *parent, const QString &text)
{
    // No is the default, so Enter declines a destructive question.
    return showBox(parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void DesktopMessages::titled(QWidget *parent, BoxKind kind, const QString &title, const QString &text)
{
    // Any kind other than Error or Warning gets the information icon.
    const QMessageBox::Icon icon = kind == BoxKind::Error     ? QMessageBox::Critical
                                   : kind == BoxKind::Warning ? QMessageBox::Warning
                                                              : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString DesktopMessages::saveFileName(QWidget *parent, const QString &caption, const QString &startPath,
                                      const QString &filters, QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, startPath, filters, selectedFilter);
}

QString DesktopMessages::openFileName(QWidget *parent, const QString &caption, const QString &startPath,
                                      const QString &filters)
{
    return QFileDialog::getOpenFileName(parent, caption, startPath, filters);
}

QString DesktopMessages::folder(QWidget *parent, const QString &caption, const QString &startPath)
{
    return QFileDialog::getExistingDirectory(parent, caption, startPath);
}

bool DesktopMessages::print(QWidget *parent, QPrinter *printer, int fromPage, int toPage)
{
    QPrintDialog dlg(printer, parent);
    dlg.setWindowTitle(applicationTitle());
    // Example: a toPage of 0 still gives an allowed range of 1 to 1, as the upper bound is at
    // least 1.
    dlg.setMinMax(1, std::max(1, toPage));
    dlg.setFromTo(fromPage, toPage);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // When the dialog is accepted, the choices made in it are left in `printer` for the caller.
    return dlg.exec() == QDialog::Accepted;
}

} // namespace gv
