/*
 * Drives the SMTP sending path against a local SmtpPeer that records each received message as a
 * JSON object with envelope, headers, subject, body and attachments. Some tests go through the
 * e-mail window from MailFixture, checking list rows, clicking btnSend and then reading the status
 * label and the queued message boxes; others call SmtpClient directly with a MailMessage. Together
 * they fix who receives the mail, how unusable addresses and refused recipients are reported, when
 * a login may be sent, and how header lines are cleaned, encoded and folded.
 */
#include "mail_fixture.h"
#include "net/smtp_client.h"
#include "support/smtp_peer.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::MailFixture;
using gv::test::SmtpPeer;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Turns a JSON array into strings; entries that are not strings become empty strings.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// Each header in the peer's record is a [name, value] pair; names are lowercased so the contains
// checks ignore case.
QStringList headerNames(const QJsonObject &m)
{
    QStringList out;
    for (const QJsonValue &h : m.value(S("headers")).toArray())
        out << h.toArray().at(0).toString().toLower();
    return out;
}

// Returns the first matching value, or an empty string when the header is absent, so a missing
// header and an empty one look the same.
QString header(const QJsonObject &m, const char *name)
{
    for (const QJsonValue &h : m.value(S("headers")).toArray()) {
        if (h.toArray().at(0).toString().compare(S(name), Qt::CaseInsensitive) == 0)
            return h.toArray().at(1).toString();
    }
    return QString();
}

QString status(QWidget &w)
{
    return w.findChild<QLabel *>(S("lblStatus"))->text();
}

// %1 takes the last status text, which the tests read from the window's status label.
const QString kFailure = S("Unable to complete task. Last message returned was: \"%1\".  "
                           "Would you like to edit your Internet settings now?");

// Stops the test when the peer could not start, printing the peer's own error.
#define REQUIRE_PEER(peer) ASSERT_TRUE((peer).isRunning()) << (peer).startError().toStdString()

TEST(SmtpSend, SendsTheReportToTheCheckedPlayersAsBlindCopies)
{
    MailFixture f;
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    const QByteArray pdf = f.writeAttachment();
    auto w = f.openWindow();
    // Lee is checked despite being inactive; the recipients checked below show that checked
    // inactive players still get the mail.
    MailFixture::check(*w, 0); // Lee, inactive
    MailFixture::check(*w, 2); // Sam
    f.env.messages.expect(BoxKind::Information, S("Email successfully sent"));
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_EQ(status(*w), S("Email successfully sent"));

    // Again from the same window, to one entry only.
    MailFixture::check(*w, 0, false);
    // With row 0 unchecked only Sam remains, so the second message has one recipient.
    f.env.messages.expect(BoxKind::Information, S("Email successfully sent"));
    MailFixture::button(*w, "btnSend")->click();
    // A successful send leaves the window open, which is what lets the second send reuse it.
    EXPECT_TRUE(w->isVisible());

    const QList<QJsonObject> got = peer.received();
    ASSERT_EQ(got.size(), 2);
    const QJsonObject &m = got[0];
    EXPECT_EQ(m.value(S("mail_from")).toString(), S("admin@example.com"));
    // Recipients appear only in the envelope, in row order.
    EXPECT_EQ(strings(m.value(S("rcpt_tos"))), (QStringList{S("lee@example.com"), S("sam@example.com")}));
    EXPECT_FALSE(headerNames(m).contains(S("bcc"))) << "blind copies stay in the envelope";
    // With every recipient a blind copy, the To header carries the sender's own address.
    EXPECT_EQ(header(m, "to"), S("admin@example.com")) << "everyone a blind copy: addressed to the sender";
    EXPECT_FALSE(headerNames(m).contains(S("cc")));
    EXPECT_EQ(m.value(S("subject")).toString(), S("Week 1 Recap"));
    // The display name joins EmailUserName and the pool name: "Pat - Friday Picks".
    EXPECT_EQ(m.value(S("from")).toString(), S("Pat - Friday Picks <admin@example.com>"));
    // Carriage returns are stripped before comparing; each body line ends with a line break, the
    // last one included.
    EXPECT_EQ(m.value(S("body")).toString().remove(QLatin1Char('\r')), S("See attached recap report\nSecond line\n"));
    const QJsonArray attachments = m.value(S("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject().value(S("name")).toString(), S("Week 1 Recap.pdf"));
    EXPECT_EQ(attachments[0].toObject().value(S("type")).toString(), S("application/pdf"));
    EXPECT_EQ(attachments[0].toObject().value(S("encoding")).toString(), S("base64"));
    // attachment(n) is the decoded attachment of the n-th received message, counted from 1,
    // compared byte for byte with the file that was written.
    EXPECT_EQ(peer.attachment(1), pdf);

    EXPECT_EQ(strings(got[1].value(S("rcpt_tos"))), (QStringList{S("sam@example.com")}));
    EXPECT_EQ(got[1].value(S("attachments")).toArray().size(), 1);
    EXPECT_EQ(peer.attachment(2), pdf);
}

TEST(SmtpSend, HeaderValuesLoseLineBreaksAndNonAsciiIsEncoded)
{
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("x");
    file.close();
    SmtpClient smtp;
    smtp.host = S("localhost");
    smtp.port = peer.port();
    MailMessage m;
    m.fromAddress = S("admin@example.com");
    // The name holds quotes and a line break; the From value checked below shows the break removed
    // and the quotes escaped inside a quoted display name.
    m.fromName = S("Zoë \"Z\"\r\nBcc: evil@example.com");
    m.subject = S("Week 1\r\nBcc: evil@example.com Recap ü");
    m.bodyLines = {S("Body")};
    // A recipient containing a line break is left out entirely, not cleaned, while the second
    // recipient is still sent to.
    m.recipients = {{S("pat@example.com\r\nRCPT TO:<evil@example.com>"), QString(), MailRecipient::Kind::BlindCopy},
                    {S("sam@example.com"), QString(), MailRecipient::Kind::BlindCopy}};
    m.attachmentPath = file.fileName();
    QStringList statuses;
    smtp.onStatus = [&](const QString &s) { statuses << s; };
    // The first address is no address at all: it is left out and the others
    // still get the message.
    ASSERT_TRUE(smtp.send(m)) << smtp.lastStatus().toStdString();
    // skipped() returns the address exactly as given, line break included, while the status text
    // shows it with the break removed.
    EXPECT_EQ(smtp.skipped(), QStringList{m.recipients[0].address});
    EXPECT_EQ(statuses.first(), S("Left out \"pat@example.comRCPT TO:<evil@example.com>\": not a usable address"));
    ASSERT_EQ(peer.received().size(), 1);
    const QJsonObject got = peer.received().last();
    EXPECT_EQ(strings(got.value(S("rcpt_tos"))), (QStringList{S("sam@example.com")}));
    // With the line break dropped, "Bcc:" stays inside the subject text instead of starting its
    // own header, and the ü comes back decoded, so the client encoded it on the way out.
    EXPECT_EQ(got.value(S("subject")).toString(), S("Week 1Bcc: evil@example.com Recap ü"));
    EXPECT_FALSE(headerNames(got).contains(S("bcc")));
    EXPECT_EQ(got.value(S("from")).toString(), S("\"Zoë \\\"Z\\\"Bcc: evil@example.com\" <admin@example.com>"));
    // Server replies are passed to onStatus as they arrive, and the last status is always the
    // disconnect.
    EXPECT_EQ(statuses.last(), S("Disconnected"));
    EXPECT_TRUE(statuses.contains(S("250 Message accepted for delivery")));
}

TEST(SmtpSend, LogsInToAServerOnThisMachine)
{
    MailFixture f;
    SmtpPeer peer(S("127.0.0.1"), S("pool"), S("s3cret"));
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    f.env.globals.HostUserID = S("pool");
    f.env.settings.setText(S("HostPassword"), S("s3cret")); // read at sending time
    f.writeAttachment();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    f.env.messages.expect(BoxKind::Information, S("Email successfully sent"));
    MailFixture::button(*w, "btnSend")->click();
    ASSERT_EQ(peer.received().size(), 1);
    // The peer records the user name it accepted; on a loopback address the login is sent without
    // STARTTLS, unlike the remote case tested further down.
    EXPECT_EQ(peer.received()[0].value(S("login")).toString(), S("pool"));
}

TEST(SmtpSend, RefusedLoginAsksWithTheServersLastReplyAndYesOpensTheSettings)
{
    MailFixture f;
    SmtpPeer peer(S("127.0.0.1"), S("pool"), S("s3cret"));
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    f.env.globals.HostUserID = S("pool");
    f.env.globals.HostPassword = S("wrong");
    f.writeAttachment();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    // The expected text is left empty because the status is not yet known; the text is compared
    // with kFailure after the click.
    f.env.messages.expect(BoxKind::Question, QString(), true);
    // Answering Yes opens the internet options dialog through the runner.
    f.env.runner.expect([](QDialog &d) { EXPECT_EQ(d.objectName(), S("frmInternetOptions")); });
    MailFixture::button(*w, "btnSend")->click();
    const QString last = status(*w);
    // 535 is the SMTP reply for refused authentication; the status label holds the server's last
    // reply verbatim.
    EXPECT_TRUE(last.startsWith(S("535"))) << last.toStdString();
    EXPECT_EQ(f.env.messages.texts().last(), kFailure.arg(last));
    EXPECT_TRUE(w->isVisible()) << "stays open to send again";
    EXPECT_TRUE(peer.received().isEmpty());
    EXPECT_TRUE(MailFixture::button(*w, "btnSend")->isEnabled());
}

TEST(SmtpSend, ClosedPortAsksWithTheClientsError)
{
    MailFixture f;
    // Gets a free loopback port and closes it again, so nothing listens there and the connection
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = port;
    f.writeAttachment();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    f.env.messages.expect(BoxKind::Question, QString(), false);
    MailFixture::button(*w, "btnSend")->click();
    const QString last = status(*w);
    // The client's own error names the host and port it tried.
    EXPECT_TRUE(last.contains(S("127.0.0.1 port %1").arg(port))) << last.toStdString();
    EXPECT_EQ(f.env.messages.texts().last(), kFailure.arg(last));
}

// No writeAttachment here, so the file the window names does not exist; the send fails through the
// same kFailure question and nothing reaches the peer.
TEST(SmtpSend, MissingAttachmentFailsLikeAnyOtherFailure)
{
    MailFixture f;
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    auto w = f.openWindow();
    MailFixture::check(*w, 1);
    f.env.messages.expect(BoxKind::Question, QString(), false);
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_TRUE(status(*w).contains(S("Week 1 Recap.pdf was not found")));
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST(SmtpSend, LoginIsNotSentInTheClearToAServerElsewhere)
{
    QString address;
    // The last non-loopback IPv4 address found is used.
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            address = a.toString();
    }
    // Machines with only loopback addresses cannot run this case, so it is skipped rather than
    // failed.
    if (address.isEmpty())
        GTEST_SKIP() << "no address besides loopback";
    SmtpPeer peer(address, S("pool"), S("s3cret"));
    REQUIRE_PEER(peer);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    SmtpClient smtp;
    smtp.host = address;
    smtp.port = peer.port();
    smtp.userName = S("pool");
    smtp.password = S("s3cret");
    MailMessage m;
    m.fromAddress = S("admin@example.com");
    m.recipients = {{S("sam@example.com"), QString(), MailRecipient::Kind::BlindCopy}};
    m.attachmentPath = file.fileName();
    // The peer on a non-loopback address offers no STARTTLS, so the client withholds the login and
    // the whole send fails before any message goes out.
    EXPECT_FALSE(smtp.send(m));
    EXPECT_EQ(smtp.lastStatus(), S("The server offers no secure connection (STARTTLS), so the login was not sent"));
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST(SmtpSend, OnlyLoopbackNamesCountAsThisMachine)
{
    for (const char *local : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1", "[::1]", "::ffff:127.0.0.1"})
        EXPECT_TRUE(SmtpClient::isLocalHost(S(local))) << local;
    for (const char *remote : {"mail.example.com", "10.0.0.1", "128.0.0.1", "::2", "localhost.example.com", ""})
        EXPECT_FALSE(SmtpClient::isLocalHost(S(remote))) << remote;
}

TEST(SmtpSend, AnUnusableAddressIsLeftOutByNameAndTheOthersGetTheMail)
{
    MailFixture f;
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    f.writeAttachment();
    // Each value breaks the address form in a different way: line breaks, angle brackets, comma or
    // semicolon lists, blanks or tabs, or no @ at all.
    const char *unusable[] = {"sam@example.com\r\nRCPT TO:<evil@example.com>",
                              "sam@example.com\nBcc: evil@example.com",
                              "<sam@example.com>",
                              "sam@example.com>",
                              "sam@example.com,evil@example.com",
                              "sam@example.com;evil@example.com",
                              "sam @example.com",
                              "sam@example.com\tevil@example.com",
                              "sam.example.com"};
    int sent = 0;
    for (const char *address : unusable) {
        SCOPED_TRACE(address);
        // Sam's address is rewritten before each window is opened, so every new window reads the
        // current value.
        Statement st = f.env.dm.db.prepare(S("UPDATE \"Players\" SET \"Email\" = ? WHERE \"Alias\" = 'Sam'"));
        st.bind(1, S(address));
        st.step();
        auto w = f.openWindow();
        MailFixture::check(*w, 0); // Lee
        MailFixture::check(*w, 2); // Sam
        // The row text, whatever form the list gives it, is the name the messages use for the
        // left-out player.
        const QString sam = MailFixture::list(*w)->item(2)->text();
        f.env.messages.expect(BoxKind::Information,
                              S("Email successfully sent, but not to:\n\n") + sam + S(": the address is not usable"));
        MailFixture::button(*w, "btnSend")->click();
        // Each loop adds exactly one message, the one to Lee; sent tracks the running total.
        ASSERT_EQ(peer.received().size(), ++sent);
        EXPECT_EQ(strings(peer.received().last().value(S("rcpt_tos"))), QStringList{S("lee@example.com")});
        EXPECT_EQ(status(*w), S("Email successfully sent"));

        // Sam alone: nothing goes out, and the window says why.
        MailFixture::check(*w, 0, false);
        // When every checked player's address is unusable, a warning is shown instead of the
        // success message and nothing is sent.
        f.env.messages.expect(BoxKind::Warning,
                              S("Nothing was sent: no checked player has a usable e-mail address.\n\n") + sam +
                                  S(": the address is not usable"));
        MailFixture::button(*w, "btnSend")->click();
        // The count is unchanged, so the second click reached no server.
        EXPECT_EQ(peer.received().size(), sent);
    }
}

TEST(SmtpSend, ARecipientTheServerRefusesIsNamedAndTheOthersGetTheMail)
{
    MailFixture f;
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    f.env.globals.HostName = S("127.0.0.1");
    f.env.globals.PortID = peer.port();
    f.writeAttachment();
    Statement st =
        f.env.dm.db.prepare(S("UPDATE \"Players\" SET \"Email\" = 'nobody@example.com' WHERE \"Alias\" = 'Sam'"));
    st.step();
    auto w = f.openWindow();
    MailFixture::check(*w, 0); // Lee
    MailFixture::check(*w, 2); // Sam, unknown to the server
    f.env.messages.expect(BoxKind::Information, S("Email successfully sent, but not to:\n\n"
                                                  "Sam (nobody@example.com): 550 5.1.1 No such user here"));
    MailFixture::button(*w, "btnSend")->click();
    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(strings(peer.received().last().value(S("rcpt_tos"))), QStringList{S("lee@example.com")});

    // Nobody left to send to: the send fails with the server's reply.
    MailFixture::check(*w, 0, false);
    // With the only recipient refused, the send fails, and the refusal becomes the last message in
    // the kFailure question; No keeps the settings closed.
    f.env.messages.expectQuestion(kFailure.arg(S("550 5.1.1 No such user here")), false);
    MailFixture::button(*w, "btnSend")->click();
    EXPECT_EQ(peer.received().size(), 1);
}

TEST(SmtpSend, EveryMessageIsDatedNumberedAddressedAndFolded)
{
    SmtpPeer peer;
    REQUIRE_PEER(peer);
    SmtpClient smtp;
    smtp.host = S("127.0.0.1");
    smtp.port = peer.port();
    MailMessage m;
    m.fromAddress = S("admin@example.com");
    m.fromName = S("Pat - Friday Picks");
    m.bodyLines = {S("Body")};
    m.recipients = {{S("sam@example.com"), QString(), MailRecipient::Kind::BlindCopy}};
    // A 120-character word, longer than a 78-character header line, so it cannot be split at a
    // blank.
    const QString longWord = QString(120, QLatin1Char('x'));
    const QString subjects[] = {
        S("Friday Picks - Week 3 Recap"),
        S("Office Pool of the Riverside Bowling and Social Club 2026 - Week 17 Recap with a long tail of words"),
        S("Zoë's Pool für alle Freunde und Nachbarn aus der Straße 2026 - Week 3 Recap ü ü ü ü ü"),
        S("Pool ") + longWord + S(" - Statistics"),
    };
    QStringList ids;
    for (const QString &subject : subjects) {
        SCOPED_TRACE(subject.toStdString());
        m.subject = subject;
        ASSERT_TRUE(smtp.send(m)) << smtp.lastStatus().toStdString();
        const QJsonObject got = peer.received().last();
        // The peer returns the unfolded and decoded subject, which must equal the input, non-ASCII
        // text included.
        EXPECT_EQ(got.value(S("subject")).toString(), subject) << "unfolded, the subject is whole";
        EXPECT_FALSE(header(got, "date").isEmpty());
        EXPECT_EQ(header(got, "to"), S("admin@example.com"));
        const QString id = header(got, "message-id");
        // The Message-Id is enclosed in angle brackets and ends in the sender's domain.
        EXPECT_TRUE(id.startsWith(QLatin1Char('<')) && id.endsWith(S("@example.com>"))) << id.toStdString();
        ids << id;
        // The lines of the fields this program writes (the MIME fields are
        // the transfer library's), continuation lines included.
        bool ours = false;
        // A line that starts with a blank or tab continues the previous field, so ours keeps the
        // value set by that field's first line.
        for (const QString &line : got.value(S("raw_headers")).toString().split(S("\r\n"))) {
            if (!line.startsWith(QLatin1Char(' ')) && !line.startsWith(QLatin1Char('\t')))
                ours = QStringList({S("date"), S("message-id"), S("from"), S("to"), S("subject")})
                           .contains(line.section(QLatin1Char(':'), 0, 0).toLower());
            if (ours) {
                // 78 characters per line, not counting CRLF, is the line limit RFC 5322
                // recommends.
                EXPECT_LE(line.size(), 78) << line.toStdString();
            }
        }
    }
    ids.removeDuplicates();
    // Four subjects sent, four distinct ids left after removing duplicates.
    EXPECT_EQ(ids.size(), 4) << "each message has its own id";
}

TEST(SmtpSend, FoldingBreaksOnlyBeforeBlanksAndKeepsLongWordsWhole)
{
    // Worked numbers: the second line is 96 characters; after "ffffffffff" it is 74, and adding "
    // gggggggggg" would make 85, so it folds there. The 90 x's stay whole and fold only before "
    // tail". The last line, 9 + 66 + 20 = 95, stays unfolded because only blanks follow its last
    // fold point.
    const struct {
        const char *line;
        const char *folded;
    } cases[] = {
        {"Subject: short", "Subject: short"},
        {"Subject: aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff gggggggggg hhhhhhhhhh",
         "Subject: aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff\r\n gggggggggg hhhhhhhhhh"},
        {"Subject: "
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx tail",
         "Subject: "
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n tail"},
        // Only blanks after the last place to fold: a continuation line must hold more.
        {"Subject: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa                    ",
         "Subject: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa                    "},
    };
    // Removing every CRLF must give the input back, so folding only inserts "\r\n" before an
    // existing blank and drops nothing.
    for (const auto &c : cases) {
        const QString folded = SmtpClient::foldHeader(S(c.line));
        EXPECT_EQ(folded, S(c.folded));
        EXPECT_EQ(QString(folded).remove(S("\r\n")), S(c.line)) << "unfolding gives the line back";
    }
}

} // namespace
