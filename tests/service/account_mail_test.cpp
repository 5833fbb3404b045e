// The log-in page with the service's mail: a new account confirms its e-mail
// address through a one-time link, a forgotten password is reset through
// another; the links are read from the mail a real SMTP server received.

#include "service_fixture.h"
#include "support/smtp_peer.h"
#include "web_client.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

using Browser = WebClient;

// The public address given to the service; every mailed link must start with it, and linkIn strips
// it off.
const QString kPublicUrl = S("https://pools.example.org");

QMap<QString, QString> mailSettings(int smtpPort)
{
    return {{S("smtp/host"), S("127.0.0.1")},
            {S("smtp/port"), QString::number(smtpPort)},
            {S("smtp/from_address"), S("pools@example.org")},
            {S("web/public_url"), kPublicUrl}};
}

// The path and query of the service link in a message, checked to start with
// the public address.
QString linkIn(const QJsonObject &message)
{
    // Takes the first http or https URL in the mail body, expects it under /fplogin/ on the public
    // address, and returns the path and query. The test browser can then request that path from
    // the local server.
    static const QRegularExpression link(S(R"(https?://\S+)"));
    const QString url = link.match(message[S("body")].toString()).captured(0);
    EXPECT_TRUE(url.startsWith(kPublicUrl + S("/fplogin/"))) << message[S("body")].toString().toStdString();
    return url.mid(kPublicUrl.size());
}

QStringList recipients(const QJsonObject &message)
{
    // The envelope recipients the SMTP peer recorded for the message.
    QStringList out;
    for (const QJsonValue &v : message[S("rcpt_tos")].toArray())
        out << v.toString();
    return out;
}

Browser::Page registerAccount(Browser &b, const QString &id, const QString &email)
{
    // Loads the log-in page, then posts the registration form with matching passwords of at least
    // 8 characters.
    b.get(S("/fplogin"));
    return b.post(S("/fplogin/register"), {{S("id"), id},
                                           {S("email"), email},
                                           {S("password"), S("long enough")},
                                           {S("password2"), S("long enough")}});
}

TEST(AccountMail, ANewAccountIsUsableOnlyOnceItsAddressIsConfirmed)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    RunningService svc(mailSettings(peer.port()));
    Browser b(svc.server);

    Browser::Page p = registerAccount(b, S("newbie"), S("new@example.com"));
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    // Registration leaves the browser on the register page and sends exactly one mail, to the new
    // address.
    EXPECT_EQ(p.url.path(), S("/fplogin/register")) << "no session before the confirmation";
    EXPECT_TRUE(p.html.contains(S("open the link in the mail sent to new@example.com"))) << p.html.toStdString();
    QList<QJsonObject> mail = peer.waitForMessages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(recipients(mail[0]), QStringList{S("new@example.com")});
    EXPECT_EQ(mail[0][S("subject")].toString(), S("Confirm your Gridvale pool account"));
    const QString firstLink = linkIn(mail[0]);

    // Neither the page nor the program can use the account yet.
    p = b.post(S("/fplogin/login"), {{S("id"), S("newbie")}, {S("password"), S("long enough")}});
    EXPECT_EQ(p.status, 403);
    EXPECT_TRUE(p.html.contains(S("not confirmed yet. A new confirmation link has been sent"))) << p.html.toStdString();
    const QString unconfirmed = S("not confirmed yet");
    EXPECT_TRUE(faultOf([&] { svc.anonymous()->GetPoolAdmin(S("newbie"), S("long enough")); }).contains(unconfirmed));
    EXPECT_TRUE(faultOf([&] { svc.as(S("newbie"), S("long enough"))->GetPlayers(S("newbie")); }).contains(unconfirmed));
    // A wrong password still reads like an unknown account.
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("newbie"), S("wrong password")).rowCount(), 0);

    // The log-in sent a fresh link; the first one no longer works.
    mail = peer.waitForMessages(2);
    ASSERT_EQ(mail.size(), 2);
    const QString secondLink = linkIn(mail[1]);
    // The fresh link differs from the first, and the first now answers 400.
    EXPECT_NE(secondLink, firstLink);
    p = b.get(firstLink);
    EXPECT_EQ(p.status, 400);
    EXPECT_TRUE(p.html.contains(S("expired or was used already")));

    p = b.get(secondLink);
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("Your e-mail address is confirmed")));
    // Confirming uses up the link: a second visit gets 400.
    EXPECT_EQ(b.get(secondLink).status, 400) << "a link works once";

    p = b.post(S("/fplogin/login"), {{S("id"), S("newbie")}, {S("password"), S("long enough")}});
    EXPECT_EQ(p.url.path(), S("/fplogin/pools")) << p.html.toStdString();
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("newbie"), S("long enough")).rowCount(), 1);
    EXPECT_EQ(svc.as(S("newbie"), S("long enough"))->GetPlayers(S("newbie")).rowCount(), 0);

    // The operator's accounts need no confirmation.
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("pooladmin"), S("secret")).rowCount(), 1);
    // The admin list shows the account's fields separated by tabs, with its confirmation state
    // last.
    const QString list = svc.server.run({S("admin"), S("list")}).out;
    EXPECT_TRUE(list.contains(S("newbie\tnew@example.com\t\t\tconfirmed"))) << list.toStdString();
    // Confirming and logging in sent no further mail: only the two confirmation messages arrived.
    EXPECT_EQ(peer.received().size(), 2);
}

TEST(AccountMail, AnAccountWhoseConfirmationCannotBeSentIsNotKept)
{
    // Nothing listens on port 1, so sending fails: the registration answers 503 and the account is
    // not kept.
    RunningService svc(mailSettings(1)); // nothing listens on port 1
    Browser b(svc.server);
    Browser::Page p = registerAccount(b, S("newbie"), S("new@example.com"));
    EXPECT_EQ(p.status, 503);
    EXPECT_TRUE(p.html.contains(S("The confirmation mail could not be sent; try again later."))) << p.html.toStdString();
    EXPECT_FALSE(svc.server.run({S("admin"), S("list")}).out.contains(S("newbie")));

    // Once mail works, the same id can be registered.
    SmtpPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    // The service is stopped, given the working mail settings and started again; a new browser
    // then registers the same id.
    svc.server.stop();
    svc.server.configure(mailSettings(peer.port()));
    svc.server.start();
    Browser again(svc.server);
    p = registerAccount(again, S("newbie"), S("new@example.com"));
    EXPECT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_EQ(peer.waitForMessages(1).size(), 1);

    // The operator can vouch for an address whose mail never arrived.
    EXPECT_TRUE(svc.server.run({S("admin"), S("list")}).out.contains(S("newbie\tnew@example.com\t\t\tunconfirmed")));
    // Confirming an unknown id exits with 1; confirming a registered one exits with 0 and makes
    // the account usable.
    EXPECT_EQ(svc.server.run({S("admin"), S("confirm"), S("ghost")}).exitCode, 1);
    EXPECT_EQ(svc.server.run({S("admin"), S("confirm"), S("newbie")}).exitCode, 0);
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("newbie"), S("long enough")).rowCount(), 1);
}

TEST(AccountMail, AForgottenPasswordIsResetOnceThroughTheMailedLink)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
    RunningService svc(mailSettings(peer.port()));
    // This browser logs in with the old password first, so the end of the test can show that the
    // reset ended its session.
    Browser elsewhere(svc.server); // a session opened with the old password
    elsewhere.get(S("/fplogin"));
    ASSERT_EQ(elsewhere.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}}).url.path(),
              S("/fplogin/pools"));

    Browser b(svc.server);
    Browser::Page p = b.get(S("/fplogin"));
    ASSERT_TRUE(p.html.contains(S("href=\"/fplogin/forgot\"")));
    p = b.get(S("/fplogin/forgot"));
    ASSERT_EQ(p.status, 200);
    // The answer does not tell whether the account exists.
    const Browser::Page known = b.post(S("/fplogin/forgot"), {{S("id"), S("pooladmin")}});
    const Browser::Page unknown = b.post(S("/fplogin/forgot"), {{S("id"), S("nobody-here")}});
    // The three answers are identical for a known account, an unknown one and one without an
    // address; a fourth request for pooladmin then issues a second link.
    const Browser::Page noAddress = b.post(S("/fplogin/forgot"), {{S("id"), S("other")}}); // added without e-mail
    EXPECT_EQ(known.status, 200);
    EXPECT_TRUE(known.html.contains(S("If this pool administrator account exists"))) << known.html.toStdString();
    EXPECT_EQ(unknown.status, known.status);
    EXPECT_EQ(unknown.html, known.html);
    EXPECT_EQ(noAddress.html, known.html);
    b.post(S("/fplogin/forgot"), {{S("id"), S("pooladmin")}});

    QList<QJsonObject> mail = peer.waitForMessages(2);
    ASSERT_EQ(mail.size(), 2);
    // Both mails go to the address on file for pooladmin.
    for (const QJsonObject &m : mail)
        EXPECT_EQ(recipients(m), QStringList{S("pat@example.com")});
    // Both requests were answered before their mail went, so take the links
    // by their order of issue: the later request revoked the earlier link.
    QString live;
    QString revoked;
    for (const QJsonObject &m : mail) {
        // Opening a reset link only shows the form and does not use it up: the live link answers
        // 200 again below.
        const QString link = linkIn(m);
        (b.get(link).status == 200 ? live : revoked) = link;
    }
    ASSERT_FALSE(live.isEmpty());
    ASSERT_FALSE(revoked.isEmpty()) << "exactly one of the two links works";

    p = b.get(live);
    ASSERT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("A new password for pooladmin")));
    // The token is the text after "token=" in the link's query.
    const QString token = live.section(S("token="), 1);
    // A short password is refused with 400, and the old password still works.
    p = b.post(S("/fplogin/reset"), {{S("token"), token}, {S("password"), S("short")}, {S("password2"), S("short")}});
    EXPECT_EQ(p.status, 400);
    EXPECT_TRUE(p.html.contains(S("at least 8 characters")));
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("pooladmin"), S("secret")).rowCount(), 1) << "nothing changed yet";

    p = b.post(S("/fplogin/reset"),
               {{S("token"), token}, {S("password"), S("brand new pw")}, {S("password2"), S("brand new pw")}});
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_TRUE(p.html.contains(S("Your password is changed")));
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("pooladmin"), S("brand new pw")).rowCount(), 1);
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("pooladmin"), S("secret")).rowCount(), 0);
    // After the reset, the other browser's request for the pools page lands back on the log-in
    // page.
    EXPECT_EQ(elsewhere.get(S("/fplogin/pools")).url.path(), S("/fplogin")) << "the old session ended";

    // Used: the link and its form are dead.
    EXPECT_EQ(b.get(live).status, 400);
    // Posting the used token again is refused, and the new password stays in force.
    p = b.post(S("/fplogin/reset"),
               {{S("token"), token}, {S("password"), S("third password")}, {S("password2"), S("third password")}});
    EXPECT_EQ(p.status, 400);
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("pooladmin"), S("brand new pw")).rowCount(), 1);
}

TEST(AccountMail, WithoutMailAccountsWorkAtOnceAndNoResetIsOffered)
{
    // Without mail settings, registration logs the browser in at once, and the account is usable
    // right away.
    RunningService svc;
    Browser b(svc.server);
    Browser::Page p = registerAccount(b, S("newbie"), S("new@example.com"));
    EXPECT_EQ(p.url.path(), S("/fplogin/pools"));
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("newbie"), S("long enough")).rowCount(), 1);
    p = b.get(S("/fplogin"));
    p = b.post(S("/fplogin/logout"), {});
    // After logging out, the log-in page offers no reset link, and the reset page answers 404,
    // saying the service sends no mail.
    EXPECT_FALSE(p.html.contains(S("/fplogin/forgot")));
    p = b.get(S("/fplogin/forgot"));
    EXPECT_EQ(p.status, 404);
    EXPECT_TRUE(p.html.contains(S("sends no mail")));
}

} // namespace
} // namespace gv::test
