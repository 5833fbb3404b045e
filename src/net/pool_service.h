#pragma once

#include "net/http_transport.h"
#include "net/query_bean.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace gv {

// The online pool service, one method per operation in slot order. Every
// method is one synchronous SOAP call; a call that does not complete raises
// ServiceError and returns nothing.
class Gridvale {
public:
    virtual ~Gridvale() = default;

    virtual QueryBean GetTeams(const QString &scheduletype) = 0;
    virtual bool DeletePlayers(const QString &PoolAdmin_ID) = 0;
    virtual QueryBean GetPlayers(const QString &PoolAdmin_ID) = 0;
    virtual QueryBean GetConferences(const QString &scheduletype) = 0;
    virtual bool AddPlayers(const QString &Players) = 0;
    virtual QueryBean GetPoolPlayers(const QString &PoolAdmin_ID) = 0;
    virtual bool AddPlayers2(const QString &Players) = 0;
    virtual bool AddUpdatePool(const QString &Pool) = 0;
    virtual bool AddPlayerPicks(const QString &Picks) = 0;
    virtual QueryBean GetSchedule(const QString &scheduletype) = 0;
    virtual bool DeletePoolPlayers(const QString &PoolAdmin_ID) = 0;
    virtual QueryBean GetWeeks(const QString &scheduletype) = 0;
    virtual bool DeletePicks(const QString &PoolAdmin_ID) = 0;
    virtual QueryBean GetScheduleTypes() = 0;
    virtual QVariant DeletePool(const QString &PoolAdmin_ID, const QString &PoolID, const QString &Password) = 0;
    virtual bool AddPoolPlayers(const QString &PoolPlayers) = 0;
    virtual bool UpdatePoolAdmin(const QString &PoolAdmin) = 0;
    virtual QueryBean GetPicks(const QString &PoolAdmin_ID) = 0;
    virtual QueryBean GetNewPicks(const QString &PoolAdmin_ID) = 0;
    virtual bool AddPicks(const QString &Picks) = 0;
    virtual QueryBean GetActiveYear() = 0;
    virtual QueryBean GetPoolAdmin(const QString &PoolAdmin_ID, const QString &Password) = 0;
    virtual QueryBean GetScores(const QString &scheduletype, double week) = 0;
    virtual bool TestFunction(const QueryBean &PoolAdmin) = 0;

    // The picks queries with their rows handed over one by one as the answer
    // arrives, for answers too big to hold whole (a whole season of a big
    // pool); returns the number of rows. A failed call raises ServiceError
    // after some rows may have been handed over: the caller keeps nothing then.
    using RowVisitor = std::function<void(QVariantList &&row)>;
    virtual qsizetype GetPicks(const QString &PoolAdmin_ID, const RowVisitor &rows) = 0;
    virtual qsizetype GetNewPicks(const QString &PoolAdmin_ID, const RowVisitor &rows) = 0;

    // Where the calls go.
    virtual QUrl endpoint() const = 0;
};

// A binding to the service for the calls of one caller. Answers are read as
// they arrive; the transport's options (time-outs, Cancel, credentials) apply. `serviceEndpoint` is
// the program's fixed address (the AppContext's). With an empty `address` the
// fixed one is used; with `useWsdl` the address is that of the service
// description (the fixed address with "?wsdl" when empty), and the endpoint is
// read from it (service "Gridvale", port "gridvale.cfc") at the first call; it
// must be on the same host. Without a transport, the binding makes its own.
std::unique_ptr<Gridvale> GetPoolService(const QUrl &serviceEndpoint, bool useWsdl = false,
                                         const QUrl &address = QUrl(),
                                         std::shared_ptr<HttpTransport> transport = nullptr);

} // namespace gv
