// The list file is read at every start and may have been cut short, hand-edited or written by an
// older version: whatever it holds, loading must neither crash nor keep an item it cannot save,
// and what the program writes must read back as it was written.

#include "model/DownloadFileList.h"
#include "model/ListFileFormat.h"
#include "util/TextFormat.h"

#include "FuzzText.h"

#include <QByteArray>

#include <climits>
#include <memory>
#include <vector>

namespace {

bool IsKnownState(TDownloadStates state)
{
    return state == dsPause || state == dsDownloaded || state == dsDownloading || state == dsError || state == dsQueue;
}

std::vector<std::unique_ptr<TDownloadFileData>> ReadItems(const QString& text)
{
    std::vector<std::unique_ptr<TDownloadFileData>> items;
    ReadListFileText(text, [&](QStringView body) {
        const TListFileItemTags tags(body);
        const QString bodyText = body.toString();
        for (int tag = 0; tag < ltTagCount; ++tag) {
            const TListFileTag t = TListFileTag(tag);
            FUZZ_CHECK(tags.Value(t) == GetXMLTagValue(bodyText, ListFileTagName(t)));
        }
        auto item = std::make_unique<TDownloadFileData>(0, int(items.size()), nullptr, QString());
        if (ReadListFileItem(body, *item))
            items.push_back(std::move(item));
    });
    return items;
}

QString WriteItems(const std::vector<std::unique_ptr<TDownloadFileData>>& items)
{
    QString text;
    AppendListFileHeader(text, 11);
    for (const auto& item : items)
        FUZZ_CHECK(AppendListFileItem(text, *item, QLatin1Char(':')));
    AppendListFileFooter(text);
    return text;
}

// Fields written as held could hold a tag of their own; the program never puts one there.
bool HoldsMarkup(const TDownloadFileData& item)
{
    for (const QString* field : { &item.VideoTagIDs, &item.StoredOptionsForGetFormat, &item.VideoID, &item.ImgVideoID,
             &item.ThumbnailURL, &item.SelectedSubTitle })
        if (field->contains(QLatin1Char('<')))
            return true;
    return false;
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
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));

    TDownloadFileList list { QString() };
    list.CanSaveFileListFlag = false;
    list.LoadFromXMLBytes(file);
    int highestID = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TDownloadFileData* item = list.Item(i);
        FUZZ_CHECK(item->ID > 0 && !item->URL.isEmpty());
        FUZZ_CHECK(!item->VideoTagIDs.isEmpty() || !item->StoredOptionsForGetFormat.isEmpty());
        FUZZ_CHECK(IsKnownState(item->State));
        highestID = std::max(highestID, item->ID);
    }
    FUZZ_CHECK(list.NextID >= 11 && (list.NextID > highestID || list.NextID == INT_MAX));

    // Written, read and written again: nothing is lost and the second writing changes nothing.
    const auto items = ReadItems(DecodeListFileBytes(file));
    FUZZ_CHECK(int(items.size()) == list.Count());
    for (const auto& item : items)
        if (HoldsMarkup(*item))
            return 0;
    const QString written = WriteItems(items);
    const auto again = ReadItems(written);
    FUZZ_CHECK(again.size() == items.size());
    const QString rewritten = WriteItems(again);
    FUZZ_CHECK(WriteItems(ReadItems(rewritten)) == rewritten);
    FUZZ_CHECK(DecodeListFileBytes(EncodeListFileText(rewritten)) == rewritten);
    return 0;
}
