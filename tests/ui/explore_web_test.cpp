/*
 * Tests ExploreWeb against a fake xdg-open script that is the only program on PATH, so no browser
 * starts. The fixture saves PATH in SetUp and restores it in TearDown. install writes a script
 * into bin and points PATH at that folder alone. Each script answers through its exit code, or
 * writes its arguments to args.txt. ScriptedMessages checks the error box each failure shows.
 */
#include "support/scripted_messages.h"
#include "ui/explore_web.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// Puts a fake xdg-open on PATH that records its arguments and exits with `code`.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override { m_oldPath = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    void install(const QString &body)
    {
        QDir().mkpath(QStringLiteral("bin"));
        QFile f(QStringLiteral("bin/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The body is wrapped into a shell script with a shebang line and a trailing newline.
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        f.close();
        // Owner execute permission lets the process start the script; without it, starting it
        // would fail.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH holds only bin, so the fake is the only opener that can be found.
        qputenv("PATH", QDir::current().filePath(QStringLiteral("bin")).toUtf8());
    }
    QString recorded() const
    {
        QFile f(QStringLiteral("args.txt"));
        // Gives an empty string when the script never wrote args.txt.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    test::ScriptedMessages messages;
    QByteArray m_oldPath;
};

TEST_F(FakeOpener, OpensTheAddressAsOneArgument)
{
    // printf writes each argument followed by a bar, so a single trailing bar means the address
    // arrived as exactly one argument.
    install(QStringLiteral("printf '%s|' \"$@\" > \"$PWD/args.txt\"; exit 0"));
    EXPECT_TRUE(ExploreWeb(nullptr, messages, QStringLiteral("http://localhost/a b;$(touch x)")));
    EXPECT_EQ(recorded(), QStringLiteral("http://localhost/a b;$(touch x)|"));
    // The file x would exist if the address had been run through a shell.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

TEST_F(FakeOpener, FailuresShowTheirText)
{
    struct Case {
        const char *script;
        const char *text;
    };
    // Exit code 2 maps to the file-not-found text, while exit codes 3 and 4 and a killed opener
    // all show the address for the user to open by hand.
    const Case cases[] = {
        {"exit 2", "Error: File not found"},
        {"exit 3", "No web browser could be started. Open this address in your web browser:\nhttp://localhost/"},
        {"exit 4", "No web browser could be started. Open this address in your web browser:\nhttp://localhost/"},
        {"kill -9 $$", "No web browser could be started. Open this address in your web browser:\nhttp://localhost/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        install(QString::fromLatin1(c.script));
        messages.expect(BoxKind::Error, QString::fromLatin1(c.text));
        EXPECT_FALSE(ExploreWeb(nullptr, messages, QStringLiteral("http://localhost/")));
        EXPECT_EQ(messages.boxes().last().title, QStringLiteral("Error ExploreWeb"));
    }
}

TEST_F(FakeOpener, MissingOpenerIsFileNotFound)
{
    // The empty folder is never created, so nothing named xdg-open can be found on PATH.
    qputenv("PATH", QDir::current().filePath(QStringLiteral("empty")).toUtf8());
    messages.expect(BoxKind::Error, QStringLiteral("Error: File not found"));
    EXPECT_FALSE(ExploreWeb(nullptr, messages, QStringLiteral("http://localhost/")));
}

TEST_F(FakeOpener, AnOpenerStillRunningAfterTheWaitCountsAsOpened)
{
    install(QStringLiteral("/bin/sleep 2; exit 4"));
    // The script sleeps 2 seconds, longer than the 200 passed as the wait, so its later exit 4 is
    // never seen.
    EXPECT_TRUE(ExploreWeb(nullptr, messages, QStringLiteral("http://localhost/"), 200));
}

} // namespace
