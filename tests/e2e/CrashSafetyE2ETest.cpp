#include "MediaFixture.h"
#include "ProcessScan.h"
#include "ToolE2ETest.h"

#include "model/DownloadFileList.h"
#include "support/TestFiles.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using test::media::ToolTimeoutMs;
// No tool may outlive the program by more than this.
constexpr int ToolsGoneWithinMs = 5000;

// The list driver (tests/e2e/driver), a stand-in for the program that can be killed.
class TListDriver {
public:
    ~TListDriver() { Kill(); }

    bool Start(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        Process.setProcessEnvironment(environment);
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.start(QStringLiteral(CLIPWELL_LIST_DRIVER), arguments);
        return Process.waitForStarted();
    }

    // Reads what it says until the line comes; false when it did not within the time.
    bool WaitForLine(const QByteArray& line, int timeoutMs = ToolTimeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (Process.canReadLine())
                if (Process.readLine().trimmed() == line)
                    return true;
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || Process.state() == QProcess::NotRunning)
                return false;
            Process.waitForReadyRead(int(std::min<qint64>(left, 100)));
        }
    }

    // SIGKILL: the program gets no chance to stop anything.
    void Kill()
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.kill();
        Process.waitForFinished();
    }

private:
    QProcess Process;
};

class CrashSafetyE2E : public test::TToolE2ETest {
protected:
    void SetUp() override
    {
        TToolE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("CLIPWELL_YTDLP"));
    }

    void TearDown() override
    {
        First.Kill();
        Second.Kill();
        // Whatever a failed check left behind.
        for (const qint64 pid : ToolProcesses())
            ::kill(pid_t(pid), SIGKILL);
        InstallProgramOptions(nullptr);
    }

    // A copy of the test video under a name of this test's own, served at the given rate.
    QString Address(const QString& name, int bytesPerSecond)
    {
        EXPECT_TRUE(Media->ServeDirectMp4As(name + QStringLiteral(".mp4")));
        Addresses << name;
        return Media->Url(name + QStringLiteral(".mp4?rate=") + QString::number(bytesPerSecond));
    }

    // Every process working for this test's list: the command files' shells and the tools, which
    // name the working folder's temp/ or downloads/ folder, or the address.
    QList<qint64> ToolProcesses() const
    {
        QSet<qint64> found;
        for (const QString& folder : { QStringLiteral("temp/"), QStringLiteral("downloads/") })
            for (const qint64 pid : test::ProcessesMentioning(AppDataDir + folder))
                found.insert(pid);
        for (const QString& name : Addresses)
            for (const qint64 pid : ToolsMentioning(Media->Url(name)))
                found.insert(pid);
        return found.values();
    }

    // The driver and its watchdog name the address too (the watchdog is a copy of the driver
    // under a name of its own), but they are not tools.
    static QList<qint64> ToolsMentioning(const QString& text)
    {
        QList<qint64> tools;
        for (const qint64 pid : test::ProcessesMentioning(text)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            const QByteArray name = comm.readAll().trimmed();
            // the kernel keeps 15 characters of a name
            if (name != "clipwell-guard" && !QByteArray("clipwell_list_driver").startsWith(name))
                tools << pid;
        }
        return tools;
    }

    // Kills the driver and waits for its tools to go; how long they lived after the kill.
    qint64 KillAndTimeTools(TListDriver& driver)
    {
        QElapsedTimer sinceKill;
        driver.Kill();
        sinceKill.start();
        EXPECT_TRUE(test::WaitUntil([&] { return ToolProcesses().isEmpty(); }, ToolsGoneWithinMs))
            << "tools outlived the program";
        return sinceKill.elapsed();
    }

    QString Downloads() const { return AppDataDir + QStringLiteral("downloads/"); }

    QStringList PartFiles() const { return QDir(Downloads()).entryList({ QStringLiteral("*.part") }, QDir::Files); }

    qint64 PartBytes() const
    {
        const QStringList parts = PartFiles();
        return parts.isEmpty() ? 0 : QFileInfo(Downloads() + parts.first()).size();
    }

    // The one finished file, byte for byte.
    QByteArray FinishedFile() const
    {
        const QStringList files = QDir(Downloads()).entryList(QDir::Files);
        if (files.size() != 1 || files.first().endsWith(QLatin1String(".part")))
            return "files: " + files.join(' ').toUtf8();
        QFile file(Downloads() + files.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray Source() const
    {
        QFile file(Media->FilePath(test::media::DirectMp4));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QProcessEnvironment Environment;
    QStringList Addresses;
    TListDriver First;
    TListDriver Second;
};

TEST_F(CrashSafetyE2E, AKilledProgramLeavesNoToolAndTheRestartResumesToTheExactFile)
{
    const QString address = Address(QStringLiteral("crash-resume"), 8000);
    ASSERT_TRUE(
        First.Start({ QStringLiteral("--format"), test::media::DirectFormatID, AppDataDir, address }, Environment));
    ASSERT_TRUE(First.WaitForLine("added 11"));
    ASSERT_TRUE(First.WaitForLine("state 11 3"));
    ASSERT_TRUE(First.WaitForLine("saved on change"));
    ASSERT_TRUE(test::WaitUntil([&] { return PartBytes() > 0; }, ToolTimeoutMs));
    ASSERT_FALSE(ToolProcesses().isEmpty());

    const qint64 livedMs = KillAndTimeTools(First);
    RecordProperty("tools_lived_after_kill_ms", int(livedMs));
    const qint64 partBytes = PartBytes();
    EXPECT_GT(partBytes, 0) << "the stopped tool keeps its .part for a resume";
    const QByteArray source = Source();
    EXPECT_LT(partBytes, source.size());

    ASSERT_TRUE(Second.Start({ AppDataDir }, Environment));
    ASSERT_TRUE(Second.WaitForLine("state 11 2"));
    EXPECT_TRUE(FinishedFile() == source) << "the finished file is not the source, byte for byte";
}

// A tool that shrugs off SIGINT and SIGTERM, on a system without the watchdog: it is still
// writing when the program starts again. The restart must end it before its own tool writes.
TEST_F(CrashSafetyE2E, TheRestartStopsAToolThatOutlivedTheProgramBeforeItsOwnStarts)
{
    const QString ytdlp = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    ASSERT_FALSE(ytdlp.isEmpty());
    // Python keeps SIGINT ignored when it starts with it ignored, so this is yt-dlp deaf to a stop.
    const QString stubborn = AppDataDir + QStringLiteral("stubborn-yt-dlp");
    ASSERT_TRUE(test::WriteExecutable(
        stubborn, "#!/bin/sh\ntrap '' INT TERM\nexec '" + QFile::encodeName(ytdlp) + "' \"$@\"\n"));
    QProcessEnvironment stubbornEnvironment = Environment;
    stubbornEnvironment.insert(QStringLiteral("CLIPWELL_YTDLP"), stubborn);

    const QString address = Address(QStringLiteral("crash-stubborn"), 4000);
    ASSERT_TRUE(First.Start({ QStringLiteral("--no-watchdog"), QStringLiteral("--format"), test::media::DirectFormatID,
                                AppDataDir, address },
        stubbornEnvironment));
    ASSERT_TRUE(First.WaitForLine("saved on change"));
    ASSERT_TRUE(test::WaitUntil([&] { return PartBytes() > 0; }, ToolTimeoutMs));
    First.Kill();
    const QList<qint64> leftBehind = ToolProcesses();
    ASSERT_FALSE(leftBehind.isEmpty());
    const qint64 partBytes = PartBytes();
    ASSERT_TRUE(test::WaitUntil([&] { return PartBytes() > partBytes; }, ToolTimeoutMs))
        << "the tool left behind should still be writing";

    ASSERT_TRUE(Second.Start({ AppDataDir }, Environment));
    bool bothRan = false;
    bool newToolRan = false;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            bool oldLives = false;
            bool newLives = false;
            for (const qint64 pid : ToolProcesses()) {
                if (leftBehind.contains(pid))
                    oldLives = true;
                else
                    newLives = true;
            }
            bothRan = bothRan || (oldLives && newLives);
            newToolRan = newToolRan || newLives;
            return newToolRan && !oldLives;
        },
        ToolTimeoutMs));
    EXPECT_FALSE(bothRan) << "a second tool ran beside the one left behind";
    ASSERT_TRUE(Second.WaitForLine("state 11 2"));
    EXPECT_TRUE(FinishedFile() == Source()) << "the finished file is not the source, byte for byte";
}

TEST_F(CrashSafetyE2E, AnItemAddedASecondBeforeTheKillIsInTheListAfterTheRestart)
{
    const QString address = Address(QStringLiteral("crash-added"), 8000);
    ASSERT_TRUE(
        First.Start({ QStringLiteral("--format"), test::media::DirectFormatID, AppDataDir, address }, Environment));
    ASSERT_TRUE(First.WaitForLine("added 11"));
    QElapsedTimer sinceAdd;
    sinceAdd.start();
    ASSERT_TRUE(First.WaitForLine("saved on change"));
    RecordProperty("saved_after_add_ms", int(sinceAdd.elapsed()));
    KillAndTimeTools(First);

    ASSERT_TRUE(Second.Start({ AppDataDir }, Environment));
    // Saved while downloading, it starts again.
    ASSERT_TRUE(Second.WaitForLine("state 11 3"));
    Second.Kill();
    TDownloadFileList list(AppDataDir);
    list.CanSaveFileListFlag = false;
    list.SetNewXMLListFileName(AppDataDir + QStringLiteral("lists/default.xml"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0)->URL, address);
}

TEST_F(CrashSafetyE2E, AKillDuringAnInformationRequestLeavesNoTool)
{
    Addresses << QStringLiteral("page.html");
    // The page trickles in, so the request is still reading it when the program dies.
    const QString address = Media->Url(QStringLiteral("page.html?rate=16"));
    ASSERT_TRUE(First.Start({ QStringLiteral("--info"), AppDataDir, address }, Environment));
    ASSERT_TRUE(First.WaitForLine("added 11"));
    ASSERT_TRUE(test::WaitUntil([&] { return !ToolsMentioning(address).isEmpty(); }, ToolTimeoutMs));

    const qint64 livedMs = KillAndTimeTools(First);
    RecordProperty("information_tools_lived_after_kill_ms", int(livedMs));
}

}
