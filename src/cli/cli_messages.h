#pragma once

#include "ui/messages.h"
#include "ui/modal_runner.h"

namespace gv {

// The boxes and pickers of windows run from the command line: nobody is there
// to answer, so questions are answered No, a save dialog gets the file and
// type given on the command line, and every error is kept for the caller.
class CliMessages : public Messages {
public:
    void setSaveTarget(const QString &path, const QString &filter)
    {
        m_savePath = path;
        m_saveFilter = filter;
    }
    QStringList errors() const { return m_errors; }
    QStringList notes() const { return m_notes; }

    void information(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    void titled(QWidget *parent, BoxKind kind, const QString &title, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &startPath, const QString &filters,
                         QString *selectedFilter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &startPath,
                         const QString &filters) override;
    QString folder(QWidget *parent, const QString &caption, const QString &startPath) override;
    bool print(QWidget *parent, QPrinter *printer, int fromPage, int toPage) override;

private:
    QString m_savePath;
    QString m_saveFilter;
    QStringList m_errors;
    QStringList m_notes;
};

// Windows opened from a window run from the command line are refused.
class CliRunner : public ModalRunner {
protected:
    int execute(QDialog &dialog) override;
};

} // namespace gv
