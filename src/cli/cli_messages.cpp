/*
 * Records each box a window raises instead of showing it. Errors go to the error list and every
 * other box goes to the notes, and the caller reads both back through errors() and notes(). A save
 * picker answers with the file and type given to setSaveTarget, so that call must come before the
 * window's Export runs. Open, folder and print pickers and nested dialogs all decline.
 */
#include "cli/cli_messages.h"

#include <QDialog>

namespace gv {

void CliMessages::information(QWidget *, const QString &text)
{
    m_notes << text;
}

void CliMessages::warning(QWidget *, const QString &text)
{
    m_notes << text;
}

void CliMessages::error(QWidget *, const QString &text)
{
    m_errors << text;
}

bool CliMessages::question(QWidget *, const QString &text)
{
    m_notes << text;
    return false;
}

void CliMessages::titled(QWidget *, BoxKind kind, const QString &, const QString &text)
{
    if (kind == BoxKind::Error)
        m_errors << text;
    else
        m_notes << text;
}

QString CliMessages::saveFileName(QWidget *, const QString &, const QString &, const QString &,
                                  QString *selectedFilter)
{
    if (selectedFilter)
        *selectedFilter = m_saveFilter;
    return m_savePath;
}

QString CliMessages::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return QString();
}

QString CliMessages::folder(QWidget *, const QString &, const QString &)
{
    return QString();
}

bool CliMessages::print(QWidget *, QPrinter *, int, int)
{
    return false;
}

int CliRunner::execute(QDialog &)
{
    return QDialog::Rejected;
}

} // namespace gv
