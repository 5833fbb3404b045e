/*
 * Checks the service's mail sender against a local SMTP peer that keeps each message it accepts as
 * a JSON object holding its envelope, login, headers and body. mailConfig points a configuration
 * at the peer. configFrom writes an INI text to gridvale-server.conf in the working directory and
 * loads it through the service's own loader, so parsing and its refusals are tested too. The cases
 * cover one delivered message, refusals with their reasons, four threads sending at once, how
 * links are built and settings refused when they are loaded.
 */
#include "service/config.h"
#include "service/mail/mailer.h"
#include "service_fixture.h"
#include "support/smtp_peer.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace gv;
using namespace gv::test;

namespace {

// No SMTP login is set here; the first test adds one to match its peer.
service::ServiceConfig mailConfig(const SmtpPeer &peer)
{
    service::ServiceConfig c;
    c.smtpHost = S("127.0.0.1");
    c.smtpPort = peer.port();
    c.mailFromAddress = S("pools@example.org");
    c.mailFromName = S("Example Pools");
    c.publicUrl = S("https://pools.example.org/");
    return c;
}

// The file is truncated each time, so every case loads only its own text. loadServiceConfig throws
// std::runtime_error for settings it refuses, and the last test catches that.
service::ServiceConfig configFrom(const QByteArray &ini)
{
    QFile f(S("gridvale-server.conf"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini);
    f.close();
    return service::loadServiceConfig(f.fileName());
}

} // namespace

TEST(ServiceMailer, SendsAPlainTextMessageToOneRecipientThroughTheSmtpServer)
{
    SmtpPeer peer(S("127.0.0.1"), S("mailer"), S("mail pw"));
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    service::ServiceConfig c = mailConfig(peer);
    c.smtpUser = S("mailer");
    c.smtpPassword = S("mail pw");
    const service::Mailer mailer(c);
    ASSERT_TRUE(mailer.configured());

    // why starts out non-empty so the test can show that a successful send clears it.
    QString why = S("untouched");
    ASSERT_TRUE(mailer.send(S("pat@example.com"), S("Confirm your\r\nBcc: evil@example.com account"),
                            S("Hello Pat,\r\nopen this link:\n") + mailer.link(S("/fplogin?confirm=abc")), &why))
        << why.toStdString();
    EXPECT_TRUE(why.isEmpty());

    const QList<QJsonObject> got = peer.received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got.first();
    EXPECT_EQ(m[S("mail_from")].toString(), S("pools@example.org"));
    EXPECT_EQ(m[S("rcpt_tos")].toArray(), QJsonArray({S("pat@example.com")}));
    EXPECT_EQ(m[S("login")].toString(), S("mailer"));
    EXPECT_TRUE(m[S("from")].toString().contains(S("Example Pools"))) << m[S("from")].toString().toStdString();
    // A line break in a subject cannot start a header of its own.
    EXPECT_EQ(m[S("subject")].toString(), S("Confirm yourBcc: evil@example.com account"));
    // The raw headers hold no line starting with Bcc:, so the CR LF in the subject added no
    // recipient, and rcpt_tos above holds only the one address.
    EXPECT_FALSE(m[S("raw_headers")].toString().contains(S("\nBcc:")));
    const QString body = m[S("body")].toString();
    EXPECT_TRUE(body.contains(S("Hello Pat,"))) << body.toStdString();
    EXPECT_TRUE(body.contains(S("https://pools.example.org/fplogin?confirm=abc"))) << body.toStdString();
}

TEST(ServiceMailer, RefusesWhatItCannotSendWithTheReason)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    const service::Mailer off{service::ServiceConfig()};
    const service::Mailer on(mailConfig(peer));
    service::ServiceConfig wrongLogin = mailConfig(peer);
    wrongLogin.smtpPort = 1; // nothing listens there

    struct Case {
        const char *name;
        const service::Mailer *mailer;
        QString to;
        QString reason;
    };
    const service::Mailer unreachable(wrongLogin);
    // Each reason must be contained in why. The unreachable case gives an empty reason, which
    // every text contains, so for that case only the non-empty check counts.
    const std::vector<Case> cases = {
        {"mail off", &off, S("pat@example.com"), S("sends no mail")},
        {"not an address", &on, S("pat"), S("not an e-mail address")},
        {"two addresses", &on, S("pat@example.com, lee@example.com"), S("not an e-mail address")},
        {"recipient refused", &on, S("nobody@example.com"), S("550")},
        {"server unreachable", &unreachable, S("pat@example.com"), S("")},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_FALSE(c.mailer->send(c.to, S("Subject"), S("Body"), &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        EXPECT_TRUE(why.contains(c.reason)) << c.name << ": " << why.toStdString();
    }
    EXPECT_FALSE(off.configured());
    // None of the refused sends, the 550 one included, left a message at the peer.
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST(ServiceMailer, WorkerThreadsSendAtTheSameTime)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    const service::Mailer mailer(mailConfig(peer));
    // Four threads share one const Mailer. Each thread writes only its own slot of sent, so the
    // vector needs no lock, and the bool that send returns lands in the slot as 0 or 1.
    constexpr int senders = 4;
    std::vector<int> sent(senders, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < senders; ++i)
        threads.emplace_back([&, i] {
            sent[size_t(i)] = mailer.send(S("player%1@example.com").arg(i), S("Reminder %1").arg(i), S("Pick now"));
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(sent, std::vector<int>(senders, 1));
    QStringList subjects;
    for (const QJsonObject &m : peer.received())
        subjects << m[S("subject")].toString();
    // The subjects are sorted because their order of arrival depends on how the threads run.
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({S("Reminder 0"), S("Reminder 1"), S("Reminder 2"), S("Reminder 3")}));
}

TEST(ServiceMailer, LinksUseThePublicAddressOrTheServersOwn)
{
    struct Case {
        QByteArray ini;
        QString link;
    };
    // A public URL with a path keeps that path in front of the link's own path. Without a public
    // URL, the link uses http with the server's address and port, and an IPv6 address goes in
    // brackets.
    const std::vector<Case> cases = {
        {"[web]\npublic_url=https://pools.example.org/\n", S("https://pools.example.org/fplogin?reset=1")},
        {"[web]\npublic_url=https://example.org/pools\n", S("https://example.org/pools/fplogin?reset=1")},
        {"[server]\naddress=127.0.0.1\nport=8600\n", S("http://127.0.0.1:8600/fplogin?reset=1")},
        {"[server]\naddress=::1\nport=8600\n", S("http://[::1]:8600/fplogin?reset=1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(service::Mailer(configFrom(c.ini)).link(S("/fplogin?reset=1")), c.link) << c.ini.toStdString();
}

TEST(ServiceMailer, MailSettingsThatCannotWorkAreRefusedAtStart)
{
    struct Case {
        QByteArray ini;
        QString reason;
    };
    // Each case must throw, and the message must name the setting at fault. The cases are a public
    // URL with another scheme, with no scheme or with a query; a mail host with no sender; two
    // senders; and port 0.
    const std::vector<Case> cases = {
        {"[web]\npublic_url=ftp://pools.example.org\n", S("web/public_url")},
        {"[web]\npublic_url=pools.example.org\n", S("web/public_url")},
        {"[web]\npublic_url=https://pools.example.org/?x=1\n", S("web/public_url")},
        {"[smtp]\nhost=mail.example.org\n", S("smtp/from_address")},
        {"[smtp]\nhost=mail.example.org\nfrom_address=\"a@b, c@d\"\n", S("smtp/from_address")},
        {"[smtp]\nhost=mail.example.org\nport=0\nfrom_address=a@example.org\n", S("smtp/port")},
    };
    for (const Case &c : cases) {
        try {
            configFrom(c.ini);
            ADD_FAILURE() << "accepted: " << c.ini.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
    // The login doubles as the sender when it is an address; a quoted password keeps its blanks.
    const service::ServiceConfig c = configFrom("[smtp]\nhost=mail.example.org\nuser=pools@example.org\npassword=\" p w \"\n");
    // With no from_address set, the user becomes the sender because it is an address, and with no
    // port set the default 587 is used.
    EXPECT_EQ(c.mailFromAddress, S("pools@example.org"));
    EXPECT_EQ(c.smtpPassword, S(" p w "));
    EXPECT_EQ(c.smtpPort, 587);
}
