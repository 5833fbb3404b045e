#pragma once

#include "ui/busy_aware_dialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace gv {

struct AppContext;
struct MailMessage;

// frmEmailList: sends a report file to players of the current pool, over SMTP
// or through the desktop's mail program. A report form fills in the subject,
// the body and the attachment's file name, then shows it as a dialog.
class EmailListWindow : public BusyAwareDialog {
    Q_OBJECT
public:
    explicit EmailListWindow(AppContext &ctx, QWidget *parent = nullptr);

    void setSubject(const QString &subject);
    void setBodyLines(const QStringList &lines);
    // A file in the working directory (a name without folder) or an absolute path.
    void setAttachmentFileName(const QString &name) { m_attachment = name; }
    QString attachmentFileName() const { return m_attachment; }

    void FormShow();
    void chklbEmailListClickCheck();
    void btnSelectAllClick();
    void btnSendClick();
    void btnCancelClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setStatus(const QString &text);
    void setBusy(bool busy);
    void sendByDesktopMail(MailMessage &message, const QStringList &aliases);
    void sendBySmtp(MailMessage message);

    QListWidget *m_chklbEmailList;
    QListWidget *m_lbRecipientList;
    QLabel *m_lblNoEmail;
    QLineEdit *m_edtSubject;
    QPlainTextEdit *m_memoBody;
    QLabel *m_lblStatus;
    QPushButton *m_btnSelectAll;
    QPushButton *m_btnSend;
    QPushButton *m_btnCancel;
    QStringList m_aliases; // parallel to the lists, to name a player in the status line
    QString m_attachment;
};

} // namespace gv
