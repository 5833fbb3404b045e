// The synchronisation against the loopback service: the pool administrator
// check, the order and texts of the calls, the merge of web picks, and what
// each failed call shows and whether the synchronisation goes on.
#include "web_synch_fixture.h"

#include "data/data_module.h"
#include "engine/database.h"
#include "online/web_synch.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::bean;
using gv::test::SynchFixture;

namespace {

// Converts a UTF-8 literal to a QString, and every expected text in this file is built through it.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Reads the current local date and time, drops the milliseconds and tags the result UTC without
// converting it. The full-run test brackets the LastSynch stamp between two such readings.
QDateTime wallNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
}

// These are the exact information-box texts. kNotEntered shows when the administrator or password
// field is empty, kNotFound when the service does not know the account, and kDone at the end of a
// run that completes.
const QString kNotEntered = S("Pool Admin / Password not entered! Please verify information or go to "
                              "http://pool.example.test/fplogin and setup your online account first");
const QString kNotFound = S("Pool Admin / Password not found! Please verify information or go to "
                            "http://pool.example.test/fplogin and setup your online account first");
const QString kDone = S("Players and Player Picks Settings successfully updated");

// Builds the communications message for one activity. For example, commsError("adding a pool to
// server") puts "adding a pool to server" where %1 stands.
QString commsError(const char *what)
{
    return S("A Communications error occurred while %1. Please check your internet connection and try again.")
        .arg(S(what));
}

// The calls of a complete synchronisation of the fixture's data.
QStringList fullSequence()
{
    // The sequence has nineteen calls. Five come first, then one AddPoolPlayers for each of the
    // four memberships across the fixture's two pools, then the two deletes, then an AddPlayers2
    // and AddPlayerPicks pair for each of the four players.
    QStringList ops{S("GetPoolAdmin"), S("AddUpdatePool"), S("UpdatePoolAdmin"), S("GetNewPicks"),
                    S("DeletePoolPlayers")};
    for (int i = 0; i < 4; ++i)
        ops << S("AddPoolPlayers");
    ops << S("DeletePicks") << S("DeletePlayers");
    for (int i = 0; i < 4; ++i)
        ops << S("AddPlayers2") << S("AddPlayerPicks");
    return ops;
}

// Removes every occurrence, so without(full, "AddPoolPlayers") drops all four calls at once. It is
// used where a failure skips a step and the run goes on.
QStringList without(QStringList ops, const QString &op)
{
    ops.removeAll(op);
    return ops;
}

// Keeps the calls up to and including the first occurrence of op, which is the sequence of a run
// that ends at that call. An absent op gives an empty list, since indexOf returns -1 and mid(0, 0)
// is empty.
QStringList upTo(const QStringList &ops, const QString &op)
{
    return ops.mid(0, ops.indexOf(op) + 1);
}

// Opens tblPool for editing and changes one field without posting. The missing-field test posts
// the record itself.
void setPoolField(DataModule &dm, const char *field, const QString &value)
{
    dm.tblPool.edit();
    dm.tblPool.setField(S(field), value);
}

} // namespace

TEST(WebSynch, PoolAdminCheckStopsTheSynchronisationWithItsMessage)
{
    // Each case arranges one way the administrator check fails and states the box text and the
    // exact service calls. An empty field stops the run before any request. An account unknown to
    // the service (the fixture's state when accountKnown is not called), a fault or an unreadable
    // answer each cost exactly one GetPoolAdmin.
    struct Case {
        const char *name;
        std::function<void(SynchFixture &)> arrange;
        QString message;
        QStringList calls;
    } cases[] = {
        {"no administrator typed", [](SynchFixture &f) { setPoolField(f.env.dm, "PoolAdmin_ID", QString()); },
         kNotEntered, {}},
        {"no password typed", [](SynchFixture &f) { setPoolField(f.env.dm, "Password", QString()); }, kNotEntered,
         {}},
        {"unknown to the service", [](SynchFixture &) {}, kNotFound, {S("GetPoolAdmin")}},
        {"service down",
         [](SynchFixture &f) { f.service.answerFault(S("GetPoolAdmin"), S("Server"), S("down")); },
         commsError("retrieving the pool admin from the server"), {S("GetPoolAdmin")}},
        {"answer unreadable", [](SynchFixture &f) { f.service.answerGarbage(S("GetPoolAdmin")); },
         commsError("retrieving the pool admin from the server"), {S("GetPoolAdmin")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory and fixture per case keep one case's requests, boxes and table edits
        // out of the next. dir is declared first, so it outlives the fixture.
        test::CaseDirectory dir;
        SynchFixture f;
        c.arrange(f);
        // The expected box is registered before the call, since it is shown during
        // SynchronizePool.
        f.env.messages.expect(BoxKind::Information, c.message);
        EXPECT_FALSE(SynchronizePool(f.context()));
        EXPECT_EQ(f.operations(), c.calls);
        // A failed check shows no progress feedback and leaves LastSynch null.
        EXPECT_EQ(f.feedback.shown, 0);
        EXPECT_TRUE(f.env.dm.tblPool.isNull(S("LastSynch")));
    }
}

TEST(WebSynch, PoolAdminCheckSendsTheTypedAccountAndShowsNothingWhenFound)
{
    SynchFixture f;
    // accountKnown makes the service accept the account. The typed values, including &, < and >,
    // must arrive in the request parameters unchanged, and a found account shows no box.
    f.accountKnown();
    setPoolField(f.env.dm, "PoolAdmin_ID", S("typed"));
    f.env.dm.tblPool.setField(S("Password"), S("pw & <more>"));
    EXPECT_TRUE(CheckPoolAdmin(f.context()));
    // CheckPoolAdmin alone makes a single request.
    ASSERT_EQ(f.service.requests().size(), 1);
    EXPECT_EQ(f.service.requests()[0].param(S("PoolAdmin_ID")), S("typed"));
    EXPECT_EQ(f.service.requests()[0].param(S("Password")), S("pw & <more>"));
    EXPECT_TRUE(f.env.messages.boxes().isEmpty());
}

TEST(WebSynch, FullSynchronisationRequestByRequest)
{
    SynchFixture f;
    f.accountKnown();
    // Web picks: Amy changed her game 1 pick; Max picked game 1 on the web (his
    // key comes as text).
    f.service.answerBean(S("GetNewPicks"), bean({{1, S("NFL"), 2, 1, 1, S("PAT"), 7},
                                                 {2, S("NFL"), S("3"), 1, 1, S("DAL"), 2}}));
    // Player 2's stored pick gets a fixed DataChanged value so the merge can be shown to leave
    // that column alone. touch follows the direct SQL, as after every direct change in these
    // tests.
    f.env.dm.db.exec(S("UPDATE \"Picks\" SET \"DataChanged\" = '2026-09-01 10:00:00' WHERE \"Player_ID\" = 2"));
    f.env.dm.db.touch(S("Picks"));
    f.env.messages.expect(BoxKind::Information, kDone);
    // Both bounds drop milliseconds, so the upper one is padded by a second. Without the padding,
    // a stamp with milliseconds in the same second as the later reading would fall above it.
    const QDateTime before = wallNow();

    EXPECT_TRUE(SynchronizePool(f.context()));

    const QDateTime after = wallNow().addSecs(1);
    EXPECT_EQ(f.operations(), fullSequence());
    // Each of these five calls carries only the administrator name.
    for (const char *op : {"GetPoolAdmin", "GetNewPicks", "DeletePoolPlayers", "DeletePicks", "DeletePlayers"})
        EXPECT_EQ(f.sent(S(op)), QStringList{S("pooladmin")}) << op;
    EXPECT_EQ(f.service.requestsFor(S("GetPoolAdmin"))[0].param(S("Password")), S("secret"));

    // Matches an m/d/yyyy h:mm:ss AM/PM timestamp with one- or two-digit month, day and hour. Both
    // the pool text and the administrator text must end with one.
    const QString stamp = S(R"((\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2}:\d{2} [AP]M))");
    const QRegularExpression poolText(S("^pooladmin,1,NFL,Friday Picks,12\\.5,C,-1,True,0,-1,C,0,") + stamp + S("$"));
    ASSERT_EQ(f.sent(S("AddUpdatePool")).size(), 1);
    EXPECT_TRUE(poolText.match(f.sent(S("AddUpdatePool"))[0]).hasMatch()) << f.sent(S("AddUpdatePool"))[0].toStdString();
    const QRegularExpression adminText(S("^pooladmin,secret,1\\.0\\.0\\.1,") + stamp + S(",1$"));
    ASSERT_EQ(f.sent(S("UpdatePoolAdmin")).size(), 1);
    EXPECT_TRUE(adminText.match(f.sent(S("UpdatePoolAdmin"))[0]).hasMatch());

    // Every membership of every pool, in pool and player order.
    EXPECT_EQ(f.sent(S("AddPoolPlayers")),
              (QStringList{S("pooladmin,1,1"), S("pooladmin,1,2"), S("pooladmin,1,3"), S("pooladmin,2,1")}));
    // Every player of every pool, in alias order, each followed by its picks;
    // the merged web picks go out, Lou without picks goes with an empty text.
    EXPECT_EQ(f.sent(S("AddPlayers2")),
              (QStringList{S("pooladmin|Amy|2| | | | | |1| |"), S("pooladmin|Lou|4|Lopez|Lou| | | |0| |"),
                           S("pooladmin|Max|3|Mueller|Max| | | |0| |"),
                           S("pooladmin|Zed|1|Zulu|Zoe|(555)010-1000|(555)010-2000|zed@example.com|0|zz|")}));
    // There is one AddPlayerPicks per player, in the same alias order as AddPlayers2. Amy and Max
    // carry the merged web picks, Lou sends an empty text, and Zed's four picks are joined into
    // one text with each record ending in a comma.
    EXPECT_EQ(f.sent(S("AddPlayerPicks")),
              (QStringList{S("pooladmin,NFL,2,1,1,PAT,0,"), QString(), S("pooladmin,NFL,3,1,1,DAL,0,"),
                           S("pooladmin,NCAA,1,1,1,OSU,0,pooladmin,NFL,1,1,1,BUF,0,pooladmin,NFL,1,1,2,MIA,0,"
                             "pooladmin,NFL,1,1,99,41,0,")}));

    // The web pick replaced Amy's team and confidence and nothing else.
    EXPECT_EQ(f.localPicks(2), QStringList{S("NFL/1/1/PAT/7")});
    // The merge wrote team and confidence only, so DataChanged still holds the value set before
    // the run.
    Statement st = f.env.dm.db.prepare(S("SELECT \"DataChanged\" FROM \"Picks\" WHERE \"Player_ID\" = 2"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toString(), S("2026-09-01 10:00:00"));
    // Max had no local pick. The web pick, whose player key arrived as the text "3", is stored
    // under player 3.
    EXPECT_EQ(f.localPicks(3), QStringList{S("NFL/1/1/DAL/2")});
    EXPECT_EQ(f.localPicks(1),
              (QStringList{S("NCAA/1/1/OSU/0"), S("NFL/1/1/BUF/3"), S("NFL/1/2/MIA/0"), S("NFL/1/99/41/0")}));

    // LastSynch must lie inside the window, and the pool record must be back in Browse.
    const QDateTime synched = f.env.dm.tblPool.dateTime(S("LastSynch"));
    EXPECT_GE(synched, before);
    EXPECT_LE(synched, after);
    EXPECT_EQ(f.env.dm.tblPool.state(), CursorState::Browse);
    // The three progress captions must come in this order, and both feedback counters must be back
    // at zero when the run returns.
    EXPECT_EQ(f.feedback.captions,
              (QStringList{S("Gridvale - Retrieving Picks from Server"), S("Gridvale - Sending Players to Server"),
                           S("Gridvale - Sending Picks to Server")}));
    EXPECT_EQ(f.feedback.open, 0);
    EXPECT_EQ(f.feedback.busyHeld, 0);
    // The current pool's members are still what tblPoolPlayers holds.
    EXPECT_EQ(f.env.dm.tblPoolPlayers.recordCount(), 3);
}

TEST(WebSynch, EachFailedCallShowsItsMessageAndGoesOnOrEnds)
{
    // Each case faults every call of one operation. completes tells whether the run goes on to
    // kDone and returns true; otherwise it ends with that operation's message from endings.
    // stamped is false only when AddUpdatePool fails, so LastSynch is written once that call
    // succeeds, even when a later call ends the run.
    const QStringList full = fullSequence();
    // A failed AddUpdatePool skips UpdatePoolAdmin, and a failed DeletePoolPlayers skips all four
    // AddPoolPlayers. The first failed AddPoolPlayers skips the other three, and the run resumes
    // at DeletePicks. AddPlayers2 fails four times with four boxes, yet every AddPlayerPicks is
    // still sent. GetNewPicks, DeletePicks, DeletePlayers and the first AddPlayerPicks each end
    // the run.
    struct Case {
        const char *operation;
        QStringList messages; // besides the final one
        QStringList calls;
        bool completes;
        bool stamped; // LastSynch set
    } cases[] = {
        {"AddUpdatePool", {commsError("adding a pool to server")}, without(full, S("UpdatePoolAdmin")), true, false},
        {"UpdatePoolAdmin", {commsError("sending pool admin data to server")}, full, true, true},
        {"GetNewPicks", {}, upTo(full, S("GetNewPicks")), false, true},
        {"DeletePoolPlayers", {commsError("deleting pool players from the server")},
         without(full, S("AddPoolPlayers")), true, true},
        {"AddPoolPlayers", {commsError("sending pool player to server")},
         upTo(full, S("AddPoolPlayers")) + full.mid(full.indexOf(S("DeletePicks"))), true, true},
        {"DeletePicks", {}, upTo(full, S("DeletePicks")), false, true},
        {"DeletePlayers", {}, upTo(full, S("DeletePlayers")), false, true},
        {"AddPlayers2", QStringList(4, commsError("sending players to server")), full, true, true},
        {"AddPlayerPicks", {}, upTo(full, S("AddPlayerPicks")), false, true},
    };
    // These are the final messages of the four operations that end the run. Completing cases never
    // read this table, because their last box is kDone.
    const QHash<QString, QString> endings{{S("GetNewPicks"), commsError("retrieving picks information from the server")},
                                          {S("DeletePicks"), commsError("deleting picks from the server")},
                                          {S("DeletePlayers"), commsError("deleting players from the server")},
                                          {S("AddPlayerPicks"), commsError("adding picks to the server")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        test::CaseDirectory dir;
        SynchFixture f;
        f.accountKnown();
        // The fault answers every request for this operation, as the four AddPlayers2 boxes show.
        f.service.answerFault(S(c.operation), S("Server"), S("The service is down"));
        // The in-run messages are registered first, then the final box.
        for (const QString &m : c.messages)
            f.env.messages.expect(BoxKind::Information, m);
        f.env.messages.expect(BoxKind::Information, c.completes ? kDone : endings.value(S(c.operation)));

        EXPECT_EQ(SynchronizePool(f.context()), c.completes);

        EXPECT_EQ(f.operations(), c.calls);
        EXPECT_EQ(f.env.dm.tblPool.isNull(S("LastSynch")), !c.stamped);
        EXPECT_EQ(f.feedback.open, 0);
        EXPECT_EQ(f.feedback.busyHeld, 0);
    }
}

TEST(WebSynch, OrphanMembershipsOfTheCurrentPoolGoBeforeAnythingIsSent)
{
    SynchFixture f;
    // Max was deleted without his memberships; pool 2 has an orphan of its own.
    f.env.builder().member(f.otherPoolId, 99);
    f.env.dm.db.exec(S("DELETE FROM \"Players\" WHERE \"Player_ID\" = 3"));
    f.env.dm.db.touch(S("Players"));
    f.env.dm.db.touch(S("PoolPlayers"));

    // Even a refused account leaves the current pool cleaned.
    f.env.messages.expect(BoxKind::Information, kNotFound);
    // The account is refused, yet tblPoolPlayers drops from three members to two. This shows the
    // current pool's orphan is removed before the administrator check.
    EXPECT_FALSE(SynchronizePool(f.context()));
    EXPECT_EQ(f.env.dm.tblPoolPlayers.recordCount(), 2);

    // clearRequests keeps the first run's GetPoolAdmin out of what sent() returns.
    f.service.clearRequests();
    f.accountKnown();
    f.env.messages.expect(BoxKind::Information, kDone);
    EXPECT_TRUE(SynchronizePool(f.context()));
    // Pool 2's orphan (2, 99) is still sent, so only the current pool is cleaned. Max's row is
    // gone, which leaves three AddPlayers2 calls.
    EXPECT_EQ(f.sent(S("AddPoolPlayers")),
              (QStringList{S("pooladmin,1,1"), S("pooladmin,1,2"), S("pooladmin,2,1"), S("pooladmin,2,99")}));
    EXPECT_EQ(f.sent(S("AddPlayers2")).size(), 3);
}

TEST(WebSynch, AnUnreadableWebPickEndsTheSynchronisationBeforeAnyMerge)
{
    SynchFixture f;
    f.accountKnown();
    // The second web pick's player key is the text "three", which does not read as a number. The
    // run ends with the retrieval message right after GetNewPicks, and not even Amy's readable
    // pick is merged.
    f.service.answerBean(S("GetNewPicks"), bean({{1, S("NFL"), 2, 1, 1, S("PAT"), 7},
                                                 {2, S("NFL"), S("three"), 1, 1, S("DAL"), 2}}));
    f.env.messages.expect(BoxKind::Information, commsError("retrieving picks information from the server"));
    EXPECT_FALSE(SynchronizePool(f.context()));
    EXPECT_EQ(f.operations(), upTo(fullSequence(), S("GetNewPicks")));
    EXPECT_EQ(f.localPicks(2), QStringList{S("NFL/1/1/NE/1")});
    EXPECT_TRUE(f.localPicks(3).isEmpty());
}

TEST(WebSynch, SynchronisationSendsThePoolTextEmptyWhenATextFieldIsMissing)
{
    SynchFixture f;
    f.accountKnown();
    // TimeZone is emptied and the record posted. The whole AddUpdatePool text then goes as one
    // empty string, and the run still completes.
    setPoolField(f.env.dm, "TimeZone", QString());
    f.env.dm.tblPool.post();
    f.env.messages.expect(BoxKind::Information, kDone);
    EXPECT_TRUE(SynchronizePool(f.context()));
    EXPECT_EQ(f.sent(S("AddUpdatePool")), QStringList{QString()});
}
