/*
 * Runs the pool service client against a LoopbackService on the local machine, checking each
 * operation's SOAP request, how answers are decoded, the error kind raised for faults, HTTP
 * errors, bad bodies and network failures, the refusal of a second call while one waits, and the
 * choice of endpoint from a fixed address or a service description. LoopbackService records every
 * request, so the tests check operation, parameters, method, path and headers after each call.
 * quickTransport shortens timeouts so the silent and hung-up cases end fast.
 */
#include "net/pool_service.h"
#include "net/service_error.h"
#include "qstring_printer.h"
#include "support/loopback_service.h"
#include "support/test_env.h"

#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::LoopbackService;
using gv::test::RecordedRequest;

namespace {

// The tests pass totals of 400 or 600 ms so that a silent server trips the total timeout quickly.
std::shared_ptr<HttpTransport> quickTransport(int totalMs = 1000)
{
    HttpTransport::Options o;
    o.connectTimeoutMs = 1000;
    o.totalTimeoutMs = totalMs;
    return std::make_shared<HttpTransport>(o);
}

// Gives "Operation name:type=value ..." in parameter order; an operation with no parameters gives
// just its name, e.g. "GetScheduleTypes".
QString describe(const RecordedRequest &r)
{
    QStringList parts{r.operation};
    for (const auto &p : r.params)
        parts << p.name + QLatin1Char(':') + p.type + QLatin1Char('=') + p.value;
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(PoolService, EveryOperationTravelsWithItsParameterNamesAndTypes)
{
    LoopbackService service;
    test::TestEnv env;
    env.ctx.serviceEndpoint = service.endpoint();
    auto ws = GetPoolService(env.ctx.serviceEndpoint);
    QueryBean bean;
    bean.columnList = {QStringLiteral("C")};
    bean.data = {{QStringLiteral("v")}};
    const QString s = QStringLiteral("s");
    // Each case pairs a call with its expected request; note that GetScores sends its integer week
    // as xsd:double, and a QueryBean travels as its own type.
    struct Case {
        std::function<void()> call;
        const char *expected;
    } cases[] = {
        {[&] { ws->GetTeams(QStringLiteral("NFL")); }, "GetTeams scheduletype:xsd:string=NFL"},
        {[&] { ws->DeletePlayers(s); }, "DeletePlayers PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->GetPlayers(s); }, "GetPlayers PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->GetConferences(s); }, "GetConferences scheduletype:xsd:string=s"},
        {[&] { ws->AddPlayers(s); }, "AddPlayers Players:xsd:string=s"},
        {[&] { ws->GetPoolPlayers(s); }, "GetPoolPlayers PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->AddPlayers2(QStringLiteral("a|b|")); }, "AddPlayers2 Players:xsd:string=a|b|"},
        {[&] { ws->AddUpdatePool(s); }, "AddUpdatePool Pool:xsd:string=s"},
        {[&] { ws->AddPlayerPicks(QString()); }, "AddPlayerPicks Picks:xsd:string="},
        {[&] { ws->GetSchedule(s); }, "GetSchedule scheduletype:xsd:string=s"},
        {[&] { ws->DeletePoolPlayers(s); }, "DeletePoolPlayers PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->GetWeeks(s); }, "GetWeeks scheduletype:xsd:string=s"},
        {[&] { ws->DeletePicks(s); }, "DeletePicks PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->GetScheduleTypes(); }, "GetScheduleTypes"},
        {[&] { ws->DeletePool(QStringLiteral("adm"), QStringLiteral("12"), QStringLiteral("pw")); },
         "DeletePool PoolAdmin_ID:xsd:string=adm PoolID:xsd:string=12 Password:xsd:string=pw"},
        {[&] { ws->AddPoolPlayers(s); }, "AddPoolPlayers PoolPlayers:xsd:string=s"},
        {[&] { ws->UpdatePoolAdmin(s); }, "UpdatePoolAdmin PoolAdmin:xsd:string=s"},
        {[&] { ws->GetPicks(s); }, "GetPicks PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->GetNewPicks(s); }, "GetNewPicks PoolAdmin_ID:xsd:string=s"},
        {[&] { ws->AddPicks(s); }, "AddPicks Picks:xsd:string=s"},
        {[&] { ws->GetActiveYear(); }, "GetActiveYear"},
        {[&] { ws->GetPoolAdmin(QStringLiteral("adm"), QStringLiteral("pw")); },
         "GetPoolAdmin PoolAdmin_ID:xsd:string=adm Password:xsd:string=pw"},
        {[&] { ws->GetScores(QStringLiteral("NCAA"), 7); }, "GetScores scheduletype:xsd:string=NCAA week:xsd:double=7"},
        {[&] { ws->TestFunction(bean); }, "TestFunction PoolAdmin:ns2:QueryBean=Cv"},
    };
    // Clearing the recorded requests first means each call must send exactly one request.
    for (const Case &c : cases) {
        service.clearRequests();
        c.call();
        ASSERT_EQ(service.requests().size(), 1) << c.expected;
        const RecordedRequest &r = service.requests().first();
        EXPECT_EQ(describe(r), QString::fromLatin1(c.expected));
        // Every request is a POST to the same path with an empty quoted SOAPAction and a UTF-8 XML
        // content type.
        EXPECT_EQ(r.operationNamespace, QStringLiteral("http://cfcs")) << c.expected;
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/cfcs/gridvale.cfc");
        EXPECT_EQ(r.headers.value("soapaction"), "\"\"");
        EXPECT_EQ(r.headers.value("content-type"), "text/xml; charset=utf-8");
    }
}

TEST(PoolService, AnswersArriveWhole)
{
    LoopbackService service;
    QueryBean scores;
    scores.columnList = {QStringLiteral("SCHEDULETYPE"), QStringLiteral("WEEK"), QStringLiteral("GAME")};
    // The row holds more values than columnList names, since values are read by index.
    scores.data = {{QStringLiteral("NFL"), 3.0, 1.0, QStringLiteral("2026-09-20 13:00:00"), QStringLiteral("DAL"),
                    QStringLiteral("NYG"), 24.0, 17.0, QStringLiteral("NYG"), 3.5}};
    service.answerBean(QStringLiteral("GetScores"), scores);
    service.answerBoolean(QStringLiteral("AddUpdatePool"), false);
    service.answerValue(QStringLiteral("DeletePool"), QVariant());
    auto ws = GetPoolService(service.endpoint());
    const QueryBean b = ws->GetScores(QStringLiteral("NFL"), 3);
    ASSERT_EQ(b.rowCount(), 1);
    // Numbers arrive as doubles, so text gives "24.0", integer turns 1.0 into 1 and number reads
    // 3.5.
    EXPECT_EQ(b.text(0, 6), QStringLiteral("24.0"));
    EXPECT_EQ(b.integer(0, 2), 1);
    EXPECT_DOUBLE_EQ(b.number(0, 9), 3.5);
    EXPECT_EQ(b.columnList, scores.columnList);
    // A false boolean answer stays false, a null value answer stays null, and GetActiveYear with
    // no answer arranged gives an empty bean.
    EXPECT_FALSE(ws->AddUpdatePool(QStringLiteral("x")));
    EXPECT_TRUE(ws->DeletePool(QString(), QString(), QString()).isNull());
    EXPECT_EQ(ws->GetActiveYear().rowCount(), 0);
}

TEST(PoolService, FailedCallsCarryWhatWentWrong)
{
    struct Case {
        const char *name;
        std::function<void(LoopbackService &)> arrange;
        ServiceError::Kind kind;
        const char *message;
    } cases[] = {
        {"fault with HTTP 500",
         [](LoopbackService &s) {
             // Only the containment of "bad admin" is checked, so the message may keep the
             // exception name that prefixes the fault string.
             s.answerFault(QStringLiteral("GetWeeks"), QStringLiteral("soapenv:Server.userException"),
                           QStringLiteral("coldfusion.xml.rpc.CFCInvocationException: bad admin"));
         },
         ServiceError::Kind::Fault, "bad admin"},
        {"fault with HTTP 200",
         [](LoopbackService &s) {
             // A fault body still raises a Fault when the HTTP status is 200.
             s.answerFault(QStringLiteral("GetWeeks"), QStringLiteral("soapenv:Client"), QStringLiteral("nope"), 200);
         },
         ServiceError::Kind::Fault, "nope"},
        {"HTTP error", [](LoopbackService &s) { s.answerHttpError(QStringLiteral("GetWeeks"), 503); },
         ServiceError::Kind::Http, "HTTP status 503"},
        {"HTTP 500 without envelope",
         [](LoopbackService &s) { s.answerRaw(QStringLiteral("GetWeeks"), 500, "Internal error"); },
         ServiceError::Kind::Http, "HTTP status 500"},
        {"garbage", [](LoopbackService &s) { s.answerGarbage(QStringLiteral("GetWeeks")); }, ServiceError::Kind::Answer,
         "not well-formed"},
        {"hang-up", [](LoopbackService &s) { s.answerHangUp(QStringLiteral("GetWeeks")); },
         ServiceError::Kind::Transport, "Unable to reach"},
        {"silence", [](LoopbackService &s) { s.answerSilence(QStringLiteral("GetWeeks")); },
         ServiceError::Kind::Transport, "did not answer in time"},
    };
    for (const Case &c : cases) {
        LoopbackService service;
        c.arrange(service);
        // A fresh service per case keeps recorded requests apart, and the request count checked
        // after the call shows that nothing was retried.
        auto ws = GetPoolService(service.endpoint(), false, QUrl(), quickTransport(400));
        try {
            ws->GetWeeks(QStringLiteral("NFL"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ServiceError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << c.name << ": " << e.what();
        }
        EXPECT_EQ(service.requestsFor(QStringLiteral("GetWeeks")).size(), 1) << c.name;
    }
}

TEST(PoolService, FaultKeepsCodeAndString)
{
    LoopbackService service;
    service.answerFault(QStringLiteral("GetPoolAdmin"), QStringLiteral("soapenv:Server.userException"),
                        QStringLiteral("Unknown administrator"));
    try {
        GetPoolService(service.endpoint())->GetPoolAdmin(QStringLiteral("a"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const ServiceError &e) {
        // The fault code and fault string are kept apart on the error.
        EXPECT_EQ(e.faultCode(), QStringLiteral("soapenv:Server.userException"));
        EXPECT_EQ(e.faultString(), QStringLiteral("Unknown administrator"));
    }
}

TEST(PoolService, NoServiceListening)
{
    // Listening on port 0 gets a free port; closing it leaves nothing listening, so the connection
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/cfcs/gridvale.cfc").arg(probe.serverPort()));
    probe.close();
    try {
        GetPoolService(url, false, QUrl(), quickTransport())->GetActiveYear();
        FAIL() << "no error";
    } catch (const ServiceError &e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Transport) << e.what();
    }
    // A non-HTTP scheme also raises a ServiceError.
    EXPECT_THROW(GetPoolService(QUrl(QStringLiteral("ftp://127.0.0.1/cfcs/gridvale.cfc")))->GetActiveYear(), ServiceError);
}

TEST(PoolService, EventsRunWhileACallWaitsAndNoSecondCallStarts)
{
    LoopbackService service;
    service.answerSilence(QStringLiteral("GetNewPicks"));
    auto ws = GetPoolService(service.endpoint(), false, QUrl(), quickTransport(600));
    bool timerRan = false;
    QString nested;
    // The timer fires during the 600 ms wait, which shows the waiting call runs the event loop;
    // the nested call must fail as Busy without sending any request.
    QTimer::singleShot(20, [&] {
        timerRan = true;
        try {
            GetPoolService(service.endpoint())->GetActiveYear();
        } catch (const ServiceError &e) {
            nested = e.kind() == ServiceError::Kind::Busy ? QStringLiteral("busy") : e.message();
        }
    });
    EXPECT_THROW(ws->GetNewPicks(QStringLiteral("adm")), ServiceError);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(nested, QStringLiteral("busy"));
    EXPECT_TRUE(service.requestsFor(QStringLiteral("GetActiveYear")).isEmpty());
    // The next call goes through again.
    EXPECT_EQ(GetPoolService(service.endpoint())->GetActiveYear().rowCount(), 0);
}

TEST(PoolService, AddressAndDescription)
{
    LoopbackService service;
    const QUrl fixed(QStringLiteral("http://127.0.0.1:1/cfcs/gridvale.cfc"));
    // A fixed address is used as given, and the third argument overrides it.
    EXPECT_EQ(GetPoolService(fixed)->endpoint(), fixed);
    EXPECT_EQ(GetPoolService(fixed, false, service.endpoint())->endpoint(), service.endpoint());

    // From the description: read once, then the calls go to the port's address.
    QUrl described = service.endpoint();
    described.setQuery(QStringLiteral("wsdl"));
    // Passing true reads the description with a GET on ?wsdl once, then both calls POST to the
    // port's address.
    auto ws = GetPoolService(service.endpoint(), true);
    ws->GetScheduleTypes();
    ws->GetTeams(QStringLiteral("NFL"));
    QStringList seen;
    for (const RecordedRequest &r : service.requests())
        seen << QString::fromLatin1(r.method + ' ' + r.target);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("GET /cfcs/gridvale.cfc?wsdl"), QStringLiteral("POST /cfcs/gridvale.cfc"),
                                 QStringLiteral("POST /cfcs/gridvale.cfc")}));
    EXPECT_EQ(ws->endpoint(), service.endpoint());

    // A description that sends the calls to another host is refused.
    service.clearRequests();
    // The description sends calls to another host, so the client refuses it and only the GET for
    // the description reaches the service.
    service.setDescription(
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
        "xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:service name=\"Gridvale\">"
        "<wsdl:port name=\"gridvale.cfc\"><wsdlsoap:address location=\"http://elsewhere.example/cfcs/gridvale.cfc\"/>"
        "</wsdl:port></wsdl:service></wsdl:definitions>");
    EXPECT_THROW(GetPoolService(service.endpoint(), true)->GetScheduleTypes(), ServiceError);
    EXPECT_EQ(service.requests().size(), 1);
}
