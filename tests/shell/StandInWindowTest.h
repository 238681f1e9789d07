#pragma once

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "platform/ProcessGroup.h"
#include "shell/MainF.h"
#include "support/TestFiles.h"
#include "support/Wait.h"
#include "util/HomeSandbox.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// The main window in a home of its own, with a stand-in for yt-dlp; the test beats the heartbeat
// itself. "@GATE@" in the stand-in's script names a folder it shares with the test; a stand-in that
// notes each request in the file "asked" there is read back by Asked().
class TStandInWindowTest : public testing::Test {
protected:
    // Called from the derived SetUp; returns early with a fatal failure.
    void OpenWindowWith(const char* toolScript)
    {
        ASSERT_TRUE(home.IsValid());
        ASSERT_TRUE(tools.isValid());
        Gate = tools.path() + QStringLiteral("/gate");
        ASSERT_TRUE(QDir().mkpath(Gate));
        const QString toolFile = tools.path() + QStringLiteral("/fake-yt-dlp");
        ASSERT_TRUE(test::WriteExecutable(toolFile, QByteArray(toolScript).replace("@GATE@", Gate.toUtf8())));
        home.SetVariable("CLIPWELL_YTDLP", toolFile.toUtf8());
        QGuiApplication::clipboard()->clear();
        Window = std::make_unique<TMainForm>();
        Window->Timer->stop();
    }

    void TearDown() override
    {
        Window.reset();
        QGuiApplication::clipboard()->clear();
    }

    QString Text(int id) const { return Window->CurrentLanguage()->Get(lsMainForm, QString::number(id)); }

    // Waits for the analysis's tool to end, then lets the heartbeat poll once.
    void AwaitAnswer()
    {
        const TDownloadFileData* item = Window->AnalysisItem();
        ASSERT_NE(item, nullptr);
        const qint64 pid = item->YTDLConsoleHandle;
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitUntil([pid] { return !IsProcessRunning(pid); }));
        Window->TimerTimer();
    }

    // The stand-in's requests, one a line, oldest first.
    QStringList Asked() const
    {
        QFile file(Gate + QStringLiteral("/asked"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    THomeSandbox home;
    QTemporaryDir tools;
    QString Gate;
    std::unique_ptr<TMainForm> Window;
};

}
