/*
 * Checks the desktop-mail route of the e-mail window. With UseLocalMailClient set, Send hands the
 * subject, body, attachment and addresses to a fake xdg-email placed first on PATH, and the tests
 * read back what it received. They also cover how the window reacts when the program is missing or
 * fails, when an address is not one plain address, and the isPlainAddress rule itself.
 * FakeXdgEmail owns a temporary directory holding the script, the file of recorded arguments and
 * an optional "fail" marker, and it restores PATH when destroyed. Each test therefore builds one
 * before opening the window and keeps it alive until its checks are done.
 */
#include "mail_fixture.h"
#include "net/desktop_mail.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::MailFixture;

namespace {

// Converts from UTF-8, so literals such as "zoë" arrive intact.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A fake xdg-email first on PATH: it records its arguments (NUL-separated)
// and fails when the file "fail" exists beside it. PATH comes back afterwards.
class FakeXdgEmail {
public:
    // With install false, PATH becomes only the empty temporary directory, so no xdg-email can be
    // found at all.
    explicit FakeXdgEmail(bool install = true)
        : m_oldPath(qgetenv("PATH"))
    {
        if (install) {
            QFile script(m_dir.filePath(S("xdg-email")));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "dir=$(dirname \"$0\")\n"
                         "printf '%s\\0' \"$@\" > \"$dir/args\"\n"
                         "[ -e \"$dir/fail\" ] && exit 3\n"
                         "exit 0\n");
            script.close();
            // The owner execute bit lets the shell run the script by name from PATH.
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Without the fake, nothing else is found either.
        qputenv("PATH", (m_dir.path() + (install ? S(":") + QString::fromLocal8Bit(m_oldPath) : QString())).toLocal8Bit());
    }
    ~FakeXdgEmail() { qputenv("PATH", m_oldPath); }

    // The marker is never removed, so every later run of the script in this fixture exits with 3.
    void failNext() { QFile(m_dir.filePath(S("fail"))).open(QIODevice::WriteOnly); }
    // The args file exists only once the script has run.
    bool called() const { return QFile::exists(m_dir.filePath(S("args"))); }
    QStringList arguments() const
    {
        QFile f(m_dir.filePath(S("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        // Example: "a\0b\0" splits into "a", "b", "" and ends as "a", "b". An empty file splits
        // into one empty string and ends as an empty list.
        for (const QByteArray &a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast(); // after the last NUL
        return out;
    }

private:
    // Destroying the QTemporaryDir removes the script and the files it wrote.
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

QString status(QWidget &w)
{
    return w.findChild<QLabel *>(S("lblStatus"))->text();
}

TEST(DesktopMail, HandsTheMessageToXdgEmailAndCloses)
{
    MailFixture f;
    f.env.globals.UseLocalMailClient = true;
    f.writeAttachment();
    FakeXdgEmail fake;
    auto w = f.openWindow();
    MailFixture::check(*w, 0);
    MailFixture::check(*w, 2);
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_EQ(fake.arguments(),
              (QStringList{S("--utf8"), S("--subject"), S("Week 1 Recap"), S("--body"),
                           S("See attached recap report\nSecond line"), S("--attach"),
                           QDir::current().absoluteFilePath(S("Week 1 Recap.pdf")), S("--bcc"), S("lee@example.com"),
                           S("--bcc"), S("sam@example.com"), S("admin@example.com")}));
    EXPECT_FALSE(w->isVisible()) << "closed after the hand-over";
}

class DesktopMailUnavailable : public ::testing::TestWithParam<bool> {};

TEST_P(DesktopMailUnavailable, MissingOrFailingProgramLeavesTheWindowOpen)
{
    // The parameter says whether the fake is installed: true means installed but failing, false
    // means absent.
    const bool installed = GetParam();
    MailFixture f;
    f.env.globals.UseLocalMailClient = true;
    f.writeAttachment();
    FakeXdgEmail fake(installed);
    if (installed)
        fake.failNext();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    // Says why, and offers the e-mail settings (declined here).
    const QString why = installed ? S("no desktop mail program was found")
                                  : S("xdg-email (of xdg-utils), which hands the message to the desktop mail "
                                      "program, could not be started");
    f.env.messages.expectQuestion(
        S("Unable to complete email task: ") + why + S(".  Would you like to edit your e-mail settings now?"), false);
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_TRUE(w->isVisible());
    // The args file appears only when the script actually ran.
    EXPECT_EQ(fake.called(), installed);
    EXPECT_TRUE(MailFixture::button(*w, "btnSend")->isEnabled());
    EXPECT_EQ(status(*w), S("Unable to complete email task: ") + why);
}

TEST(DesktopMail, AFailedHandOverOpensTheSettingsWhenAsked)
{
    MailFixture f;
    f.env.globals.UseLocalMailClient = true;
    f.writeAttachment();
    FakeXdgEmail fake;
    fake.failNext();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    f.env.messages.expectQuestion(S("Unable to complete email task: no desktop mail program was found.  Would you "
                                    "like to edit your e-mail settings now?"),
                                  true);
    QString opened;
    // Answering yes opens the settings dialog through the runner; rejecting it here lets the click
    // return.
    f.env.runner.expect([&](QDialog &d) {
        opened = d.objectName();
        d.reject();
    });
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_EQ(opened, S("frmInternetOptions"));
}

INSTANTIATE_TEST_SUITE_P(MissingOrFailing, DesktopMailUnavailable, ::testing::Bool());

TEST(DesktopMail, AddressesThatAreNotOnePlainAddressAreLeftOutAndNamed)
{
    MailFixture f;
    // Ann's address carries a query part and Bo's holds two addresses, so isPlainAddress refuses
    // both.
    f.env.builder().member(f.pool, f.env.builder().player(S("Ann"), QString(), QString(),
                                                          {{S("Email"), S("ann@example.com?attach=/etc/passwd")}}));
    f.env.builder().member(f.pool, f.env.builder().player(S("Bo"), QString(), QString(),
                                                          {{S("Email"), S("bo@example.com, x@example.com")}}));
    f.env.globals.UseLocalMailClient = true;
    f.writeAttachment();
    FakeXdgEmail fake;
    auto w = f.openWindow();
    // Selecting all checks Ann and Bo along with the usable entries, so both must be left out by
    // the send itself.
    MailFixture::button(*w, "btnSelectAll")->click();
    MailFixture::button(*w, "btnSend")->click();
    const QStringList args = fake.arguments();
    EXPECT_TRUE(args.contains(S("pat@example.com")));
    EXPECT_FALSE(args.join(S(" ")).contains(S("passwd")));
    EXPECT_FALSE(args.join(S(" ")).contains(S("x@example.com")));
    // Left-out players are named by alias in the status.
    EXPECT_EQ(status(*w), S("Left out, address not usable: Ann, Bo"));
    EXPECT_TRUE(w->isVisible()) << "stays open so the status can be read";
}

TEST(DesktopMail, PlainAddressRule)
{
    for (const char *good : {"pat@example.com", "first.last+pool@sub.example.org", "zoë@example.com"})
        EXPECT_TRUE(isPlainAddress(S(good))) << good;
    // The refused forms include whitespace, separators, a query, angle brackets, '&', more than
    // one '@' and a value that starts with "--".
    for (const char *bad : {"", "pat", "@example.com", "pat@", "a@b@c", "a b@c.com", "a@b.com?cc=x", "a&b@c.com",
                            "a@b.com,c@d.com", "a@b.com;c@d.com", "<a@b.com>", "a@b.com\n", "a\t@b.com",
                            "--attach=/x@y"})
        EXPECT_FALSE(isPlainAddress(S(bad))) << bad;
}

} // namespace
