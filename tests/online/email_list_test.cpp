/*
 * Checks the recipient window opened from MailFixture. It covers which players of the current pool
 * are listed and in what order, the hidden list of bare addresses kept beside the visible one, and
 * the texts and tips of the controls. It also covers when Send is enabled, the state for a pool
 * without addresses, and closing. Each test opens its own window through the fixture.
 */
#include "mail_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::MailFixture;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Item texts in row order.
QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST(EmailList, ListsThePoolsPlayersWithAddresses)
{
    MailFixture f;
    auto w = f.openWindow();
    EXPECT_EQ(w->objectName(), S("frmEmailList"));
    // The title keeps its trailing space.
    EXPECT_EQ(w->windowTitle(), S("Email "));
    // Visible entries read "Alias (address)". The hidden lbRecipientList holds the bare addresses
    // in the same order, so row i of one matches row i of the other.
    EXPECT_EQ(texts(MailFixture::list(*w)),
              (QStringList{S("Lee (lee@example.com)"), S("Pat (pat@example.com)"), S("Sam (sam@example.com)")}));
    auto *hidden = w->findChild<QListWidget *>(S("lbRecipientList"));
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(texts(hidden), (QStringList{S("lee@example.com"), S("pat@example.com"), S("sam@example.com")}));
    EXPECT_TRUE(f.env.dm.tblPlayers.isFiltered()) << "the filter stays on";
    EXPECT_FALSE(w->findChild<QLabel *>(S("lblNoEmail"))->isVisible());
    EXPECT_TRUE(MailFixture::button(*w, "btnSelectAll")->isEnabled());
    EXPECT_FALSE(MailFixture::button(*w, "btnSend")->isEnabled());
    EXPECT_EQ(w->focusWidget(), MailFixture::button(*w, "btnCancel"));
    EXPECT_EQ(w->findChild<QLineEdit *>(S("edtSubject"))->text(), S("Week 1 Recap"));
    EXPECT_EQ(w->findChild<QPlainTextEdit *>(S("memoBody"))->toPlainText(), S("See attached recap report\nSecond line"));
    EXPECT_EQ(MailFixture::button(*w, "btnSelectAll")->text(), S("Select &All"));
    EXPECT_EQ(MailFixture::button(*w, "btnSelectAll")->statusTip(), S("Select all recipients"));
    EXPECT_EQ(MailFixture::button(*w, "btnSend")->text(), S("&Send"));
    EXPECT_EQ(MailFixture::button(*w, "btnSend")->statusTip(), S("Send report to selected recipients"));
    EXPECT_EQ(MailFixture::button(*w, "btnCancel")->text(), S("C&lose"));
    EXPECT_EQ(MailFixture::button(*w, "btnCancel")->statusTip(), S("Cancel email"));
}

// Every report offers the recipients in one order, by alias, whatever order
// the window that sends left the players in (the picks window leaves them in
// entry order).
TEST(EmailList, RecipientsAreListedByAliasWhateverTheOrderOfThePlayers)
{
    MailFixture f;
    // The same fixture is reopened under two player orders; both must give the alias order.
    for (const char *order : {"Player_ID", "Alias"}) {
        f.env.dm.tblPlayers.setOrder(S(order));
        auto w = f.openWindow();
        EXPECT_EQ(texts(MailFixture::list(*w)),
                  (QStringList{S("Lee (lee@example.com)"), S("Pat (pat@example.com)"), S("Sam (sam@example.com)")}))
            << order;
        EXPECT_EQ(texts(w->findChild<QListWidget *>(S("lbRecipientList"))),
                  (QStringList{S("lee@example.com"), S("pat@example.com"), S("sam@example.com")}))
            << order;
    }
}

TEST(EmailList, SendIsEnabledExactlyWhileAnEntryIsChecked)
{
    MailFixture f;
    auto w = f.openWindow();
    QPushButton *send = MailFixture::button(*w, "btnSend");
    // Sequence: checking 1 enables Send; checking 2 and unchecking 1 keeps it on because 2 is
    // still checked; unchecking 2 leaves nothing checked and disables Send.
    MailFixture::check(*w, 1);
    EXPECT_TRUE(send->isEnabled());
    MailFixture::check(*w, 2);
    MailFixture::check(*w, 1, false);
    EXPECT_TRUE(send->isEnabled());
    MailFixture::check(*w, 2, false);
    EXPECT_FALSE(send->isEnabled()) << "unchecking the last one";
    MailFixture::button(*w, "btnSelectAll")->click();
    EXPECT_TRUE(send->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MailFixture::list(*w)->item(i)->checkState(), Qt::Checked);
}

TEST(EmailList, PoolWithoutAddressesShowsTheLabelAndNothingCanBeSent)
{
    MailFixture f;
    // Creating the pool makes it current, as the two ASSERTs confirm. It has no members, so no
    // addresses.
    const int empty = f.env.builder().pool(S("Empty Pool"));
    ASSERT_TRUE(f.env.dm.tblPool.findKey({empty}));
    ASSERT_EQ(f.env.dm.currentPoolId(), empty);
    auto w = f.openWindow();
    EXPECT_FALSE(MailFixture::list(*w)->isVisible());
    EXPECT_TRUE(w->findChild<QLabel *>(S("lblNoEmail"))->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>(S("lblNoEmail"))->text(), S("No Email Addresses"));
    EXPECT_FALSE(MailFixture::button(*w, "btnSelectAll")->isEnabled());
    EXPECT_FALSE(MailFixture::button(*w, "btnSend")->isEnabled());
}

TEST(EmailList, CloseButtonClosesTheWindow)
{
    MailFixture f;
    auto w = f.openWindow();
    MailFixture::button(*w, "btnCancel")->click();
    EXPECT_FALSE(w->isVisible());
    // Close ends the dialog as rejected.
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

} // namespace
