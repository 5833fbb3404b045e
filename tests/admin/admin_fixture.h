#pragma once

#include "support/test_env.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest show texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gv::test {

inline QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// A small season for the pool and player windows: two NFL pools and one
// NCAA pool, four players, memberships and picks.
//
//   Friday Picks (NFL, fee $10)        members Ann, Bob, Cal
//   Sunday Pool  (NFL, fee $12.50,     members Ann, Dee
//                 account "adm"/"secret")
//   College Pool (NCAA)                member  Bob
//
// Cal is inactive. NFL week 1: MET beat HAR 24-17, LNG beat BAY 30-10; week 2
// not played. Ann picked MET and BAY in week 1 and MET in week 2 (1-1); Bob
// picked MET and LNG (2-0); Ann also has two NCAA picks.
class AdminTest : public ::testing::Test {
protected:
    void seed(bool open = true);
    void open(int poolId, int week = 1) { env.openTables(poolId, week); }

    // Rows of a table matching `where` (bound values).
    int count(const char *table, const char *where = "1", const QVariantList &values = {});

    // A driver for the next modal window that casts it to its form.
    template<class Form> void expectWindow(std::function<void(Form &)> drive)
    {
        env.runner.expect([drive](QDialog &d) {
            auto *form = dynamic_cast<Form *>(&d);
            ASSERT_NE(form, nullptr) << "another window opened: " << d.objectName().toStdString();
            drive(*form);
        });
    }

    TestEnv env;
    int friday = 0, sunday = 0, college = 0;
    int ann = 0, bob = 0, cal = 0, dee = 0;
};

} // namespace gv::test
