/*
 * Edits the mail settings and the pool service address in a window of fixed size. The constructor
 * fills each box from the settings store, then wires the boxes to one change rule that greys out
 * the server fields when the desktop mail program is chosen and turns Save on. Save checks the
 * service address first and, only if it passes, writes every field to the settings store and to
 * the program's globals, then turns Save off. Closing by any route goes through reject, which
 * offers to save while Save is on.
 */
#include "online/internet_options_form.h"

#include "data/program_state.h"
#include "data/settings_store.h"
#include "net/mail_secret.h"
#include "online/service_access.h"
#include "ui/app_context.h"
#include "ui/form_buttons.h"
#include "ui/form_widgets.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gv {

namespace {

QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Making the edit the label's buddy lets the & letter in the caption, such as Alt+O for "&Outgoing
// mail (SMTP):", move focus to that edit.
void addRow(QFormLayout *form, QWidget *parent, const QString &labelName, const QString &caption, QLineEdit *edit)
{
    auto *label = makeFormLabel(parent, labelName, caption);
    label->setBuddy(edit);
    form->addRow(label, edit);
}

} // namespace

InternetOptionsWindow::InternetOptionsWindow(AppContext &ctx, QWidget *parent)
    : ProgramWindow(ctx, parent)
{
    setObjectName(QStringLiteral("frmInternetOptions"));
    setWindowTitle(QStringLiteral("Email Settings"));

    auto *server = makeFormGroup(this, QStringLiteral("gbServer"), QStringLiteral(" Server Information "));
    auto *serverForm = new QFormLayout(server);
    m_cbLocalMailClient =
        makeFormCheck(server, QStringLiteral("cbLocalMailClient"), QStringLiteral("Use Default Email Client:"));
    serverForm->addRow(m_cbLocalMailClient);
    m_edtHostName = makeEdit(server, QStringLiteral("edtHostName"));
    m_edtHostUserID = makeEdit(server, QStringLiteral("edtHostUserID"));
    m_edtHostPassword = makeEdit(server, QStringLiteral("edtHostPassword"));
    m_edtHostPassword->setEchoMode(QLineEdit::Password);
    // Typed characters show as '*'.
    m_edtHostPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_edtPortID = makeEdit(server, QStringLiteral("edtPortID"));
    // Only digits pass, and the empty text passes too, so with five characters at most the port
    // runs from empty to 99999; eventFilter fills in the empty case.
    m_edtPortID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edtPortID));
    m_edtPortID->setMaxLength(5);
    m_edtPortID->installEventFilter(this);
    addRow(serverForm, server, QStringLiteral("lblHostName"), QStringLiteral("&Outgoing mail (SMTP):"), m_edtHostName);
    addRow(serverForm, server, QStringLiteral("lblHostUserID"), QStringLiteral("&User ID: "), m_edtHostUserID);
    addRow(serverForm, server, QStringLiteral("lblHostPassword"), QStringLiteral("Pass&word: "), m_edtHostPassword);
    addRow(serverForm, server, QStringLiteral("lblPortID"), QStringLiteral("&Port:"), m_edtPortID);

    auto *local = makeFormGroup(this, QStringLiteral("gbLocal"), QStringLiteral(" Local Information "));
    auto *localForm = new QFormLayout(local);
    m_edtEmailName = makeEdit(local, QStringLiteral("edtEmailName"));
    m_edtEmailAddress = makeEdit(local, QStringLiteral("edtEmailAddress"));
    addRow(localForm, local, QStringLiteral("lblEmailName"), QStringLiteral("&Name: "), m_edtEmailName);
    addRow(localForm, local, QStringLiteral("lblEmailAddress"), QStringLiteral("&EMail Address: "), m_edtEmailAddress);

    // The pool service the online commands use; empty for none.
    auto *service = makeFormGroup(this, QStringLiteral("gbService"), QStringLiteral(" Pool Service "));
    auto *serviceForm = new QFormLayout(service);
    m_edtServiceAddress = makeEdit(service, QStringLiteral("edtServiceAddress"));
    m_edtServiceAddress->setPlaceholderText(QStringLiteral("https://pool.example.org/cfcs/gridvale.cfc"));
    addRow(serviceForm, service, QStringLiteral("lblServiceAddress"), QStringLiteral("Pool service &address:"),
           m_edtServiceAddress);

    m_btnSave = makeFormButton(this, QStringLiteral("btnSave"), QStringLiteral("&Save"));
    m_btnOk = makeFormButton(this, QStringLiteral("btnOk"), QStringLiteral("&Close"),
                             QStringLiteral("Close current screen"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnOk);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(server);
    outer->addWidget(local);
    outer->addWidget(service);
    outer->addLayout(buttons);

    // Fill the boxes from the store; filling runs the change rule.
    SettingsStore &s = ctx.settings;
    m_edtHostName->setText(s.text(QStringLiteral("HostName")));
    m_edtPortID->setText(s.text(QStringLiteral("PortID"), QStringLiteral("25")));
    m_edtHostUserID->setText(s.text(QStringLiteral("HostUserID")));
    m_edtHostPassword->setText(MailPassword::read(s));
    m_edtEmailName->setText(s.text(QStringLiteral("EmailUserName")));
    m_edtEmailAddress->setText(s.text(QStringLiteral("EmailAddress")));
    m_cbLocalMailClient->setChecked(s.useLocalMailClient());
    // Shows the address in use, so the build-time address appears while no setting exists.
    m_edtServiceAddress->setText(poolServiceAddress(ctx).toString());
    // Greys out the server boxes at once when the stored choice is the desktop mail program.
    applyChangeRule();
    // The change rule has just turned Save on, so it is turned off again and the window opens with
    // nothing to save.
    m_btnSave->setEnabled(false);

    // clicked fires on the user's click but not on setChecked, so only a click by the user runs
    // the rule here.
    connect(m_cbLocalMailClient, &QCheckBox::clicked, this, &InternetOptionsWindow::cbLocalMailClientClick);
    // These connections come after the filling, so the constructor's setText calls do not reach
    // edtChange; later ones do, including the rule's own clearing and the port's refill to 25, and
    // each turns Save on.
    for (QLineEdit *e : {m_edtHostName, m_edtHostUserID, m_edtHostPassword, m_edtPortID, m_edtEmailName,
                         m_edtEmailAddress, m_edtServiceAddress})
        connect(e, &QLineEdit::textChanged, this, &InternetOptionsWindow::edtChange);
    connect(m_btnSave, &QPushButton::clicked, this, &InternetOptionsWindow::btnSaveClick);
    connect(m_btnOk, &QPushButton::clicked, this, &InternetOptionsWindow::btnOkClick);

    // The window takes its layout's size and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void InternetOptionsWindow::showEvent(QShowEvent *event)
{
    ProgramWindow::showEvent(event);
    m_btnOk->setFocus();
}

// Acts only on the port box losing focus while empty; every event is then handed on to QDialog's
// filter.
bool InternetOptionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the port box empty puts the standard port back.
    if (watched == m_edtPortID && event->type() == QEvent::FocusOut && m_edtPortID->text().isEmpty())
        m_edtPortID->setText(QStringLiteral("25"));
    return QDialog::eventFilter(watched, event);
}

void InternetOptionsWindow::cbLocalMailClientClick()
{
    applyChangeRule();
}

void InternetOptionsWindow::edtChange()
{
    applyChangeRule();
}

// m_inRule stops re-entry: clearing the host, user and password and setting the port to "0" each
// emit textChanged, which calls back here through edtChange. Unchecking only enables the four
// boxes again; the values cleared earlier stay cleared. Every run turns Save on, so Save on means
// unsaved changes.
void InternetOptionsWindow::applyChangeRule()
{
    if (m_inRule)
        return;
    m_inRule = true;
    const bool local = m_cbLocalMailClient->isChecked();
    if (local) {
        m_edtHostName->clear();
        m_edtHostUserID->clear();
        m_edtHostPassword->clear();
        m_edtPortID->setText(QStringLiteral("0"));
    }
    for (QLineEdit *e : {m_edtHostName, m_edtHostUserID, m_edtHostPassword, m_edtPortID})
        e->setEnabled(!local);
    m_btnSave->setEnabled(true);
    m_inRule = false;
}

bool InternetOptionsWindow::saveServiceAddress()
{
    const QString text = m_edtServiceAddress->text().trimmed();
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!text.isEmpty()
        && (!address.isValid() || address.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))) {
        m_ctx.messages.information(this, QStringLiteral("The pool service address must be an http:// or https:// "
                                                        "address, or empty when there is no pool service."));
        return false;
    }
    if (!text.isEmpty() && !confirmPlainHttp(m_ctx, this, address))
        return false;
    // The build-time address stays the default until the user gives another.
    const QString key = QString::fromLatin1(kServiceAddressKey);
    // Example: with no stored key and the build-time address left unchanged in the box, nothing is
    // written and the setting stays absent. Clearing the box writes an empty setting, which
    // poolServiceAddress reads as no service.
    if (m_ctx.settings.contains(key) || text != poolServiceAddress(m_ctx).toString())
        m_ctx.settings.setText(key, text);
    return true;
}

// The address goes first because it is the only field checked; when it is refused, nothing at all
// is stored. The globals receive the same values as the store.
void InternetOptionsWindow::btnSaveClick()
{
    if (!saveServiceAddress())
        return; // everything stays unsaved, the address can be corrected
    SettingsStore &s = m_ctx.settings;
    s.setText(QStringLiteral("HostName"), m_edtHostName->text());
    s.setText(QStringLiteral("PortID"), m_edtPortID->text());
    s.setText(QStringLiteral("HostUserID"), m_edtHostUserID->text());
    MailPassword::write(s, m_edtHostPassword->text());
    s.setText(QStringLiteral("EmailUserName"), m_edtEmailName->text());
    s.setText(QStringLiteral("EmailAddress"), m_edtEmailAddress->text());
    s.setBoolean(QStringLiteral("UseLocalMailClient"), m_cbLocalMailClient->isChecked());

    ProgramState &g = m_ctx.globals;
    g.HostName = m_edtHostName->text();
    g.PortID = m_edtPortID->text().toInt();
    g.HostUserID = m_edtHostUserID->text();
    g.HostPassword = m_edtHostPassword->text();
    g.EmailUserName = m_edtEmailName->text();
    g.EmailAddress = m_edtEmailAddress->text();
    g.UseLocalMailClient = m_cbLocalMailClient->isChecked();
    m_btnSave->setEnabled(false);
}

// The question comes only while Save is on, and "yes" runs the Save button's path. If the address
// is refused there, its message shows, nothing is saved and the window still closes.
void InternetOptionsWindow::askAndSave()
{
    if (m_btnSave->isEnabled() && m_ctx.messages.question(this, QStringLiteral("Save changes?")))
        btnSaveClick();
}

void InternetOptionsWindow::btnOkClick()
{
    reject();
}

// m_closing makes the save question come at most once in the window's life, even when reject runs
// again.
void InternetOptionsWindow::reject()
{
    // The Close button, Escape and the window's close box all ask the same.
    if (!m_closing) {
        m_closing = true;
        askAndSave();
    }
    QDialog::reject();
}

void openInternetOptions(AppContext &ctx, QWidget *parent)
{
    // The form lives on the stack and is destroyed once run returns after the window closes.
    InternetOptionsWindow form(ctx, parent);
    ctx.runner.run(form);
}

} // namespace gv
