// The players' mail through a real SMTP server on loopback: the one-time
// link of "Forgot password", the administrator's reminder to those who have
// not picked, and the receipt of a save that changed something.

#include "player_site.h"

#include "support/smtp_peer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Each test gets a fresh SMTP peer on loopback and a PlayerSite whose mail settings point at it;
// the public URL setting is what the links in the mails are built on.
class PlayerMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test before its body runs, so the site is never used
        // without the peer.
        ASSERT_TRUE(peer.isRunning()) << peer.startError().toStdString();
        site = std::make_unique<PlayerSite>(QMap<QString, QString>{{S("smtp/host"), S("127.0.0.1")},
                                                                   {S("smtp/port"), QString::number(peer.port())},
                                                                   {S("smtp/from_address"), S("pools@example.org")},
                                                                   {S("web/public_url"), S("https://pools.example.org")}});
    }

    // Messages received for `address`.
    QList<QJsonObject> mailTo(const QString &address) const
    {
        // Keeps, in the order the peer received them, the messages whose recipient list holds the
        // address.
        QList<QJsonObject> out;
        for (const QJsonObject &m : peer.received())
            if (m.value(S("rcpt_tos")).toArray().contains(address))
                out << m;
        return out;
    }

    // Declared before site, the peer is destroyed after it, so it outlives the service that sends
    // it mail.
    SmtpPeer peer;
    std::unique_ptr<PlayerSite> site;
};

TEST_F(PlayerMail, ForgotPasswordSendsAOneTimeLinkAndAnswersAlikeForEveryone)
{
    WebClient web(site->svc.server);
    WebClient::Page p = web.get(S("/login?admin=pooladmin"));
    ASSERT_TRUE(p.html.contains(S("id=\"lnkForgot\"")));
    p = web.get(S("/login/forgot?admin=pooladmin"));
    ASSERT_EQ(p.status, 200);
    QString notice;
    // An unknown alias, Bo who has no e-mail address, and Zed typed in lower case must all get the
    // same non-empty notice.
    for (const char *alias : {"Nobody", "Bo <b>&\"\xF0\x9F\x98\x80", "zed"}) {
        SCOPED_TRACE(alias);
        p = web.post(S("/login/forgot"), {{S("admin"), S("pooladmin")}, {S("alias"), S(alias)}});
        EXPECT_EQ(p.status, 200);
        const QString shown = QRegularExpression(S("<p class=\"notice\" id=\"notice\" role=\"status\">([^<]*)</p>"))
                                  .match(p.html)
                                  .captured(1);
        EXPECT_FALSE(shown.isEmpty());
        if (!notice.isEmpty()) {
            EXPECT_EQ(shown, notice) << "the same answer whoever was named";
        }
        notice = shown;
    }
    ASSERT_EQ(peer.received().size(), 1) << "only Zed is known and has an address";
    const QList<QJsonObject> mail = mailTo(S("zed@example.com"));
    ASSERT_EQ(mail.size(), 1);
    // The link is cut to its path and query, so the test client, which talks to the local server,
    // can follow it.
    const QString link = QRegularExpression(S(R"(https://pools\.example\.org(/login/reset\?token=[0-9a-f]{64}))"))
                             .match(mail.first().value(S("body")).toString())
                             .captured(1);
    ASSERT_FALSE(link.isEmpty()) << mail.first().value(S("body")).toString().toStdString();

    p = web.get(link);
    ASSERT_EQ(p.status, 200);
    // The token is whatever follows the first = in the link.
    p = web.post(S("/login/reset"), {{S("token"), link.mid(link.indexOf(S("=")) + 1)}, {S("password"), S("from-the-link")},
                                     {S("password2"), S("from-the-link")}});
    EXPECT_EQ(p.url.path(), S("/login"));
    EXPECT_TRUE(p.html.contains(S("Your new password is set")));
    WebClient zed(site->svc.server);
    // Logging in with the new password proves the reset took effect.
    site->logIn(zed, S("Zed"), S("from-the-link"));
    // Once only.
    EXPECT_EQ(web.get(link).status, 410);
    // Reused, the link answers 410 both to a GET and to a second reset, and the password set first
    // still opens the account.
    p = web.post(S("/login/reset"), {{S("token"), link.mid(link.indexOf(S("=")) + 1)}, {S("password"), S("second-time")},
                                     {S("password2"), S("second-time")}});
    EXPECT_EQ(p.status, 410);
    WebClient again(site->svc.server);
    site->logIn(again, S("Zed"), S("from-the-link"));
}

TEST_F(PlayerMail, TheAdministratorRemindsThoseWhoHaveNotPicked)
{
    WebClient zed(site->svc.server);
    site->logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    // Zed's save fills every week-1 game, which also sends him a receipt; the count below lets the
    // reminder's mail be measured on its own.
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("g2"), S("NE")}, {S("g3"), S("KC")}});
    const qsizetype receipts = peer.received().size();

    WebClient admin(site->svc.server);
    admin.get(S("/fplogin"));
    admin.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}});
    // The administrator logs in through the /fplogin pages before the pool page offers the remind
    // button.
    WebClient::Page p = admin.get(S("/fplogin/pools/3"));
    ASSERT_TRUE(p.html.contains(S("id=\"btnRemind\"")));
    p = admin.post(S("/fplogin/pools/3/remind"), {});
    ASSERT_EQ(p.status, 200);
    // Amy is reminded, Bo is reported as not sent because he has no address, and Zed, who picked
    // all three games, is not mentioned.
    EXPECT_TRUE(p.html.contains(S("Reminders sent: 1. Not sent: Bo &lt;b&gt;&amp;&quot;\xF0\x9F\x98\x80 (no e-mail "
                                  "address).")))
        << p.html.toStdString();
    EXPECT_EQ(peer.received().size(), receipts + 1);
    const QList<QJsonObject> amy = mailTo(S("amy@example.com"));
    ASSERT_EQ(amy.size(), 1);
    // The subject carries the pool name raw, unlike the escaped HTML pages.
    EXPECT_EQ(amy.first().value(S("subject")).toString(),
              S("Friday <Picks> & \"Co\" \xF0\x9F\x8F\x88: your picks for Week 1"));
    const QString body = amy.first().value(S("body")).toString();
    EXPECT_TRUE(body.contains(S("You have not picked 3 of the 3 games of Week 1"))) << body.toStdString();
    EXPECT_TRUE(body.contains(S("https://pools.example.org/p/pooladmin/3/week/1")));
}

TEST_F(PlayerMail, ASaveThatChangedSomethingIsConfirmedByMail)
{
    WebClient zed(site->svc.server);
    site->logIn(zed, S("Zed"), S(kZedPassword));
    zed.get(S("/p/pooladmin/3/week/1"));
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("tb"), S("38")}});
    QList<QJsonObject> mail = mailTo(S("zed@example.com"));
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail.first().value(S("subject")).toString(),
              S("Friday <Picks> & \"Co\" \xF0\x9F\x8F\x88: picks saved for Week 1"));
    // Line endings are normalised to \n so the two-line excerpt can match.
    const QString body = mail.first().value(S("body")).toString().replace(S("\r\n"), S("\n"));
    EXPECT_TRUE(body.contains(S("  Buffalo Bills at Miami Dolphins: Miami Dolphins\n  Tie-breaker: 38"))) << body.toStdString();
    EXPECT_TRUE(body.contains(S("https://pools.example.org/p/pooladmin/3/")));

    // The same picks again change nothing: no mail.
    zed.post(S("/p/pooladmin/3/week/1"), {{S("g1"), S("MIA")}, {S("tb"), S("38")}});
    EXPECT_EQ(mailTo(S("zed@example.com")).size(), 1);
    // A player without an address gets none, and the save stands.
    WebClient bo(site->svc.server);
    site->logIn(bo, S(kBoAlias), S(kBoPassword));
    bo.get(S("/p/pooladmin/3/week/1"));
    bo.post(S("/p/pooladmin/3/week/1"), {{S("g2"), S("NE")}});
    // Bo is player 3; his pick is stored although no mail can be sent.
    EXPECT_EQ(site->storedPick(3, 1, 2), S("NE"));
    // The peer's only message is still Zed's first receipt.
    EXPECT_EQ(peer.received().size(), 1);
}

} // namespace
} // namespace gv::test
