#include "service_fixture.h"

#include <QDir>
#include <stdexcept>

namespace gv::test {

std::string storeKindName(const ::testing::TestParamInfo<StoreKind> &info)
{
    return info.param == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

TestStore::TestStore(StoreKind kind)
    : m_kind(kind)
{
    if (kind == StoreKind::Postgres) {
        QString why;
        PostgresCluster *cluster = PostgresCluster::shared(&why);
        if (!cluster)
            throw std::runtime_error("no PostgreSQL cluster for the test: " + why.toStdString());
        m_database = std::make_unique<PostgresDatabase>(*cluster);
    }
}

QMap<QString, QString> TestStore::settings() const
{
    if (!m_database)
        return {};
    return {{S("store/database"), m_database->address()}};
}

service::ServiceConfig TestStore::config(const QString &dataFolder) const
{
    service::ServiceConfig c;
    c.dataFolder = dataFolder;
    if (m_database)
        service::readPostgresConnection(m_database->address(), c);
    return c;
}

void requirePostgres()
{
    QString why;
    if (!PostgresCluster::installed(&why))
        GTEST_SKIP() << "PostgreSQL run skipped: " << why.toStdString();
    if (!PostgresCluster::shared(&why))
        GTEST_FAIL() << "The test cluster of PostgreSQL does not start: " << why.toStdString();
}

void OnEachStore::SetUp()
{
    if (GetParam() == StoreKind::Postgres)
        requirePostgres();
}

namespace {

QMap<QString, QString> merged(QMap<QString, QString> settings, const QMap<QString, QString> &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

} // namespace

RunningService::RunningService(const QMap<QString, QString> &settings, StoreKind kind)
    : store(kind)
    , server(QStringLiteral(GV_SERVER_BINARY), merged(store.settings(), settings))
{
    server.addAdmin(S("pooladmin"), S("secret"), S("pat@example.com"));
    server.addAdmin(S("other"), S("other-pw"));
    server.start();
}

std::unique_ptr<Gridvale> RunningService::as(const QString &user, const QString &password) const
{
    return GetPoolService(server.endpoint(user, password));
}

std::unique_ptr<Gridvale> RunningService::anonymous() const
{
    return GetPoolService(server.endpoint());
}

StoreBeside::StoreBeside(const ServerProcess &server)
    : config(service::loadServiceConfig(server.configFile()))
{
    db = std::make_unique<service::ServiceDb>(config);
    pools = std::make_unique<service::PoolStore>(*db, service::PasswordCost{1, 64});
}

CaseDirectory::CaseDirectory(const QString &name)
    : m_previous(QDir::currentPath())
{
    QDir().mkpath(name);
    QDir::setCurrent(QDir(m_previous).filePath(name));
}

CaseDirectory::~CaseDirectory()
{
    QDir::setCurrent(m_previous);
}

} // namespace gv::test
