/*
 * Checks the settings store that TWorkRegistry keeps for a program name. Each test runs inside a
 * TUserConfigSandbox, so the per-user store is the QSettings INI file the sandbox names under a
 * temporary config folder. Most tests open a second registry afterwards to read back what the
 * first one left in that file. The last three tests build the registry with an INI file name and a
 * true flag, which sends values to a section of that file unless a call asks for the user store.
 */
#include "settings/RegWork.h"
#include "UserConfigSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

TEST(WorkRegistry, FirstRunReadsEmptyAndTheFirstWriteCreatesTheStore)
{
    // The sandbox is declared first so it outlives every registry in the test, since it resets the
    // config-folder variable when destroyed.
    TUserConfigSandbox sandbox;
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        EXPECT_EQ(reg.ReadStringPar(QStringLiteral("DownloadsDir")), QString());
        // A read alone creates no file, and a value that was never written reads as an empty
        // string.
        EXPECT_FALSE(QFileInfo::exists(sandbox.StoreFileName()));
        EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("DownloadsDir"), QStringLiteral("/media/videos/")));
    }
    // The inner block has ended the first registry, so the file checked here and the value read
    // below come from disk, not from that object.
    EXPECT_TRUE(QFileInfo::exists(sandbox.StoreFileName()));
    TWorkRegistry reg(QStringLiteral("Clipwell"));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("DownloadsDir")), QStringLiteral("/media/videos/"));
}

TEST(WorkRegistry, ProgramNameWithOrWithoutLeadingBackslashIsTheSameStore)
{
    TUserConfigSandbox sandbox;
    TWorkRegistry plain(QStringLiteral("Clipwell"));
    TWorkRegistry prefixed(QStringLiteral("\\Clipwell"));
    // A missing leading backslash is added, so both spellings give the same ProgName and the same
    // key, "\Software" followed by it.
    EXPECT_EQ(plain.ProgName, QStringLiteral("\\Clipwell"));
    EXPECT_EQ(prefixed.ProgName, QStringLiteral("\\Clipwell"));
    EXPECT_EQ(plain.CurrentKey, QStringLiteral("\\Software\\Clipwell"));
    EXPECT_EQ(prefixed.CurrentKey, plain.CurrentKey);

    // One registry writes and the other reads the same key while both are alive.
    plain.WriteStringPar(QStringLiteral("raic"), QStringLiteral("1"));
    EXPECT_EQ(prefixed.ReadStringPar(QStringLiteral("raic")), QStringLiteral("1"));
}

TEST(WorkRegistry, WritingTheEmptyStringKeepsTheValue)
{
    TUserConfigSandbox sandbox;
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        reg.WriteStringPar(QStringLiteral("del_all_by_user"), QStringLiteral("3"));
        // An empty value is stored as such, not taken as a delete: the file read below still holds
        // the key.
        EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("del_all_by_user"), QString()));
        EXPECT_EQ(reg.ReadStringPar(QStringLiteral("del_all_by_user")), QString());
    }
    // Reading the file with a bare QSettings shows what the registry actually saved.
    QSettings file(sandbox.StoreFileName(), QSettings::IniFormat);
    EXPECT_TRUE(file.contains(QStringLiteral("del_all_by_user")));
}

TEST(WorkRegistry, AwkwardValuesComeBackUnchangedFromTheFile)
{
    // Each entry is text that INI handling could alter: percent signs, commas that QSettings would
    // split into a list, blanks at the ends, quote and separator characters, an @Variant( prefix,
    // a line break, and characters outside ASCII, one of them beyond the 16-bit range.
    const QString values[] = {
        QStringLiteral("%%(title)[MaxLen]s.[%%(height)sp].%%(ext)s"),
        QStringLiteral("/home/me/My Videos, old/"),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("a=b;c#d\"e\\f'g"),
        QStringLiteral("@Variant(not really)"),
        QStringLiteral("line one\nline two"),
        QString::fromUtf16(u"\u0412\u0438\u0434\u0435\u043e \u5f71\u7247 \U0001F3AC"),
        QStringLiteral("1, 2, 3"),
    };
    TUserConfigSandbox sandbox;
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        // One registry writes the values as value0, value1 and so on, and a new one reads them
        // back after the first is gone.
        for (int i = 0; i < int(std::size(values)); ++i)
            reg.WriteStringPar(QStringLiteral("value%1").arg(i), values[i]);
    }
    TWorkRegistry reg(QStringLiteral("Clipwell"));
    for (int i = 0; i < int(std::size(values)); ++i) {
        // Names the value in any failure report, since the key alone tells only its position.
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(reg.ReadStringPar(QStringLiteral("value%1").arg(i)), values[i]);
    }
}

TEST(WorkRegistry, HandEditedListValueReadsAsText)
{
    TUserConfigSandbox sandbox;
    // Starts with no store, then writes one by hand as a user would edit it.
    QFile::remove(sandbox.StoreFileName());
    // QFile does not create folders, so the program folder is made first.
    QDir().mkpath(sandbox.Path() + QStringLiteral("/Clipwell"));
    QFile file(sandbox.StoreFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The unquoted comma would make QSettings read a list of two strings, yet the registry must
    // return the line's text as written.
    file.write("[General]\nDownloadsDir=/data/a, b/\n");
    file.close();

    TWorkRegistry reg(QStringLiteral("Clipwell"));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("DownloadsDir")), QStringLiteral("/data/a, b/"));
}

TEST(WorkRegistry, OnlyChangedValuesRewriteTheFile)
{
    TUserConfigSandbox sandbox;
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        reg.WriteStringPar(QStringLiteral("MainFormTop"), QStringLiteral("120"));
    }
    // A rewrite drops comments, so the marker shows whether the file was written again.
    QFile file(sandbox.StoreFileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; marker\n");
    file.close();
    // Rereads the whole file on each call, so it reflects what the last registry left on disk.
    auto fileHasMarker = [&] {
        QFile reread(sandbox.StoreFileName());
        return reread.open(QIODevice::ReadOnly) && reread.readAll().contains("; marker");
    };

    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        // Writing the value already stored still reports success, but the marker must survive.
        EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("MainFormTop"), QStringLiteral("120")));
    }
    EXPECT_TRUE(fileHasMarker());
    {
        TWorkRegistry reg(QStringLiteral("Clipwell"));
        // A new value does rewrite the file, which drops the marker.
        EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("MainFormTop"), QStringLiteral("130")));
    }
    EXPECT_FALSE(fileHasMarker());
    TWorkRegistry reg(QStringLiteral("Clipwell"));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("MainFormTop")), QStringLiteral("130"));
}

TEST(WorkRegistry, DeleteRemovesTheValue)
{
    TUserConfigSandbox sandbox;
    TWorkRegistry reg(QStringLiteral("Clipwell"));
    reg.WriteStringPar(QStringLiteral("MainFormTop"), QStringLiteral("120"));
    // After the delete, the key reads like one never written.
    reg.DeleteStringPar(QStringLiteral("MainFormTop"));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("MainFormTop")), QString());
}

TEST(WorkRegistry, StoreThatCannotBeCreatedRefusesWrites)
{
    TUserConfigSandbox sandbox;
    // The config folder lies under a plain file, so no folder can be made there.
    const QString blocker = sandbox.Path() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This is set after the sandbox was made, and its destructor restores the variable, so the
    // change lasts only for this test.
    qputenv("XDG_CONFIG_HOME", (blocker + QStringLiteral("/config")).toLocal8Bit());

    TWorkRegistry reg(QStringLiteral("Clipwell"));
    // The failed write shows in the return value, and nothing can be read back afterwards.
    EXPECT_FALSE(reg.WriteStringPar(QStringLiteral("DownloadsDir"), QStringLiteral("/tmp/")));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("DownloadsDir")), QString());
}

// FSandbox keeps the user store in a temporary folder so the tests can check it stays untouched,
// and FDir holds the INI file.
class WorkRegistryIniMode : public ::testing::Test {
protected:
    QString IniFileName() const { return FDir.path() + QStringLiteral("/portable.ini"); }

    TUserConfigSandbox FSandbox;
    QTemporaryDir FDir;
};

TEST_F(WorkRegistryIniMode, ValuesLiveInTheProgramSectionOfTheIniFile)
{
    {
        // The true third argument selects the INI file, and its section takes the same backslash
        // form as ProgName.
        TWorkRegistry reg(QStringLiteral("Clipwell"), IniFileName(), true);
        EXPECT_EQ(reg.IniFileSection, QStringLiteral("\\Clipwell"));
        ASSERT_NE(reg.IniFile, nullptr);
        EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("Language"), QStringLiteral("English")));
        EXPECT_EQ(reg.ReadStringPar(QStringLiteral("Language")), QStringLiteral("English"));
    }
    QSettings ini(IniFileName(), QSettings::IniFormat);
    // On disk the section is a group named without the backslash, and it is the file's only group.
    EXPECT_EQ(ini.value(QStringLiteral("Clipwell/Language")).toString(), QStringLiteral("English"));
    EXPECT_EQ(ini.childGroups(), QStringList { QStringLiteral("Clipwell") });
    // Nothing went to the user store.
    EXPECT_FALSE(QFileInfo::exists(FSandbox.StoreFileName()));
}

TEST_F(WorkRegistryIniMode, RegistryOnlyCallsBypassTheIniFile)
{
    TWorkRegistry reg(QStringLiteral("Clipwell"), IniFileName(), true);
    reg.WriteStringPar(QStringLiteral("raic"), QStringLiteral("ini"));
    // A true last argument sends the call to the user store, so the same key holds a different
    // value there than in the INI file.
    reg.WriteStringPar(QStringLiteral("raic"), QStringLiteral("user"), true);
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("raic")), QStringLiteral("ini"));
    EXPECT_EQ(reg.ReadStringPar(QStringLiteral("raic"), true), QStringLiteral("user"));
}

TEST_F(WorkRegistryIniMode, IniModeWithoutAFileFallsBackToTheUserStore)
{
    // With no file name there is no INI file, and writes go to the user store that a plain
    // registry reads.
    TWorkRegistry reg(QStringLiteral("Clipwell"), QString(), true);
    EXPECT_EQ(reg.IniFile, nullptr);
    EXPECT_TRUE(reg.WriteStringPar(QStringLiteral("raic"), QStringLiteral("1")));
    TWorkRegistry userStore(QStringLiteral("Clipwell"));
    EXPECT_EQ(userStore.ReadStringPar(QStringLiteral("raic")), QStringLiteral("1"));
}
