#include "online/web_synch.h"

#include "data/data_module.h"
#include "data/feedback.h"
#include "data/season_reset.h"
#include "net/pool_service.h"
#include "net/service_texts.h"
#include "online/web_synch_rows.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"

#include <QDateTime>
#include <optional>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The moment of sending as the tables keep date-times: the wall clock.
QDateTime wallClockNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

void inform(const WebSynchContext &ctx, const QString &text)
{
    ctx.messages.information(ctx.owner, text);
}

// One call to the service on a fresh binding. Any failure of the call (the
// network, an HTTP error, a fault, an answer that cannot be read) is the same
// to the user: its communications message, and false.
template<class Call> bool guarded(const WebSynchContext &ctx, const char *what, Call &&call)
{
    try {
        const std::unique_ptr<Gridvale> service = ctx.service();
        call(*service);
        return true;
    } catch (const std::exception &) {
        inform(ctx, communicationsErrorText(S(what)));
        return false;
    }
}

// The same for a call whose answer is read before anything is stored: an
// answer that cannot be read counts as a failed call. Shows no message itself.
template<class Call> bool quietly(const WebSynchContext &ctx, Call &&call)
{
    try {
        const std::unique_ptr<Gridvale> service = ctx.service();
        call(*service);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// While it lives, the service calls wait under `progress` (its Cancel ends a call).
class CallsUnder {
public:
    CallsUnder(const WebSynchContext &ctx, ProgressSink &progress) : m_ctx(ctx)
    {
        if (m_ctx.useProgress)
            m_ctx.useProgress(&progress);
    }
    ~CallsUnder()
    {
        if (m_ctx.useProgress)
            m_ctx.useProgress(nullptr);
    }
    CallsUnder(const CallsUnder &) = delete;
    CallsUnder &operator=(const CallsUnder &) = delete;

private:
    const WebSynchContext &m_ctx;
};

const char *const kSendingPool = "adding a pool to server";
const char *const kSendingPoolAdmin = "sending pool admin data to server";
const char *const kRetrievingPicks = "retrieving picks information from the server";
const char *const kDeletingPoolPlayers = "deleting pool players from the server";
const char *const kSendingPoolPlayer = "sending pool player to server";
const char *const kDeletingPicks = "deleting picks from the server";
const char *const kDeletingPlayers = "deleting players from the server";
const char *const kSendingPlayers = "sending players to server";
const char *const kAddingPicks = "adding picks to the server";
const char *const kRetrievingPlayers = "retrieving player information from the server";

// Steps 5 to 12 of the synchronisation, under the busy cursor and the progress
// window. Returns the message that ends it early, or nothing when it ran to
// the end; the caller shows that message once the progress window is gone.
std::optional<QString> sendAndMerge(const WebSynchContext &ctx, ProgressSink &progress)
{
    DataModule &dm = ctx.dm;
    Cursor &pool = dm.tblPool;
    const QString adminId = pool.text(S("PoolAdmin_ID"));

    // The pool; its administrator and LastSynch only when the pool went through.
    const QString poolText = gv::poolText(pool.record(), wallClockNow());
    if (guarded(ctx, kSendingPool, [&](Gridvale &ws) { ws.AddUpdatePool(poolText); })) {
        const QString adminText = poolAdminText(pool.record(), ctx.version, wallClockNow());
        guarded(ctx, kSendingPoolAdmin, [&](Gridvale &ws) { ws.UpdatePoolAdmin(adminText); });
        pool.edit();
        pool.setField(S("LastSynch"), wallClockNow());
        pool.post();
    }

    // The picks players made on the web.
    dm.tblPicks.cancelRange();
    QList<WebPick> webPicks;
    if (!quietly(ctx, [&](Gridvale &ws) {
            PickRowReader reader;
            ws.GetNewPicks(adminId, std::ref(reader));
            webPicks = std::move(reader.picks);
        }))
        return communicationsErrorText(S(kRetrievingPicks));
    progress.setCaption(applicationTitle() + S(" - Retrieving Picks from Server"));
    progress.setMaximum(webPicks.isEmpty() ? 1 : int(webPicks.size()) - 1);
    progress.setPosition(0);
    MergeWebPicks(dm, webPicks, progress);

    // Every membership of every pool, in pool and player order. The lookup
    // cursor walks them, so the current pool's members stay in tblPoolPlayers.
    Cursor &members = dm.tblPoolPlayersLookup;
    members.cancelRange();
    progress.setMaximum(members.recordCount());
    progress.setPosition(0);
    progress.setCaption(applicationTitle() + S(" - Sending Players to Server"));
    if (guarded(ctx, kDeletingPoolPlayers, [&](Gridvale &ws) { ws.DeletePoolPlayers(adminId); })) {
        for (members.first(); !members.eof(); members.next()) {
            const QString text = poolPlayerText(adminId, members.record());
            if (!guarded(ctx, kSendingPoolPlayer, [&](Gridvale &ws) { ws.AddPoolPlayers(text); }))
                break;
            progress.step();
        }
    }

    if (!quietly(ctx, [&](Gridvale &ws) { ws.DeletePicks(adminId); }))
        return communicationsErrorText(S(kDeletingPicks));

    // Every player of every pool, in alias order.
    Cursor &players = dm.tblPlayers;
    players.checkBrowseMode();
    players.setFiltered(false);
    if (players.order() != QStringList{S("Alias")})
        players.setOrder(S("Alias"));
    players.first();
    progress.setMaximum(players.recordCount());
    progress.setPosition(0);
    progress.setCaption(applicationTitle() + S(" - Sending Picks to Server"));

    if (!quietly(ctx, [&](Gridvale &ws) { ws.DeletePlayers(adminId); }))
        return communicationsErrorText(S(kDeletingPlayers));

    dm.tblPicks.cancelRange();
    for (; !players.eof(); players.next()) {
        const QString playerText = gv::playerText(adminId, players.record());
        guarded(ctx, kSendingPlayers, [&](Gridvale &ws) { ws.AddPlayers2(playerText); });
        // A keyed read of this player's picks, not a walk over every pick.
        const QString picks = picksText(dm.db, adminId, players.integer(S("Player_ID")));
        if (!quietly(ctx, [&](Gridvale &ws) { ws.AddPlayerPicks(picks); }))
            return communicationsErrorText(S(kAddingPicks));
        progress.step();
    }
    return std::nullopt;
}

} // namespace

QString communicationsErrorText(const QString &what)
{
    return S("A Communications error occurred while ") + what
           + S(". Please check your internet connection and try again.");
}

bool CheckPoolAdmin(const WebSynchContext &ctx)
{
    const Cursor &pool = ctx.dm.tblPool;
    const QString adminId = pool.isOpen() ? pool.text(S("PoolAdmin_ID")) : QString();
    const QString password = pool.isOpen() ? pool.text(S("Password")) : QString();
    if (adminId.isEmpty() || password.isEmpty()) {
        inform(ctx, S("Pool Admin / Password not entered! Please verify information or go to ") + ctx.loginPage
                        + S(" and setup your online account first"));
        return false;
    }
    int rows = 0;
    if (!guarded(ctx, "retrieving the pool admin from the server",
                 [&](Gridvale &ws) { rows = ws.GetPoolAdmin(adminId, password).rowCount(); }))
        return false;
    if (rows == 0) {
        inform(ctx, S("Pool Admin / Password not found! Please verify information or go to ") + ctx.loginPage
                        + S(" and setup your online account first"));
        return false;
    }
    return true;
}

bool SynchronizePool(const WebSynchContext &ctx)
{
    DataModule &dm = ctx.dm;
    RemoveOrphanMemberships(dm);
    if (!CheckPoolAdmin(ctx))
        return false;

    std::optional<QString> ended;
    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
        const CallsUnder calls(ctx, *progress);
        ended = sendAndMerge(ctx, *progress);
    }
    if (ended) {
        inform(ctx, *ended);
        return false;
    }
    inform(ctx, S("Players and Player Picks Settings successfully updated"));
    return true;
}

bool RecoverFromService(const WebSynchContext &ctx)
{
    DataModule &dm = ctx.dm;
    const QString adminId = dm.tblPool.isOpen() ? dm.tblPool.text(S("PoolAdmin_ID")) : QString();

    QList<WebPlayer> players;
    bool answered = false;
    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        answered = quietly(ctx, [&](Gridvale &ws) { players = ReadPlayerRows(ws.GetPlayers(adminId)); });
    }
    if (!answered) {
        inform(ctx, communicationsErrorText(S(kRetrievingPlayers)));
        return false;
    }
    if (!ctx.messages.destructiveQuestion(ctx.owner, S("This will recover %1 players from the server and will remove "
                                                       "any existing players from your systsm.  Proceed?")
                                                         .arg(players.size())))
        return false;

    // The picks are fetched before anything local is emptied: the local data
    // is replaced only when both answers are here.
    QList<WebPick> picks;
    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
        progress->setCaption(applicationTitle() + S(" - Retrieving Player Picks from Server"));
        const CallsUnder calls(ctx, *progress);
        // A whole season of a big pool: each row is converted as it arrives.
        answered = quietly(ctx, [&](Gridvale &ws) {
            PickRowReader reader;
            ws.GetPicks(adminId, std::ref(reader));
            picks = std::move(reader.picks);
        });
    }
    if (!answered) {
        inform(ctx, communicationsErrorText(S(kRetrievingPicks)));
        return false;
    }

    {
        const std::unique_ptr<BusyToken> busy = dm.feedback().busy();
        const std::unique_ptr<ProgressSink> progress = dm.feedback().showProgress();
        progress->setMaximum(4);
        progress->setPosition(0);
        progress->setCaption(applicationTitle() + S(" - Deleting Local Player Data"));
        ReplacePlayersAndPicks(dm, players, picks, *progress);
    }
    inform(ctx, S("Data Restored!"));
    return true;
}

bool ClearAllPicks(const WebSynchContext &ctx)
{
    if (!ctx.messages.destructiveQuestion(ctx.owner, S("Warning! All picks data related to players will be deleted! "
                                                       "Do you want to continue?")))
        return false;
    QString error;
    try {
        ResetSeason(ctx.dm); // under the busy cursor
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    if (!error.isEmpty()) {
        ctx.messages.error(ctx.owner, error);
        return false;
    }
    inform(ctx, S("Picks Cleared!"));
    return true;
}

} // namespace gv
