#ifdef CLIPWELL_WIDGET_TESTS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif
#include "net/DetachedThread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests run headless; pictures and fonts still need a platform plugin. Window tests need a
    // widget application, the others get by with less.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A first run takes the desktop's language; the tests, and the programs they start, read the
    // English texts whatever language the machine speaks.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    // The program looks for updates on the product site and yt-dlp's release host; a test that
    // wants that names its own local server, every other one looks where nothing answers.
    for (const char* site : { "CLIPWELL_SITE", "CLIPWELL_YTDLP_RELEASES" }) {
        if (qEnvironmentVariableIsEmpty(site))
            qputenv(site, "https://127.0.0.1:9");
    }
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // a worker a test left behind must not be tearing down while the program does
    FinishDetachedThreads(10000);
    return result;
}
