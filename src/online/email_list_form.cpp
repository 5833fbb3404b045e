/*
 * Dialog that e-mails a report to chosen members of the current pool. Each showing rebuilds three
 * lists kept row for row: the visible checkable entries, a hidden list of bare addresses, and
 * m_aliases. Send gathers the checked rows as blind-copy recipients of a MailMessage and passes it
 * either to the desktop mail program or to an SMTP client, depending on UseLocalMailClient. While
 * a send runs, setBusy disables the controls, done() refuses to close, and status updates pump the
 * event loop so the window keeps repainting.
 */
#include "online/email_list_form.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "data/program_state.h"
#include "net/desktop_mail.h"
#include "net/mail_message.h"
#include "net/mail_secret.h"
#include "net/smtp_client.h"
#include "online/internet_options_form.h"
#include "ui/app_context.h"
#include "ui/form_buttons.h"
#include "ui/form_widgets.h"
#include "ui/messages.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

namespace {

// Handed to the senders as their idle callback, so the window keeps repainting during a send that
// blocks the event loop.
void keepPainting()
{
    QCoreApplication::processEvents();
}

} // namespace

EmailListWindow::EmailListWindow(AppContext &ctx, QWidget *parent)
    : BusyAwareDialog(ctx, parent)
{
    setObjectName(QStringLiteral("frmEmailList"));
    setWindowTitle(QStringLiteral("Email "));
    setSizeGripEnabled(true);

    auto *toLabel = makeFormLabel(this, QStringLiteral("lblTo"), QStringLiteral("To:"));
    m_chklbEmailList = new QListWidget(this);
    m_chklbEmailList->setObjectName(QStringLiteral("chklbEmailList"));
    m_lbRecipientList = new QListWidget(this);
    m_lbRecipientList->setObjectName(QStringLiteral("lbRecipientList"));
    m_lbRecipientList->hide();
    m_lblNoEmail = makeFormLabel(this, QStringLiteral("lblNoEmail"), QStringLiteral("No Email Addresses"));
    m_lblNoEmail->setAlignment(Qt::AlignCenter);
    m_lblNoEmail->hide();

    auto *subjectLabel = makeFormLabel(this, QStringLiteral("lblSubject"), QStringLiteral("Subject:"));
    m_edtSubject = new QLineEdit(this);
    m_edtSubject->setObjectName(QStringLiteral("edtSubject"));
    subjectLabel->setBuddy(m_edtSubject);
    m_memoBody = new QPlainTextEdit(this);
    m_memoBody->setObjectName(QStringLiteral("memoBody"));
    m_lblStatus = makeFormLabel(this, QStringLiteral("lblStatus"), QString(), Qt::PlainText);
    m_lblStatus->setFrameShape(QFrame::StyledPanel);

    m_btnSelectAll = makeFormButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select &All"),
                                QStringLiteral("Select all recipients"));
    m_btnSend = makeFormButton(this, QStringLiteral("btnSend"), QStringLiteral("&Send"),
                           QStringLiteral("Send report to selected recipients"));
    m_btnCancel = makeFormButton(this, QStringLiteral("btnCancel"), QStringLiteral("C&lose"), QStringLiteral("Cancel email"));
    m_btnSelectAll->setEnabled(false);
    m_btnSend->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->addWidget(toLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_chklbEmailList, 0, 1);
    // Both widgets share one grid cell; FormShow makes exactly one of them visible.
    grid->addWidget(m_lblNoEmail, 0, 1); // behind the list; shows when the list is hidden
    grid->addWidget(subjectLabel, 1, 0);
    grid->addWidget(m_edtSubject, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSelectAll);
    buttons->addStretch(1);
    buttons->addWidget(m_btnSend);
    buttons->addWidget(m_btnCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(m_memoBody, 1);
    outer->addLayout(buttons);
    outer->addWidget(m_lblStatus);
    outer->addWidget(m_lbRecipientList);

    // itemChanged fires on each check box change, so Send follows the checks.
    connect(m_chklbEmailList, &QListWidget::itemChanged, this, &EmailListWindow::chklbEmailListClickCheck);
    connect(m_btnSelectAll, &QPushButton::clicked, this, &EmailListWindow::btnSelectAllClick);
    connect(m_btnSend, &QPushButton::clicked, this, &EmailListWindow::btnSendClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &EmailListWindow::btnCancelClick);
    resize(480, 420);
}

void EmailListWindow::setSubject(const QString &subject)
{
    m_edtSubject->setText(subject);
}

void EmailListWindow::setBodyLines(const QStringList &lines)
{
    m_memoBody->setPlainText(lines.join(QLatin1Char('\n')));
}

void EmailListWindow::showEvent(QShowEvent *event)
{
    BusyAwareDialog::showEvent(event);
    FormShow();
    m_btnCancel->setFocus();
}

// Runs on each show, so the list follows the current pool's players. Signals are blocked so that
// clearing and adding items does not run chklbEmailListClickCheck once per item.
void EmailListWindow::FormShow()
{
    const QSignalBlocker block(m_chklbEmailList);
    m_chklbEmailList->clear();
    m_lbRecipientList->clear();
    m_aliases.clear();
    Cursor &players = m_ctx.dm.tblPlayers;
    if (players.isOpen()) {
        // Members of the current pool; the filter stays on afterwards. They
        // are listed by alias whatever order the window that sends left the
        // players in, so every report offers the same list.
        players.setFiltered(true);
        QList<QPair<QString, QString>> recipients;
        // Players without an address are left out.
        for (bool ok = players.first(); ok && !players.eof(); ok = players.next()) {
            const QString email = players.text(QStringLiteral("Email"));
            if (!email.isEmpty())
                recipients.append({players.text(QStringLiteral("Alias")), email});
        }
        // QString::compare is case-sensitive, so "Zoe" sorts before "adam".
        std::sort(recipients.begin(), recipients.end(),
                  [](const auto &a, const auto &b) { return QString::compare(a.first, b.first) < 0; });
        for (const auto &[alias, email] : std::as_const(recipients)) {
            auto *item = new QListWidgetItem(alias + QStringLiteral(" (") + email + QLatin1Char(')'));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            m_chklbEmailList->addItem(item);
            // Row i of all three lists belongs to the same player; btnSendClick depends on that.
            m_lbRecipientList->addItem(email);
            m_aliases << alias;
        }
    }
    const bool empty = m_chklbEmailList->count() == 0;
    m_chklbEmailList->setVisible(!empty);
    m_lblNoEmail->setVisible(empty);
    m_btnSelectAll->setEnabled(!empty);
    // Nothing is checked after a rebuild, so Send starts disabled.
    m_btnSend->setEnabled(false);
}

// Stops at the first checked row. Send stays disabled while busy, whatever the checks.
void EmailListWindow::chklbEmailListClickCheck()
{
    bool any = false;
    for (int i = 0; i < m_chklbEmailList->count() && !any; ++i)
        any = m_chklbEmailList->item(i)->checkState() == Qt::Checked;
    m_btnSend->setEnabled(any && !m_busy);
}

void EmailListWindow::btnSelectAllClick()
{
    {
        // Blocked so that itemChanged does not recount the checks once per row; Send is set once
        // afterwards.
        const QSignalBlocker block(m_chklbEmailList);
        for (int i = 0; i < m_chklbEmailList->count(); ++i)
            m_chklbEmailList->item(i)->setCheckState(Qt::Checked);
    }
    m_btnSend->setEnabled(m_chklbEmailList->count() > 0);
}

void EmailListWindow::btnCancelClick()
{
    reject();
}

void EmailListWindow::setStatus(const QString &text)
{
    m_lblStatus->setText(text);
    // Pumps events so the text is painted at once, even in the middle of a blocking send.
    QCoreApplication::processEvents();
}

// Ending the busy state restores Send from the current checks rather than simply enabling it.
void EmailListWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_btnCancel->setEnabled(!busy);
    m_btnSelectAll->setEnabled(!busy && m_chklbEmailList->count() > 0);
    m_chklbEmailList->setEnabled(!busy);
    if (busy)
        m_btnSend->setEnabled(false);
    else
        chklbEmailListClickCheck();
}

void EmailListWindow::btnSendClick()
{
    // setStatus and keepPainting run the event loop during a send, so a second click can arrive
    // here; it is ignored.
    if (m_busy)
        return;
    m_lblStatus->clear();

    MailMessage message;
    if (!m_attachment.isEmpty())
        message.attachmentPath = QDir::current().absoluteFilePath(m_attachment);
    message.subject = m_edtSubject->text();
    message.bodyLines = m_memoBody->toPlainText().split(QLatin1Char('\n'));
    const ProgramState &g = m_ctx.globals;
    message.fromAddress = g.EmailAddress;
    message.fromName = g.EmailUserName + QStringLiteral(" - ") + m_ctx.dm.tblPool.text(QStringLiteral("PoolTitle"));
    QStringList aliases;
    for (int i = 0; i < m_chklbEmailList->count(); ++i) {
        if (m_chklbEmailList->item(i)->checkState() != Qt::Checked)
            continue;
        // The address comes from the hidden list at the same row, and the name is the visible
        // "alias (address)" text. aliases grows in step with message.recipients.
        message.recipients.append({m_lbRecipientList->item(i)->text(), m_chklbEmailList->item(i)->text(),
                                   MailRecipient::Kind::BlindCopy});
        aliases << m_aliases.value(i);
    }

    if (g.UseLocalMailClient)
        sendByDesktopMail(message, aliases);
    else
        sendBySmtp(message);
}

// Recipients and aliases share indexes, so aliases.value(i) names the player behind recipient i.
// The sender is added as the primary recipient when its address is plain. A sender address that is
// not empty but not plain is reported as left out.
void EmailListWindow::sendByDesktopMail(MailMessage &message, const QStringList &aliases)
{
    // Only plain single addresses go to the mail program; the others are named.
    QStringList leftOut;
    QList<MailRecipient> kept;
    for (int i = 0; i < message.recipients.size(); ++i) {
        if (isPlainAddress(message.recipients[i].address))
            kept << message.recipients[i];
        else
            leftOut << aliases.value(i);
    }
    message.recipients = kept;
    const ProgramState &g = m_ctx.globals;
    if (isPlainAddress(g.EmailAddress))
        message.recipients.append({g.EmailAddress, g.EmailUserName, MailRecipient::Kind::Primary});
    else if (!g.EmailAddress.isEmpty())
        leftOut << QStringLiteral("the sender");
    if (!leftOut.isEmpty())
        setStatus(QStringLiteral("Left out, address not usable: ") + leftOut.join(QStringLiteral(", ")));

    bool handedOver = false;
    QString failure;
    {
        // The busy object from feedback lasts to the end of this block, around the whole
        // hand-over.
        auto busy = m_ctx.feedback.busy();
        setBusy(true);
        handedOver = sendWithDesktopMail(message, keepPainting, &failure);
        setBusy(false);
    }
    if (!handedOver) {
        // Says why, and offers the settings where SMTP can be chosen instead.
        setStatus(QStringLiteral("Unable to complete email task: ") + failure);
        // Answering yes opens the internet options, where another way of sending can be chosen.
        if (m_ctx.messages.question(this, QStringLiteral("Unable to complete email task: %1.  Would you like to "
                                                         "edit your e-mail settings now?")
                                              .arg(failure)))
            openInternetOptions(m_ctx, this);
        return;
    }
    // Stay open when someone was left out, so the status line can be read.
    if (leftOut.isEmpty())
        btnCancelClick();
}

// Takes the message by value, so filtering its recipients leaves the caller's copy alone.
// Addresses are checked here with isMailAddress, not the isPlainAddress used for the mail program.
void EmailListWindow::sendBySmtp(MailMessage message)
{
    // A player whose address is not usable is named and left out; the others
    // still get the message.
    QStringList leftOut;
    QList<MailRecipient> kept;
    for (const MailRecipient &r : std::as_const(message.recipients)) {
        if (isMailAddress(r.address)) {
            kept << r;
        } else {
            leftOut << r.name + QStringLiteral(": the address is not usable");
            setStatus(QStringLiteral("Left out, address not usable: ") + r.name);
        }
    }
    // When every checked player was filtered out, nothing is sent and the reasons are listed.
    if (kept.isEmpty()) {
        m_ctx.messages.warning(this, QStringLiteral("Nothing was sent: no checked player has a usable e-mail "
                                                    "address.\n\n") +
                                         leftOut.join(QLatin1Char('\n')));
        setStatus(QStringLiteral("Nothing was sent"));
        return;
    }
    message.recipients = kept;
    const ProgramState &g = m_ctx.globals;
    SmtpClient smtp;
    smtp.host = g.HostName;
    smtp.port = g.PortID;
    smtp.userName = g.HostUserID;
    // An empty HostPassword in globals falls back to the password MailPassword reads from
    // m_ctx.settings.
    smtp.password = g.HostPassword.isEmpty() ? MailPassword::read(m_ctx.settings) : g.HostPassword;
    smtp.onStatus = [this](const QString &text) { setStatus(text); };
    smtp.onIdle = keepPainting;

    bool sent = false;
    {
        auto busy = m_ctx.feedback.busy();
        setBusy(true);
        sent = smtp.send(message);
        setBusy(false);
    }
    if (sent) {
        // A send can succeed while the server refused some recipients. Each refused address is
        // named by its player where one matches (the last match wins), or otherwise by the address
        // itself.
        for (const SmtpClient::Refusal &r : smtp.refused()) {
            QString name = r.address;
            for (const MailRecipient &k : std::as_const(kept)) {
                if (k.address == r.address)
                    name = k.name;
            }
            leftOut << name + QStringLiteral(": ") + r.reply;
        }
        setStatus(QStringLiteral("Email successfully sent"));
        if (leftOut.isEmpty())
            m_ctx.messages.information(this, QStringLiteral("Email successfully sent"));
        else
            m_ctx.messages.information(this, QStringLiteral("Email successfully sent, but not to:\n\n") +
                                                 leftOut.join(QLatin1Char('\n')));
        return;
    }
    // The last word of the mail server (or of the connection), not a status
    // line about a recipient left out before sending.
    const QString question = QStringLiteral("Unable to complete task. Last message returned was: \"%1\".  "
                                            "Would you like to edit your Internet settings now?")
                                 .arg(smtp.lastStatus());
    if (m_ctx.messages.question(this, question))
        openInternetOptions(m_ctx, this);
}

// reject() and accept() both reach done(), so the Close button and Escape wait until the send
// finishes.
void EmailListWindow::done(int result)
{
    if (m_busy)
        return; // stays while a message is on its way
    QDialog::done(result);
}

} // namespace gv
