#include "service_fixture.h"

#include <QDir>

namespace gv::test {

RunningService::RunningService(const QMap<QString, QString> &settings)
    : server(QStringLiteral(GV_SERVER_BINARY), settings)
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
{
    config.dataFolder = server.folder() + S("/data");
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
