/*
 * Checks the comma- and pipe-separated texts built from pool, pool administrator, membership,
 * player and pick records. Each test creates rows with a TestEnv builder, opens the tables and
 * positions a record with findKey before passing it to the text function. Fixed times are passed
 * in so the date part is predictable, and a locale guard shows that the output ignores the default
 * locale.
 */
#include "net/service_texts.h"
#include "qstring_printer.h"
#include "support/test_env.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// An afternoon time and one just after midnight show the 12-hour clock with PM and with 12 AM, and
// months and days without leading zeros.
const QDateTime kAfternoon(QDate(2026, 12, 13), QTime(13, 5, 7));
const QDateTime kAfterMidnight(QDate(2027, 1, 2), QTime(0, 5, 7));

// Builds a field map from Latin-1 names so tests can list a row's extra fields inline.
QVariantMap fields(std::initializer_list<std::pair<const char *, QVariant>> list)
{
    QVariantMap m;
    for (const auto &[k, v] : list)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// Restores the default locale after a test changed it.
struct LocaleGuard {
    // Holds the default locale from when the guard was made, so it must be created before
    // setDefault.
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

} // namespace

TEST(ServiceTexts, PoolTextFieldByField)
{
    test::TestEnv env;
    const int p1 = env.builder().pool(QStringLiteral("Office, Pool"), QStringLiteral("NFL"),
                                      fields({{"PoolAdmin_ID", QStringLiteral("admin1")}, {"PoolFee", 10}}));
    const int p2 = env.builder().pool(QStringLiteral("Kin"), QStringLiteral("NCAA"),
                                      fields({{"PoolAdmin_ID", QStringLiteral("adm")},
                                              {"PoolFee", 12.5},
                                              {"TimeZone", QStringLiteral("P")},
                                              {"UseSpreads", false},
                                              {"UseTieBreaker", false},
                                              {"ClosestWithoutGoingOver", false},
                                              {"CombinedScore_Margin", QStringLiteral("M")},
                                              {"SpreadTiesGoToCorrectPick", true}}));
    // Opening the tables at p1 leaves that pool's record current, so the first check needs no
    // findKey.
    env.openTables(p1);
    // The title's comma goes out as it is, shifting the later fields.
    EXPECT_EQ(poolText(env.dm.tblPool.record(), kAfternoon),
              QStringLiteral("admin1,%1,NFL,Office, Pool,10,E,-1,True,0,-1,C,0,12/13/2026 1:05:07 PM").arg(p1));

    ASSERT_TRUE(env.dm.tblPool.findKey({p2}));
    // p2 sets each flag differently from the defaults. Comparing with p1's text shows most flags
    // written as -1 or 0 and one written as True or False.
    const QString expected = QStringLiteral("adm,%1,NCAA,Kin,12.5,P,0,False,0,0,M,-1,1/2/2027 12:05:07 AM").arg(p2);
    EXPECT_EQ(poolText(env.dm.tblPool.record(), kAfterMidnight), expected);

    // The user's locale changes neither the fee's separator nor the date form.
    LocaleGuard guard;
    // Under a German locale the fee still prints 12.5, not with a comma, and the date keeps the
    // same form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(poolText(env.dm.tblPool.record(), kAfterMidnight), expected);
}

TEST(ServiceTexts, PoolTextIsEmptyWhenAKeyTextIsMissing)
{
    test::TestEnv env;
    QList<QPair<const char *, int>> pools;
    for (const char *field : {"PoolAdmin_ID", "ScheduleType", "PoolTitle", "TimeZone", "CombinedScore_Margin"}) {
        QVariantMap f = fields({{"PoolAdmin_ID", QStringLiteral("adm")}});
        // Inserting replaces the admin entry when it is the field being emptied, so each pool
        // lacks exactly one key text.
        f.insert(QString::fromLatin1(field), QString());
        pools << qMakePair(field, env.builder().pool(QStringLiteral("T"), QStringLiteral("NFL"), f));
    }
    env.openTables();
    for (const auto &[field, id] : pools) {
        ASSERT_TRUE(env.dm.tblPool.findKey({id})) << field;
        // One empty key text makes the whole text empty rather than a text with a blank field.
        EXPECT_EQ(poolText(env.dm.tblPool.record(), kAfternoon), QString()) << field;
    }
}

TEST(ServiceTexts, PoolAdministratorAndMembershipTexts)
{
    test::TestEnv env;
    const int pool = env.builder().pool(QStringLiteral("T"), QStringLiteral("NFL"),
                                        fields({{"PoolAdmin_ID", QStringLiteral("admin1")},
                                                {"Password", QStringLiteral("secret")}}));
    const int player = env.builder().player(QStringLiteral("ace"));
    env.builder().member(pool, player);
    env.openTables(pool);
    // The text function writes the address given to it and the time passed in, and ends with a
    // fixed 1.
    EXPECT_EQ(poolAdminText(env.dm.tblPool.record(), QStringLiteral("1.0.0.1"), kAfternoon),
              QStringLiteral("admin1,secret,1.0.0.1,12/13/2026 1:05:07 PM,1"));
    ASSERT_TRUE(env.dm.tblPoolPlayersLookup.findKey({pool, player}));
    // Membership text is the given admin followed by the pool and player keys of the current
    // lookup record.
    EXPECT_EQ(poolPlayerText(QStringLiteral("admin1"), env.dm.tblPoolPlayersLookup.record()),
              QStringLiteral("admin1,%1,%2").arg(pool).arg(player));
}

TEST(ServiceTexts, PlayerTextWithFullAndEmptyFields)
{
    test::TestEnv env;
    const int full = env.builder().player(QStringLiteral("ace"), QStringLiteral("Smith"), QStringLiteral("Ann"),
                                          fields({{"Phone", QStringLiteral("555-1234")},
                                                  {"Fax", QStringLiteral("555-9999")},
                                                  {"Email", QStringLiteral("ann@example.com")},
                                                  {"password", QStringLiteral("pw|x")}}));
    const int bare = env.builder().player(QStringLiteral("bare"), QString(), QString(), fields({{"Inactive", true}}));
    env.openTables();
    ASSERT_TRUE(env.dm.tblPlayerLookup.findKey({full}));
    // A '|' inside the password is written as it is, so the field count grows by one.
    EXPECT_EQ(playerText(QStringLiteral("admin1"), env.dm.tblPlayerLookup.record()),
              QStringLiteral("admin1|ace|%1|Smith|Ann|555-1234|555-9999|ann@example.com|0|pw|x|").arg(full));
    ASSERT_TRUE(env.dm.tblPlayerLookup.findKey({bare}));
    // Empty names and contact fields each become a single space, the inactive flag gives 1, and an
    // empty password also leaves a space before the final '|'.
    EXPECT_EQ(playerText(QStringLiteral("admin1"), env.dm.tblPlayerLookup.record()),
              QStringLiteral("admin1|bare|%1| | | | | |1| |").arg(bare));
}

TEST(ServiceTexts, PicksTextInKeyOrderForOnePlayerOnly)
{
    test::TestEnv env;
    auto &b = env.builder();
    const int a = b.player(QStringLiteral("a"));
    const int other = b.player(QStringLiteral("b"));
    const int none = b.player(QStringLiteral("c"));
    b.pick(QStringLiteral("NFL"), a, 2, 5, QStringLiteral("NYG"), 3);
    b.tieBreakerPick(QStringLiteral("NFL"), a, 1, 31);
    b.pick(QStringLiteral("NFL"), a, 1, 1, QStringLiteral("DAL"));
    b.pick(QStringLiteral("NFL"), a, 1, 10, QStringLiteral("SF"));
    b.pick(QStringLiteral("NCAA"), a, 1, 3, QStringLiteral("LSU"));
    // A schedule type differing only in case is kept separate and sorts after NFL, while picks of
    // other players, including one under another type, are left out.
    b.pick(QStringLiteral("Nfl"), a, 4, 1, QStringLiteral("X"));
    b.pick(QStringLiteral("NFL"), other, 1, 1, QStringLiteral("NYG"));
    b.pick(QStringLiteral("AFL"), other, 1, 1, QStringLiteral("NYG"));
    env.openTables();
    // Records are ordered by schedule type, week and game. The tie-breaker appears as game 99 with
    // its value in the team slot, and each record ends with a comma.
    const QString expected = QStringLiteral("adm,NCAA,%1,1,3,LSU,0,"
                                            "adm,NFL,%1,1,1,DAL,0,adm,NFL,%1,1,10,SF,0,adm,NFL,%1,1,99,31,0,"
                                            "adm,NFL,%1,2,5,NYG,0,"
                                            "adm,Nfl,%1,4,1,X,0,")
                                 .arg(a);
    EXPECT_EQ(picksText(env.dm.db, QStringLiteral("adm"), a), expected);
    // A player with no picks gives empty text.
    EXPECT_EQ(picksText(env.dm.db, QStringLiteral("adm"), none), QString());
}
