// The endpoint's 24 operations against a real gridvale-server, called through
// the program's own binding and read by its own readers.

#include "service_fixture.h"

#include "net/http_transport.h"
#include "net/service_error.h"
#include "net/soap_answer.h"
#include "net/soap_request.h"
#include "net/soap_stream.h"
#include "net/soap_types.h"
#include "net/xml_document.h"

#include <QDomElement>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Runs a call and gives back its SOAP fault string. A ServiceError of another kind comes back
// prefixed "(not a fault) ", and a call that returns normally gives "(no fault)", so an EXPECT_EQ
// against a fault text fails by showing what happened instead. Any other exception passes through.
QString faultString(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ServiceError &e) {
        return e.kind() == ServiceError::Kind::Fault ? e.faultString() : S("(not a fault) ") + e.message();
    }
    return S("(no fault)");
}

// A player text is ten fields split on "|" and closed by one more "|". The player number is third
// and the password tenth, and a single space stands for a field left empty, which reads back as
// null. Amy's ninth field, 1, reads back as true.
const QString kPlayerZed = S("pooladmin|Zed|1|Zulu|Zoe|(555)010-1000| |zed@example.com|0|zz|");
const QString kPlayerAmy = S("pooladmin|Amy|2| | | | | |1| |");

// Runs each test once per store, with the store kind as the parameter. When the base SetUp skipped
// or failed, no service is started and gtest does not run the body. The log-in limit is raised to
// 1000 so the wrong passwords sent in these tests cannot lock pooladmin out.
class Operations : public OnEachStore {
protected:
    void SetUp() override
    {
        OnEachStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The limit on failed log-ins has a test of its own.
        svc = std::make_unique<RunningService>(QMap<QString, QString>{{S("service/login_attempts"), S("1000")}}, GetParam());
    }
    // Gives a fresh binding on each call, using pooladmin's credentials.
    std::unique_ptr<Gridvale> admin() { return svc->as(S("pooladmin"), S("secret")); }

    std::unique_ptr<RunningService> svc;
};
GV_ON_EACH_STORE(Operations);

// Tests that start a service of their own settings.
using OperationsOwnService = OnEachStore;
// These tests build their own RunningService with the settings they need, so the fixture starts
// none.
GV_ON_EACH_STORE(OperationsOwnService);

// Each operation is posted raw through HttpTransport, found by its slot in gridvaleOperations(),
// so both the program's reader and the XML itself can be checked.
TEST_P(Operations, EveryAnswerIsReadByTheProgramsReadersInTheDialectItExpects)
{
    ASSERT_TRUE(admin()->AddPlayers2(kPlayerZed));
    struct Case {
        int slot;
        std::vector<SoapArgument> args;
        int columns; // of a QueryBean answer; -1 for Boolean, -2 for any-type
    };
    const QString id = S("pooladmin");
    QueryBean record;
    record.columnList = {S("A")};
    record.data = {{S("x")}};
    // A case holds the slot, the arguments in order and the expected answer shape. For example,
    // slot 13 takes no argument and answers two columns, and slot 22 takes a text and the double
    // 1.0 and answers ten columns.
    const std::vector<Case> cases = {
        {0, {S("NFL")}, 11},  {1, {id}, -1},          {2, {id}, 11},         {3, {S("NFL")}, 3},
        {4, {kPlayerAmy}, -1}, {5, {id}, 3},          {6, {kPlayerZed}, -1}, {7, {S("pooladmin,1,NFL,T,0,E,0,False,0,0,C,0,1/1/2027 1:00:00 PM")}, -1},
        {8, {QString()}, -1}, {9, {S("NFL")}, 10},    {10, {id}, -1},        {11, {S("NFL")}, 6},
        {12, {id}, -1},       {13, {}, 2},            {14, {id, S("1"), S("secret")}, -2},
        {15, {S("pooladmin,1,1")}, -1},               {16, {S("pooladmin,secret,1.0.0.1,1/1/2027 1:00:00 PM,1")}, -1},
        {17, {id}, 7},        {18, {id}, 7},          {19, {QString()}, -1}, {20, {}, 2},
        {21, {id, S("secret")}, 4},                   {22, {S("NFL"), 1.0}, 10}, {23, {record}, -1},
    };
    HttpTransport http;
    for (const Case &c : cases) {
        const OperationDef &op = gridvaleOperations().at(size_t(c.slot));
        const QString name(op.name);
        SCOPED_TRACE(name.toStdString());
        // The request carries a text/xml content type and an empty SOAPAction header. A status
        // other than 200 ends the whole test and shows the body.
        const HttpResponse r = http.post(svc->server.endpoint(S("pooladmin"), S("secret")), buildSoapRequest(op, c.args),
                                         {QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"),
                                          QByteArrayLiteral("SOAPAction: \"\"")});
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        // A reader that throws fails the case, and a QueryBean answer must also have the expected
        // number of columns.
        if (c.columns >= 0)
            EXPECT_EQ(readQueryBeanAnswer(r.body, name).columnList.size(), c.columns);
        else if (c.columns == -1)
            EXPECT_NO_THROW(readBooleanAnswer(r.body, name));
        else
            EXPECT_NO_THROW(readAnyAnswer(r.body, name));

        // Every stack's reader copes with this form: the response element in
        // the service namespace, one accessor, values inline and typed (or
        // nil), no references, date-times without a zone.
        const QDomDocument doc = loadNetworkXml(r.body, S("answer"));
        const QDomElement body = doc.documentElement().firstChildElement();
        const QDomElement response = body.firstChildElement();
        EXPECT_EQ(response.namespaceURI(), QString(kServiceNs));
        EXPECT_EQ(response.localName(), name + S("Response"));
        EXPECT_EQ(response.firstChildElement().localName(), name + S("Return"));
        EXPECT_FALSE(r.body.contains("href=")) << "no multiRef";
        const QDomNodeList items = doc.elementsByTagName(S("item"));
        // Every item must carry xsi:type or xsi:nil. An xsd:dateTime must be exactly 19
        // characters, as in 2027-01-01T13:00:00, so it holds no zone and no fraction.
        for (int i = 0; i < items.size(); ++i) {
            const QDomElement e = items.at(i).toElement();
            const bool typed = e.hasAttributeNS(QString(kXsiNs), S("type")) || e.hasAttributeNS(QString(kXsiNs), S("nil"));
            EXPECT_TRUE(typed) << "untyped value " << e.text().toStdString();
            if (e.attributeNS(QString(kXsiNs), S("type")) == S("xsd:dateTime")) {
                EXPECT_EQ(e.text().size(), 19) << e.text().toStdString();
            }
        }
    }
}

// Fifteen account operations are each called by three callers, 45 calls in all. Every call must
// fault with exactly kUnknownAccount, so the fault text does not tell a missing login, a wrong
// password and another account's login apart.
TEST_P(Operations, EveryAccountOperationRefusesMissingWrongAndOtherAccountsCredentials)
{
    ASSERT_TRUE(admin()->AddPlayers2(kPlayerZed));
    const QString id = S("pooladmin");
    const std::vector<std::pair<const char *, std::function<void(Gridvale &)>>> calls = {
        {"DeletePlayers", [&](Gridvale &g) { g.DeletePlayers(id); }},
        {"GetPlayers", [&](Gridvale &g) { g.GetPlayers(id); }},
        {"AddPlayers", [&](Gridvale &g) { g.AddPlayers(kPlayerAmy); }},
        {"GetPoolPlayers", [&](Gridvale &g) { g.GetPoolPlayers(id); }},
        {"AddPlayers2", [&](Gridvale &g) { g.AddPlayers2(kPlayerZed); }},
        {"AddUpdatePool", [&](Gridvale &g) { g.AddUpdatePool(S("pooladmin,1,NFL,T,0,E,0,False,0,0,C,0,x")); }},
        {"AddPlayerPicks", [&](Gridvale &g) { g.AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,")); }},
        {"DeletePoolPlayers", [&](Gridvale &g) { g.DeletePoolPlayers(id); }},
        {"DeletePicks", [&](Gridvale &g) { g.DeletePicks(id); }},
        {"DeletePool", [&](Gridvale &g) { g.DeletePool(id, S("1"), S("wrong")); }},
        {"AddPoolPlayers", [&](Gridvale &g) { g.AddPoolPlayers(S("pooladmin,1,1")); }},
        {"UpdatePoolAdmin", [&](Gridvale &g) { g.UpdatePoolAdmin(S("pooladmin,wrong,1.0.0.1,x,1")); }},
        {"GetPicks", [&](Gridvale &g) { g.GetPicks(id); }},
        {"GetNewPicks", [&](Gridvale &g) { g.GetNewPicks(id); }},
        {"AddPicks", [&](Gridvale &g) { g.AddPicks(S("pooladmin,NFL,1,1,1,BUF,0,")); }},
    };
    // Each call gets a fresh binding from its caller. The wrong password differs from the right
    // one only by letter case.
    const std::vector<std::pair<const char *, std::function<std::unique_ptr<Gridvale>()>>> callers = {
        {"no credentials", [&] { return svc->anonymous(); }},
        {"wrong password", [&] { return svc->as(S("pooladmin"), S("Secret")); }},
        {"another account", [&] { return svc->as(S("other"), S("other-pw")); }},
    };
    for (const auto &[who, binding] : callers)
        for (const auto &[op, call] : calls) {
            SCOPED_TRACE(std::string(op) + " with " + who);
            EXPECT_EQ(faultString([&] { call(*binding()); }), S(kUnknownAccount));
        }
    // A player without picks sends an empty text: without credentials it is
    // refused too (with another account's it is that account's own no-op).
    EXPECT_EQ(faultString([&] { svc->anonymous()->AddPlayerPicks(QString()); }), S(kUnknownAccount));
    // Nothing of it reached the account.
    EXPECT_EQ(admin()->GetPlayers(id).rowCount(), 1);
    // Zed, added before, is still the only player and there are no picks, so none of the refused
    // calls changed pooladmin's data.
    EXPECT_EQ(admin()->GetPicks(id).rowCount(), 0);
}

// GetPoolAdmin carries its own id and password, so this binding has no login. The row found holds
// the id in column 0 and the e-mail in column 1. A near-miss password, an unknown id, an empty
// password and an empty id each answer zero rows, not a fault.
TEST_P(Operations, PoolAdminAnswersOneRowForTheRightPasswordAndNoneOtherwise)
{
    auto g = svc->anonymous();
    const QueryBean found = g->GetPoolAdmin(S("pooladmin"), S("secret"));
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.text(0, 0), S("pooladmin"));
    EXPECT_EQ(found.text(0, 1), S("pat@example.com"));
    EXPECT_EQ(g->GetPoolAdmin(S("pooladmin"), S("secrets")).rowCount(), 0);
    EXPECT_EQ(g->GetPoolAdmin(S("nobody"), S("secret")).rowCount(), 0);
    EXPECT_EQ(g->GetPoolAdmin(S("pooladmin"), QString()).rowCount(), 0);
    EXPECT_EQ(g->GetPoolAdmin(QString(), QString()).rowCount(), 0);
}

// With a limit of 3, three wrong guesses use up the limit. The fourth log-in is then refused even
// with the right password, both through GetPoolAdmin and through credentials on an account
// operation.
TEST_P(OperationsOwnService, LogInsAreLimitedPerAccountAndAddressEvenForTheRightPassword)
{
    const auto svc = std::make_unique<RunningService>(QMap<QString, QString>{{S("service/login_attempts"), S("3")}}, GetParam());
    auto g = svc->anonymous();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g->GetPoolAdmin(S("pooladmin"), S("guess%1").arg(i)).rowCount(), 0);
    EXPECT_TRUE(faultString([&] { g->GetPoolAdmin(S("pooladmin"), S("secret")); }).startsWith(S("Too many failed log-ins")));
    EXPECT_TRUE(faultString([&] { svc->as(S("pooladmin"), S("secret"))->GetPlayers(S("pooladmin")); })
                    .startsWith(S("Too many failed log-ins")));
    // The other account is not locked out by them.
    EXPECT_EQ(g->GetPoolAdmin(S("other"), S("other-pw")).rowCount(), 1);
    // An operator's new password lifts the limit.
    const ServerProcess::Result r = svc->server.run({S("admin"), S("passwd"), S("pooladmin")}, "fresh\n");
    // The operator command reads the new password from standard input, ended by a newline, and
    // must exit with 0. The same binding then logs in with the new password.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(g->GetPoolAdmin(S("pooladmin"), S("fresh")).rowCount(), 1);
}

// pooladmin holds one player, one pick and one pool player, and other sees none of them. other's
// deletes, its log-in and its own player numbered 1 leave pooladmin's Zed and Zed's pick as they
// were.
TEST_P(Operations, OneAccountNeverSeesOrChangesAnothersData)
{
    ASSERT_TRUE(admin()->AddPlayers2(kPlayerZed));
    ASSERT_TRUE(admin()->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,")));
    ASSERT_TRUE(admin()->AddPoolPlayers(S("pooladmin,1,1")));
    auto other = svc->as(S("other"), S("other-pw"));
    EXPECT_EQ(other->GetPlayers(S("other")).rowCount(), 0);
    EXPECT_EQ(other->GetPicks(S("other")).rowCount(), 0);
    EXPECT_EQ(other->GetPoolPlayers(S("other")).rowCount(), 0);
    // The other account's deletes and its own players with the same keys
    // touch only its own rows.
    other->DeletePlayers(S("other"));
    other->DeletePicks(S("other"));
    EXPECT_EQ(other->GetPoolAdmin(S("other"), S("other-pw")).rowCount(), 1); // settles its replacement
    ASSERT_TRUE(other->AddPlayers2(S("other|Ann|1| | | | | |0| |")));
    const QueryBean mine = admin()->GetPlayers(S("pooladmin"));
    ASSERT_EQ(mine.rowCount(), 1);
    EXPECT_EQ(mine.text(0, 1), S("Zed"));
    EXPECT_EQ(admin()->GetPicks(S("pooladmin")).rowCount(), 1);
    EXPECT_EQ(other->GetPlayers(S("other")).text(0, 1), S("Ann"));
}

TEST_P(Operations, PlayerTextsAreReadAsTheProgramBuildsThem)
{
    ASSERT_TRUE(admin()->AddPlayers2(kPlayerZed));
    ASSERT_TRUE(admin()->AddPlayers2(kPlayerAmy));
    // This text splits into twelve pieces, one more than kPlayerZed's eleven. The service reads it
    // as the alias "Pipe|Man" with number 7, so the extra piece went back into the alias.
    ASSERT_TRUE(admin()->AddPlayers2(S("pooladmin|Pipe|Man|7|Last| | | | |0| |")));
    const QueryBean players = admin()->GetPlayers(S("pooladmin"));
    ASSERT_EQ(players.rowCount(), 3);
    EXPECT_EQ(players.text(0, 1), S("Zed"));
    EXPECT_EQ(players.integer(0, 2), 1);
    EXPECT_EQ(players.text(0, 3), S("Zulu"));
    EXPECT_EQ(players.text(0, 5), S("(555)010-1000"));
    EXPECT_TRUE(players.isNull(0, 6)); // " " is no fax
    EXPECT_EQ(players.text(0, 7), S("zed@example.com"));
    EXPECT_FALSE(players.boolean(0, 8));
    EXPECT_EQ(players.text(0, 9), QString()); // no clear password is ever given back
    // Every one of Amy's fields for columns 3 to 7 was a single space, and each reads back as
    // null.
    for (int c = 3; c <= 7; ++c)
        EXPECT_TRUE(players.isNull(1, c)) << c;
    EXPECT_TRUE(players.boolean(1, 8));
    EXPECT_EQ(players.text(2, 1), S("Pipe|Man")); // a "|" in the alias
    EXPECT_EQ(players.integer(2, 2), 7);

    // A text naming one game twice: the later pick is the one kept.
    ASSERT_TRUE(admin()->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,1,MIA,0,")));
    // Each pick field is read back in the column of its position: schedule in 1, player in 2, game
    // in 4, team in 5 and number in 6.
    const QueryBean picks = admin()->GetPicks(S("pooladmin"));
    ASSERT_EQ(picks.rowCount(), 1);
    EXPECT_EQ(picks.text(0, 5), S("MIA"));

    // Teams and numbers come back exactly as sent, whatever they hold.
    ASSERT_TRUE(admin()->AddPlayerPicks(QStringLiteral(u"pooladmin,NFL,9007199254740993,1,2,\"Q\\\u00e9\U0001F3C8,"
                                                       u"9007199254740993,pooladmin,NFL,9007199254740993,1,3,007,-1,"
                                                       u"pooladmin,NFL,9007199254740993,1,4,,0,")));
    // 9007199254740993 is 2^53+1, which a double cannot hold, so the player and the number must
    // stay integers. The first team holds a quote, a backslash, é and a character outside the
    // Basic Multilingual Plane; the second team keeps the leading zeros of 007; the third team is
    // empty.
    const QueryBean exact = admin()->GetPicks(S("pooladmin"));
    // There are four rows because the earlier MIA pick stays beside the three new ones, which name
    // another player and other games.
    ASSERT_EQ(exact.rowCount(), 4);
    QStringList rows;
    for (int r = 0; r < exact.rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 [%4] %5")
                    .arg(exact.integer(r, 2))
                    .arg(exact.integer(r, 4))
                    .arg(exact.text(r, 1), exact.text(r, 5))
                    .arg(exact.integer(r, 6));
    // The rows are sorted as text so the check does not rest on the order the service answers in.
    rows.sort();
    EXPECT_EQ(rows, QStringList({S("1 1 NFL [MIA] 0"),
                                 QStringLiteral(u"9007199254740993 2 NFL [\"Q\\\u00e9\U0001F3C8] 9007199254740993"),
                                 S("9007199254740993 3 NFL [007] -1"), S("9007199254740993 4 NFL [] 0")}));

    // A player text with too few fields and a pick text cut off after four fields are both faults
    // that name the count expected.
    EXPECT_TRUE(faultString([&] { admin()->AddPlayers2(S("pooladmin|Short|")); }).contains(S("10 were expected")));
    EXPECT_TRUE(faultString([&] { admin()->AddPlayerPicks(S("pooladmin,NFL,1,1,")); }).contains(S("seven")));
}

TEST_P(Operations, APoolTitleMayHoldCommasAndThePoolIsDeletedWithItsPassword)
{
    // The title "Friday, Night, Picks" adds two commas, so this pool text splits into two more
    // pieces than a pool has fields. Read back through the store, the title is whole and 12.5 is
    // the next field, in column 4.
    ASSERT_TRUE(admin()->AddUpdatePool(S("pooladmin,4,NFL,Friday, Night, Picks,12.5,C,-1,True,0,0,M,-1,12/13/2026 1:05:07 PM")));
    ASSERT_TRUE(admin()->AddPoolPlayers(S("pooladmin,4,1")));
    StoreBeside store(svc->server);
    const QueryBean pools = store.pools->pools(S("pooladmin"));
    ASSERT_EQ(pools.rowCount(), 1);
    EXPECT_EQ(pools.text(0, 3), S("Friday, Night, Picks"));
    EXPECT_DOUBLE_EQ(pools.number(0, 4), 12.5);

    // The pool's own password parameter, without HTTP Basic.
    EXPECT_EQ(faultString([&] { svc->anonymous()->DeletePool(S("pooladmin"), S("4"), S("nope")); }), S(kUnknownAccount));
    // The right pool password deletes the pool with its players and answers true. A second delete
    // finds nothing and answers false.
    EXPECT_EQ(svc->anonymous()->DeletePool(S("pooladmin"), S("4"), S("secret")), QVariant(true));
    EXPECT_EQ(store.pools->pools(S("pooladmin")).rowCount(), 0);
    EXPECT_EQ(admin()->GetPoolPlayers(S("pooladmin")).rowCount(), 0);
    EXPECT_EQ(svc->anonymous()->DeletePool(S("pooladmin"), S("4"), S("secret")), QVariant(false));
}

// The password is the tenth field of a player text. A password set on the web stays while the
// program sends the same value it sent last time, or a blank. A value that differs from the last
// one sent replaces it, even a value sent before, as zz after reset shows.
TEST_P(Operations, APasswordChangedOnTheWebSurvivesUntilTheProgramSendsANewOne)
{
    StoreBeside store(svc->server);
    // The ASSERT inside the lambda returns only from the lambda, so a failed send is reported and
    // the test goes on.
    const auto send = [&](const char *password) {
        ASSERT_TRUE(admin()->AddPlayers2(S("pooladmin|Zed|1| | | | | |0|%1|").arg(S(password))));
    };
    send("zz");
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("zz")));
    store.pools->setWebPassword(S("pooladmin"), 1, S("mine"));
    send("zz");  // the same as last time
    send(" ");   // none
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("mine")));
    EXPECT_FALSE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("zz")));
    send("reset"); // the administrator's new value
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("reset")));
    send("reset");
    send("zz"); // an earlier value again is a change, and so is each one after it
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("zz")));
    send("reset");
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("reset")));
    EXPECT_FALSE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("zz")));
}

// Deleting and then adding again is a replacement. Until the next check settles it, the old rows
// stay, so there are two players and two picks. After GetPoolAdmin, only what was sent again is
// left: Zed and its BUF pick. Zed also keeps its web password.
TEST_P(Operations, AReplacementKeepsWhatIsSentAgainAndSettlesAtTheNextCheck)
{
    StoreBeside store(svc->server);
    auto g = admin();
    ASSERT_TRUE(g->AddPlayers2(kPlayerZed));
    ASSERT_TRUE(g->AddPlayers2(kPlayerAmy));
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,2,MIA,0,")));
    store.pools->setWebPassword(S("pooladmin"), 1, S("web"));

    g->DeletePlayers(S("pooladmin"));
    g->DeletePicks(S("pooladmin"));
    ASSERT_TRUE(g->AddPlayers2(kPlayerZed));
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,")));
    // Until it settles, nothing is gone: a synchronisation that failed here
    // can still be recovered whole.
    EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 2);
    EXPECT_EQ(g->GetPicks(S("pooladmin")).rowCount(), 2);

    ASSERT_EQ(g->GetPoolAdmin(S("pooladmin"), S("secret")).rowCount(), 1);
    const QueryBean players = g->GetPlayers(S("pooladmin"));
    ASSERT_EQ(players.rowCount(), 1);
    EXPECT_EQ(players.text(0, 1), S("Zed"));
    EXPECT_EQ(g->GetPicks(S("pooladmin")).rowCount(), 1);
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 1, S("web")));

    // A player sent again later comes back with what only the service held.
    store.pools->setWebPassword(S("pooladmin"), 2, S("amy-web"));
    // Amy's text has a blank password field, so the web password set for number 2, while no such
    // player was stored, is the one kept.
    ASSERT_TRUE(g->AddPlayers2(kPlayerAmy));
    EXPECT_TRUE(store.pools->playerPasswordMatches(S("pooladmin"), 2, S("amy-web")));
}

// With a quiet time of one minute, settleDue returns how many replacements it settled. Right after
// the adds it settles none, so two players remain. Once the account's last add is moved to a
// long-past time in the store, it settles one, leaving only the player that was sent again.
TEST_P(OperationsOwnService, AnUnfinishedReplacementSettlesAfterItsQuietTime)
{
    const auto svc =
        std::make_unique<RunningService>(QMap<QString, QString>{{S("service/replacement_settle_minutes"), S("1")}}, GetParam());
    auto g = svc->as(S("pooladmin"), S("secret"));
    ASSERT_TRUE(g->AddPlayers2(kPlayerZed));
    ASSERT_TRUE(g->AddPlayers2(kPlayerAmy));
    g->DeletePlayers(S("pooladmin"));
    ASSERT_TRUE(g->AddPlayers2(kPlayerZed));
    StoreBeside store(svc->server);
    EXPECT_EQ(store.pools->settleDue(1), 0); // its last add is recent
    EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 2);
    store.db->exec(S("UPDATE accounts SET last_add_at = '2020-01-01T00:00:00Z' WHERE admin_id = 'pooladmin'"));
    EXPECT_EQ(store.pools->settleDue(1), 1);
    EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 1);
}

TEST_P(Operations, ADesktopPickNeverOverwritesAWebPickTheProgramHasNotReceived)
{
    StoreBeside store(svc->server);
    auto g = admin();
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,2,MIA,0,")));
    // Records a web pick for player 1's game 1, team NE with number 2, together with its address.
    // The desktop's BUF for that game is what the program sent last.
    store.pools->recordWebPick(S("pooladmin"), {S("NFL"), 1, 1, 1, S("NE"), 2}, S("192.0.2.7"));

    // The old desktop value comes back: the web pick stays and is still new.
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,2,MIA,0,")));
    QueryBean fresh = g->GetNewPicks(S("pooladmin"));
    ASSERT_EQ(fresh.rowCount(), 1);
    EXPECT_EQ(fresh.text(0, 5), S("NE"));
    EXPECT_EQ(fresh.integer(0, 6), 2);

    // The program sends the web's value back: it has it now.
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,NE,0,pooladmin,NFL,1,1,2,MIA,0,")));
    // Sending NE back marks the web pick as received, so no pick is new any more.
    EXPECT_EQ(g->GetNewPicks(S("pooladmin")).rowCount(), 0);
    // From then on the administrator's value is the pick.
    ASSERT_TRUE(g->AddPlayerPicks(S("pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,2,MIA,0,")));
    const QueryBean all = g->GetPicks(S("pooladmin"));
    ASSERT_EQ(all.rowCount(), 2);
    EXPECT_EQ(all.text(0, 5), S("BUF"));
    // The first history row records the web's change from BUF to NE, with the address the web pick
    // came from.
    QSqlQuery h = store.db->exec(S("SELECT old_team, new_team, address FROM pick_history"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), S("BUF"));
    EXPECT_EQ(h.value(1).toString(), S("NE"));
    EXPECT_EQ(h.value(2).toString(), S("192.0.2.7"));
}

TEST_P(Operations, AManyPickCallKeepsEveryPickAWebPickAndTheLastValueOfAGameNamedTwice)
{
    StoreBeside store(svc->server);
    auto g = admin();
    // Picks go in by groups: 70 fill groups whole and leave a rest.
    const auto call = [](int players, const QString &team, const QString &extra) {
        QString text;
        for (int player = 1; player <= players; ++player)
            for (int game = 1; game <= 14; ++game)
                text += S("pooladmin,NFL,%1,1,%2,%3,%4,").arg(player).arg(game).arg(team).arg(game);
        return text + extra;
    };
    ASSERT_TRUE(g->AddPlayerPicks(call(5, S("BUF"), {})));
    // Player 2's game 3 gets a web pick the program has not received, so the second call's MIA
    // must not replace it.
    store.pools->recordWebPick(S("pooladmin"), {S("NFL"), 2, 1, 3, S("NE"), 0}, S("192.0.2.7"));
    // Sent again with another team, game 5 of player 1 named once more at the end.
    ASSERT_TRUE(g->AddPlayerPicks(call(5, S("MIA"), S("pooladmin,NFL,1,1,5,KC,99,"))));
    const QueryBean all = g->GetPicks(S("pooladmin"));
    ASSERT_EQ(all.rowCount(), 70);
    for (int r = 0; r < all.rowCount(); ++r) {
        const qint64 player = all.integer(r, 2);
        const qint64 game = all.integer(r, 4);
        SCOPED_TRACE(QStringLiteral("player %1 game %2").arg(player).arg(game).toStdString());
        // Rows come ordered by player, then by game, so row r is player 1 + r / 14 and game 1 + r
        // % 14. For example, row 16 is player 2's game 3, the web pick.
        EXPECT_EQ(player, 1 + r / 14);
        EXPECT_EQ(game, 1 + r % 14);
        if (player == 1 && game == 5) {
            EXPECT_EQ(all.text(r, 5), S("KC"));
            EXPECT_EQ(all.integer(r, 6), 99);
        } else if (player == 2 && game == 3) {
            EXPECT_EQ(all.text(r, 5), S("NE")) << "the web pick not yet received stays";
        } else {
            EXPECT_EQ(all.text(r, 5), S("MIA"));
            EXPECT_EQ(all.integer(r, 6), game);
        }
    }
    // Only the web pick is still new after both calls.
    EXPECT_EQ(g->GetNewPicks(S("pooladmin")).rowCount(), 1);
}

// These bodies are not a call of the service: a document type declaring an entity, a text that is
// not XML, an unknown operation, and a known operation without its parameter. Each answers HTTP
// 500 with a SOAP fault, which throwIfSoapFault turns into a ServiceError of the fault kind.
TEST_P(Operations, RequestsThatAreNoCallOfOursAreClientFaults)
{
    HttpTransport http;
    const QUrl url = svc->server.endpoint(S("pooladmin"), S("secret"));
    const QList<QByteArray> headers{QByteArrayLiteral("Content-Type: text/xml")};
    const auto fault = [&](const QByteArray &body) {
        const HttpResponse r = http.post(url, body, headers);
        EXPECT_EQ(r.status, 500);
        return faultString([&] { throwIfSoapFault(r.body); });
    };
    EXPECT_TRUE(fault("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x/>").contains(S("document type")));
    EXPECT_TRUE(fault("not xml at all").contains(S("not well-formed XML")));
    const QByteArray unknown = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                               "<soapenv:Body><ns1:DropTables xmlns:ns1=\"http://cfcs\"/></soapenv:Body></soapenv:Envelope>";
    EXPECT_EQ(fault(unknown), S("The service has no operation DropTables."));
    const QByteArray missing = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                               "<soapenv:Body><ns1:GetPlayers xmlns:ns1=\"http://cfcs\"/></soapenv:Body></soapenv:Envelope>";
    EXPECT_EQ(fault(missing), S("GetPlayers needs the parameter PoolAdmin_ID."));
}

TEST_P(Operations, ParametersSentByReferenceOrTypedAreReadAsTheProgramReadsThem)
{
    // The parameters of a call may stand in multiRef elements after the
    // operation, and carry any xsd type: the service reads them as texts.
    HttpTransport http;
    const QList<QByteArray> headers{QByteArrayLiteral("Content-Type: text/xml")};
    const QByteArray byReference =
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
        "<soapenv:Body><ns1:GetPoolAdmin xmlns:ns1=\"http://cfcs\"><PoolAdmin_ID href=\"#id1\"/>"
        "<Password xsi:type=\"xsd:string\">secret</Password></ns1:GetPoolAdmin>"
        "<multiRef id=\"id1\" xsi:type=\"xsd:string\">pooladmin</multiRef></soapenv:Body></soapenv:Envelope>";
    // The endpoint is used without credentials, because GetPoolAdmin carries the id and password
    // itself. The id arrives only through the multiRef that href #id1 points to.
    const HttpResponse r = http.post(svc->server.endpoint(), byReference, headers);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // The answer is read by the program's streaming reader: the whole body is fed at once, then
    // finish is called, before the bean is taken.
    SoapStreamReader answer(SoapStreamReader::Expect::QueryBean, S("GetPoolAdmin"));
    answer.feed(r.body);
    answer.finish();
    const QueryBean b = answer.bean();
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.text(0, 0), S("pooladmin"));
    EXPECT_EQ(b.text(0, 1), S("pat@example.com"));

    // A week sent as xsd:int and one sent as a text read alike; a boolean is its lexical form.
    const auto scores = [&](const char *week) {
        const QByteArray body = QByteArray("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soapenv:Body>"
                                           "<ns1:GetScores xmlns:ns1=\"http://cfcs\"><scheduletype>NFL</scheduletype>")
                                + week + "</ns1:GetScores></soapenv:Body></soapenv:Envelope>";
        return http.post(svc->server.endpoint(), body, headers);
    };
    EXPECT_EQ(scores("<week xsi:type=\"xsd:int\">2</week>").status, 200);
    EXPECT_EQ(scores("<week>2</week>").status, 200);
    // A week typed as xsd:boolean is refused as no week number. An xsd:int that is not a number is
    // refused as a request that cannot be read. Both answer 500.
    const HttpResponse typedBool = scores("<week xsi:type=\"xsd:boolean\">true</week>");
    EXPECT_EQ(typedBool.status, 500);
    EXPECT_EQ(faultString([&] { throwIfSoapFault(typedBool.body); }), S("GetScores needs a week number."));
    const HttpResponse badInt = scores("<week xsi:type=\"xsd:int\">two</week>");
    EXPECT_EQ(badInt.status, 500);
    EXPECT_TRUE(faultString([&] { throwIfSoapFault(badInt.body); }).startsWith(S("The request cannot be read: ")));
}

TEST_P(Operations, TheLogHasOneLinePerRequestAndNoSecret)
{
    // Four requests are made: GetPlayers, GetPoolAdmin with the password as a parameter, GetPicks
    // with a wrong login password, and a GET of /healthz.
    auto g = admin();
    g->GetPlayers(S("pooladmin"));
    g->GetPoolAdmin(S("pooladmin"), S("secret"));
    faultString([&] { svc->as(S("pooladmin"), S("hunter2"))->GetPicks(S("pooladmin")); });
    HttpTransport().get(svc->server.url(S("/healthz")));
    svc->server.stop();
    QStringList lines;
    for (const QString &l : svc->server.log().split(QLatin1Char('\n')))
        if (l.contains(S(" 127.0.0.1 ")))
            lines << l;
    ASSERT_EQ(lines.size(), 4) << svc->server.log().toStdString();
    EXPECT_TRUE(lines[0].contains(S("POST /cfcs/gridvale.cfc 200")) && lines[0].contains(S("op=GetPlayers account=pooladmin")));
    // The third line is the refused call, logged with status 500. Neither the right password nor
    // the wrong one appears anywhere in the log.
    EXPECT_TRUE(lines[2].contains(S(" 500 ")) && lines[2].contains(S("op=GetPicks")));
    EXPECT_TRUE(lines[3].contains(S("GET /healthz 200")));
    EXPECT_FALSE(svc->server.log().contains(S("secret")));
    EXPECT_FALSE(svc->server.log().contains(S("hunter2")));
}

} // namespace
} // namespace gv::test
