// The pool service address of the user's own, the one-time warning for plain
// http to another machine, the pool's credentials on every call, and a whole
// season of a big pool recovered through the real transport.
#include "web_synch_fixture.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "net/pool_service.h"
#include "online/internet_options_form.h"
#include "online/service_access.h"
#include "online/web_synch_form.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::SynchFixture;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Shown when no service address is set; the test that expects it also expects the settings window
// to open right afterwards.
const QString kNoService = S("No pool service is set up. Enter the address of your pool service as \"Pool service "
                             "address\" in the settings that open now.");

// The question asked before a plain http address on another machine is used, by the session and by
// the settings window alike; the address is inserted exactly as given, so callers pass the setting
// text verbatim.
QString plainWarning(const char *address)
{
    return S("The pool service address %1 is not encrypted (http). Pool administrator and player passwords would "
             "travel over the network unencrypted. Use this address anyway?")
        .arg(S(address));
}

// Returns the row count of a table; the name is quoted into the SQL text, and the tests pass only
// literal table names.
int count(Database &db, const char *table)
{
    Statement st = db.prepare(S("SELECT COUNT(*) FROM \"%1\"").arg(S(table)));
    // COUNT(*) yields exactly one row, so a single step reaches the value.
    st.step();
    return st.column(0).toInt();
}

} // namespace

TEST(ServiceAddress, TheSettingOrTheBuildTimeAddressAndThePagesDerivedFromIt)
{
    TestEnv env;
    env.ctx.serviceEndpoint = QUrl(S("https://pool.example.org:8443/cfcs/gridvale.cfc"));
    EXPECT_EQ(poolServiceAddress(env.ctx), env.ctx.serviceEndpoint);
    EXPECT_EQ(poolLoginPage(env.ctx), S("https://pool.example.org:8443/fplogin"));
    EXPECT_EQ(poolWebSite(env.ctx), S("https://pool.example.org:8443/"));

    // The stored setting wins even though ctx.serviceEndpoint still holds the https address.
    env.settings.setText(S(kServiceAddressKey), S("http://127.0.0.1:8500/cfcs/gridvale.cfc"));
    EXPECT_EQ(poolLoginPage(env.ctx), S("http://127.0.0.1:8500/fplogin"));

    // Empty: no service, no pages.
    env.settings.setText(S(kServiceAddressKey), QString());
    // An empty setting is not the same as no setting: it hides the build-time endpoint and leaves
    // no service and no pages.
    EXPECT_TRUE(poolServiceAddress(env.ctx).isEmpty());
    EXPECT_EQ(poolLoginPage(env.ctx), QString());
}

TEST(ServiceAddress, WithoutAServiceACommandSaysSoAndOpensTheSettings)
{
    TestEnv env;
    env.openTables();
    env.messages.expect(BoxKind::Information, kNoService);
    bool settingsShown = false;
    // The runner stands in for running a modal dialog: the callback records which form was opened
    // by its object name and rejects it so control returns.
    env.runner.expect([&](QDialog &d) {
        settingsShown = d.objectName() == S("frmInternetOptions");
        d.reject();
    });
    // The whole check happens in the constructor: the information box and the settings dialog both
    // come before ready() is read.
    ServiceSession session(env.ctx, nullptr);
    EXPECT_TRUE(ServiceSession::running());
    EXPECT_FALSE(session.ready());
    EXPECT_TRUE(settingsShown);
    EXPECT_TRUE(env.messages.allUsed());
}

TEST(ServiceAddress, PlainHttpToAnotherMachineIsWarnedAboutOnce)
{
    TestEnv env;
    env.openTables();
    env.settings.setText(S(kServiceAddressKey), S("http://pool.example.org/cfcs/gridvale.cfc"));
    // The first answer is No, so this session is not ready; the next session asks again because a
    // refusal is not kept.
    env.messages.expectQuestion(plainWarning("http://pool.example.org/cfcs/gridvale.cfc"), false);
    EXPECT_FALSE(ServiceSession(env.ctx, nullptr).ready());
    env.messages.expectQuestion(plainWarning("http://pool.example.org/cfcs/gridvale.cfc"), true);
    // After this Yes the next session is ready with no question queued, so the acceptance is kept
    // for later sessions.
    EXPECT_TRUE(ServiceSession(env.ctx, nullptr).ready());
    // Accepted: not asked again.
    EXPECT_TRUE(ServiceSession(env.ctx, nullptr).ready());
    // https, and http on this machine, are not warned about.
    env.settings.setText(S(kServiceAddressKey), S("https://other.example.org/cfcs/gridvale.cfc"));
    // An https address on another host and an http address on localhost pass without any question;
    // an unexpected box would leave allUsed or the queue unmatched.
    EXPECT_TRUE(ServiceSession(env.ctx, nullptr).ready());
    env.settings.setText(S(kServiceAddressKey), S("http://localhost:8500/cfcs/gridvale.cfc"));
    EXPECT_TRUE(ServiceSession(env.ctx, nullptr).ready());
    // Exactly two questions were asked in this test: the refused one and the accepted one.
    EXPECT_TRUE(env.messages.allUsed());
}

// The edit starts with the build-time endpoint when nothing is stored; text that is not an http or
// https address shows a message and stores nothing; an empty text is stored as empty.
TEST(ServiceAddress, TheSettingsWindowKeepsTheAddress)
{
    TestEnv env;
    env.ctx.serviceEndpoint = QUrl(S("https://build.example.org/cfcs/gridvale.cfc"));
    {
        InternetOptionsWindow form(env.ctx);
        auto *edit = form.findChild<QLineEdit *>(S("edtServiceAddress"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), S("https://build.example.org/cfcs/gridvale.cfc"));
        // Not an address: nothing is saved.
        edit->setText(S("pool.example.org"));
        env.messages.expect(BoxKind::Information, S("The pool service address must be an http:// or https:// "
                                                    "address, or empty when there is no pool service."));
        form.btnSaveClick();
        EXPECT_FALSE(env.settings.contains(S(kServiceAddressKey)));
        // Plain http to another machine: the warning, then saved.
        edit->setText(S("http://pool.example.org/cfcs/gridvale.cfc"));
        env.messages.expectQuestion(plainWarning("http://pool.example.org/cfcs/gridvale.cfc"), true);
        form.btnSaveClick();
        EXPECT_EQ(env.settings.text(S(kServiceAddressKey)), S("http://pool.example.org/cfcs/gridvale.cfc"));
        // Emptied: no service from now on.
        edit->clear();
        // Saving an empty address asks nothing, so no message is queued for it.
        form.btnSaveClick();
    }
    // The key still exists, holding an empty value, which is why the address below is empty
    // instead of falling back to the build-time endpoint.
    EXPECT_TRUE(env.settings.contains(S(kServiceAddressKey)));
    EXPECT_TRUE(poolServiceAddress(env.ctx).isEmpty());
    EXPECT_TRUE(env.messages.allUsed());
}

TEST(ServiceAddress, ThePoolsCredentialsTravelWithEveryCall)
{
    SynchFixture f; // pool 1 has the account pooladmin / secret
    f.accountKnown();
    f.env.messages.expect(BoxKind::Information, S("Pool Admin Found Successfully!"));
    {
        WebSynchWindow window(f.env.ctx, nullptr, f.loginPage);
        window.show();
        // The Test button calls GetPoolAdmin; the answer registered by accountKnown leads to the
        // success box queued above.
        QTest::mouseClick(window.findChild<QPushButton *>(S("btnTest")), Qt::LeftButton);
    }
    const auto requests = f.service.requestsFor(S("GetPoolAdmin"));
    ASSERT_EQ(requests.size(), 1);
    // HTTP Basic authorization: base64 of the pool's PoolAdmin_ID and Password from the fixture
    // joined by a colon.
    EXPECT_EQ(requests[0].headers.value("authorization"), "Basic " + QByteArray("pooladmin:secret").toBase64());
    // The envelope is unchanged: the account still travels as parameters.
    EXPECT_EQ(requests[0].param(S("PoolAdmin_ID")), S("pooladmin"));

    // A pool without an administrator id sends none.
    f.service.clearRequests();
    // Moving the pool table to the other pool changes whose credentials the next session uses;
    // Campus Classic has no administrator id, so no authorization header is sent.
    f.env.dm.tblPool.findKey({f.otherPoolId});
    ServiceSession session(f.env.ctx, nullptr);
    // Any call serves here; GetScheduleTypes is just one that needs no arguments.
    session.binding()->GetScheduleTypes();
    ASSERT_EQ(f.service.requests().size(), 1);
    EXPECT_FALSE(f.service.requests()[0].headers.contains("authorization"));
    EXPECT_TRUE(f.env.messages.allUsed());
}

// A whole season of a big pool: 1,000 players, 18 weeks of 16 games and a
// tie-breaker each, through the real HTTP transport and the stream reader.
TEST(ServiceAddress, RecoveryOfAThousandPlayersWithAFullSeason)
{
    SynchFixture f;
    // 1000 players × 18 weeks × (16 games + 1 tie-breaker) = 306,000 pick rows.
    constexpr int kPlayers = 1000, kWeeks = 18, kGames = 16;
    QueryBean players;
    // Eleven values per player with the player number third; the rest stay null or false.
    for (int p = 1; p <= kPlayers; ++p)
        players.data << QVariantList{1, QStringLiteral("Player %1").arg(p), p, QVariant(), QVariant(), QVariant(),
                                     QVariant(), QVariant(), false, QVariant(), false};
    f.service.answerBean(S("GetPlayers"), players);
    // The picks answer is written directly: a few hundred thousand rows in the
    // inline dialect with items named "item".
    QByteArray picks = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                       "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
                       "<ns1:GetPicksResponse xmlns:ns1=\"http://cfcs\"><GetPicksReturn xsi:type=\"ns2:QueryBean\" "
                       "xmlns:ns2=\"http://rpc.xml.coldfusion\"><columnList xsi:type=\"soapenc:Array\"/>"
                       "<data xsi:type=\"soapenc:Array\">";
    // Reserves 306,000 × 330 bytes, about 101 MB, up front so the appends do not keep reallocating
    // the buffer.
    picks.reserve(kPlayers * kWeeks * (kGames + 1) * 330);
    int rows = 0;
    for (int p = 1; p <= kPlayers; ++p) {
        for (int w = 1; w <= kWeeks; ++w) {
            for (int g = 1; g <= kGames + 1; ++g) {
                // The seventeenth entry of each week becomes game 99, which carries the points
                // "41" where every other game carries the team "DAL".
                const int game = g > kGames ? 99 : g;
                picks += "<item xsi:type=\"soapenc:Array\"><item xsi:type=\"xsd:int\">1</item>"
                         "<item xsi:type=\"xsd:string\">NFL</item><item xsi:type=\"xsd:double\">";
                // The player id is written as a double ("7.0") to match its xsd:double type, while
                // week and game are ints.
                picks += QByteArray::number(p) + ".0</item><item xsi:type=\"xsd:int\">" + QByteArray::number(w)
                         + "</item><item xsi:type=\"xsd:int\">" + QByteArray::number(game)
                         + "</item><item xsi:type=\"xsd:string\">" + (game == 99 ? QByteArray("41") : "DAL")
                         + "</item><item xsi:type=\"xsd:int\">0</item></item>";
                ++rows;
            }
        }
    }
    picks += "</data></GetPicksReturn></ns1:GetPicksResponse></soapenv:Body></soapenv:Envelope>";
    f.service.answerRaw(S("GetPicks"), 200, picks);
    // Drops this variable's hold on the large buffer once the answer is registered.
    picks = QByteArray();

    // The count in the question comes from the GetPlayers answer, 1000 players.
    f.env.messages.expectQuestion(S("This will recover 1000 players from the server and will remove any existing "
                                    "players from your systsm.  Proceed?"),
                                  true);
    f.env.messages.expect(BoxKind::Information, S("Data Restored!"));
    EXPECT_TRUE(RecoverFromService(f.context()));
    EXPECT_EQ(count(f.env.dm.db, "Players"), kPlayers);
    EXPECT_EQ(count(f.env.dm.db, "Picks"), rows);
    // Player 1000 is the last one written, so its 18 × 17 = 306 rows show the end of the stream
    // was read as well.
    EXPECT_EQ(f.localPicks(1000).size(), kWeeks * (kGames + 1));
    EXPECT_TRUE(f.env.messages.allUsed());
}
