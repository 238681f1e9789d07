// An item keeps the quality options in force when it was added, as one text in the list file, and
// its download reads them back later, maybe after the list file was cut short or edited by hand:
// what was stored must come back as it was, and any text must read without harm.

#include "model/DownloadFileData.h"
#include "settings/ProgramOptions.h"

#include "FuzzText.h"

#include <array>

namespace {

struct TStoredChoice {
    bool Result = false;
    int ITag = -7;
    int ITagA = -7;
    int Fps = -7;
    QString FormatID, Ext, Res, HDR, Subtitle, Codec;
};

TStoredChoice Read(const TDownloadFileData& item)
{
    TStoredChoice choice;
    choice.Result = item.GetStoredOptionsForGetFormat(choice.ITag, choice.ITagA, choice.FormatID, choice.Ext,
        choice.Res, choice.Fps, choice.HDR, choice.Subtitle, choice.Codec);
    return choice;
}

std::array<QString*, 11> StoredTexts(TMyProgramOptions& options)
{
    return { &options.LastUserFormatID, &options.LastUserExt, &options.LastUserRes, &options.LastUserHDR,
        &options.LastUserSubtitle, &options.LastUserCodec, &options.DesiredExt, &options.DesiredResolution,
        &options.DesiredHDR, &options.DesiredSubtitle, &options.DesiredCodec };
}

void ConsumeOptions(FuzzedDataProvider& data, TMyProgramOptions& options)
{
    options.UseLastUserFormat = data.ConsumeBool();
    options.LastUserITag = data.ConsumeIntegral<std::int32_t>();
    options.LastUserITagA = data.ConsumeIntegral<std::uint32_t>();
    options.LastUserFps = data.ConsumeIntegral<std::uint32_t>();
    options.DesiredFps = data.ConsumeIntegral<std::uint32_t>();
    for (QString* text : StoredTexts(options))
        *text = ConsumeText(data, 24);
}

// The texts are stored as they are, between separators; none that the program offers holds one.
bool TextsHoldNoSeparator(TMyProgramOptions& options)
{
    for (const QString* text : StoredTexts(options))
        if (text->contains(QLatin1Char('|')))
            return false;
    return true;
}

void CheckReadsBackAsStored(const TStoredChoice& choice, const TMyProgramOptions& options)
{
    FUZZ_CHECK(choice.Result == options.UseLastUserFormat);
    // the download takes an unsigned option as the same 32 bits in a signed number
    if (options.UseLastUserFormat) {
        FUZZ_CHECK(choice.ITag == options.LastUserITag);
        FUZZ_CHECK(choice.ITagA == static_cast<int>(options.LastUserITagA));
        FUZZ_CHECK(choice.FormatID == options.LastUserFormatID);
        FUZZ_CHECK(choice.Ext == options.LastUserExt);
        FUZZ_CHECK(choice.Res == options.LastUserRes);
        FUZZ_CHECK(choice.Fps == static_cast<int>(options.LastUserFps));
        FUZZ_CHECK(choice.HDR == options.LastUserHDR);
        FUZZ_CHECK(choice.Subtitle == options.LastUserSubtitle);
        FUZZ_CHECK(choice.Codec == options.LastUserCodec);
    } else {
        FUZZ_CHECK(choice.ITag == 0 && choice.ITagA == 0 && choice.FormatID == QLatin1String("0"));
        FUZZ_CHECK(choice.Ext == options.DesiredExt);
        FUZZ_CHECK(choice.Res == options.DesiredResolution);
        FUZZ_CHECK(choice.Fps == static_cast<int>(options.DesiredFps));
        FUZZ_CHECK(choice.HDR == options.DesiredHDR);
        FUZZ_CHECK(choice.Subtitle == options.DesiredSubtitle);
        FUZZ_CHECK(choice.Codec == options.DesiredCodec);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Items look up the tool when they are made; spare the search of PATH on every input.
    qputenv("CLIPWELL_YTDLP", "/bin/false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    TDownloadFileData item(11, 0, nullptr, QString());

    if (data.ConsumeBool()) {
        TMyProgramOptions options(nullptr);
        ConsumeOptions(data, options);
        InstallProgramOptions(&options);
        item.StoreCurrentOptionsForGetFormatStr();
        InstallProgramOptions(nullptr);
        FUZZ_CHECK(item.StoredOptionsForGetFormat.count(QLatin1Char('|')) >= 10);
        if (TextsHoldNoSeparator(options))
            CheckReadsBackAsStored(Read(item), options);
        return 0;
    }

    // a snapshot as the list file may hold it
    item.StoredOptionsForGetFormat = ConsumeRemainingText(data);
    const TStoredChoice choice = Read(item);
    if (!item.StoredOptionsForGetFormat.contains(QLatin1Char('|'))) {
        // nothing to read: only the frame rate says so
        const TStoredChoice untouched;
        FUZZ_CHECK(!choice.Result && choice.Fps == -1 && choice.ITag == untouched.ITag
            && choice.ITagA == untouched.ITagA && choice.Ext.isNull() && choice.Codec.isNull());
    }
    // A snapshot that reads whole is read the same once written again from what was read.
    if (choice.Result && item.StoredOptionsForGetFormat.count(QLatin1Char('|')) == 10
        && item.StoredOptionsForGetFormat.endsWith(QLatin1Char('|'))) {
        TMyProgramOptions options(nullptr);
        options.UseLastUserFormat = true;
        options.LastUserITag = choice.ITag;
        options.LastUserITagA = static_cast<std::uint32_t>(choice.ITagA);
        options.LastUserFormatID = choice.FormatID;
        options.LastUserExt = choice.Ext;
        options.LastUserRes = choice.Res;
        options.LastUserFps = static_cast<std::uint32_t>(choice.Fps);
        options.LastUserHDR = choice.HDR;
        options.LastUserSubtitle = choice.Subtitle;
        options.LastUserCodec = choice.Codec;
        InstallProgramOptions(&options);
        item.StoreCurrentOptionsForGetFormatStr();
        InstallProgramOptions(nullptr);
        CheckReadsBackAsStored(Read(item), options);
    }
    return 0;
}
