/*
 * Builds the e-mail window test scene: the constructor seeds two pools and their players through
 * the environment's builder and sets the sender globals. openWindow returns a shown window with
 * subject, body and attachment name filled in. writeAttachment puts that named file into the
 * working directory, so it must run before a send is expected to succeed. The static helpers find
 * the list and buttons by object name.
 */
#include "mail_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace gv::test {

static QString S(const char *s)
{
    return QString::fromUtf8(s);
}

MailFixture::MailFixture()
{
    LeagueBuilder &b = env.builder();
    pool = b.pool(S("Friday Picks"));
    const int other = b.pool(S("Other Pool"));
    b.member(pool, b.player(S("Pat"), S("Lee"), S("Pat"), {{S("Email"), S("pat@example.com")}}));
    b.member(pool, b.player(S("Kim")));
    // Lee has an address but is marked inactive, so the tests can see whether a checked inactive
    // member still gets the mail.
    b.member(pool, b.player(S("Lee"), QString(), QString(), {{S("Email"), S("lee@example.com")}, {S("Inactive"), true}}));
    b.member(pool, b.player(S("Sam"), QString(), QString(), {{S("Email"), S("sam@example.com")}}));
    b.member(other, b.player(S("Max"), QString(), QString(), {{S("Email"), S("max@example.com")}}));
    env.openTables(pool);
    env.globals.EmailUserName = S("Pat");
    env.globals.EmailAddress = S("admin@example.com");
    // With the local mail client off, sending uses SMTP, and each test points HostName and PortID
    // at its own peer.
    env.globals.UseLocalMailClient = false;
}

std::unique_ptr<EmailListWindow> MailFixture::openWindow()
{
    auto w = std::make_unique<EmailListWindow>(env.ctx);
    w->setSubject(S("Week 1 Recap"));
    w->setBodyLines({S("See attached recap report"), S("Second line")});
    w->setAttachmentFileName(S("Week 1 Recap.pdf"));
    w->show();
    return w;
}

QByteArray MailFixture::writeAttachment()
{
    QByteArray bytes("%PDF-1.4\n");
    // Appends 3000 bytes computed from the index so the attachment is not plain text; tests
    // compare what the peer decodes with the array returned here.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7 % 256));
    QFile f(QDir::current().filePath(S("Week 1 Recap.pdf")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return bytes;
}

QListWidget *MailFixture::list(QWidget &w)
{
    return w.findChild<QListWidget *>(S("chklbEmailList"));
}

QPushButton *MailFixture::button(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(S(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void MailFixture::check(QWidget &w, int row, bool on)
{
    list(w)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace gv::test
