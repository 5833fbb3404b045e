/*
 * Checks the e-mail settings window against a TestEnv's settings store and globals. It covers the
 * values or defaults the window opens with, how the desktop-mail box empties and disables the
 * server boxes, the port box's digit filter and its default of 25, and the route DataModule1Create
 * picks at start. It also covers what Save writes and the save question on close. Most windows are
 * built straight from env.ctx; the close cases go through openInternetOptions and act on the
 * dialog inside the runner's callback.
 */
#include "net/mail_secret.h"
#include "online/internet_options_form.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// EXPECT_NE names the missing child in the failure but does not stop the test; the pointer is
// returned as found.
template<class T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(S(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QLineEdit *edit(QWidget &w, const char *name)
{
    return child<QLineEdit>(w, name);
}

TEST(InternetOptions, OpensWithTheStoredValuesOrTheDefaults)
{
    TestEnv env;
    // A fresh env has nothing stored, so the window shows its defaults.
    InternetOptionsWindow fresh(env.ctx);
    EXPECT_EQ(fresh.windowTitle(), S("Email Settings"));
    // Desktop mail until an SMTP server is set up, as the program sends.
    EXPECT_TRUE(child<QCheckBox>(fresh, "cbLocalMailClient")->isChecked());
    EXPECT_EQ(edit(fresh, "edtPortID")->text(), S("0"));
    EXPECT_FALSE(edit(fresh, "edtPortID")->isEnabled());
    EXPECT_EQ(edit(fresh, "edtHostName")->text(), QString());
    EXPECT_FALSE(child<QPushButton>(fresh, "btnSave")->isEnabled());
    EXPECT_EQ(edit(fresh, "edtHostPassword")->echoMode(), QLineEdit::Password);

    QStringList groups;
    // Compared as a list, so the order of the groups counts as well as their titles.
    for (auto *g : fresh.findChildren<QGroupBox *>())
        groups << g->title();
    EXPECT_EQ(groups, (QStringList{S(" Server Information "), S(" Local Information "), S(" Pool Service ")}));
    QStringList labels;
    for (auto *l : fresh.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{S("&Outgoing mail (SMTP):"), S("&User ID: "), S("Pass&word: "), S("&Port:"),
                                   S("&Name: "), S("&EMail Address: "), S("Pool service &address:")}));
    EXPECT_EQ(child<QPushButton>(fresh, "btnOk")->text(), S("&Close"));
    EXPECT_EQ(child<QPushButton>(fresh, "btnOk")->statusTip(), S("Close current screen"));
    fresh.show();
    EXPECT_EQ(fresh.focusWidget(), child<QPushButton>(fresh, "btnOk"));

    // Stored after the first window was built; only windows made from now on read these values.
    env.settings.setText(S("HostName"), S("mail.example.com"));
    env.settings.setText(S("PortID"), S("587"));
    env.settings.setText(S("HostUserID"), S("pat"));
    env.settings.setText(S("HostPassword"), S("s3cret"));
    env.settings.setText(S("EmailUserName"), S("Pat"));
    env.settings.setText(S("EmailAddress"), S("pat@example.com"));
    InternetOptionsWindow stored(env.ctx);
    EXPECT_EQ(edit(stored, "edtHostName")->text(), S("mail.example.com"));
    EXPECT_EQ(edit(stored, "edtPortID")->text(), S("587"));
    EXPECT_EQ(edit(stored, "edtHostUserID")->text(), S("pat"));
    EXPECT_EQ(edit(stored, "edtHostPassword")->text(), S("s3cret"));
    // The six-character password displays as six asterisks.
    EXPECT_EQ(edit(stored, "edtHostPassword")->displayText(), S("******"));
    EXPECT_EQ(edit(stored, "edtEmailName")->text(), S("Pat"));
    EXPECT_EQ(edit(stored, "edtEmailAddress")->text(), S("pat@example.com"));
    // Save stays disabled until something is changed.
    EXPECT_FALSE(child<QPushButton>(stored, "btnSave")->isEnabled());

    // A stored local client: server boxes empty and disabled, port 0.
    env.settings.setBoolean(S("UseLocalMailClient"), true);
    InternetOptionsWindow local(env.ctx);
    for (const char *name : {"edtHostName", "edtHostUserID", "edtHostPassword"}) {
        EXPECT_EQ(edit(local, name)->text(), QString()) << name;
        EXPECT_FALSE(edit(local, name)->isEnabled()) << name;
    }
    EXPECT_EQ(edit(local, "edtPortID")->text(), S("0"));
    EXPECT_FALSE(edit(local, "edtPortID")->isEnabled());
    EXPECT_TRUE(edit(local, "edtEmailName")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(local, "btnSave")->isEnabled());
}

TEST(InternetOptions, LocalClientEmptiesTheServerBoxesAndUncheckingLeavesThemEmptyAndEnabled)
{
    TestEnv env;
    env.settings.setText(S("HostName"), S("mail.example.com"));
    env.settings.setText(S("HostUserID"), S("pat"));
    InternetOptionsWindow form(env.ctx);
    form.show();
    auto *box = child<QCheckBox>(form, "cbLocalMailClient");
    // The click turns desktop mail on, as the emptied and disabled server boxes show, and it
    // counts as a change, so Save is enabled.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(edit(form, "edtHostName")->text(), QString());
    EXPECT_EQ(edit(form, "edtHostUserID")->text(), QString());
    EXPECT_EQ(edit(form, "edtPortID")->text(), S("0"));
    EXPECT_FALSE(edit(form, "edtHostName")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(form, "btnSave")->isEnabled());

    // Turning desktop mail off enables the boxes again but does not restore the text they lost.
    QTest::mouseClick(box, Qt::LeftButton);
    for (const char *name : {"edtHostName", "edtHostUserID", "edtHostPassword", "edtPortID"})
        EXPECT_TRUE(edit(form, name)->isEnabled()) << name;
    EXPECT_EQ(edit(form, "edtHostName")->text(), QString());
    EXPECT_EQ(edit(form, "edtPortID")->text(), S("0"));
}

TEST(InternetOptions, PortTakesDigitsOnlyAndEmptyBecomes25)
{
    TestEnv env;
    env.settings.setBoolean(S("UseLocalMailClient"), false);
    InternetOptionsWindow form(env.ctx);
    form.show();
    // The window must be active for the focus change below to deliver focus events.
    QApplication::setActiveWindow(&form);
    QLineEdit *port = edit(form, "edtPortID");
    port->setFocus();
    port->selectAll();
    // Letters, '-' and the space are dropped, leaving "587".
    QTest::keyClicks(port, S("5a8-7 "));
    EXPECT_EQ(port->text(), S("587"));
    EXPECT_TRUE(child<QPushButton>(form, "btnSave")->isEnabled());
    port->clear();
    edit(form, "edtEmailName")->setFocus();
    // The 25 is filled in when the empty port box loses focus, once the queued focus events are
    // processed.
    QApplication::processEvents();
    EXPECT_EQ(port->text(), S("25"));
}

// The settings window shows the route the program sends by: desktop mail
// until an SMTP server is set up, whatever was saved otherwise.
struct MailRouteCase {
    const char *name;
    const char *hostName;  // null: never saved
    const char *localClient; // null: never saved
    // Expected outcome: true means desktop mail.
    bool desktopMail;
};

class MailRoute : public ::testing::TestWithParam<MailRouteCase> {};

TEST_P(MailRoute, TheSettingsWindowShowsTheRouteTheProgramSendsBy)
{
    const MailRouteCase c = GetParam();
    TestEnv env;
    if (c.hostName)
        env.settings.setText(S("HostName"), S(c.hostName));
    if (c.localClient)
        env.settings.setText(S("UseLocalMailClient"), S(c.localClient));
    // The globals are preset to the opposite value, so the check proves DataModule1Create sets
    // them. For example, "a server typed in, never saved as a choice" starts at true and must end
    // at false.
    env.globals.UseLocalMailClient = !c.desktopMail;
    env.dm.DataModule1Create(env.settings, env.globals);
    EXPECT_EQ(env.globals.UseLocalMailClient, c.desktopMail) << c.name;
    InternetOptionsWindow form(env.ctx);
    EXPECT_EQ(child<QCheckBox>(form, "cbLocalMailClient")->isChecked(), c.desktopMail) << c.name;
    EXPECT_EQ(edit(form, "edtHostName")->isEnabled(), !c.desktopMail) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    FirstRunAndSaved, MailRoute,
    ::testing::Values(MailRouteCase{"first run", nullptr, nullptr, true},
                      MailRouteCase{"a server typed in, never saved as a choice", "mail.example.com", nullptr, false},
                      MailRouteCase{"SMTP saved", "mail.example.com", "0", false},
                      MailRouteCase{"desktop mail saved", nullptr, "1", true},
                      MailRouteCase{"SMTP saved without a server", nullptr, "0", false}));

TEST(InternetOptions, SaveWritesTheStoreAndTheGlobals)
{
    TestEnv env;
    InternetOptionsWindow form(env.ctx);
    form.show();
    // Setting up SMTP starts by leaving the desktop mail program.
    QTest::mouseClick(child<QCheckBox>(form, "cbLocalMailClient"), Qt::LeftButton);
    QTest::keyClicks(edit(form, "edtHostName"), S("smtp.example.com"));
    // setText replaces the "0" the box holds after leaving desktop mail; typing would add to it.
    edit(form, "edtPortID")->setText(S("2525"));
    QTest::keyClicks(edit(form, "edtHostUserID"), S("pool"));
    QTest::keyClicks(edit(form, "edtHostPassword"), S("pa55"));
    QTest::keyClicks(edit(form, "edtEmailName"), S("Pat"));
    QTest::keyClicks(edit(form, "edtEmailAddress"), S("pat@example.com"));
    auto *save = child<QPushButton>(form, "btnSave");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());

    EXPECT_EQ(env.settings.text(S("HostName")), S("smtp.example.com"));
    EXPECT_EQ(env.settings.text(S("PortID")), S("2525"));
    EXPECT_EQ(env.settings.text(S("HostUserID")), S("pool"));
    // The password is read back through MailPassword::read rather than settings.text.
    EXPECT_EQ(MailPassword::read(env.settings), S("pa55"));
    EXPECT_EQ(env.settings.text(S("EmailUserName")), S("Pat"));
    EXPECT_EQ(env.settings.text(S("EmailAddress")), S("pat@example.com"));
    EXPECT_EQ(env.settings.text(S("UseLocalMailClient")), S("0"));
    // 0x0077 covers all read, write and execute flags for group and others in QFile::Permissions,
    // so only owner flags may remain.
    EXPECT_EQ(QFile::permissions(env.settings.filePath()) & 0x0077, 0) << "owner only";

    EXPECT_EQ(env.globals.HostName, S("smtp.example.com"));
    EXPECT_EQ(env.globals.PortID, 2525);
    EXPECT_EQ(env.globals.HostUserID, S("pool"));
    EXPECT_EQ(env.globals.HostPassword, S("pa55"));
    EXPECT_EQ(env.globals.EmailUserName, S("Pat"));
    EXPECT_EQ(env.globals.EmailAddress, S("pat@example.com"));
    EXPECT_FALSE(env.globals.UseLocalMailClient);
}

// change: type a name before closing; answerYes: the answer to "Save changes?"; saved: whether
// "Sam" must end up stored.
struct CloseCase {
    bool change;
    bool answerYes;
    bool saved;
};

class InternetOptionsClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(InternetOptionsClose, AsksToSaveOnlyWhenSomethingChanged)
{
    TestEnv env;
    // The question is expected only when something changed, and the box count below checks that
    // none is asked otherwise.
    env.runner.expect([&](QDialog &d) {
        if (GetParam().change) {
            QTest::keyClicks(edit(d, "edtEmailName"), S("Sam"));
            env.messages.expectQuestion(S("Save changes?"), GetParam().answerYes);
        }
        QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    openInternetOptions(env.ctx);
    EXPECT_EQ(env.messages.boxes().size(), GetParam().change ? 1 : 0);
    // Both store and globals stay empty unless the answer was yes.
    EXPECT_EQ(env.settings.text(S("EmailUserName")), GetParam().saved ? S("Sam") : QString());
    EXPECT_EQ(env.globals.EmailUserName, GetParam().saved ? S("Sam") : QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, InternetOptionsClose,
                         ::testing::Values(CloseCase{false, false, false}, CloseCase{true, true, true},
                                           CloseCase{true, false, false}),
                         [](const ::testing::TestParamInfo<CloseCase> &param) {
                             if (!param.param.change)
                                 return std::string("Unchanged");
                             return std::string(param.param.answerYes ? "ChangedYes" : "ChangedNo");
                         });

} // namespace
