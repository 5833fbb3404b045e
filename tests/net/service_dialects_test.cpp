/*
 * Tests the pool web-service client against a local loopback service that answers in several SOAP
 * dialects, and tests the stream reader and HTTP transport beneath it. Each test arranges answers
 * on a LoopbackService, builds a client with GetPoolService on that service's endpoint, and then
 * checks the values, rows or ServiceError that come back. Some tests also inspect what the service
 * received, such as targets, bodies and headers. The stream reader is also driven directly, fed
 * byte pieces of known answers and of damaged fuzz-corpus answers, to show that its outcome does
 * not depend on how the bytes are split.
 */
#include "net/pool_service.h"
#include "net/service_error.h"
#include "net/soap_answer.h"
#include "net/soap_stream.h"
#include "net/soap_value.h"
#include "qstring_printer.h"
#include "support/loopback_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::LoopbackService;

namespace {

using Dialect = LoopbackService::Dialect;

// Builds a transport with short timeouts so failing tests end quickly. The optional adjust
// callback runs after these values are set, so it can override them.
std::shared_ptr<HttpTransport> transport(std::function<void(HttpTransport::Options &)> adjust = {})
{
    HttpTransport::Options o;
    o.connectTimeoutMs = 1000;
    o.idleTimeoutMs = 5000;
    if (adjust)
        adjust(o);
    return std::make_shared<HttpTransport>(o);
}

// Wraps a body in a SOAP envelope that declares every prefix the test bodies use: soapenv, xsd,
// xsi, soapenc, ns1 and ns2. Without these declarations an xsi:type or ns1 element in a body would
// not resolve.
QByteArray envelope(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns1=\"http://cfcs\" "
           "xmlns:ns2=\"http://rpc.xml.coldfusion\"><soapenv:Body>"
           + body + "</soapenv:Body></soapenv:Envelope>";
}

// Every form the services answer in: references or inline, item names,
// boolean forms, base64 strings, dates as text.
std::vector<std::pair<const char *, Dialect>> dialects()
{
    std::vector<std::pair<const char *, Dialect>> out;
    // One Dialect is changed step by step, so each entry keeps the changes of the ones before it.
    // The third entry, for example, still has items not named after the field. The fourth keeps
    // integer booleans and base64 strings.
    Dialect d;
    out.push_back({"multiRef, typed booleans", d});
    d.booleans = Dialect::Booleans::Untyped;
    d.itemsNamedAfterField = false;
    out.push_back({"multiRef, items named item, untyped booleans", d});
    d.multiRef = false;
    d.booleans = Dialect::Booleans::Integer;
    d.base64Strings = true;
    out.push_back({"inline, integer booleans, base64 strings", d});
    d.multiRef = true;
    d.order = Dialect::Order::Reversed;
    d.datesAsText = true;
    out.push_back({"multiRef reversed, dates as text", d});
    d.order = Dialect::Order::BeforeResponse;
    d.booleans = Dialect::Booleans::Untyped;
    out.push_back({"multiRef before the response", d});
    return out;
}

} // namespace

// Eight kinds of result are tried against four operations, each with a fresh service, for 32
// calls. Every one of them must return without throwing.
TEST(ServiceDialects, ResultsOfSendingAndDeletingCallsAreNeverInspected)
{
    // Any completed call without a fault is a success, whatever its result holds.
    struct Case {
        const char *name;
        std::function<void(LoopbackService &, const QString &op)> arrange;
    } cases[] = {
        {"integer 1", [](LoopbackService &s, const QString &op) { s.answerValue(op, 1); }},
        {"double 1.0", [](LoopbackService &s, const QString &op) { s.answerValue(op, 1.0); }},
        {"text YES", [](LoopbackService &s, const QString &op) { s.answerValue(op, QStringLiteral("YES")); }},
        {"empty text", [](LoopbackService &s, const QString &op) { s.answerValue(op, QString(QLatin1String(""))); }},
        {"nil", [](LoopbackService &s, const QString &op) { s.answerValue(op, QVariant()); }},
        {"a record", [](LoopbackService &s, const QString &op) { s.answerBean(op, QueryBean{}); }},
        {"no result element",
         [](LoopbackService &s, const QString &op) {
             s.answerRaw(op, 200, envelope("<ns1:" + op.toLatin1() + "Response/>"));
         }},
        {"a boolean that is no boolean",
         [](LoopbackService &s, const QString &op) {
             s.answerRaw(op, 200,
                         envelope("<ns1:" + op.toLatin1() + "Response><r xsi:type=\"xsd:boolean\">maybe</r></ns1:"
                                  + op.toLatin1() + "Response>"));
         }},
    };
    // The operation names must match the branches below, because the service answer is arranged
    // under the same name that is then called.
    const QStringList operations = {QStringLiteral("AddUpdatePool"), QStringLiteral("DeletePicks"),
                                    QStringLiteral("AddPlayerPicks"), QStringLiteral("DeletePool")};
    for (const Case &c : cases) {
        for (const QString &op : operations) {
            // A new service for each pair keeps an answer arranged for one case from reaching the
            // next.
            LoopbackService service;
            c.arrange(service, op);
            auto ws = GetPoolService(service.endpoint(), false, QUrl(), transport());
            if (op == QLatin1String("AddUpdatePool"))
                EXPECT_NO_THROW(ws->AddUpdatePool(QStringLiteral("p"))) << c.name;
            else if (op == QLatin1String("DeletePicks"))
                EXPECT_NO_THROW(ws->DeletePicks(QStringLiteral("a"))) << c.name;
            else if (op == QLatin1String("AddPlayerPicks"))
                EXPECT_NO_THROW(ws->AddPlayerPicks(QString())) << c.name;
            else
                EXPECT_NO_THROW(ws->DeletePool(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("p"))) << c.name;
        }
    }
    // A fault, an answer of another operation or no envelope are still failed calls.
    LoopbackService service;
    auto ws = GetPoolService(service.endpoint(), false, QUrl(), transport());
    service.answerFault(QStringLiteral("DeletePicks"), QStringLiteral("soapenv:Server"), QStringLiteral("refused"));
    EXPECT_THROW(ws->DeletePicks(QStringLiteral("a")), ServiceError);
    // A well-formed answer that names another operation still fails the call, so the response
    // element's name is checked even though its content is not.
    service.answerRaw(QStringLiteral("DeletePicks"), 200, envelope("<ns1:GetTeamsResponse><r>1</r></ns1:GetTeamsResponse>"));
    EXPECT_THROW(ws->DeletePicks(QStringLiteral("a")), ServiceError);
    service.answerGarbage(QStringLiteral("DeletePicks"));
    EXPECT_THROW(ws->DeletePicks(QStringLiteral("a")), ServiceError);
}

// Runs the same player and schedule records through every dialect, so reading must not depend on
// multiRef, item names, boolean forms, base64 or date forms.
TEST(ServiceDialects, PlayerAndScheduleRowsReadTheSameInEveryDialect)
{
    const QDateTime kickOffAhead(QDate(2026, 9, 13), QTime(19, 0), Qt::OffsetFromUTC, 2 * 3600);
    const QDateTime kickOffZoned(QDate(2026, 9, 13), QTime(13, 0), Qt::OffsetFromUTC, -4 * 3600);
    const QDateTime kickOffUnzoned(QDate(2026, 9, 13), QTime(13, 0), Qt::UTC); // written without a zone
    QueryBean players;
    // Row 0 has non-ASCII text, an integer and a null in column 4. Row 1 has the number 8 as text,
    // "2.10" as text and 2.1 as a double, so conversions are tested from both typed and textual
    // values.
    players.data = {{1, QStringLiteral("Zoë"), 7, QStringLiteral("Ångström"), QVariant(), true, false},
                    {2, QStringLiteral("plain"), QStringLiteral("8"), QStringLiteral("2.10"), 2.1, false, true}};
    QueryBean games;
    // Three typed times and one zoned text describe the same instant: 19:00 at +02:00, 13:00 at
    // -04:00, 13:00 with no zone, and 17:00 in UTC.
    games.data = {{kickOffAhead}, {kickOffZoned}, {kickOffUnzoned}, {QStringLiteral("2026-09-13T17:00:00Z")}};
    for (const auto &[name, dialect] : dialects()) {
        LoopbackService service;
        service.setDialect(dialect);
        service.answerBean(QStringLiteral("GetPlayers"), players);
        service.answerBean(QStringLiteral("GetSchedule"), games);
        auto ws = GetPoolService(service.endpoint(), false, QUrl(), transport());
        const QueryBean b = ws->GetPlayers(QStringLiteral("adm"));
        ASSERT_EQ(b.rowCount(), 2) << name;
        EXPECT_EQ(b.text(0, 1), QStringLiteral("Zoë")) << name;
        EXPECT_EQ(b.text(0, 3), QStringLiteral("Ångström")) << name;
        EXPECT_TRUE(b.isNull(0, 4)) << name;
        EXPECT_EQ(b.integer(0, 2), 7) << name;
        // The text "8" in row 1 must still be read as the integer 8.
        EXPECT_EQ(b.integer(1, 2), 8) << name;
        EXPECT_TRUE(b.boolean(0, 5)) << name;
        EXPECT_FALSE(b.boolean(0, 6)) << name;
        EXPECT_FALSE(b.boolean(1, 5)) << name;
        EXPECT_TRUE(b.boolean(1, 6)) << name;
        // Text keeps its form; a number typed as one too, until a number is asked for.
        EXPECT_EQ(b.text(1, 3), QStringLiteral("2.10")) << name;
        // Column 4 holds a typed double, so number() gives 2.1 in every dialect, including those
        // that send it as text.
        EXPECT_DOUBLE_EQ(b.number(1, 4), 2.1) << name;

        // One kick-off, one stored time: zoned forms become Eastern, unzoned ones are Eastern.
        const QueryBean g = ws->GetSchedule(QStringLiteral("NFL"));
        ASSERT_EQ(g.rowCount(), 4) << name;
        // Each row must give 13:00 tagged UTC. For example, 17:00Z minus the four-hour offset on
        // that day gives 13:00, and the unzoned 13:00 is taken as it stands.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(soapValueDateTime(g.value(r, 0)), QDateTime(QDate(2026, 9, 13), QTime(13, 0), Qt::UTC))
                << name << " row " << r;
    }
}

// Each typed number is read through a DeletePool answer. Its text must be exactly the lexical form
// sent, while the number comes from parsing that form only when it is asked for.
TEST(ServiceDialects, NumbersKeepTheirLexicalFormUntilANumberIsAskedFor)
{
    struct Case {
        const char *xml;
        const char *text;
        double number;
    } cases[] = {
        {"<v xsi:type=\"xsd:double\">2.10</v>", "2.10", 2.1},
        {"<v xsi:type=\"xsd:double\">1e5</v>", "1e5", 100000},
        {"<v xsi:type=\"xsd:decimal\">-0.50</v>", "-0.50", -0.5},
        {"<v xsi:type=\"soapenc:int\">007</v>", "007", 7},
        {"<v xsi:type=\"xsd:float\">INF</v>", "INF", std::numeric_limits<double>::infinity()},
    };
    for (const Case &c : cases) {
        const QVariant v = readAnyAnswer(envelope("<ns1:DeletePoolResponse>" + QByteArray(c.xml) + "</ns1:DeletePoolResponse>"),
                                         QStringLiteral("DeletePool"));
        EXPECT_EQ(soapValueText(v), QString::fromLatin1(c.text)) << c.xml;
        // Exact equality holds even for INF, because infinity compares equal to itself.
        EXPECT_EQ(soapValueNumber(v), c.number) << c.xml;
    }
    // An integer asked of text with a zero fraction still gives the whole number.
    EXPECT_EQ(soapValueInteger(QStringLiteral("24.0")), 24);
    // A zoned date and time given as text follows the same rule as a typed one.
    EXPECT_EQ(soapValueDateTime(QStringLiteral("2026-11-08T18:00:00Z")), QDateTime(QDate(2026, 11, 8), QTime(13, 0), Qt::UTC));
    // Text with no zone is kept as the Eastern wall time it already is. With -05:00, 13:00 stays
    // 13:00. With Z, 18:00 minus five hours also gives 13:00.
    EXPECT_EQ(soapValueDateTime(QStringLiteral("2026-11-08 13:00:00")), QDateTime(QDate(2026, 11, 8), QTime(13, 0), Qt::UTC));
    EXPECT_EQ(soapValueDateTime(QStringLiteral("2026-11-08T13:00:00-05:00")),
              QDateTime(QDate(2026, 11, 8), QTime(13, 0), Qt::UTC));
}

TEST(ServiceDialects, InvalidBase64IsAFailedCall)
{
    const QByteArray bean = "<ns1:GetPlayersResponse><r xsi:type=\"ns2:QueryBean\"><data><row>";
    const QByteArray end = "</row></data></r></ns1:GetPlayersResponse>";
    // A newline and a space inside the base64 text must be ignored, so the value decodes the same
    // as the unbroken form in the next check.
    EXPECT_EQ(readQueryBeanAnswer(envelope(bean + "<v xsi:type=\"xsd:base64Binary\">Wm/\n Dqw==</v>" + end),
                                  QStringLiteral("GetPlayers"))
                  .text(0, 0),
              QStringLiteral("Zoë"));
    EXPECT_EQ(readQueryBeanAnswer(envelope(bean + "<v xsi:type=\"soapenc:base64\">Wm/Dqw==</v>" + end),
                                  QStringLiteral("GetPlayers"))
                  .text(0, 0),
              QStringLiteral("Zoë"));
    // Each bad value must fail as an Answer-kind error whose message names base64, never return
    // text. ADD_FAILURE records a case that does not throw.
    for (const char *bad : {"Wm/Dq*==", "Wm/Dqw", "/w=="}) { // bad letter, cut short, not UTF-8
        try {
            readQueryBeanAnswer(envelope(bean + "<v xsi:type=\"xsd:base64Binary\">" + bad + "</v>" + end),
                                QStringLiteral("GetPlayers"));
            ADD_FAILURE() << bad << ": no error";
        } catch (const ServiceError &e) {
            EXPECT_EQ(e.kind(), ServiceError::Kind::Answer) << bad;
            EXPECT_TRUE(e.message().contains(QLatin1String("base64"))) << e.what();
        }
    }
}

// Fifty pick rows whose column 2 runs from 100 to 149 show whether streamed rows keep the record's
// order.
TEST(ServiceDialects, RowsArriveOneByOneInEveryOrder)
{
    QueryBean picks;
    for (int i = 0; i < 50; ++i)
        picks.data << QVariantList{i, QStringLiteral("NFL"), 100 + i, 1, i % 16 + 1, QStringLiteral("DAL"), 0};
    for (const auto &[name, dialect] : dialects()) {
        LoopbackService service;
        service.setDialect(dialect);
        service.answerBean(QStringLiteral("GetPicks"), picks);
        QList<int> players;
        // GetPicks hands each row to the callback as it is read and returns the count. The first
        // and last values prove order is kept even when multiRef parts arrive reversed or before
        // the response.
        const qsizetype n = GetPoolService(service.endpoint(), false, QUrl(), transport())
                                ->GetPicks(QStringLiteral("adm"), [&](QVariantList &&row) {
                                    players << int(soapValueInteger(row.value(2)));
                                });
        EXPECT_EQ(n, 50) << name;
        ASSERT_EQ(players.size(), 50) << name;
        EXPECT_EQ(players.front(), 100) << name;
        EXPECT_EQ(players.back(), 149) << name;
    }
}

TEST(ServiceDialects, StreamReaderTakesAnswersInPiecesAndReadsRequests)
{
    LoopbackService service;
    QueryBean b;
    b.data = {{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}};
    service.answerBean(QStringLiteral("GetTeams"), b);
    // The exact body the service would send is taken so that it can be fed to the reader directly,
    // without a network.
    const QByteArray body = service.answerBody(QStringLiteral("GetTeams"));
    SoapStreamReader r(SoapStreamReader::Expect::QueryBean, QStringLiteral("GetTeams"));
    // Feeding 7 bytes at a time splits tags and text at arbitrary points. finish() must come after
    // the last piece.
    for (qsizetype i = 0; i < body.size(); i += 7)
        r.feed(body.mid(i, 7));
    r.finish();
    EXPECT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.bean().text(1, 0), QStringLiteral("y"));

    // A request, as a service reads it.
    SoapStreamReader q(SoapStreamReader::Expect::Request, QString());
    // Request mode reads an operation element rather than a response, so no operation name is
    // given up front.
    q.feed(envelope("<ns1:GetScores><scheduletype xsi:type=\"xsd:string\">NFL</scheduletype>"
                    "<week xsi:type=\"xsd:double\">7.0</week></ns1:GetScores>"));
    q.finish();
    EXPECT_EQ(q.requestOperation(), QStringLiteral("GetScores"));
    // The namespace is resolved from the ns1 prefix declared by envelope(), not taken from the
    // prefix text.
    EXPECT_EQ(q.requestNamespace(), QStringLiteral("http://cfcs"));
    const auto params = q.requestParameters();
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].first, QStringLiteral("scheduletype"));
    EXPECT_EQ(params[0].second, QVariant(QStringLiteral("NFL")));
    // The week is sent as the double text "7.0" and compared as a number, so the check does not
    // depend on its lexical form.
    EXPECT_EQ(soapValueNumber(params[1].second), 7.0);
}

// The service first answers with a redirect and then with the record. requestsFor shows both
// requests that reached it.
TEST(ServiceTransport, RedirectsToTheSameHostAreFollowedOnce)
{
    LoopbackService service;
    QueryBean b;
    b.data = {{QStringLiteral("v")}};
    service.answerBean(QStringLiteral("GetWeeks"), b);
    const QByteArray moved = QStringLiteral("http://127.0.0.1:%1/moved/gridvale.cfc").arg(service.port()).toLatin1();
    // Each of these four statuses keeps the method and body, so the repeated request must carry
    // the same body to the new path.
    for (int status : {301, 302, 307, 308}) {
        service.clearRequests();
        service.answerRedirect(QStringLiteral("GetWeeks"), status, moved);
        // The redirect is answered first; the repeated request gets the record.
        const QueryBean got = GetPoolService(service.endpoint(), false, QUrl(), transport())->GetWeeks(QStringLiteral("NFL"));
        EXPECT_EQ(got.rowCount(), 1) << status;
        const auto requests = service.requestsFor(QStringLiteral("GetWeeks"));
        ASSERT_EQ(requests.size(), 2) << status;
        EXPECT_EQ(requests[1].target, QByteArray("/moved/gridvale.cfc")) << status;
        EXPECT_EQ(requests[1].body, requests[0].body) << status;
    }

    struct Case {
        const char *name;
        QByteArray location;
        // The number of times the redirect is answered. Two redirects in a row must fail because
        // only one is followed.
        int times;
    } refused[] = {
        {"another host", QStringLiteral("http://localhost:%1/cfcs/gridvale.cfc").arg(service.port()).toLatin1(), 1},
        {"another port", "http://127.0.0.1:1/cfcs/gridvale.cfc", 1},
        {"a second redirect", moved, 2},
        {"303, which would change the request", moved, 1},
    };
    for (const Case &c : refused) {
        // The case name decides the status: only the 303 case uses 303, and all others use 302.
        // The error message must name the refused location.
        service.answerRedirect(QStringLiteral("GetWeeks"), QByteArray(c.name).startsWith("303") ? 303 : 302, c.location,
                               c.times);
        try {
            GetPoolService(service.endpoint(), false, QUrl(), transport())->GetWeeks(QStringLiteral("NFL"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ServiceError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.location))) << c.name << ": " << e.what();
        }
        // Restores the normal answer so the next case starts with one redirect arranged and
        // nothing left from the last one.
        service.resetAnswer(QStringLiteral("GetWeeks"));
        service.answerBean(QStringLiteral("GetWeeks"), b);
    }
    // Up to https on the same host is followed (here nothing speaks TLS there).
    service.answerRedirect(QStringLiteral("GetWeeks"), 301,
                           QStringLiteral("https://127.0.0.1:%1/cfcs/gridvale.cfc").arg(service.port()).toLatin1());
    // Following the upgrade to https is shown by a Transport failure rather than a refusal naming
    // the location.
    try {
        GetPoolService(service.endpoint(), false, QUrl(), transport())->GetWeeks(QStringLiteral("NFL"));
        ADD_FAILURE() << "no error";
    } catch (const ServiceError &e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Transport) << e.what();
    }
}

TEST(ServiceTransport, CancelEndsACallThatNeverAnswersAtOnce)
{
    LoopbackService service;
    service.answerSilence(QStringLiteral("GetSchedule"));
    bool cancel = false;
    // The idle timeout is made far longer than the test's time limit, so only the cancel callback
    // can end the call in time.
    auto ws = GetPoolService(service.endpoint(), false, QUrl(), transport([&](HttpTransport::Options &o) {
                                 o.idleTimeoutMs = 60000;
                                 o.cancelled = [&] { return cancel; };
                             }));
    // The timer can fire only if events are processed while GetSchedule waits. The cancel flag it
    // sets must be polled through o.cancelled.
    QTimer::singleShot(200, [&] { cancel = true; });
    QElapsedTimer clock;
    clock.start();
    try {
        ws->GetSchedule(QStringLiteral("NFL"));
        FAIL() << "no error";
    } catch (const ServiceError &e) {
        EXPECT_EQ(e.kind(), ServiceError::Kind::Transport);
        EXPECT_TRUE(e.message().contains(QLatin1String("cancelled"))) << e.what();
    }
    // Passing 5000 ms would mean cancellation was not noticed soon after 200 ms.
    EXPECT_LT(clock.elapsed(), 5000);

    // Silence beyond the idle time fails the call.
    auto idle = GetPoolService(service.endpoint(), false, QUrl(),
                               transport([](HttpTransport::Options &o) { o.idleTimeoutMs = 300; }));
    // A 300 ms idle limit against a silent service must fail well before the 5000 ms bound.
    clock.restart();
    try {
        idle->GetSchedule(QStringLiteral("NFL"));
        FAIL() << "no error";
    } catch (const ServiceError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("did not answer in time"))) << e.what();
    }
    EXPECT_LT(clock.elapsed(), 5000);
    // The defaults.
    const HttpTransport::Options defaults;
    EXPECT_EQ(defaults.connectTimeoutMs, 10000);
    EXPECT_EQ(defaults.idleTimeoutMs, 30000);
    // The default answer size limit is 1 << 30 bytes, that is 1073741824.
    EXPECT_EQ(defaults.maxAnswerBytes, qint64(1) << 30);
}

TEST(ServiceTransport, BasicCredentialsTravelWithEveryCallWhereAllowed)
{
    LoopbackService service;
    auto ws = GetPoolService(service.endpoint(), false, QUrl(), transport([](HttpTransport::Options &o) {
                                 o.user = QStringLiteral("admin7");
                                 o.password = QStringLiteral("pä:ss");
                             }));
    ws->GetPicks(QStringLiteral("admin7"));
    ws->DeletePicks(QStringLiteral("admin7"));
    // Both a reading call and a deleting call must carry the header, so credentials are not
    // limited to one kind of operation.
    ASSERT_EQ(service.requests().size(), 2);
    for (const auto &r : service.requests())
        EXPECT_EQ(r.headers.value("authorization"), "Basic " + QByteArray("admin7:pä:ss").toBase64());
    // The envelope is the same as without them.
    service.clearRequests();
    GetPoolService(service.endpoint(), false, QUrl(), transport())->GetPicks(QStringLiteral("admin7"));
    EXPECT_FALSE(service.requests().value(0).headers.contains("authorization"));

    HttpTransport::Options o;
    o.user = QStringLiteral("a");
    // Over https, credentials are sent whenever a user is set.
    EXPECT_TRUE(HttpTransport::sendsCredentials(QUrl(QStringLiteral("https://pool.example.org/x")), o));
    // Plain http to localhost also counts as allowed.
    EXPECT_TRUE(HttpTransport::sendsCredentials(QUrl(QStringLiteral("http://localhost:8500/x")), o));
    // Plain http to any other host sends nothing unless plainHttpCredentialsAccepted is set.
    EXPECT_FALSE(HttpTransport::sendsCredentials(QUrl(QStringLiteral("http://pool.example.org/x")), o));
    o.plainHttpCredentialsAccepted = true;
    EXPECT_TRUE(HttpTransport::sendsCredentials(QUrl(QStringLiteral("http://pool.example.org/x")), o));
    o.user.clear();
    // With no user, nothing is sent even over https.
    EXPECT_FALSE(HttpTransport::sendsCredentials(QUrl(QStringLiteral("https://pool.example.org/x")), o));
}

namespace {

// What a reading gave: the rows' texts and the value, or the error's message.
QString outcome(const QByteArray &body, SoapStreamReader::Expect expect, qsizetype piece)
{
    // A fresh reader is built on each call, so the piece size is the only thing that differs
    // between comparisons.
    try {
        SoapStreamReader r(expect, QStringLiteral("GetTeams"));
        for (qsizetype i = 0; i < body.size(); i += piece)
            r.feed(body.mid(i, piece));
        r.finish();
        QStringList out;
        const QueryBean b = r.bean();
        for (int row = 0; row < b.rowCount(); ++row)
            for (int c = 0; c < b.data[row].size(); ++c)
                out << (b.data[row][c].typeId() == QMetaType::QVariantList ? QStringLiteral("[list]") : b.text(row, c));
        out << r.value().toString();
        return out.join(QLatin1Char('|'));
    } catch (const ServiceError &e) {
        // Where in the text the reader noticed a flaw may differ with the pieces.
        const QString m = e.message();
        // For well-formedness errors only the part before the first '(' is kept. Other messages
        // are compared in full.
        return QStringLiteral("error: ") + (m.contains(QLatin1String("well-formed")) ? m.section(QLatin1Char('('), 0, 0) : m);
    }
}

} // namespace

// Each body is read whole, in single bytes and in 61-byte pieces under three expectations. Any
// exception other than ServiceError escapes outcome() and fails the test.
TEST(ServiceDialects, AnswersReadTheSameWholeOrInAnyPiecesEvenWhenDamaged)
{
    // The answers of the fuzzing corpus, and deterministic damage done to them
    // (bytes changed, cut or repeated): the stream reader gives the same
    // outcome however the bytes arrive, and nothing but an answer or a
    // ServiceError.
    QList<QByteArray> answers;
    const QDir corpus(QStringLiteral(GV_FUZZ_CORPUS));
    for (const QString &name : corpus.entryList(QDir::Files)) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        answers << f.readAll().mid(1); // the first byte chooses the fuzzer's kind
    }
    // At least three corpus files must load, so the damage below has several different answers to
    // start from.
    ASSERT_GE(answers.size(), 3);
    quint32 seed = 12345;
    // A linear congruential step with a fixed seed, so the same damage is made on every run.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char damage[] = "<>/\"#=&:x9 \n";
    const int originals = int(answers.size());
    for (int i = 0; i < 400; ++i) {
        // Only the corpus answers are drawn from, never earlier damaged copies, even though the
        // list grows as they are appended.
        QByteArray b = answers[int(next() % quint32(originals))];
        for (int n = int(next() % 4) + 1; n > 0; --n) {
            const qsizetype at = qsizetype(next() % quint32(b.size()));
            switch (next() % 3) {
            case 0:
                // sizeof minus one leaves out the terminating zero, so only the twelve listed
                // characters are written.
                b[at] = damage[next() % (sizeof(damage) - 1)];
                break;
            case 1:
                // Removes up to 39 bytes. QByteArray::remove clips a count that runs past the end.
                b.remove(at, qsizetype(next() % 40));
                break;
            default:
                // Repeats up to 59 bytes in place by inserting a copy of the bytes that start at
                // the same position.
                b.insert(at, b.mid(at, qsizetype(next() % 60)));
                break;
            }
        }
        answers << b;
    }
    for (const QByteArray &body : std::as_const(answers)) {
        for (auto expect : {SoapStreamReader::Expect::QueryBean, SoapStreamReader::Expect::Value,
                            SoapStreamReader::Expect::Completed}) {
            // One more than the size puts the whole body into a single feed.
            const QString whole = outcome(body, expect, body.size() + 1);
            EXPECT_EQ(outcome(body, expect, 1), whole) << body.left(300).toStdString();
            EXPECT_EQ(outcome(body, expect, 61), whole) << body.left(300).toStdString();
        }
    }
}
