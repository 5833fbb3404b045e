/*
 * Checks SettingsStore, an INI-style file of text values kept in a Settings group, and how
 * DataModule reads and writes through it. Numbers and booleans are parsed from the stored text,
 * with the caller's default used for missing or non-numeric values. Per-folder values live in a
 * group derived from the folder path and fall back to the top-level value until that folder saves
 * its own. Every test builds its store on the same cfg/Gridvale.conf path under the current
 * directory.
 */
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gv;

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

SettingsStore store()
{
    return SettingsStore(QDir::current().filePath(S("cfg/Gridvale.conf")));
}

TEST(SettingsStore, NumbersAndBooleansReadTheirDefaultWhenMissingOrNotNumeric)
{
    SettingsStore s = store();
    struct Case {
        const char *stored; // nullptr: missing
        int number;         // read with default 7
        bool boolean;       // read with default true
    };
    // Booleans follow numbers: only a stored 0 reads false, and anything that is not a whole
    // number, such as 1.5 or abc, reads the default. Surrounding spaces are ignored, as the 4 case
    // shows.
    const Case cases[] = {
        {nullptr, 7, true}, {"12", 12, true}, {"0", 0, false}, {"-3", -3, true},
        {"abc", 7, true},   {"", 7, true},    {"1.5", 7, true}, {" 4 ", 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Each case writes or removes the same key first, so no case sees the value left by the
        // one before.
        if (c.stored)
            s.setText(S("Value"), S(c.stored));
        else
            s.remove(S("Value"));
        EXPECT_EQ(s.number(S("Value"), 7), c.number);
        EXPECT_EQ(s.boolean(S("Value"), true), c.boolean);
    }
}

TEST(SettingsStore, ValuesAreTextInTheSettingsGroupOfAnOwnerOnlyFile)
{
    SettingsStore s = store();
    s.setNumber(S("Pool_ID"), 3);
    s.setBoolean(S("UseLocalMailClient"), false);
    s.setText(S("HostName"), S("mail.example.com"));
    QFile f(s.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(ini.contains(S("[Settings]")));
    EXPECT_TRUE(ini.contains(S("Pool_ID=3")));
    EXPECT_TRUE(ini.contains(S("UseLocalMailClient=0")));
    // Neither the group nor other users may read the file.
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(SettingsStore, StartUpReadsTheMailSettingsWithTheirDefaults)
{
    SettingsStore s = store();
    DataModule dm(QDir::currentPath());
    ProgramState g;
    g.UseLocalMailClient = false;
    // A store that was never written, so every mail setting comes from its default.
    dm.DataModule1Create(s, g);
    EXPECT_EQ(g.HostName, QString());
    EXPECT_EQ(g.PortID, 0);
    EXPECT_TRUE(g.UseLocalMailClient) << "a store never saved sends through the desktop mail program";

    s.setText(S("PortID"), S("smtp"));
    s.setText(S("HostName"), S("mail.example.com"));
    s.setText(S("UseLocalMailClient"), S("0"));
    s.setText(S("EmailUserName"), S("Pool Admin"));
    // The module is disconnected before being started again on the changed store.
    dm.disconnect();
    dm.DataModule1Create(s, g);
    EXPECT_EQ(g.PortID, 0) << "non-numeric port reads as 0";
    EXPECT_EQ(g.HostName, S("mail.example.com"));
    EXPECT_EQ(g.EmailUserName, S("Pool Admin"));
    EXPECT_FALSE(g.UseLocalMailClient);
}

// Two working folders share one settings file: each keeps its own pool and
// week, and a folder seen for the first time starts from the values saved
// before folders had their own.
TEST(SettingsStore, PoolAndWeekAreKeptPerDataFolder)
{
    SettingsStore s = store();
    s.setText(S("Pool_ID"), S("3")); // written by an earlier version
    s.setText(S("Week"), S("5"));
    const QString a = QDir::current().filePath(S("a/data"));
    const QString b = QDir::current().filePath(S("b/data"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    // Folder a has no values of its own yet, so both reads fall back to the top-level keys.
    EXPECT_EQ(s.folderNumber(a, S("Pool_ID"), 0), 3);
    EXPECT_EQ(s.folderNumber(a, S("Week"), 0), 5);

    s.setFolderText(a, S("Pool_ID"), S("7"));
    s.setFolderText(a, S("Week"), S("x"));
    EXPECT_EQ(s.folderNumber(a, S("Pool_ID"), 0), 7);
    EXPECT_EQ(s.folderNumber(a, S("Week"), 1), 1) << "a non-numeric value reads as the default";
    EXPECT_EQ(s.folderNumber(b, S("Pool_ID"), 0), 3) << "another folder is not touched";
    // The a/./data/ spelling names the same folder, so the path is normalised before its group is
    // chosen.
    EXPECT_EQ(s.folderNumber(QDir::current().filePath(S("a/./data/")), S("Pool_ID"), 0), 7) << "the same folder";
    EXPECT_NE(SettingsStore::folderGroup(a), SettingsStore::folderGroup(b));
    EXPECT_EQ(s.text(S("Pool_ID")), S("3")) << "the top-level value stays for folders not seen yet";
}

// The data module starts on its own folder's pool and saves it there.
TEST(SettingsStore, TheDataModuleSavesPoolAndWeekForItsFolder)
{
    SettingsStore s = store();
    ProgramState globals;
    {
        DataModule dm(QDir::currentPath());
        dm.DataModule1Create(s, globals);
        // Destroy saves the pool and week under the group of the module's data subfolder; with
        // nothing chosen, both are written as 0.
        dm.DataModule1Destroy(s);
    }
    const QString data = QDir::current().filePath(S("data"));
    EXPECT_EQ(s.folderText(data, S("Pool_ID")), S("0"));
    EXPECT_EQ(s.folderText(data, S("Week")), S("0"));
    EXPECT_FALSE(s.contains(S("Pool_ID"))) << "nothing written at the top level";
}

} // namespace
