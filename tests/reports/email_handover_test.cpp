/*
 * Tests the e-mail hand-over of a report. emailReport first writes the report as a PDF in the
 * working directory, then opens the e-mail list window over the given owner with subject, body,
 * attachment name and recipient list filled in. The attachment name passes through
 * safeAttachmentName first. A PDF that cannot be written shows an error box and opens no window.
 */
#include "online/email_list_form.h"
#include "report_fixture.h"
#include "reports/email_handover.h"
#include "support/test_env.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace gv;
using gv::test::TestEnv;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(EmailHandOver, FillsTheWindowAndWritesThePdfBesideTheProgram)
{
    TestEnv env;
    const int pool = env.builder().pool(S("Friday Picks"));
    env.builder().member(pool, env.builder().player(S("Pat"), S("Lee"), S("Pat"), {{S("Email"), S("pat@example.com")}}));
    env.openTables(pool);

    QWidget owner;
    const QString pdf = QDir::current().filePath(S("Week 1 Recap.pdf"));
    // Three rows make one page and seventy make three, and the row total appears in the PDF text.
    for (int rows : {3, 70}) {
        // runner.expect checks the window when emailReport opens it, so the file must already
        // exist at that moment.
        env.runner.expect([&](QDialog &d) {
            EXPECT_EQ(d.objectName(), S("frmEmailList"));
            EXPECT_EQ(d.parentWidget(), &owner);
            EXPECT_EQ(d.findChild<QLineEdit *>(S("edtSubject"))->text(), S("Friday Picks - Week 1 Recap"))
                << "the pool's title goes first";
            EXPECT_EQ(d.findChild<QPlainTextEdit *>(S("memoBody"))->toPlainText(), S("See attached recap report"));
            EXPECT_EQ(static_cast<EmailListWindow &>(d).attachmentFileName(), S("Week 1 Recap.pdf"));
            EXPECT_EQ(d.findChild<QListWidget *>(S("chklbEmailList"))->item(0)->text(), S("Pat (pat@example.com)"));
            EXPECT_TRUE(QFile::exists(pdf)) << "written before the window shows";
        });
        auto report = gv::test::rowsReport(rows);
        EXPECT_TRUE(emailReport(env.ctx, &owner, *report,
                                {S("Week 1 Recap"), {S("See attached recap report")}, S("Week 1 Recap.pdf")}));
        // The second hand-over replaced the first file.
        EXPECT_EQ(gv::test::pdfPageCount(pdf), rows == 3 ? 1 : 3);
        EXPECT_TRUE(gv::test::pdfText(pdf).contains(S("Total rows: %1").arg(rows)));
    }
}

TEST(EmailHandOver, AttachmentNameFromAWeekNameStaysInTheWorkingDirectory)
{
    EXPECT_EQ(safeAttachmentName(S("Week 1 Pick Sheet.pdf")), S("Week 1 Pick Sheet.pdf"));
    // Slashes become underscores while dots stay, so the name cannot leave the working directory.
    // A name of only ".." falls back to report.pdf.
    EXPECT_EQ(safeAttachmentName(S("../../etc/x Recap.pdf")), S(".._.._etc_x Recap.pdf"));
    // Backslash, newline, tab and DEL each become one underscore.
    EXPECT_EQ(safeAttachmentName(S("Wk\\1\n\t\x7f Recap.pdf")), S("Wk_1___ Recap.pdf"));
    EXPECT_EQ(safeAttachmentName(S("..")), S("report.pdf"));

    TestEnv env;
    env.builder();
    env.openTables();
    env.runner.expect([](QDialog &d) {
        EXPECT_EQ(static_cast<EmailListWindow &>(d).attachmentFileName(), S("a_b Recap.pdf"));
    });
    auto report = gv::test::rowsReport(1);
    emailReport(env.ctx, nullptr, *report, {S("s"), {}, S("a/b Recap.pdf")});
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(S("a_b Recap.pdf"))));
}

TEST(EmailHandOver, PdfThatCannotBeWrittenShowsAnErrorAndNoWindow)
{
    TestEnv env;
    env.builder();
    env.openTables();
    QDir().mkdir(S("Blocked Recap.pdf")); // a folder where the file should go
    env.messages.expect(BoxKind::Error);
    auto report = gv::test::rowsReport(1);
    // The failure returns false before any window opens, so runner.opened() stays at zero.
    EXPECT_FALSE(emailReport(env.ctx, nullptr, *report, {S("s"), {}, S("Blocked Recap.pdf")}));
    EXPECT_EQ(env.runner.opened(), 0);
}

} // namespace
