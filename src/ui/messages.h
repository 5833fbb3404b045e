#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QPrinter;

namespace gv {

enum class BoxKind { Information, Warning, Error, Question };
// The icon a box shows and the button that Enter (or a hurried click) presses.
enum class BoxIcon { Information, Warning, Critical, Question };
enum class BoxButton { Ok, Yes, No };

// Every message box, file or folder picker and print dialog goes through here,
// titled with the application title. Tests use a scripted form.
class Messages {
public:
    virtual ~Messages() = default;

    virtual void information(QWidget *parent, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Yes/No; true for Yes.
    virtual bool question(QWidget *parent, const QString &text) = 0;
    // Yes/No for a question whose Yes destroys or discards data: the warning
    // icon, and No as the default button, so Enter keeps the data. True for Yes.
    // A form that knows no better asks an ordinary question.
    virtual bool destructiveQuestion(QWidget *parent, const QString &text) { return question(parent, text); }
    // An OK box with its own title instead of the application title.
    virtual void titled(QWidget *parent, BoxKind kind, const QString &title, const QString &text) = 0;

    // Empty when cancelled. `selectedFilter` receives the chosen filter.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &startPath,
                                 const QString &filters, QString *selectedFilter = nullptr) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &startPath,
                                 const QString &filters) = 0;
    virtual QString folder(QWidget *parent, const QString &caption, const QString &startPath) = 0;
    // Shows the print dialog for `printer`; true when the user chose to print.
    virtual bool print(QWidget *parent, QPrinter *printer, int fromPage, int toPage) = 0;
};

// The desktop form: QMessageBox, QFileDialog, QPrintDialog. Texts are plain text.
class DesktopMessages : public Messages {
public:
    void information(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    bool destructiveQuestion(QWidget *parent, const QString &text) override;
    void titled(QWidget *parent, BoxKind kind, const QString &title, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &startPath, const QString &filters,
                         QString *selectedFilter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &startPath,
                         const QString &filters) override;
    QString folder(QWidget *parent, const QString &caption, const QString &startPath) override;
    bool print(QWidget *parent, QPrinter *printer, int fromPage, int toPage) override;
};

// The application title every caption and box title starts with.
QString applicationTitle();

} // namespace gv
