#include "MediaFixture.h"
#include "ProgramSandbox.h"

#include "support/ChildProcess.h"
#include "support/Wait.h"

#include "i18n/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

namespace {

namespace media = test::media;

constexpr int DriverTimeoutMs = 300000;
constexpr int ProbeTimeoutMs = 30000;
constexpr int XServerTimeoutMs = 30000;
constexpr int ToolsGoneTimeoutMs = 5000;
// Slow enough that a download started and stopped twice is still far from its end.
constexpr int Rate = 4096;
const QString DriverScript = QStringLiteral(CLIPWELL_TEST_SOURCE_DIR "/e2e/atspi_drive.py");
// Where the session bus finds the accessibility bus launcher (at-spi2-core).
const QString AccessibilityBusService = QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service");

// A Python that has the AT-SPI bindings (python3-pyatspi installs them for the system's Python,
// which need not be the first python3 on the PATH); empty when none has.
QString PythonWithPyatspi()
{
    QStringList candidates { QStringLiteral("/usr/bin/python3") };
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString& python : candidates) {
        test::TChildProcess probe;
        if (QFileInfo(python).isExecutable()
            && probe.Start(python,
                { "-c", "import importlib.util, sys; sys.exit(importlib.util.find_spec('pyatspi') is None)" },
                "/dev/null")
            && probe.WaitForExit(ProbeTimeoutMs) == 0)
            return python;
    }
    return QString();
}

// What is missing to run the program under an X server with an accessibility bus; empty when nothing.
QString MissingAccessibilityTools(const QString& python)
{
    QStringList missing;
    for (const char* tool : { "Xvfb", "dbus-run-session" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << tool;
    }
    if (!QFileInfo::exists(AccessibilityBusService))
        missing << "at-spi2-core";
    if (python.isEmpty())
        missing << "python3-pyatspi";
    return missing.join(", ");
}

// The real program under an X server, driven over AT-SPI by atspi_drive.py: the test prepares the
// home, the list and the media, runs the driver, and checks from outside what the driver's steps
// left behind.
class ProgramAccessibilityE2E : public testing::Test {
protected:
    void SetUp() override
    {
        Python = PythonWithPyatspi();
        const QString missing = MissingAccessibilityTools(Python);
        if (!missing.isEmpty())
            GTEST_SKIP() << "not installed: " << missing.toStdString() << " (scripts/setup.sh installs them)";
        Media = &test::TMediaFixture::Get();
        ASSERT_TRUE(Media->Ready()) << Media->Error.toStdString();
        for (const char* name : { "access-one.mp4", "access-two.mp4" })
            ASSERT_TRUE(Media->ServeDirectMp4As(name));
        // after the media fixture, whose servers must not carry the sandbox's home
        Sandbox = std::make_unique<test::TProgramSandbox>();
        ASSERT_TRUE(Sandbox->IsValid());
        // the driver's own accessibility bus, never one the test was started with
        Sandbox->SetVariable("AT_SPI_BUS_ADDRESS", std::nullopt);
        ASSERT_TRUE(Sandbox->WriteSettings(2));
        ASSERT_TRUE(Language.LoadLanguage(CLIPWELL_SOURCE_DIR "/Languages/English.lng"));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "The driver and the program said:\n" << DriverOutput().toStdString() << std::endl;
        // the sandbox then ends whatever of the run is left: the buses, the program, its tools
        Driver.Stop();
        XServer.Stop();
        Sandbox.reset();
    }

    QString Url(const char* name) const { return Media->Url(name) + "?rate=" + QString::number(Rate); }

    QString Text(TLanguageSection section, int id) const { return Language.Get(section, QString::number(id)); }

    QByteArray DriverTexts(const QString& row, const QString& rowUrl, int itemCount) const
    {
        const QJsonObject texts {
            { "list", Text(lsMainForm, 10160) },
            { "address_label", Text(lsMainForm, 10164) },
            { "status_label", Text(lsMainForm, 10165) },
            { "status_running", Text(lsMainForm, 10121) },
            { "status_idle", Text(lsMainForm, 10122) },
            { "file_menu", Text(lsMainMenu, 11320) },
            { "start", Text(lsMainMenu, 11310) },
            { "stop", Text(lsMainMenu, 11311) },
            { "paused", Text(lsMessages, 12110 + dsPause) },
            { "downloading", Text(lsMessages, 12110 + dsDownloading) },
            { "row", row },
            { "row_url", rowUrl },
            { "item_count", itemCount },
        };
        return QJsonDocument(texts).toJson(QJsonDocument::Compact);
    }

    QString DriverLog() const { return Sandbox->HomeDir() + "/driver.log"; }

    QString DriverOutput() const
    {
        QFile log(DriverLog());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QString Python;
    test::TMediaFixture* Media = nullptr;
    std::unique_ptr<test::TProgramSandbox> Sandbox;
    TLanguage Language;
    test::TChildProcess XServer;
    test::TChildProcess Driver;
};

TEST_F(ProgramAccessibilityE2E, AScreenReaderUserStartsAndStopsADownloadFromItsRowAndFromTheMenu)
{
    // the driven row is not the first, so that the selection, not the list's first row, decides
    const QString driven = Url("access-two.mp4");
    ASSERT_TRUE(
        Sandbox->WriteList({ { Url("access-one.mp4"), "Clip one", dsPause }, { driven, "Clip two", dsPause } }));

    // The server picks a free display itself and names it: other tests may start X servers at the
    // same time, and choosing a number before starting one races with them. Without -noreset it
    // starts over when its last client leaves, as the accessibility bus's launcher does early on,
    // and a program that connects meanwhile is turned away.
    ASSERT_TRUE(XServer.Start(
        QStringLiteral("Xvfb"), { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" }));
    const QByteArray display = XServer.ReadLine(XServerTimeoutMs);
    ASSERT_FALSE(display.isEmpty()) << "the X server named no display";
    // before the session bus starts, so that the accessibility bus it starts knows the display too
    Sandbox->SetVariable("DISPLAY", ":" + display);
    ASSERT_TRUE(Driver.Start(QStringLiteral("dbus-run-session"),
        { "--", Python, DriverScript, "--program", CLIPWELL_PROGRAM_FILE, "--texts",
            QString::fromUtf8(DriverTexts("Clip two", driven, 2)) },
        DriverLog()));
    ASSERT_EQ(Driver.WaitForExit(DriverTimeoutMs), 0) << "on display :" << display.toStdString();
    XServer.Stop();

    // the driver's last step stopped the download, and the close saved it so
    EXPECT_EQ(Sandbox->SavedState(driven), dsPause);
    EXPECT_EQ(Sandbox->SavedState(Url("access-one.mp4")), dsPause);
    const QFileInfoList parts = QDir(Sandbox->DownloadsDir()).entryInfoList({ "*.part" }, QDir::Files);
    ASSERT_EQ(parts.size(), 1) << "a stopped download keeps what it has";
    EXPECT_GT(parts.first().size(), 0);
    EXPECT_TRUE(test::WaitUntil([this] { return Sandbox->LiveProcesses().isEmpty(); }, ToolsGoneTimeoutMs))
        << "the program, its tools or the buses outlived the run";
}

}
