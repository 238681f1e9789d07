/*
 * Tests ShowItemInFileManager, which asks a file manager on the given D-Bus connection to select
 * an item, or otherwise opens the containing folder through QDesktopServices. The fixture routes
 * file URLs to a TOpenedUrls recorder. It also creates a file whose name has '#', spaces and
 * non-ASCII letters, plus a subfolder. TFakeFileManager answers ShowItems on a private bus and
 * records each call. When Refuse is set, it replies with an error, so the fallback to opening the
 * folder can be seen.
 */
#include "platform/FileManager.h"

#include "platform/PrivateSessionBus.h"
#include "support/OpenedUrls.h"
#include "support/Wait.h"

#include <QDBusContext>
#include <QDBusError>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file manager on the test's bus that records what it is asked to show, or refuses.
class TFakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    struct TCall {
        QStringList uris;
        QString startupId;
    };
    std::vector<TCall> Calls;
    bool Refuse = false;

public slots:
    // Records the call before any refusal, so Calls also counts refused requests; sendErrorReply
    // turns the answer into a D-Bus error.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Calls.push_back({ uris, startupId });
        if (Refuse)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
    }
};

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // File URLs opened through QDesktopServices go to the Open slot of opened instead of a
        // real program; TearDown removes the handler.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
        file = dir.filePath(QStringLiteral("clip #1 – été.mp4"));
        folder = dir.filePath(QStringLiteral("sub folder"));
        QFile media(file);
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
        media.close();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QTemporaryDir dir;
    QString file;
    QString folder;
    test::TOpenedUrls opened;
};

TEST_F(FileManagerTest, WithoutABusOpensTheFolderAtOnce)
{
    const struct {
        QString path;
        QString expectedFolder;
    } cases[] = {
        { file, dir.path() },
        { folder, folder },
        { folder + "/", folder },
        { dir.filePath("gone.mp4.part"), dir.path() },
    };
    // A connection under a name never connected is not connected. The function then opens a folder
    // at once: the parent for a file or a missing path, and the folder itself for a folder with or
    // without a trailing slash.
    const QDBusConnection noBus(QStringLiteral("no such bus"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        opened.Urls.clear();
        ShowItemInFileManager(c.path, noBus);
        EXPECT_EQ(opened.Urls, QList<QUrl> { QUrl::fromLocalFile(c.expectedFolder) });
    }
    opened.Urls.clear();
    // An empty path opens nothing.
    ShowItemInFileManager(QString(), noBus);
    EXPECT_TRUE(opened.Urls.isEmpty());
}

TEST_F(FileManagerTest, FileManagerOnTheBusSelectsTheItemAndAFailureOpensTheFolder)
{
    test::TPrivateSessionBus bus;
    if (!bus.IsValid())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // Two connections on one private bus, one owning the file manager's service name and one
    // acting for the program.
    QDBusConnection fileManagerBus = bus.Connect("file manager");
    TFakeFileManager fileManager;
    ASSERT_TRUE(
        fileManagerBus.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerBus.registerService("org.freedesktop.FileManager1"));
    const QDBusConnection programBus = bus.Connect("program");

    ShowItemInFileManager(file, programBus);
    ASSERT_TRUE(test::WaitUntil([&] { return fileManager.Calls.size() == 1; }));
    const QStringList uris = fileManager.Calls.front().uris;
    ASSERT_EQ(uris.size(), 1);
    EXPECT_TRUE(uris.front().startsWith("file:///")) << uris.front().toStdString();
    EXPECT_EQ(QUrl(uris.front()).toLocalFile(), file) << "'#' and spaces are escaped, not cut off";
    // No startup id is given, so it arrives empty.
    EXPECT_EQ(fileManager.Calls.front().startupId, "");

    // answers come in order, so once the refusal has opened a folder the success above is settled
    fileManager.Refuse = true;
    ShowItemInFileManager(folder, programBus);
    ASSERT_TRUE(test::WaitUntil([&] { return !opened.Urls.isEmpty(); }));
    // Both calls reached the fake, and only the refused one led to a folder being opened.
    EXPECT_EQ(fileManager.Calls.size(), 2u);
    EXPECT_EQ(opened.Urls, QList<QUrl> { QUrl::fromLocalFile(folder) });
}

TEST_F(FileManagerTest, NoFileManagerOnTheBusOpensTheFolder)
{
    test::TPrivateSessionBus bus;
    if (!bus.IsValid())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // Nobody owns the file manager's name on this bus, so the call fails and the folder holding
    // the file is opened.
    ShowItemInFileManager(file, bus.Connect("program"));
    ASSERT_TRUE(test::WaitUntil([&] { return !opened.Urls.isEmpty(); }));
    EXPECT_EQ(opened.Urls, QList<QUrl> { QUrl::fromLocalFile(dir.path()) });
}

}

#include "FileManagerTest.moc"
