/*
 * Turns one SOAP request into an outcome. readSoapCall parses the request, and a CallRun built on
 * the call, the caller and the stores dispatches on the operation name. Every exception becomes a
 * fault sent with status 500. CallRun checks that the operation exists and carries its parameters,
 * serves published data without credentials, and checks HTTP Basic or a password before any
 * account operation, recording the account it acted for in `account`. GetPicks leaves the body
 * empty and sets `streamed`, which handle moves into the outcome so that it runs after handle has
 * returned.
 */
#include "service/soap/operations.h"

#include "net/soap_types.h"
#include "service/config.h"
#include "service/soap/pool_texts.h"
#include "service/soap/soap_envelope.h"
#include "service/store/accounts.h"
#include "service/store/pool_store.h"
#include "service/store/published_store.h"
#include "service/store/service_db.h"

#include <QDate>
#include <cmath>
#include <stdexcept>

namespace gv::service {

namespace {

// A fault the caller caused (faultcode Client) or ours (Server).
struct Fault {
    bool client = true;
    QString text;
};

// Answered for every failure of requireBasic alike: no Basic credentials, another user, an empty
// id or a refused password.
const QString kUnknownAccount = QStringLiteral("Unknown pool administrator or wrong password.");
const QString kLimited = QStringLiteral("Too many failed log-ins for this pool administrator; try again later.");
const QString kUnconfirmed = QStringLiteral("This pool administrator account is not confirmed yet: open the link in "
                                            "the mail the service sent to its e-mail address, then try again.");

// Runs one call: resolves the account, checks the caller and acts.
class CallRun {
public:
    CallRun(const ServiceConfig &config, AccountStore &accounts, PoolStore &pools, PublishedStore &published,
            const SoapCall &call, const Caller &caller)
        : m_config(config), m_accounts(accounts), m_pools(pools), m_published(published), m_call(call), m_caller(caller)
    {
    }

    // The id a credential check accepted, empty until one does; handle copies it to the outcome
    // whether run returns or throws.
    QString account;
    // Set by an operation whose answer is written as it is read.
    std::function<void(const SoapOutcome::Writer &)> streamed;

    // The checks run in a fixed order: the operation and its namespace, then the presence of each
    // declared parameter, then the operations grouped by how they name their account. Returns the
    // answer body, which is empty when `streamed` was set.
    QByteArray run()
    {
        const QString &op = m_call.operation;
        const OperationDef *def = findGridvaleOperation(op);
        if (!def || (!m_call.operationNamespace.isEmpty() && m_call.operationNamespace != kServiceNs))
            throw Fault{true, QStringLiteral("The service has no operation %1.").arg(op)};
        for (const ParamDef &p : def->params)
            if (!m_call.has(QString(p.name)))
                throw Fault{true, QStringLiteral("%1 needs the parameter %2.").arg(op, QString(p.name))};

        // Published data: anyone.
        if (op == QLatin1String("GetScheduleTypes"))
            return bean(m_published.scheduleTypes());
        if (op == QLatin1String("GetTeams"))
            return bean(m_published.teams(param("scheduletype")));
        if (op == QLatin1String("GetConferences"))
            return bean(m_published.conferences(param("scheduletype")));
        if (op == QLatin1String("GetWeeks"))
            return bean(m_published.weeks(param("scheduletype")));
        if (op == QLatin1String("GetSchedule"))
            return bean(m_published.schedule(param("scheduletype")));
        if (op == QLatin1String("GetScores"))
            return bean(m_published.scores(param("scheduletype"), week()));
        if (op == QLatin1String("GetActiveYear")) {
            QueryBean b;
            b.columnList = {QStringLiteral("Year"), QStringLiteral("Version")};
            b.data << QVariantList{qlonglong(QDate::currentDate().year()), m_config.programVersion};
            return bean(b);
        }
        // True only when PoolAdmin arrived as a record, which parameterValue leaves as it is; a
        // text or a boolean gives false.
        if (op == QLatin1String("TestFunction"))
            return writeBooleanAnswer(op, m_call.params.value(QStringLiteral("PoolAdmin")).canConvert<QueryBean>());

        // These are tested before the PoolAdmin_ID branch because GetPoolAdmin and DeletePool
        // carry that parameter too but accept a Password parameter, which that branch does not.
        if (op == QLatin1String("GetPoolAdmin"))
            return getPoolAdmin();
        if (op == QLatin1String("DeletePool"))
            return deletePool();
        if (op == QLatin1String("UpdatePoolAdmin"))
            return updatePoolAdmin();

        // Operations that name their account in a PoolAdmin_ID parameter.
        if (m_call.has(QStringLiteral("PoolAdmin_ID"))) {
            // Throws unless HTTP Basic names this id with its password; from here on `account` is
            // that id.
            requireBasic(param("PoolAdmin_ID"));
            if (op == QLatin1String("GetPlayers"))
                return bean(m_pools.players(account));
            if (op == QLatin1String("GetPoolPlayers"))
                return bean(m_pools.memberships(account));
            if (op == QLatin1String("GetPicks")) {
                streamed = picksWriter(account);
                return {};
            }
            if (op == QLatin1String("GetNewPicks"))
                return bean(m_pools.newPicks(account));
            // The Delete operations of this branch call beginReplacement for their part of the
            // account's data instead of deleting anything here.
            if (op == QLatin1String("DeletePoolPlayers"))
                m_pools.beginReplacement(account, PoolStore::Part::Memberships);
            else if (op == QLatin1String("DeletePicks"))
                m_pools.beginReplacement(account, PoolStore::Part::Picks);
            else if (op == QLatin1String("DeletePlayers"))
                m_pools.beginReplacement(account, PoolStore::Part::Players);
            return writeBooleanAnswer(op, true);
        }

        // Operations that name their account inside their text.
        if (op == QLatin1String("AddUpdatePool")) {
            // The account is named inside the text, so the text is parsed before any credential
            // check; an unreadable text is a Client fault for any caller.
            const PoolRecord pool = parsePoolText(param("Pool"));
            requireBasic(pool.adminId);
            m_pools.settle(account);
            m_pools.upsertPool(pool);
            return writeBooleanAnswer(op, true);
        }
        if (op == QLatin1String("AddPlayers2") || op == QLatin1String("AddPlayers")) {
            const PlayerRecord player = parsePlayerText(param("Players"));
            requireBasic(player.adminId);
            m_pools.upsertPlayer(player);
            return writeBooleanAnswer(op, true);
        }
        if (op == QLatin1String("AddPoolPlayers")) {
            const PoolPlayerText t = parsePoolPlayerText(param("PoolPlayers"));
            requireBasic(t.adminId);
            m_pools.upsertMembership(account, t.poolId, t.playerId);
            return writeBooleanAnswer(op, true);
        }
        if (op == QLatin1String("AddPlayerPicks") || op == QLatin1String("AddPicks")) {
            QString named;
            const QList<PickRecord> picks = parsePicksText(param("Picks"), &named);
            // A player without picks sends an empty text: the caller's own account.
            requireBasic(named.isEmpty() ? m_caller.user : named);
            if (!picks.isEmpty())
                m_pools.storeDesktopPicks(account, picks);
            return writeBooleanAnswer(op, true);
        }
        // An operation that findGridvaleOperation knows but that no branch handles gets the same
        // answer as an unknown one.
        throw Fault{true, QStringLiteral("The service has no operation %1.").arg(op)};
    }

private:
    QString param(const char *name) const { return m_call.text(QString::fromLatin1(name)); }

    // Accepts any finite number from 0 to 999, with spaces around it, and rounds half away from
    // zero: " 2.5 " gives 3, while "-0.4", "1e3", "nan" and an empty text are refused.
    int week() const
    {
        bool ok = false;
        const double w = m_call.text(QStringLiteral("week")).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(w) || w < 0 || w > 999)
            throw Fault{true, QStringLiteral("GetScores needs a week number.")};
        return int(std::lround(w));
    }

    QByteArray bean(const QueryBean &b) const { return writeBeanAnswer(m_call.operation, b); }

    // A whole season of a big pool is tens of megabytes: its rows go out in
    // pieces as they are read, the first before the last is read.
    std::function<void(const SoapOutcome::Writer &)> picksWriter(const QString &adminId) const
    {
        // The lambda holds the store by reference and copies of the operation and the id, not
        // `this`: it runs after handle has returned, when this CallRun and the SoapCall are gone.
        PoolStore &pools = m_pools;
        const QString op = m_call.operation;
        return [&pools, op, adminId](const SoapOutcome::Writer &write) {
            constexpr qsizetype kBatchRows = 2048;
            QByteArray tail;
            QByteArray piece;
            const auto send = [&](const QByteArray &bytes) {
                // A refused write throws out of streamPicks and out of the stream function, which
                // breaks the answer off.
                if (!write(bytes))
                    throw std::runtime_error("the caller went away");
            };
            // The head is sent from the count callback because it is written from the row count.
            // The tail is kept until every batch has gone, so the answer runs head, rows, tail.
            pools.streamPicks(
                adminId, kBatchRows,
                [&](qsizetype count) {
                    BeanAnswerFrame frame = beanAnswerFrame(op, PoolStore::pickColumns(), count);
                    send(frame.head);
                    tail = std::move(frame.tail);
                },
                [&](QList<QVariantList> &&rows) {
                    piece.clear();
                    appendBeanAnswerRows(&piece, rows);
                    send(piece);
                });
            send(tail);
        };
    }

    // True when id and password are the account's; a refusal beyond the limit is a fault.
    bool passwordMatches(const QString &adminId, const QString &password)
    {
        switch (m_accounts.check(adminId, password, m_caller.address)) {
        case LoginResult::Ok:
            return true;
        case LoginResult::Limited:
            throw Fault{true, kLimited};
        case LoginResult::Unconfirmed:
            throw Fault{true, kUnconfirmed};
        // Refused is not a fault here: requireBasic turns it into kUnknownAccount and getPoolAdmin
        // into an answer without rows.
        case LoginResult::Refused:
            break;
        }
        return false;
    }

    // The call acts for `adminId`: HTTP Basic must name it with its password.
    void requireBasic(const QString &adminId)
    {
        // Short-circuit order: the password goes to the store only when Basic was sent for exactly
        // this nonempty id.
        if (!m_caller.hasBasic || m_caller.user != adminId || adminId.isEmpty()
            || !passwordMatches(adminId, m_caller.password))
            throw Fault{true, kUnknownAccount};
        account = adminId;
    }

    // The password parameter, or else HTTP Basic for the same account.
    void requirePasswordOrBasic(const QString &adminId, const QString &password)
    {
        // A password parameter is tried first. When it is empty, the id is empty or the password
        // is refused, HTTP Basic must name the same id. Limited and Unconfirmed throw at once,
        // with no fallback.
        if (!password.isEmpty() && !adminId.isEmpty() && passwordMatches(adminId, password)) {
            account = adminId;
            return;
        }
        requireBasic(adminId);
    }

    QByteArray getPoolAdmin()
    {
        // Only the Password parameter is checked here, never HTTP Basic.
        const QString id = param("PoolAdmin_ID");
        QueryBean b;
        b.columnList = {QStringLiteral("PoolAdmin_ID"), QStringLiteral("Email"), QStringLiteral("ProgramVersion"),
                        QStringLiteral("LastContact")};
        // A wrong password answers like an unknown account: no row.
        if (!id.isEmpty() && passwordMatches(id, param("Password"))) {
            account = id;
            m_pools.settle(id);
            Account a;
            // An id that passes the check but is not found still answers with no row.
            if (m_accounts.find(id, &a))
                b.data << QVariantList{a.adminId, a.email, a.programVersion, a.lastContact};
        }
        return bean(b);
    }

    QByteArray deletePool()
    {
        const QString id = param("PoolAdmin_ID");
        requirePasswordOrBasic(id, param("Password"));
        bool ok = false;
        // Read only after the credentials passed; " 12 " gives 12 and "12a" a fault.
        const qlonglong poolId = param("PoolID").trimmed().toLongLong(&ok);
        if (!ok)
            throw Fault{true, QStringLiteral("DeletePool needs a pool number.")};
        return writeAnyAnswer(m_call.operation, m_pools.deletePool(account, poolId));
    }

    QByteArray updatePoolAdmin()
    {
        const PoolAdminText t = parsePoolAdminText(param("PoolAdmin"));
        requirePasswordOrBasic(t.adminId, t.password);
        m_accounts.recordContact(account, t.version);
        return writeBooleanAnswer(m_call.operation, true);
    }

    const ServiceConfig &m_config;
    AccountStore &m_accounts;
    PoolStore &m_pools;
    PublishedStore &m_published;
    const SoapCall &m_call;
    const Caller &m_caller;
};

} // namespace

Operations::Operations(const ServiceConfig &config, AccountStore &accounts, PoolStore &pools, PublishedStore &published)
    : m_config(config), m_accounts(accounts), m_pools(pools), m_published(published)
{
}

// Errors are sorted by type. A Fault keeps its own side, unreadable requests and texts are Client
// faults, and any other std::exception is a Server fault whose message goes only to the log.
SoapOutcome Operations::handle(const QByteArray &request, const Caller &caller)
{
    SoapOutcome out;
    Fault fault;
    try {
        const SoapCall call = readSoapCall(request);
        // Set before the run so that the log and the Server fault can name the operation even when
        // the run throws.
        out.operation = call.operation;
        CallRun run(m_config, m_accounts, m_pools, m_published, call, caller);
        // The inner handler copies `account` and rethrows, so a call that failed after its
        // credentials passed is still logged against that account.
        try {
            out.body = run.run();
            out.account = run.account;
            out.stream = std::move(run.streamed);
            return out;
        } catch (...) {
            out.account = run.account;
            throw;
        }
    } catch (const Fault &f) {
        fault = f;
    } catch (const SoapRequestError &e) {
        fault = Fault{true, QString::fromUtf8(e.what())};
    } catch (const TextError &e) {
        fault = Fault{true, QString::fromUtf8(e.what())};
    } catch (const std::exception &e) {
        // The store's own message stays in the log; the caller learns no more.
        fault = Fault{false, QStringLiteral("The service could not complete %1.").arg(out.operation)};
        qWarning("gridvale-server: %s failed: %s", qPrintable(out.operation), e.what());
    }
    out.status = 500;
    out.body = writeFault(fault.client ? QStringLiteral("soapenv:Client") : QStringLiteral("soapenv:Server"), fault.text);
    return out;
}

} // namespace gv::service
