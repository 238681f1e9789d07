#pragma once

#include "model/DownloadFileList.h"
#include "model/IDownloadListView.h"
#include "settings/ProgramOptions.h"
#include "support/ProcessProbe.h"
#include "support/TestFiles.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test {

// Records every call the list makes into its window.
class TFakeListView : public IDownloadListView {
public:
    enum TCallKind { ckItemWithData, ckLBItem, ckAllListBox, ckStatusBar, ckCantDelete, ckRestoreQuestion };
    struct TCall {
        TCallKind Kind;
        int Index = -1;
        TDownloadFileData* Item = nullptr;
    };

    void UpdateItemWithData(int ItemIndex, TDownloadFileData* tmpData, bool) override
    {
        Calls.push_back({ ckItemWithData, ItemIndex, tmpData });
    }
    void UpdateLBItem(int ItemIndex) override { Calls.push_back({ ckLBItem, ItemIndex, nullptr }); }
    void UpdateAllListBox() override { Calls.push_back({ ckAllListBox }); }
    void UpdateStatusBar() override { Calls.push_back({ ckStatusBar }); }
    void ShowCantDeleteFiles() override { Calls.push_back({ ckCantDelete }); }
    bool AskRestoreListFromReserve() override
    {
        Calls.push_back({ ckRestoreQuestion });
        return RestoreAnswer;
    }

    int Count(TCallKind kind) const
    {
        return int(std::count_if(Calls.begin(), Calls.end(), [kind](const TCall& c) { return c.Kind == kind; }));
    }
    bool RedrewItem(const TDownloadFileData* item) const
    {
        return std::any_of(
            Calls.begin(), Calls.end(), [item](const TCall& c) { return c.Kind == ckItemWithData && c.Item == item; });
    }

    std::vector<TCall> Calls;
    bool RestoreAnswer = false;
};

// A stand-in for yt-dlp. A download prints its destination and a half-way progress line, writes its
// pid to "pid-NAME" and marks "run-NAME" in the gate folder and waits for "release-NAME" before it writes the file; an
// information request marks "info-NAME" and waits for "release-info-NAME" before it prints its JSON.
// NAME is the last path segment of the address; a download whose NAME starts with "conv" goes on to
// convert before it waits. An interrupt ends it at once, as it ends the tool.
inline const char* FakeToolScript = R"SH(#!/bin/sh
gate='@GATE@'
out=''; url=''; info=''
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    --dump-json) info=1; shift ;;
    --) url="$2"; shift 2 ;;
    *) shift ;;
  esac
done
name=${url##*/}
trap 'exit 130' INT TERM
if [ -n "$info" ]; then
  : > "$gate/info-$name"
  while [ ! -e "$gate/release-info-$name" ]; do sleep 0.02; done
  printf '{"title": "Title of %s", "thumbnail": "", "formats": [{"format_id": "http-720p", "ext": "mp4", "height": 720, "vcodec": "avc1", "acodec": "mp4a", "filesize": 1048576}], "padding": "................................................................................................................"}\n' "$name"
  exit 0
fi
file="$(dirname "$out")/$name.mp4"
mkdir -p "$(dirname "$file")"
echo "[download] Destination: $file"
echo "[download]  50.0% of 1.00MiB at  2.00KiB/s ETA 00:01"
case "$name" in conv*) echo "[ExtractAudio] Destination: $file" ;; esac
echo $$ > "$gate/pid-$name"
: > "$gate/run-$name"
while [ ! -e "$gate/release-$name" ]; do sleep 0.02; done
printf 'data' > "$file"
echo "[download] 100% of 1.00MiB in 00:00:01"
)SH";

// A working folder, options installed for the process (limit 2, no per-site folders) and the fake
// tool in place of yt-dlp.
class TListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        AppDataDir = Dir.path() + QStringLiteral("/app/");
        Gate = Dir.path() + QStringLiteral("/gate");
        for (const char* folder : { "temp", "img", "lists" })
            QDir().mkpath(AppDataDir + QLatin1String(folder));
        QDir().mkpath(Gate);
        const QString tool = Dir.path() + QStringLiteral("/fake-yt-dlp");
        ASSERT_TRUE(test::WriteExecutable(tool, QByteArray(FakeToolScript).replace("@GATE@", Gate.toUtf8())));
        qputenv("CLIPWELL_YTDLP", tool.toUtf8());
        Options.DownloadsDir = Dir.path() + QStringLiteral("/dl/");
        Options.UseHostNameAsSubfolder = false;
        Options.MaxNumberSimultaneouslyDownloads = 2;
        InstallProgramOptions(&Options);
    }

    void TearDown() override
    {
        InstallProgramOptions(nullptr);
        qunsetenv("CLIPWELL_YTDLP");
    }

    std::unique_ptr<TDownloadFileList> MakeList() { return std::make_unique<TDownloadFileList>(AppDataDir, &View); }

    static QString Address(const QString& name) { return QStringLiteral("http://127.0.0.1:9/v/") + name; }

    // Adds the address at the top with a fixed format choice; the new or reused item.
    static TDownloadFileData* Add(TDownloadFileList& list, const QString& name)
    {
        TDownloadFileData* item = nullptr;
        list.AddDownloadFile(Address(name), item, 137, 140, QString(), QString(), false, name, QString());
        return item;
    }

    bool Marked(const QString& mark) const { return QFileInfo::exists(Gate + QLatin1Char('/') + mark); }
    void Release(const QString& mark)
    {
        QFile file(Gate + QStringLiteral("/release-") + mark);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Polls the list once a round, as the main timer does, until the condition holds.
    static bool PollUntil(TDownloadFileList& list, const std::function<bool()>& condition)
    {
        return test::WaitUntil([&] {
            list.DownloadingProgressCheck();
            return condition();
        });
    }
    QString DownloadedFile(const QString& name) const { return Options.DownloadsDir + name + QStringLiteral(".mp4"); }

    QTemporaryDir Dir;
    QString AppDataDir;
    QString Gate;
    TMyProgramOptions Options { nullptr };
    TFakeListView View;
};

}
