// The log-in page the program's messages point to (/fplogin), driven over
// HTTP like a browser: forms with their CSRF token, cookies and redirects.

#include "service_fixture.h"
#include "web_client.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

using Browser = WebClient;

// The pool title holds markup and an ampersand so the pools page can be checked for escaping: the
// escaped form must be there and the raw "<b>Friday" must not. The one pool player added to pool 3
// is what makes the page show a cell holding 1.
TEST(LoginPage, AnAdministratorLogsInSeesTheirPoolsEscapedAndLogsOut)
{
    RunningService svc;
    ASSERT_TRUE(svc.as(S("pooladmin"), S("secret"))
                    ->AddUpdatePool(S("pooladmin,3,NFL,<b>Friday</b> & Co,10,E,0,False,0,0,C,0,12/13/2026 1:05:07 PM")));
    ASSERT_TRUE(svc.as(S("pooladmin"), S("secret"))->AddPoolPlayers(S("pooladmin,3,1")));
    Browser b(svc.server);

    // The first visit hands out the session cookie and the form token that later posts send back.
    // The token is checked at 64 characters, and the first cookie is checked for the HttpOnly and
    // SameSite=Lax flags.
    Browser::Page p = b.get(S("/fplogin"));
    ASSERT_EQ(p.status, 200);
    EXPECT_EQ(b.csrf().size(), 64);
    ASSERT_FALSE(p.cookies.isEmpty());
    EXPECT_TRUE(p.cookies.first().contains("HttpOnly"));
    EXPECT_TRUE(p.cookies.first().contains("SameSite=Lax"));

    // A wrong password answers 401 with the refusal text on the page and does not log in, so the
    // right password is tried next on the same session.
    p = b.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("wrong")}});
    EXPECT_EQ(p.status, 401);
    EXPECT_TRUE(p.html.contains(S("Unknown pool administrator or wrong password.")));

    p = b.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}});
    // The answer's URL is the pools page, not the login address that was posted to, so the client
    // ended on /fplogin/pools. The account name is shown in the strong element with id account.
    ASSERT_EQ(p.status, 200) << p.html.toStdString();
    EXPECT_EQ(p.url.path(), S("/fplogin/pools"));
    EXPECT_TRUE(p.html.contains(S("<strong id=\"account\">pooladmin</strong>")));
    EXPECT_TRUE(p.html.contains(S("&lt;b&gt;Friday&lt;/b&gt; &amp; Co"))) << p.html.toStdString();
    EXPECT_FALSE(p.html.contains(S("<b>Friday")));
    EXPECT_TRUE(p.html.contains(S("<td>1</td>"))) << "one player in the pool";

    // After logging out, a request for the pools page ends at /fplogin, which shows the session no
    // longer lets the client in.
    p = b.post(S("/fplogin/logout"), {});
    EXPECT_EQ(p.url.path(), S("/fplogin"));
    p = b.get(S("/fplogin/pools"));
    EXPECT_EQ(p.url.path(), S("/fplogin")) << "the session is gone";
}

TEST(LoginPage, AFormWithoutItsTokenIsRefused)
{
    RunningService svc;
    Browser b(svc.server);
    b.get(S("/fplogin"));
    // This post goes with false as its last argument and is refused with 403. The later visit to
    // the pools page still lands on /fplogin, so no session was logged in.
    const Browser::Page p = b.post(S("/fplogin/login"), {{S("id"), S("pooladmin")}, {S("password"), S("secret")}}, false);
    EXPECT_EQ(p.status, 403);
    EXPECT_EQ(b.get(S("/fplogin/pools")).url.path(), S("/fplogin"));
}

TEST(LoginPage, RegistrationCreatesAnAccountTheProgramCanUseUnlessItIsClosed)
{
    RunningService svc;
    Browser b(svc.server);
    b.get(S("/fplogin"));
    // Three registrations run on one session. Passwords that differ answer 400, and an id that is
    // taken answers "exists already". Only the third is accepted: it lands on a page with the
    // noPools marker, and the new account then logs in through the program's GetPoolAdmin.
    Browser::Page p = b.post(S("/fplogin/register"), {{S("id"), S("newbie")},
                                                      {S("email"), S("new@example.com")},
                                                      {S("password"), S("long enough")},
                                                      {S("password2"), S("long enough!")}});
    EXPECT_EQ(p.status, 400);
    EXPECT_TRUE(p.html.contains(S("The two passwords differ.")));
    p = b.post(S("/fplogin/register"), {{S("id"), S("pooladmin")},
                                        {S("email"), S("x@example.com")},
                                        {S("password"), S("long enough")},
                                        {S("password2"), S("long enough")}});
    EXPECT_TRUE(p.html.contains(S("exists already")));
    p = b.post(S("/fplogin/register"), {{S("id"), S("newbie")},
                                        {S("email"), S("new@example.com")},
                                        {S("password"), S("long enough")},
                                        {S("password2"), S("long enough")}});
    ASSERT_EQ(p.status, 200);
    EXPECT_TRUE(p.html.contains(S("id=\"noPools\"")));
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("newbie"), S("long enough")).rowCount(), 1);

    // After a restart with registration closed, a new browser sees no register form but the
    // operator message. A posted registration is refused with 403, and no account is made.
    svc.server.stop();
    svc.server.configure({{S("web/registration"), S("closed")}});
    svc.server.start();
    Browser closed(svc.server);
    p = closed.get(S("/fplogin"));
    EXPECT_FALSE(p.html.contains(S("id=\"register\"")));
    EXPECT_TRUE(p.html.contains(S("created by the operator")));
    p = closed.post(S("/fplogin/register"), {{S("id"), S("late")},
                                             {S("email"), S("late@example.com")},
                                             {S("password"), S("long enough")},
                                             {S("password2"), S("long enough")}});
    EXPECT_EQ(p.status, 403);
    EXPECT_EQ(svc.anonymous()->GetPoolAdmin(S("late"), S("long enough")).rowCount(), 0);
}

TEST(LoginPage, ARealBrowserLogsInReadsThePoolsAndLogsOut)
{
    // The test is skipped, not failed, when any needed program is absent.
    for (const char *needed : {"/usr/bin/chromium", "/usr/bin/chromedriver", "/usr/bin/python3"})
        if (!QFileInfo::exists(S(needed)))
            GTEST_SKIP() << needed << " is missing (scripts/setup installs it)";
    RunningService svc;
    ASSERT_TRUE(svc.as(S("pooladmin"), S("secret"))
                    ->AddUpdatePool(S("pooladmin,3,NFL,Friday <Picks>,10,E,0,False,0,0,C,0,12/13/2026 1:05:07 PM")));
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(S("/usr/bin/python3"), {S(GV_BROWSER_SCRIPT), svc.server.url(QString()).toString(), S("pooladmin"),
                                          S("secret")});
    // The script gets up to 120000 ms, two minutes, to finish. Its merged output is then matched
    // against the lines it prints for each step.
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QString out = QString::fromUtf8(browser.readAll());
    ASSERT_EQ(browser.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(S("refused: Unknown pool administrator or wrong password.")));
    EXPECT_TRUE(out.contains(S("page: /fplogin/pools")));
    EXPECT_TRUE(out.contains(S("account: pooladmin")));
    EXPECT_TRUE(out.contains(S("pool: Friday <Picks>|NFL|0|12/13/2026 1:05:07 PM"))) << out.toStdString();
    EXPECT_TRUE(out.contains(S("session cookie httpOnly: True sameSite: Lax")));
    EXPECT_TRUE(out.contains(S("after logout: /fplogin")));
}

} // namespace
} // namespace gv::test
