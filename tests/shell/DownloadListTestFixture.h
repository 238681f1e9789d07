#pragma once

#include "i18n/Language.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "shell/ListRowText.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace test {

// The English row texts, as the program loads them.
inline TListRowTexts EnglishRowTexts()
{
    TLanguage language;
    EXPECT_TRUE(language.LoadLanguage(QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/English.lng")));
    return ListRowTextsFromLanguage(language);
}

// A download list in a temporary working folder, filled in memory; nothing is downloaded.
class TDownloadListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        AppDataDir = Dir.path() + u'/';
        for (const char* folder : { "temp", "img", "lists" })
            ASSERT_TRUE(QDir().mkpath(AppDataDir + QLatin1String(folder)));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InstallProgramOptions(&Options);
        List = std::make_unique<TDownloadFileList>(AppDataDir);
    }

    void TearDown() override
    {
        List.reset();
        InstallProgramOptions(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Adds an item at the top of the list (row 0) with the given name, state and sizes.
    TDownloadFileData* Add(const QString& name, TDownloadStates state = dsPause, qint64 size = 0, qint64 downloaded = 0)
    {
        TDownloadFileData* item = nullptr;
        List->AddDownloadFile(QStringLiteral("http://127.0.0.1:9/v/") + name, item, 137, 140, QString(), QString(),
            false, name, QString());
        if (!item) {
            ADD_FAILURE() << "the list did not take " << name.toStdString();
            return nullptr;
        }
        item->State = state;
        item->Size = size;
        item->DownloadedSize = downloaded;
        return item;
    }

    // Gives the item a thumbnail file of one colour in the picture folder.
    void GivePicture(TDownloadFileData* item, const QColor& colour, const QString& fileName = QString())
    {
        item->ImgVideoID = fileName.isEmpty() ? QStringLiteral("%1.png").arg(item->ID) : fileName;
        QImage picture(120, 68, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(AppDataDir + QStringLiteral("img/") + item->ImgVideoID));
    }

    QTemporaryDir Dir;
    QString AppDataDir;
    TMyProgramOptions Options { nullptr };
    std::unique_ptr<TDownloadFileList> List;
};

}
