// What gridvale-server reads from the [store] section: a SQLite file, or a
// PostgreSQL connection as an address or as libpq's keyword list.

#include "service_fixture.h"

#include "service/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

service::ServiceConfig load(const QString &storeSection)
{
    // A folder of this test's own (the tests of this program run side by
    // side), and a new file each time: settings files are cached by name, and
    // a rewrite of the same size within the same second can go unnoticed.
    static QTemporaryDir folder;
    static int serial = 0;
    const QString file = folder.filePath(S("store-%1.conf").arg(++serial));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[store]\n" + storeSection + "\n").toUtf8());
    f.close();
    return service::loadServiceConfig(file);
}

struct Connection {
    const char *section;
    const char *driver, *host;
    int port;
    const char *user, *password, *database, *options, *shownAs;
};

TEST(ServiceConfig, AStoreIsASqliteFileOrAPostgresqlConnectionInEitherForm)
{
    const Connection cases[] = {
        {"database=postgresql://gv:p%40ss@db.example.net:5433/pools?sslmode=require&connect_timeout=4", "QPSQL",
         "db.example.net", 5433, "gv", "p@ss", "pools", "sslmode=require connect_timeout=4",
         "postgresql://gv@db.example.net:5433/pools"},
        {"database=postgres://gv@localhost/pools?host=/run/postgresql", "QPSQL", "/run/postgresql", 0, "gv", "", "pools",
         "", "postgresql://gv@localhost/pools?host=/run/postgresql"},
        // libpq's keywords, a quoted value with a blank, a quote and a backslash.
        {"database=\"host=/run/postgresql port=5432 dbname=pools user=gv password='a b\\\\'c\\\\\\\\'\"", "QPSQL",
         "/run/postgresql", 5432, "gv", "a b'c\\", "pools", "", "postgresql://gv@localhost:5432/pools?host=/run/postgresql"},
        // The single keys win over the parts of the connection.
        {"database=postgresql://gv@a.example.net/pools\nhost=b.example.net\nuser=ops\nport=6000", "QPSQL",
         "b.example.net", 6000, "ops", "", "pools", "", "postgresql://ops@b.example.net:6000/pools"},
        {"driver=QPSQL\ndatabase=pools\nhost=db\nuser=gv\npassword=pw", "QPSQL", "db", 0, "gv", "pw", "pools", "",
         "postgresql://gv@db/pools"},
        {"database=pools.db", "QSQLITE", "", 0, "", "", "pools.db", "", nullptr},
    };
    for (const Connection &c : cases) {
        SCOPED_TRACE(c.section);
        const service::ServiceConfig config = load(S(c.section));
        EXPECT_EQ(config.driver, S(c.driver));
        EXPECT_EQ(config.host, S(c.host));
        EXPECT_EQ(config.databasePort, c.port);
        EXPECT_EQ(config.user, S(c.user));
        EXPECT_EQ(config.password, S(c.password));
        EXPECT_EQ(config.databaseName, S(c.database));
        EXPECT_EQ(config.connectOptions.join(QLatin1Char(' ')), S(c.options));
        if (c.shownAs)
            EXPECT_EQ(config.storeName(), S(c.shownAs));
        else
            EXPECT_TRUE(config.storeName().endsWith(S("/pools.db"))) << config.storeName().toStdString();
    }
}

TEST(ServiceConfig, AMalformedConnectionIsRefusedWithItsReason)
{
    const std::pair<const char *, const char *> cases[] = {
        {"database=postgresql://gv@db:99999/pools", "not a valid postgresql:// address"},
        {"database=postgresql://gv@db/pools/more", "names a database with \"/\""},
        {"database=\"host=db dbname\"", "has \"dbname\" without \"= value\""},
        {"database=\"host=db password='open\"", "has a quote that is not closed"},
        {"database=\"host=db sslmode='a b'\"", "gives sslmode a value with a blank"},
        {"database=\"host=db Port=1\"", "has a keyword \"Port\" that is none"},
        {"database=\"host=db port=0\"", "a port that is not a number from 1 to 65535"},
        {"driver=QSQLITE\ndatabase=postgresql://gv@db/pools", "is a PostgreSQL connection but store/driver is QSQLITE"},
    };
    for (const auto &[section, reason] : cases) {
        SCOPED_TRACE(section);
        try {
            load(S(section));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(S(reason))) << e.what();
        }
    }
}

} // namespace
} // namespace gv::test
