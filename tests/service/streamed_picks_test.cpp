// GetPicks answers a whole season of picks: the service writes it in pieces
// as it reads the rows. The pieces make exactly the answer written whole, and
// the program reads it row for row.

#include "service/soap/soap_envelope.h"
#include "service_fixture.h"

#include "net/http_transport.h"
#include "net/soap_request.h"
#include "net/soap_types.h"

#include <gtest/gtest.h>

namespace gv::test {
namespace {

using StreamedPicks = OnEachStore;
GV_ON_EACH_STORE(StreamedPicks);

TEST_P(StreamedPicks, TheAnswerInPiecesIsTheAnswerWrittenWhole)
{
    const auto svc = std::make_unique<RunningService>(QMap<QString, QString>{}, GetParam());
    const auto admin = svc->as(S("pooladmin"), S("secret"));
    // More rows than one piece holds, teams with markup among them.
    QString text;
    int sent = 0;
    for (int player = 1; player <= 21; ++player)
        for (int week = 1; week <= 18; ++week)
            for (int game = 1; game <= 14; ++game, ++sent)
                text += S("pooladmin,NFL,%1,%2,%3,%4,%5,")
                            .arg(player)
                            .arg(week)
                            .arg(game)
                            .arg(game % 5 == 0   ? S("A&<B>")
                                 : game % 7 == 0 ? QString()
                                 : game % 11 == 0 ? S("tab\there \"q\" \\")
                                                  : S("T%1").arg(game))
                            .arg(game % 3 == 0 ? -game : game);
    ASSERT_TRUE(admin->AddPlayerPicks(text));

    StoreBeside store(svc->server);
    const QueryBean whole = store.pools->picks(S("pooladmin"));
    ASSERT_EQ(whole.rowCount(), sent);
    EXPECT_EQ(whole.text(10, 5), S("tab\there \"q\" \\")); // player 1, week 1, game 11: stored as sent

    const QByteArray request = buildSoapRequest(*findGridvaleOperation(u"GetPicks"), {S("pooladmin")});
    HttpTransport http;
    const HttpResponse r = http.post(svc->server.endpoint(S("pooladmin"), S("secret")), request,
                                     {QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"),
                                      QByteArrayLiteral("SOAPAction: \"\"")});
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.body == service::writeBeanAnswer(S("GetPicks"), whole));

    // And through the program's reader, row by row as they arrive.
    qsizetype at = 0;
    const qsizetype read = admin->GetPicks(S("pooladmin"), [&](QVariantList &&row) {
        ASSERT_LT(at, whole.rowCount());
        EXPECT_EQ(row, whole.data.at(at)) << "row " << at;
        ++at;
    });
    EXPECT_EQ(read, sent);

    // An account without picks: the frame alone.
    const auto other = svc->as(S("other"), S("other-pw"));
    EXPECT_EQ(other->GetPicks(S("other")).rowCount(), 0);
    EXPECT_EQ(other->GetPicks(S("other")).columnList, service::PoolStore::pickColumns());
}

TEST(BeanAnswerPieces, FrameAndBatchesMakeTheWholeAnswer)
{
    QueryBean bean;
    bean.columnList = {S("A"), S("B & C")};
    for (int i = 0; i < 7; ++i)
        bean.data << QVariantList{S("r%1 <x>").arg(i), i % 2 ? QVariant() : QVariant(qlonglong(i) << 33)};
    for (const qsizetype batch : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(100)}) {
        const service::BeanAnswerFrame frame = service::beanAnswerFrame(S("GetPicks"), bean.columnList, bean.rowCount());
        QByteArray out = frame.head;
        for (qsizetype from = 0; from < bean.data.size(); from += batch)
            service::appendBeanAnswerRows(&out, bean.data.mid(from, batch));
        out += frame.tail;
        EXPECT_TRUE(out == service::writeBeanAnswer(S("GetPicks"), bean)) << batch;
    }
    QueryBean empty;
    empty.columnList = bean.columnList;
    const service::BeanAnswerFrame frame = service::beanAnswerFrame(S("GetPicks"), empty.columnList, 0);
    EXPECT_TRUE(frame.head + frame.tail == service::writeBeanAnswer(S("GetPicks"), empty));
}

} // namespace
} // namespace gv::test
