/*
 * Binds the Gridvale interface to synchronous SOAP calls over an HttpTransport. Each method maps
 * to an operation slot in gridvaleOperations(). Queries go through bean or streamRows, which feed
 * the response body, as it arrives, into a SoapStreamReader. Sending and deleting operations go
 * through boolean or uninspectedResult. call builds the request, posts it with the slot's resend
 * rule, and turns a status other than 200 into a fault or an HTTP error. A binding made from a
 * description address resolves its endpoint on the first call and keeps it in m_endpoint.
 */
#include "net/pool_service.h"

#include "net/service_error.h"
#include "net/soap_answer.h"
#include "net/soap_request.h"
#include "net/soap_stream.h"
#include "net/soap_types.h"
#include "net/xml_document.h"

#include <QDomElement>
#include <algorithm>
#include <iterator>

namespace gv {

namespace {

// Returns the first direct child element in namespace ns with local name local. A null nameAttr
// skips the name check; an empty one matches a missing name attribute. A null parent has no
// children and yields a null element, so a missing service makes the port and address lookups come
// back null too.
QDomElement findChild(const QDomElement &parent, QLatin1StringView ns, QLatin1StringView local, const QString &nameAttr)
{
    for (QDomNode c = parent.firstChild(); !c.isNull(); c = c.nextSibling()) {
        const QDomElement e = c.toElement();
        if (!e.isNull() && e.namespaceURI() == ns && e.localName() == local
            && (nameAttr.isNull() || e.attribute(QStringLiteral("name")) == nameAttr))
            return e;
    }
    return QDomElement();
}

// The operations that change nothing on the service: sent a second time when
// a kept connection dies on their way. Every other one (the sending and
// deleting ones, and the two that record something: GetPoolAdmin settles a
// replacement, GetNewPicks may hand web picks over) fails instead.
HttpTransport::Resend resendOf(int slot)
{
    // For example, slot 17 (GetPicks) may be resent. Slots 18 (GetNewPicks) and 21 (GetPoolAdmin)
    // are not listed, so a dropped connection makes them fail.
    static const int reads[] = {0, 2, 3, 5, 9, 11, 13, 17, 20, 22, 23};
    return std::find(std::begin(reads), std::end(reads), slot) != std::end(reads) ? HttpTransport::Resend::Allowed
                                                                                 : HttpTransport::Resend::Never;
}

class SoapGridvale final : public Gridvale {
public:
    // With useWsdl, m_endpoint stays empty until the first call reads it from the description;
    // otherwise the address is the endpoint, and no description is ever fetched.
    SoapGridvale(const QUrl &address, bool useWsdl, std::shared_ptr<HttpTransport> transport)
        : m_transport(std::move(transport))
    {
        if (useWsdl)
            m_description = address;
        else
            m_endpoint = address;
    }

    QueryBean GetTeams(const QString &scheduletype) override { return bean(0, {scheduletype}); }
    bool DeletePlayers(const QString &PoolAdmin_ID) override { return boolean(1, {PoolAdmin_ID}); }
    QueryBean GetPlayers(const QString &PoolAdmin_ID) override { return bean(2, {PoolAdmin_ID}); }
    QueryBean GetConferences(const QString &scheduletype) override { return bean(3, {scheduletype}); }
    bool AddPlayers(const QString &Players) override { return boolean(4, {Players}); }
    QueryBean GetPoolPlayers(const QString &PoolAdmin_ID) override { return bean(5, {PoolAdmin_ID}); }
    bool AddPlayers2(const QString &Players) override { return boolean(6, {Players}); }
    bool AddUpdatePool(const QString &Pool) override { return boolean(7, {Pool}); }
    bool AddPlayerPicks(const QString &Picks) override { return boolean(8, {Picks}); }
    QueryBean GetSchedule(const QString &scheduletype) override { return bean(9, {scheduletype}); }
    bool DeletePoolPlayers(const QString &PoolAdmin_ID) override { return boolean(10, {PoolAdmin_ID}); }
    QueryBean GetWeeks(const QString &scheduletype) override { return bean(11, {scheduletype}); }
    bool DeletePicks(const QString &PoolAdmin_ID) override { return boolean(12, {PoolAdmin_ID}); }
    QueryBean GetScheduleTypes() override { return bean(13, {}); }
    QVariant DeletePool(const QString &PoolAdmin_ID, const QString &PoolID, const QString &Password) override
    {
        // Unlike the other deleting operations, the result goes back to the caller as read, and it
        // may be a null QVariant.
        const Call c = call(14, {PoolAdmin_ID, PoolID, Password});
        return uninspectedResult(c);
    }
    bool AddPoolPlayers(const QString &PoolPlayers) override { return boolean(15, {PoolPlayers}); }
    bool UpdatePoolAdmin(const QString &PoolAdmin) override { return boolean(16, {PoolAdmin}); }
    QueryBean GetPicks(const QString &PoolAdmin_ID) override { return bean(17, {PoolAdmin_ID}); }
    QueryBean GetNewPicks(const QString &PoolAdmin_ID) override { return bean(18, {PoolAdmin_ID}); }
    bool AddPicks(const QString &Picks) override { return boolean(19, {Picks}); }
    QueryBean GetActiveYear() override { return bean(20, {}); }
    QueryBean GetPoolAdmin(const QString &PoolAdmin_ID, const QString &Password) override
    {
        return bean(21, {PoolAdmin_ID, Password});
    }
    QueryBean GetScores(const QString &scheduletype, double week) override { return bean(22, {scheduletype, week}); }
    bool TestFunction(const QueryBean &PoolAdmin) override { return boolean(23, {PoolAdmin}); }
    // Uses the same slot as the collecting GetPicks, but hands the rows to the visitor and builds
    // no bean.
    qsizetype GetPicks(const QString &PoolAdmin_ID, const RowVisitor &rows) override
    {
        return streamRows(17, {PoolAdmin_ID}, &rows, nullptr);
    }
    qsizetype GetNewPicks(const QString &PoolAdmin_ID, const RowVisitor &rows) override
    {
        return streamRows(18, {PoolAdmin_ID}, &rows, nullptr);
    }

    // Before a description binding's first call, this reports the description's address.
    QUrl endpoint() const override { return m_endpoint.isEmpty() ? m_description : m_endpoint; }

private:
    struct Call {
        QString op;
        QByteArray body;
    };

    // Collects every row into a fresh bean; no visitor is set, so rows are not handed out as well.
    QueryBean bean(int slot, std::vector<SoapArgument> args)
    {
        QueryBean b;
        streamRows(slot, std::move(args), nullptr, &b);
        return b;
    }

    // A query whose answer is read as it arrives: its rows go to `visit`, or
    // into `collect` whole.
    qsizetype streamRows(int slot, std::vector<SoapArgument> args, const RowVisitor *visit, QueryBean *collect)
    {
        const QString name(gridvaleOperations().at(size_t(slot)).name);
        SoapStreamReader reader(SoapStreamReader::Expect::QueryBean, name);
        if (visit)
            reader.setRowHandler(*visit);
        // The sink gets each chunk of the body as the transport receives it, so rows reach visit
        // before the whole answer is in; the Call that comes back is dropped here.
        call(slot, std::move(args), [&reader](const char *data, qsizetype size) { reader.feed(data, size); });
        // collect is assigned only after finish returns, so the caller's bean is not touched by an
        // answer that stops partway.
        reader.finish();
        if (collect)
            *collect = reader.bean();
        return reader.rowCount();
    }

    // The results of the sending and deleting operations are not inspected:
    // any completed call without a fault is a success, whatever its result
    // holds. The result is read where it can be, for what it is worth.
    static QVariant uninspectedResult(const Call &c)
    {
        // Errors of any kind other than Answer, such as a fault, go on to the caller. An
        // unreadable result falls through to a check of the envelope alone.
        try {
            return readAnyAnswer(c.body, c.op);
        } catch (const ServiceError &e) {
            if (e.kind() != ServiceError::Kind::Answer)
                throw;
        }
        readCompletedAnswer(c.body, c.op); // the envelope itself must be sound
        return QVariant();
    }

    bool boolean(int slot, std::vector<SoapArgument> args)
    {
        const QVariant v = uninspectedResult(call(slot, std::move(args)));
        // A Bool result is taken as it is. A string is true unless, trimmed and lower-cased, it
        // reads "false", "0" or "no". Anything else, including a null result, counts as true: "
        // FALSE " gives false, while "1" or an integer gives true.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        const QString s = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLower() : QString();
        return !(s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no"));
    }

    Call call(int slot, std::vector<SoapArgument> args, const HttpTransport::BodySink &sink = {})
    {
        const OperationDef &op = gridvaleOperations().at(size_t(slot));
        const QString name(op.name);
        // Resolved once and kept, so only the first call of a description binding fetches the
        // description.
        if (m_endpoint.isEmpty())
            m_endpoint = endpointFromDescription();
        const QByteArray request = buildSoapRequest(op, args);
        const HttpResponse r = m_transport->post(
            m_endpoint, request,
            {QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"), QByteArrayLiteral("SOAPAction: \"\""),
             QByteArrayLiteral("Expect:")},
            sink, resendOf(slot));
        if (r.status != 200) {
            // A fault usually comes with status 500; other errors carry no envelope.
            throwIfSoapFault(r.body);
            // Reached only when the body held no SOAP fault for throwIfSoapFault to raise.
            throw ServiceError(ServiceError::Kind::Http,
                               QStringLiteral("The online pool service answered %1 with HTTP status %2.")
                                   .arg(name)
                                   .arg(r.status));
        }
        return {name, r.body};
    }

    // Reads the endpoint of port "gridvale.cfc" of service "Gridvale" from the description.
    QUrl endpointFromDescription()
    {
        const HttpResponse r = m_transport->get(m_description);
        if (r.status != 200)
            throw ServiceError(ServiceError::Kind::Http,
                               QStringLiteral("The description of the online pool service could not be read (HTTP status %1).")
                                   .arg(r.status));
        XmlLimits limits; // a description is small, and read into a tree
        // 8 MiB is 8,388,608 bytes.
        limits.maxBytes = 8 * 1024 * 1024;
        limits.maxElements = 200000;
        const QDomDocument doc = loadNetworkXml(r.body, QStringLiteral("description of the online pool service"), limits);
        const QDomElement root = doc.documentElement();
        QString location;
        // A root other than WSDL definitions leaves location empty, which the check below reports
        // as naming no address.
        if (root.namespaceURI() == kWsdlNs && root.localName() == QLatin1String("definitions")) {
            const QDomElement service = findChild(root, kWsdlNs, QLatin1StringView("service"), QStringLiteral("Gridvale"));
            const QDomElement port = findChild(service, kWsdlNs, QLatin1StringView("port"), QStringLiteral("gridvale.cfc"));
            location = findChild(port, kWsdlSoapNs, QLatin1StringView("address"), QString())
                           .attribute(QStringLiteral("location"));
        }
        const QUrl url(location.trimmed());
        if (location.isEmpty() || !url.isValid())
            throw ServiceError(ServiceError::Kind::Answer,
                               QStringLiteral("The description of the online pool service names no address for "
                                              "the port gridvale.cfc of the service Gridvale."));
        // Calls go only where the program was configured to call.
        if (url.host().compare(m_description.host(), Qt::CaseInsensitive) != 0
            || url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
                   != m_description.port(m_description.scheme() == QLatin1String("https") ? 443 : 80))
            throw ServiceError(ServiceError::Kind::Answer,
                               QStringLiteral("The description of the online pool service points to another host (%1).")
                                   .arg(url.host()));
        return url;
    }

    // Shared with the caller, so the transport's options and its Cancel reach these calls.
    std::shared_ptr<HttpTransport> m_transport;
    QUrl m_description;
    QUrl m_endpoint;
};

} // namespace

std::unique_ptr<Gridvale> GetPoolService(const QUrl &serviceEndpoint, bool useWsdl, const QUrl &address,
                                         std::shared_ptr<HttpTransport> transport)
{
    QUrl target = address.isEmpty() ? serviceEndpoint : address;
    if (useWsdl && address.isEmpty())
        target.setQuery(QStringLiteral("wsdl"));
    if (!transport)
        transport = std::make_shared<HttpTransport>();
    return std::make_unique<SoapGridvale>(target, useWsdl, std::move(transport));
}

} // namespace gv
