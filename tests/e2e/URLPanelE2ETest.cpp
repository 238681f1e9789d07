/*
 * Drives the real main window's address field against the media fixture. Pasting an HLS master
 * address should offer each rendition and an audio choice, and Go should download the preselected
 * 240p rendition with sound, which ffprobe confirms. An address the tool cannot read should fail
 * as soon as the tool ends, not at the poll limit. With no yt-dlp on PATH the panel should say so
 * at once without starting an analysis.
 */
#include "MediaFixture.h"
#include "WindowE2ETest.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/MainF.h"
#include "support/Wait.h"
#include "tool/MediaInfo.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace media = test::media;

using media::ToolTimeoutMs;

class URLPanelE2E : public test::TWindowE2ETest {
protected:
    void SetUp() override
    {
        TWindowE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        // With the last used format off, the desired resolution alone decides which choice is
        // preselected, here 240p.
        ProgramOptions().UseLastUserFormat = false;
        ProgramOptions().DesiredResolution = QStringLiteral("240p");
    }

    // The main window's language text with that number.
    QString Text(int id) const { return Window->CurrentLanguage()->Get(lsMainForm, QString::number(id)); }

    QStringList QualityLines() const
    {
        QStringList lines;
        for (int i = 0; i < Window->QualityComboBox->count(); ++i)
            lines.append(Window->QualityComboBox->itemText(i).simplified());
        return lines;
    }

    // The kinds of the file's streams ("video", "audio") and the height of its video.
    static QStringList Streams(const QString& fileName)
    {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
            { "-v", "error", "-show_entries", "stream=codec_type,height", "-of", "csv=p=0", fileName });
        if (!probe.waitForFinished(ToolTimeoutMs))
            return {};
        return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(URLPanelE2E, AnHlsMasterIsOfferedByRenditionAndGoDownloadsTheChosenOneWithSound)
{
    const QString address = Media->Url(media::Master);
    // how long a user waits from the paste to the choices, for the record (the heartbeat polls every 500 ms)
    QElapsedTimer sincePaste;
    sincePaste.start();
    Window->URLEdit->setText(address);
    // 10112 is shown at once on the paste, before the tool has answered.
    EXPECT_EQ(Window->TitleLabel->text(), Text(10112));
    ASSERT_TRUE(test::WaitUntil([this] { return Window->QualityComboBox->count() > 0; }, ToolTimeoutMs))
        << Window->TitleLabel->text().toStdString();
    RecordProperty("PanelFilledMs", int(sincePaste.elapsed()));

    EXPECT_EQ(Window->TitleLabel->text(), media::MasterTitle);
    const QStringList lines = QualityLines();
    for (const test::TRendition& rendition : media::Renditions) {
        // For a rendition of height 240 the label is "240p", and some offered line must start with
        // it.
        const QString label = QString::number(rendition.Height) + u'p';
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(label); }))
            << label.toStdString() << " in " << lines.join(" / ").toStdString();
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains("audio"); }))
        << lines.join(" / ").toStdString();
    EXPECT_TRUE(Window->QualityComboBox->currentText().startsWith("240p"));
    ASSERT_TRUE(Window->GoButton->isEnabled());

    Window->GoButton->click();
    TDownloadFileList* list = Window->DownloadList();
    // Go adds exactly one item to the window's list.
    ASSERT_EQ(list->Count(), 1);
    TDownloadFileData* item = list->Item(0);
    EXPECT_EQ(item->URL, address);
    // queued, and with a free slot started by the scheduler at once
    EXPECT_TRUE(item->State == dsQueue || item->State == dsDownloading) << int(item->State);
    // Go empties the address field.
    EXPECT_EQ(Window->URLEdit->text(), QString());

    ASSERT_TRUE(
        test::WaitUntil([item] { return item->State == dsDownloaded || item->State == dsError; }, ToolTimeoutMs));
    ASSERT_EQ(int(item->State), int(dsDownloaded)) << item->FileName().toStdString();
    ASSERT_TRUE(QFileInfo(item->FileName()).isFile()) << item->FileName().toStdString();
    const QStringList streams = Streams(item->FileName());
    EXPECT_TRUE(streams.contains("video,240")) << streams.join(" / ").toStdString();
    EXPECT_TRUE(streams.contains("audio") || streams.contains("audio,")) << streams.join(" / ").toStdString();
}

TEST_F(URLPanelE2E, AnAddressTheToolCannotReadFailsAsSoonAsTheToolHasEnded)
{
    Window->URLEdit->setText(Media->Url(QStringLiteral("no-such-page.html")));
    // Heartbeat ticks are counted from the paste, so that the comparison below measures polls.
    const int startTick = Window->TickCount();
    ASSERT_TRUE(test::WaitUntil([this] { return Window->AnalysisProgressText().isEmpty(); }, ToolTimeoutMs));
    EXPECT_EQ(Window->TitleLabel->text(), Text(10115));
    EXPECT_FALSE(Window->TryAlternativeLabel->isHidden());
    EXPECT_FALSE(Window->GoButton->isEnabled());
    // the tool's end was seen, not the fortieth poll
    EXPECT_LT(Window->TickCount() - startTick, GetFormatsMaxPolls);
}

TEST_F(URLPanelE2E, WithNoYtDlpAnywhereThePanelSaysSo)
{
    // With PATH on a folder that does not exist, the check below makes sure no yt-dlp can be
    // found.
    Home.SetVariable("PATH", QByteArray("/nonexistent"));
    ASSERT_TRUE(QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty());
    Window->URLEdit->setText(Media->Url(media::Master));
    // The message is already there right after setText, and the empty progress text shows no
    // analysis was started.
    EXPECT_EQ(Window->TitleLabel->text(), Text(10116));
    // The message starts with the tool's name.
    EXPECT_EQ(Window->TitleLabel->text().left(6), "yt-dlp");
    EXPECT_TRUE(Window->AnalysisProgressText().isEmpty());
}

}
