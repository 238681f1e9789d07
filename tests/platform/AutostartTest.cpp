/*
 * Checks the free functions that name, write and remove the autostart desktop entry. Each test
 * runs inside a THomeSandbox, whose XDG_CONFIG_HOME decides where the entry goes. EntryFor gives
 * the exact bytes expected for an Exec line, and ExpectValidDesktopEntry runs the validator on the
 * written file. The cases cover the fallback to ~/.config, leaving other entries alone, quoting of
 * unusual paths in Exec, and false returns that keep the old state.
 */
#include "platform/Autostart.h"

#include "support/DesktopFileValidator.h"
#include "support/TestFiles.h"
#include "util/HomeSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The fixed lines of the entry, where only the Exec value varies; tests compare whole bytes, so
// any extra key or reordering fails.
QByteArray EntryFor(const QByteArray& execLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Clipwell\n"
           "Exec="
        + execLine
        + "\n"
          "Icon=clipwell\n"
          "X-GNOME-Autostart-enabled=true\n";
}

// When the validator returns text, that text must be empty; an empty optional passes as well.
void ExpectValidDesktopEntry(const QString& fileName)
{
    const std::optional<QString> problems = test::DesktopFileProblems(fileName);
    if (problems) {
        EXPECT_EQ(problems->toStdString(), "");
    }
}

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.IsValid()); }

    // The entry folder derived from the sandbox's XDG_CONFIG_HOME, matching AutostartEntryFileName
    // while the variable is set.
    QString AutostartDir() const { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart"; }

    test::THomeSandbox sandbox;
};

TEST_F(AutostartTest, EntryLivesInTheConfigFolderOrInDotConfig)
{
    EXPECT_EQ(AutostartEntryFileName(), AutostartDir() + "/clipwell.desktop");
    // With the variable unset, the path falls back to .config/autostart under the sandbox home,
    // and writing must create the entry there.
    sandbox.SetVariable("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(AutostartEntryFileName(), sandbox.Home() + "/.config/autostart/clipwell.desktop");
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("/opt/clipwell/clipwell")));
    EXPECT_TRUE(QFileInfo::exists(sandbox.Home() + "/.config/autostart/clipwell.desktop"));
}

TEST_F(AutostartTest, WriteReplaceAndRemoveTouchOnlyTheEntry)
{
    const QString entry = AutostartDir() + "/clipwell.desktop";
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("/opt/clipwell/clipwell")));
    // The written Exec value is the given path followed by -autorun.
    EXPECT_EQ(test::ReadBytes(entry), EntryFor("/opt/clipwell/clipwell -autorun"));
    ExpectValidDesktopEntry(entry);

    // An unrelated entry in the same folder, used to show that rewriting and removing leave it
    // alone.
    QFile other(AutostartDir() + "/other.desktop");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("/usr/local/bin/clipwell")));
    EXPECT_EQ(test::ReadBytes(entry), EntryFor("/usr/local/bin/clipwell -autorun"));
    const QStringList both { "clipwell.desktop", "other.desktop" };
    // Hidden is included so that a leftover temporary dot-file from the rewrite would show up.
    EXPECT_EQ(QDir(AutostartDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), both);

    EXPECT_TRUE(RemoveAutostartEntry());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(other.exists());
    // Removing when no entry exists still returns true.
    EXPECT_TRUE(RemoveAutostartEntry()) << "nothing left to remove is no failure";
}

TEST_F(AutostartTest, ExecQuotesThePathAsDesktopEntriesRequire)
{
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        { "/home/user/Apps/clipwell", "/home/user/Apps/clipwell -autorun" },
        { "/home/user/My Apps/clipwell", R"("/home/user/My Apps/clipwell" -autorun)" },
        { "/home/user/Tom's (old)/clipwell", R"("/home/user/Tom's (old)/clipwell" -autorun)" },
        // '$', '"', '`' and '\' are escaped inside the quotes, and that backslash is escaped again
        { R"(/home/user/$HOME/"a"/`b`\c/clipwell)", R"("/home/user/\\$HOME/\\"a\\"/\\`b\\`\\\\c/clipwell" -autorun)" },
        { "/home/user/100%/clipwell", "/home/user/100%%/clipwell -autorun" },
        { "/home/user/Vidéos/клип/clipwell", "/home/user/Vidéos/клип/clipwell -autorun" },
        // a line break in the path must not end the line and add keys of its own
        { "/tmp/x\nExec=/bin/evil\n/clipwell", R"("/tmp/x\nExec=/bin/evil\n/clipwell" -autorun)" },
    };
    // By the cases, paths with spaces, quotes or parentheses get double quotes, '%' is doubled,
    // and non-ASCII letters pass unchanged. A line break is written as a backslash and an n inside
    // quotes.
    const QString entry = AutostartDir() + "/clipwell.desktop";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(WriteAutostartEntry(QString::fromUtf8(c.path)));
        EXPECT_EQ(test::ReadBytes(entry), EntryFor(c.exec));
        ExpectValidDesktopEntry(entry);
    }
}

TEST_F(AutostartTest, FailuresGiveFalseAndKeepWhatWasThere)
{
    // A plain file placed at the autostart folder's path, so the folder cannot be created.
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QFile blocker(AutostartDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(WriteAutostartEntry(QStringLiteral("/opt/clipwell/clipwell"))) << "a file where the folder belongs";
    // The blocking file must still be a file afterwards, not replaced by a folder.
    EXPECT_TRUE(QFileInfo(AutostartDir()).isFile());
    ASSERT_TRUE(blocker.remove());

    // A folder with the entry's name; removing must not delete it, and writing must not replace
    // it.
    ASSERT_TRUE(QDir().mkpath(AutostartDir() + "/clipwell.desktop"));
    EXPECT_FALSE(RemoveAutostartEntry()) << "a folder in the entry's place is not removed";
    EXPECT_TRUE(QFileInfo(AutostartDir() + "/clipwell.desktop").isDir());
    EXPECT_FALSE(WriteAutostartEntry(QStringLiteral("/opt/clipwell/clipwell")));
}

TEST_F(AutostartTest, ReadOnlyFolderKeepsTheOldEntry)
{
    // Skipped for root, whom permission bits do not stop.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("/opt/clipwell/clipwell")));
    const QByteArray before = test::ReadBytes(AutostartDir() + "/clipwell.desktop");
    // Read and search permission only, so neither writing nor removing may succeed, and the old
    // bytes must remain.
    ASSERT_TRUE(QFile::setPermissions(AutostartDir(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(WriteAutostartEntry(QStringLiteral("/usr/local/bin/clipwell")));
    EXPECT_FALSE(RemoveAutostartEntry());
    EXPECT_EQ(test::ReadBytes(AutostartDir() + "/clipwell.desktop"), before);
    // Restores write permission so that the sandbox folder can be removed afterwards.
    QFile::setPermissions(AutostartDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}
