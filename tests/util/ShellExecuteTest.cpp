/*
 * Checks that ShellExecuteFile hands every target to QDesktopServices as a URL rather than running
 * it. The fixture routes file, http and https URLs to the Open method of FOpened, and MakeFile
 * writes files with chosen permissions into a temporary folder.
 */
#include "util/ShellExecute.h"

#include "support/OpenedUrls.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &FOpened, "Open");
    }

    void TearDown() override
    {
        // Handlers are removed before FOpened, a member, is destroyed along with the fixture.
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QString MakeFile(const QString& name, const QByteArray& content, QFile::Permissions permissions) const
    {
        const QString fileName = FDir.filePath(name);
        QFile file(fileName);
        // An empty name signals failure, which the test turns into an assertion before the call.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        file.close();
        file.setPermissions(permissions);
        return fileName;
    }

    QTemporaryDir FDir;
    test::TOpenedUrls FOpened;
};

}

// A downloaded file is opened by the desktop, never run: on a FAT or NTFS drive every file carries
// the execute bit, and a "video" from a hostile site could be a script.
TEST_F(ShellExecuteTest, FilesAndPagesGoToTheDesktopNeverToExecution)
{
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions executable = readable | QFile::ExeOwner;
    const struct {
        QString file;
        QUrl expected;
    } cases[] = {
        { MakeFile(QStringLiteral("clip.mp4"), "#!/bin/sh\nexit 0\n", executable), {} },
        { MakeFile(QStringLiteral("song.mp3"), "ID3", readable), {} },
        { MakeFile(QStringLiteral("title.sh"), "#!/bin/sh\nexit 0\n", executable), {} },
        { QStringLiteral("https://localhost/history/"), QUrl(QStringLiteral("https://localhost/history/")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_FALSE(c.file.isEmpty());
        // An empty expected URL stands for the file's own file URL; the web page must come back as
        // given.
        const QUrl expected = c.expected.isEmpty() ? QUrl::fromLocalFile(c.file) : c.expected;
        FOpened.Urls.clear();
        // As with the Windows ShellExecute, a result above 32 counts as success.
        EXPECT_GT(ShellExecuteFile(c.file, QString(), QString(), 0), 32);
        EXPECT_EQ(FOpened.Urls, QList<QUrl> { expected });
    }
}
