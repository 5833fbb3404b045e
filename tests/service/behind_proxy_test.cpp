// Behind reverse proxies the caller is the address the trusted proxies name:
// the log-in limits count it and the log shows it; nobody else's
// X-Forwarded-For is believed.

#include "service_fixture.h"

#include "net/http_transport.h"
#include "net/soap_answer.h"
#include "net/soap_request.h"
#include "service/web/client_address.h"

#include <gtest/gtest.h>

namespace gv::test {
namespace {

using service::clientAddress;
using service::TrustedProxies;

TEST(BehindProxy, TheCallerIsTheNearestAddressNoTrustedProxyAdded)
{
    const TrustedProxies proxies({S("127.0.0.1"), S("10.0.0.0/8"), S("::1")});
    struct Case {
        const char *peer, *forwardedFor, *caller;
    };
    const Case cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},                                      // no header
        {"127.0.0.1", "203.0.113.5", "203.0.113.5"},                         // one proxy
        {"::ffff:127.0.0.1", "203.0.113.5", "203.0.113.5"},                  // a dual-stack socket's form
        {"127.0.0.1", "198.51.100.9, 203.0.113.5, 10.1.2.3", "203.0.113.5"}, // two proxies; the client's own text left
        {"127.0.0.1", "10.1.2.3, 10.1.2.4", "127.0.0.1"},                    // only proxies
        {"127.0.0.1", "203.0.113.5, not-an-address", "127.0.0.1"},           // garbage where the proxy writes
        {"::1", "2001:db8::7", "2001:db8::7"},
        {"192.0.2.44", "203.0.113.5", "192.0.2.44"},                         // not a proxy: its header is the client's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " / " + c.forwardedFor);
        EXPECT_EQ(clientAddress(S(c.peer), S(c.forwardedFor), proxies), S(c.caller));
    }
    EXPECT_EQ(clientAddress(S("127.0.0.1"), S("203.0.113.5"), TrustedProxies()), S("127.0.0.1")) << "none trusted";
    EXPECT_THROW(TrustedProxies({S("10.0.0.0/99")}), std::invalid_argument);
    EXPECT_THROW(TrustedProxies({S("proxy.example.net")}), std::invalid_argument);
}

// GetPoolAdmin for pooladmin as a request from `from` through the proxy.
bool logsIn(const RunningService &svc, const char *password, const char *from)
{
    const OperationDef *op = nullptr;
    for (const OperationDef &d : gridvaleOperations())
        if (QString(d.name) == S("GetPoolAdmin"))
            op = &d;
    const HttpResponse r = HttpTransport().post(
        svc.server.endpoint(), buildSoapRequest(*op, {S("pooladmin"), S(password)}),
        {QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"), QByteArrayLiteral("SOAPAction: \"\""),
         QByteArray("X-Forwarded-For: ") + from});
    return r.status == 200 && readQueryBeanAnswer(r.body, S("GetPoolAdmin")).rowCount() == 1;
}

TEST(BehindProxy, LogInLimitsCountTheAddressATrustedProxyNames)
{
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "proxy trusted" : "no proxy trusted");
        QMap<QString, QString> settings{{S("service/login_attempts"), S("2")}};
        if (trusted)
            settings.insert(S("server/trusted_proxies"), S("127.0.0.1, ::1"));
        RunningService svc(settings);
        EXPECT_FALSE(logsIn(svc, "guess1", "203.0.113.5"));
        EXPECT_FALSE(logsIn(svc, "guess2", "203.0.113.5"));
        EXPECT_FALSE(logsIn(svc, "secret", "203.0.113.5")) << "limited";
        // Another player's address behind the same proxy is limited only
        // when the proxy's header is not believed.
        EXPECT_EQ(logsIn(svc, "secret", "203.0.113.6"), trusted);
        svc.server.stop();
        EXPECT_EQ(svc.server.log().contains(S(" 203.0.113.5 POST /cfcs/gridvale.cfc")), trusted);
    }
}

} // namespace
} // namespace gv::test
