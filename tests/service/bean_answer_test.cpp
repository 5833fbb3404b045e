// The service's answers with rows, read back by the program's own reader:
// every kind of value, texts with markup and characters XML treats specially.

#include "service/soap/soap_envelope.h"
#include "service_fixture.h"

#include "net/soap_answer.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace gv::test {
namespace {

// Each case becomes one row written by the service's writer and read back by the program's reader.
// The column names and every cell are then compared.
TEST(BeanAnswer, EveryValueComesBackAsTheProgramReadsIt)
{
    struct Case {
        const char *name;
        QVariant sent;
        // Differs from sent where the round trip changes it: a qlonglong 42 reads back as int 42,
        // and characters XML cannot hold are dropped ("a\x01b\x1fc" becomes "abc").
        QVariant read; // what the program's reader gives back
    };
    const QString emoji = QString::fromUtf8("Ren\xC3\xA9\xF0\x9F\x8F\x88");
    const std::vector<Case> cases = {
        {"plain text", S("NE"), S("NE")},
        {"markup", S("<b>Tom & \"Jerry\"</b>"), S("<b>Tom & \"Jerry\"</b>")},
        {"line ends and tabs", S("a\r\nb\tc\nd"), S("a\r\nb\tc\nd")},
        {"beyond ASCII", emoji, emoji},
        {"control characters XML cannot hold", S("a\x01" "b\x1f" "c"), S("abc")},
        {"a lone surrogate", S("x") + QChar(0xD800) + S("y"), S("xy")},
        {"empty text", S(""), S("")},
        {"null", QVariant(), QVariant()},
        {"small integer", QVariant(qlonglong(42)), QVariant(42)},
        {"big integer", QVariant(qlonglong(1) << 40), QVariant(qlonglong(1) << 40)},
        {"negative", QVariant(-7), QVariant(-7)},
        {"double", QVariant(2.5), QVariant(2.5)},
        {"true", QVariant(true), QVariant(true)},
        {"false", QVariant(false), QVariant(false)},
    };
    QueryBean bean;
    // The header holds & and <, so the column names' escaping is checked too.
    bean.columnList = {S("Name & <kind>"), S("Value")};
    for (const Case &c : cases)
        bean.data << QVariantList{S(c.name), c.sent};
    bean.data << QVariantList{S("three columns"), QVariant(1), QVariant(2)};

    const QueryBean back = readQueryBeanAnswer(service::writeBeanAnswer(S("GetPicks"), bean), S("GetPicks"));
    EXPECT_EQ(back.columnList, bean.columnList);
    // ASSERT stops here so the row indexing below never runs past the rows read. The count
    // includes the extra three-cell row.
    ASSERT_EQ(back.rowCount(), bean.rowCount());
    for (int r = 0; r < int(cases.size()); ++r) {
        const Case &c = cases[size_t(r)];
        EXPECT_EQ(back.text(r, 0), S(c.name));
        // Null is checked by isNull alone; only non-null values are compared.
        EXPECT_EQ(back.isNull(r, 1), c.read.isNull()) << c.name;
        if (!c.read.isNull()) {
            EXPECT_EQ(back.value(r, 1), c.read) << c.name << ": " << back.value(r, 1).toString().toStdString();
        }
    }
    // The three-cell row is last, after every case.
    EXPECT_EQ(back.data.last().size(), 3);
}

// Covers both columns without rows and a default bean with neither.
TEST(BeanAnswer, AnswersWithoutRowsOrColumnsAreReadToo)
{
    QueryBean empty;
    empty.columnList = {S("PoolAdmin_ID")};
    const QueryBean back = readQueryBeanAnswer(service::writeBeanAnswer(S("GetPoolAdmin"), empty), S("GetPoolAdmin"));
    EXPECT_EQ(back.columnList, empty.columnList);
    EXPECT_EQ(back.rowCount(), 0);
    EXPECT_EQ(readQueryBeanAnswer(service::writeBeanAnswer(S("GetTeams"), QueryBean()), S("GetTeams")).rowCount(), 0);
}

} // namespace
} // namespace gv::test
