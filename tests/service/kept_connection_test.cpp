// The program keeps its connection to the service between calls: many calls
// go over one connection, a server that restarted between two calls is
// reached again, and a call whose kept connection dies on the way is sent a
// second time only when it changes nothing on the service.

#include "failing_proxy.h"
#include "service_fixture.h"

#include "net/http_transport.h"
#include "net/pool_service.h"
#include "net/service_error.h"

#include <gtest/gtest.h>

namespace gv::test {
namespace {

TEST(KeptConnection, ManyCallsGoOverOneConnectionAndARestartedServerIsReachedAgain)
{
    RunningService svc;
    const auto transport = std::make_shared<HttpTransport>();
    const auto g = GetPoolService(svc.server.endpoint(S("pooladmin"), S("secret")), false, QUrl(), transport);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 0);
        EXPECT_TRUE(g->DeletePicks(S("pooladmin")));
    }
    EXPECT_EQ(transport->connectionsOpened(), 1);

    // The same address, a new process: the kept connection is gone.
    const quint16 port = svc.server.port();
    ASSERT_EQ(svc.server.stop(), 0);
    svc.server.configure({{S("server/port"), QString::number(port)}});
    svc.server.start();
    ASSERT_EQ(svc.server.port(), port);
    EXPECT_TRUE(g->DeletePicks(S("pooladmin"))); // must not go twice: still sent once, on a new connection
    EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 0);
    EXPECT_EQ(transport->connectionsOpened(), 2);

    // A wrong credential still fails every call on the kept connection.
    const auto wrong = GetPoolService(svc.server.endpoint(S("pooladmin"), S("wrong")), false, QUrl(), transport);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(faultOf([&] { wrong->GetPlayers(S("pooladmin")); }).contains(S(kUnknownAccount)));
        EXPECT_TRUE(faultOf([&] { wrong->DeletePicks(S("pooladmin")); }).contains(S(kUnknownAccount)));
        EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 0);
    }
}

TEST(KeptConnection, ACallLostOnTheWayIsSentAgainOnlyWhenItChangesNothing)
{
    RunningService svc;
    FailingProxy proxy(svc.server.port());
    const QUrl endpoint = proxy.endpoint(svc.server.endpoint(S("pooladmin"), S("secret")));
    struct Case {
        const char *name;
        FailingProxy::Mode mode;
        bool read;
    };
    const Case cases[] = {
        {"a read, request lost", FailingProxy::Mode::DropRequest, true},
        {"a read, answer lost", FailingProxy::Mode::DropAnswer, true},
        {"a deletion, request lost", FailingProxy::Mode::DropRequest, false},
        {"a deletion, answer lost", FailingProxy::Mode::DropAnswer, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto transport = std::make_shared<HttpTransport>();
        const auto g = GetPoolService(endpoint, false, QUrl(), transport);
        proxy.resetCount();
        EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 0); // opens the connection
        proxy.failAt(1, c.mode);
        if (c.read) {
            EXPECT_EQ(g->GetPlayers(S("pooladmin")).rowCount(), 0);
            EXPECT_EQ(proxy.calls(), 3); // the lost one and the one sent again
        } else {
            try {
                g->DeletePicks(S("pooladmin"));
                ADD_FAILURE() << "the call did not fail";
            } catch (const ServiceError &e) {
                EXPECT_EQ(e.kind(), ServiceError::Kind::Transport) << e.what();
            }
            EXPECT_EQ(proxy.calls(), 2); // never sent a second time
        }
        proxy.failAt(-1, FailingProxy::Mode::None);
        EXPECT_TRUE(g->DeletePicks(S("pooladmin"))); // the next call goes on
    }
}

} // namespace
} // namespace gv::test
