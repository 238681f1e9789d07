/*
 * Checks the about window's title, version line, link texts, update offer and tool lines. Each
 * test runs in its own sandboxed home and keeps its tool scripts in a temporary folder. Every http
 * URL the window opens goes to the Opened recorder instead of a browser. SetUp sets the product
 * site variable so link targets are known in advance, and installs the URL handler; TearDown
 * removes it. Show builds the window over the fixture's Owner, hands it the update offer before
 * showing it, and returns ownership to the test.
 */
#include "windows/AboutF.h"

#include "WindowTestFixture.h"
#include "support/OpenedUrls.h"
#include "support/TestFiles.h"
#include "support/Wait.h"
#include "util/HomeSandbox.h"
#include "util/WorkingFolders.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// The about window over the English texts, in a home of its own; yt-dlp is a stand-in script
// given by CLIPWELL_YTDLP and ffmpeg is whatever the test names.
class AboutFormTest : public test::TWindowTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp ends SetUp, and gtest then skips the test body, so no test runs
        // without a valid home and scripts folder.
        TWindowTest::SetUp();
        ASSERT_TRUE(Home.IsValid());
        ASSERT_TRUE(Tools.isValid());
        // Every page that LinksOpenTheirPagesOfTheProductSite expects is this base followed by a
        // path, so those expected URLs must change together with this value.
        Home.SetVariable("CLIPWELL_SITE", QByteArray("http://127.0.0.1:9"));
        // QDesktopServices sends each http URL passed to openUrl to the Open slot of Opened, so a
        // link click is recorded instead of opening a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &Opened, "Open");
    }

    // Removing the handler here stops the routing before Opened is destroyed with the fixture.
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // A stand-in tool: a shell script with the given body.
    QString Script(const QString& name, const QByteArray& body)
    {
        // The script goes into the test's temporary folder, gets a shebang line and a final
        // newline, and is marked executable so the window can start it as a program.
        const QString fileName = Tools.filePath(name);
        EXPECT_TRUE(test::WriteExecutable(fileName, "#!/bin/sh\n" + body + "\n"));
        return fileName;
    }

    std::unique_ptr<TAboutForm> Show(const QString& ytdl, const QString& ffmpeg, const TAboutUpdateOffer& offer = {},
        const TLanguage* language = nullptr)
    {
        // A null language falls back to the fixture's Language, so only the test that edits the
        // language file passes one.
        auto form = std::make_unique<TAboutForm>(&Owner, language ? *language : Language, ytdl, ffmpeg);
        // The offer is set before show because the window reads the offer when it is shown, as the
        // update test proves by changing it between two shows.
        form->SetUpdateOffer(offer);
        form->show();
        return form;
    }

    test::THomeSandbox Home;
    QTemporaryDir Tools;
    test::TOpenedUrls Opened;
};

TEST_F(AboutFormTest, ShowsNameVersionLinksAndTheLatestVersionCentredOnTheMainWindow)
{
    Owner.show();
    const auto form = Show(QString(), QString());
    EXPECT_EQ(form->windowTitle(), "About Clipwell");
    // The version line is the literal prefix followed by the build's version macro, so it needs no
    // update when the version changes.
    EXPECT_EQ(form->VersionLabel->text(), QStringLiteral("ver. ") + APP_VERSION_STR);
    EXPECT_EQ(form->HomePageLabel->text(), "Clipwell home page");
    // These texts come from the language's own entries rather than fixed strings, so rewording the
    // English file does not break the test.
    EXPECT_EQ(form->PrivacyLabel->text(), Text(lsOtherForms, 16112));
    EXPECT_EQ(form->CheckForUpdateLabel->text(), Text(lsOtherForms, 16120));
    EXPECT_FALSE(form->InstallUpdateButton->isVisible());
    EXPECT_FALSE(form->InstallUpdateButton->isEnabled());
    EXPECT_EQ(form->size(), QSize(600, 400));
    // A tolerance of two allows for the half-pixel rounding in centring on both axes; for example,
    // a height difference of 107 leaves 53.5 to round.
    EXPECT_LE((form->frameGeometry().center() - Owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(AboutFormTest, AHomePageTextWithoutPlaceholderIsFollowedByTheProgramsName)
{
    QFile english(QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/English.lng"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    // The home page entry is rewritten without its placeholder. If the English file does not
    // contain this exact line, replace does nothing and the expectation below fails.
    const QByteArray edited = english.readAll().replace("16110=%s home page", "16110=Home page of");
    QFile file(Tools.filePath(QStringLiteral("Edited.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(edited);
    file.close();
    TLanguage language;
    // The edited copy is loaded from the temporary folder, so the source language file is never
    // changed.
    ASSERT_TRUE(language.LoadLanguage(file.fileName()));

    const auto form = Show(QString(), QString(), {}, &language);
    EXPECT_EQ(form->HomePageLabel->text(), "Home page of Clipwell");
}

TEST_F(AboutFormTest, AReadyUpdateIsOfferedAndEachShowTellsTheStateOfThatMoment)
{
    // An offer that is ready with version 1.6; the label below must name that version.
    const auto form = Show(QString(), QString(), { true, QStringLiteral("1.6") });
    EXPECT_EQ(form->CheckForUpdateLabel->text(), "Version 1.6 is ready to install");
    EXPECT_TRUE(form->InstallUpdateButton->isVisible());
    EXPECT_TRUE(form->InstallUpdateButton->isEnabled());
    EXPECT_EQ(form->InstallUpdateButton->text(), Text(lsOtherForms, 16122));

    // The spy counts emissions of InstallUpdateRequested. The click must emit the signal exactly
    // once and also hide the window.
    QSignalSpy install(form.get(), &TAboutForm::InstallUpdateRequested);
    form->InstallUpdateButton->click();
    EXPECT_EQ(install.count(), 1);
    EXPECT_FALSE(form->isVisible());

    // An empty offer followed by a new show must restore the check-for-update text and hide the
    // button, which shows that show rebuilds from the current offer.
    form->SetUpdateOffer({});
    form->show();
    EXPECT_EQ(form->CheckForUpdateLabel->text(), Text(lsOtherForms, 16120));
    EXPECT_FALSE(form->InstallUpdateButton->isVisible());
}

TEST_F(AboutFormTest, LinksOpenTheirPagesOfTheProductSite)
{
    const auto form = Show(QString(), QString());
    const struct {
        QPushButton* link;
        const char* page;
    } cases[] = {
        { form->HomePageLabel, "http://127.0.0.1:9/" },
        { form->PrivacyLabel, "http://127.0.0.1:9/privacy/" },
        { form->CheckForUpdateLabel, "http://127.0.0.1:9/history/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Clearing before each click ensures each case counts only the URL its own link opened.
        Opened.Urls.clear();
        c.link->click();
        // An ASSERT failure returns from the test body, so the remaining cases are skipped once
        // one link opens no URL or several.
        ASSERT_EQ(Opened.Urls.size(), 1);
        EXPECT_EQ(Opened.Urls.first(), QUrl(QString::fromUtf8(c.page)));
    }
}

TEST_F(AboutFormTest, ToolLinesShowWhereEachToolIsAndTheVersionItAnswers)
{
    // The script prints a version only when called with --version. The path to it is placed in the
    // home's CLIPWELL_YTDLP before ToolProgramPath looks it up.
    Home.SetVariable(
        "CLIPWELL_YTDLP", Script(QStringLiteral("yt-dlp"), "[ \"$1\" = --version ] && echo 2024.01.02").toUtf8());
    const QString ytdl = ToolProgramPath(Home.AppDataDir(), QStringLiteral("yt-dlp"));
    const QString ffmpeg = Script(QStringLiteral("ffmpeg"),
        "[ \"$1\" = -version ] && printf 'ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023\\nbuilt with gcc\\n'");

    const auto form = Show(ytdl, ffmpeg);
    // the window does not wait for the tools
    EXPECT_EQ(form->YTDLToolLabel->text(), QStringLiteral("yt-dlp … – ") + ytdl);
    // Versions arrive after the window is shown, so WaitUntil polls until both labels are final.
    // On failure, both texts are printed.
    EXPECT_TRUE(test::WaitUntil([&] {
        return form->YTDLToolLabel->text() == QStringLiteral("yt-dlp 2024.01.02 – ") + ytdl
            && form->FFMPEGToolLabel->text() == QStringLiteral("ffmpeg 5.1.4-0+deb12u1 – ") + ffmpeg;
    })) << form->YTDLToolLabel->text().toStdString()
        << "\n"
        << form->FFMPEGToolLabel->text().toStdString();
}

TEST_F(AboutFormTest, AMissingToolIsSaidAndOneThatGivesNoVersionIsShownWithoutIt)
{
    // This yt-dlp writes only to stderr and exits with 2, so the window can show its path but no
    // version.
    const QString failing = Script(QStringLiteral("yt-dlp"), "echo 'no such option' >&2; exit 2");
    // PATH now holds only the scripts folder, which has yt-dlp but no ffmpeg. Removing
    // CLIPWELL_FFMPEG leaves the lookup with nothing to find.
    Home.SetVariable("PATH", Tools.path().toUtf8());
    Home.SetVariable("CLIPWELL_FFMPEG", std::nullopt);
    // not on PATH: the program is left with the bare name
    const QString missing = ToolProgramPath(Home.AppDataDir(), QStringLiteral("ffmpeg"));

    const auto form = Show(failing, missing);
    // A missing tool is reported at once and without its path.
    EXPECT_EQ(form->FFMPEGToolLabel->text(), "ffmpeg: not found");
    EXPECT_TRUE(test::WaitUntil([&] {
        return form->YTDLToolLabel->text() == QStringLiteral("yt-dlp (version unknown) – ") + failing;
    })) << form->YTDLToolLabel->text().toStdString();
    // Checked again after the wait to show that no later answer overwrites the not-found line.
    EXPECT_EQ(form->FFMPEGToolLabel->text(), "ffmpeg: not found");
}

}
