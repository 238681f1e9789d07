/*
 * Checks how the download list writes and reads its list file: the exact UTF-16 layout,
 * byte-stable repeat saves, the per-element reading rules, encodings, cut-off files, the flags
 * that allow or defer a save, the reserve copy and the restore question, and a save that is killed
 * part-way. Most tests build a list, save it, read the bytes back and load them into a second list
 * made by Loaded(). The fake view counts how often the list asks to restore from the reserve, and
 * the reserve tests add a settings store, since the list reads "del_all_by_user" from it. The
 * final pair runs this test binary as a child process that saves until it is killed.
 */
#include "DownloadFileListTestFixture.h"

#include "model/ListFileFormat.h"
#include "settings/RegWork.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>

namespace {

using test::TFakeListView;

using test::ReadBytes;

// ASSERT_TRUE inside a void helper ends only the helper, so a failed write fails the test but the
// calling test body carries on.
void WriteBytes(const QString& fileName, const QByteArray& bytes) { ASSERT_TRUE(test::WriteBytes(fileName, bytes)); }

// Encodes text the way the list file is encoded; the encoding test treats these bytes as its
// UTF-16 LE with byte-order mark case.
QByteArray Utf16(const QString& text) { return EncodeListFileText(text); }

// Turns a local date and time into the day count that DateAdded holds, so expected dates are
// written as calendar values.
double Days(int year, int month, int day, int h, int m, int s)
{
    return DateTimeToDays(QDateTime(QDate(year, month, day), QTime(h, m, s)));
}

class DownloadListFileTest : public test::TListFixture {
protected:
    // The reserve copy, "default.~ml", sits in this same folder, as the reserve tests rely on.
    QString ListFile() const { return AppDataDir + QStringLiteral("lists/default.xml"); }

    // A list that will not write on its own when freed.
    std::unique_ptr<TDownloadFileList> Loaded(const QString& fileName)
    {
        auto list = MakeList();
        // Setting the name also loads the file; the tests count items right after this call.
        list->SetNewXMLListFileName(fileName);
        // Cleared after loading so that neither the test nor the destructor writes over the file
        // under test.
        list->CanSaveFileListFlag = false;
        return list;
    }

    // Items in every form the file keeps: optional elements present and absent, characters that
    // need escaping, text beyond the basic plane, a date at midnight.
    void FillVaried(TDownloadFileList& list)
    {
        TDownloadFileData* a = Add(list, QStringLiteral("a"));
        // Covers every character XML must escape, a non-ASCII letter and a character outside the
        // basic plane, which takes two UTF-16 units.
        a->Title = QStringLiteral("Tom & \"Jerry\" <live> 'it's' \u00DCmlaut \U0001F3AC");
        a->SetFileName(Options.DownloadsDir + QStringLiteral("Tom & Jerry <1>.mp4"));
        a->State = dsDownloaded;
        // Five billion does not fit in 32 bits, so this checks that sizes survive as 64-bit
        // numbers.
        a->Size = 5'000'000'000;
        a->DownloadedSize = 5'000'000'000;
        // Two seconds before midnight, so the whole time part must be written and read back.
        a->DateAdded = Days(2023, 12, 31, 23, 59, 58);
        a->DownloadTime = 42;
        a->PlayedCnt = 3;
        a->SubtitleFileName = Options.DownloadsDir + QStringLiteral("Tom & Jerry.en.srt");
        a->VideoID = QStringLiteral("vid_a");
        a->ImgVideoID = QStringLiteral("vid_a.jpg");
        a->ThumbnailURL = QStringLiteral("https://127.0.0.1/t.jpg?a=1&b=2");
        a->SelectedSubTitle = QStringLiteral("English (auto)");
        TDownloadFileData* b = nullptr;
        // Format ids 0 and 0 and no name, with '&' and a quote in the address, which the writer
        // must escape.
        list.AddDownloadFile(QStringLiteral("http://127.0.0.1:9/v/b?x=1&y='2'"), b, 0, 0, QString(), QString(), false,
            QString(), QString());
        b->VideoID = QStringLiteral("vid_b");
        b->ImgVideoID = QStringLiteral("vid_b.jpg");
        b->DateAdded = Days(2022, 1, 2, 0, 0, 0);
        b->State = dsError;
        TDownloadFileData* c = Add(list, QStringLiteral("c"));
        c->VideoID = QStringLiteral("vid_c");
        c->ImgVideoID = QStringLiteral("vid_c.jpg");
        // A zero date formats as an empty string (see ListFileDates below), so this item covers
        // the date being left out.
        c->DateAdded = 0;
    }

    static void ExpectSameItem(const TDownloadFileData& loaded, const TDownloadFileData& saved)
    {
        EXPECT_EQ(loaded.ID, saved.ID);
        EXPECT_EQ(loaded.URL, saved.URL);
        EXPECT_EQ(loaded.FileName(), saved.FileName());
        EXPECT_EQ(loaded.Title, saved.Title);
        EXPECT_EQ(loaded.State, saved.State);
        EXPECT_EQ(loaded.Size, saved.Size);
        EXPECT_EQ(loaded.DownloadedSize, saved.DownloadedSize);
        // Compared in whole seconds because the text form keeps no fraction of a second; 0.4 s
        // after midnight is written as 00:00:00.
        EXPECT_EQ(std::llround(loaded.DateAdded * 86400), std::llround(saved.DateAdded * 86400));
        EXPECT_EQ(loaded.DownloadTime, saved.DownloadTime);
        EXPECT_EQ(loaded.PlayedCnt, saved.PlayedCnt);
        EXPECT_EQ(loaded.SubtitleFileName, saved.SubtitleFileName);
        EXPECT_EQ(loaded.VideoTagIDs, saved.VideoTagIDs);
        EXPECT_EQ(loaded.StoredOptionsForGetFormat, saved.StoredOptionsForGetFormat);
        EXPECT_EQ(loaded.VideoID, saved.VideoID);
        EXPECT_EQ(loaded.ImgVideoID, saved.ImgVideoID);
        EXPECT_EQ(loaded.ThumbnailURL, saved.ThumbnailURL);
        EXPECT_EQ(loaded.SelectedSubTitle, saved.SelectedSubTitle);
        // Every loaded item is expected to allow fetching its thumbnail, whatever was saved.
        EXPECT_TRUE(loaded.CanGetThumbnailImgAsync);
    }
};

TEST_F(DownloadListFileTest, WritesTheKnownLayoutByteForByte)
{
    // The writer puts the locale's time separator between hours, minutes and seconds, and the
    // expected text below uses ':'.
    if (LocaleTimeSeparator() != QLatin1Char(':'))
        GTEST_SKIP() << "the expected text has ':' between the time fields";
    auto list = MakeList();
    // The new item takes ID 13, so the file's NextID is written as 14.
    list->NextID = 13;
    TDownloadFileData* item = nullptr;
    // Formats 137 and 140 appear in the file as "137+140" in the videotids element.
    list->AddDownloadFile(QStringLiteral("https://example.com/watch?v=1&list=2"), item, 137, 140, QString(), QString(),
        false, QStringLiteral("A & B"), QString());
    item->SetFileName(QStringLiteral("C:\\Users\\User\\Videos\\A & B.[1080p].mp4"));
    item->State = dsDownloaded;
    item->Size = 104857600;
    item->DownloadedSize = 104857600;
    item->DateAdded = Days(2022, 3, 15, 14, 5, 9);
    item->VideoID = QStringLiteral("abcdefghijk");
    item->ImgVideoID = QStringLiteral("abcdefghijk.jpg");
    // The expected text has no thumbnail element, so an empty address must produce none.
    item->ThumbnailURL.clear();
    ASSERT_TRUE(list->SaveToXMLFile(ListFile()));

    // The layout is fixed down to the two spaces after DownloadList, the CRLF line ends and the
    // indentation; State 2 is the finished state.
    const QString expected
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                         "<DownloadList  Version=\"1\"\r\n"
                         "   NextID=\"14\">\r\n"
                         " <DownloadFile>\r\n"
                         "         <ID>13</ID>\r\n"
                         "         <URL>https://example.com/watch?v=1&amp;list=2</URL>\r\n"
                         "         <FileName>C:\\Users\\User\\Videos\\A &amp; B.[1080p].mp4</FileName>\r\n"
                         "         <Title>A &amp; B</Title>\r\n"
                         "         <State>2</State>\r\n"
                         "         <Size>104857600</Size>\r\n"
                         "         <DownloadedSize>104857600</DownloadedSize>\r\n"
                         "         <Date>03/15/2022 14:05:09</Date>\r\n"
                         "         <videotids>137+140</videotids>\r\n"
                         "         <videoid>abcdefghijk</videoid>\r\n"
                         "         <imgvideoid>abcdefghijk.jpg</imgvideoid>\r\n"
                         " </DownloadFile>\r\n"
                         "</DownloadList>\r\n");
    // Builds UTF-16 LE by hand: the FF FE mark, then each code unit low byte first, so '<' (0x3C)
    // becomes 3C 00; every character here is in the basic plane, so one QChar is one unit.
    QByteArray expectedBytes("\xFF\xFE", 2);
    for (QChar c : expected)
        expectedBytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(ReadBytes(ListFile()), expectedBytes);
    EXPECT_EQ(item->ListIndex, 0);
}

TEST_F(DownloadListFileTest, SavesTheSameBytesTwiceAndLoadsBackEqual)
{
    auto list = MakeList();
    FillVaried(*list);
    ASSERT_TRUE(list->SaveToXMLFile(ListFile()));
    const QByteArray first = ReadBytes(ListFile());
    // An empty name saves to the file used last, which is why ListFile() is read again.
    ASSERT_TRUE(list->SaveToXMLFile(QString()));
    EXPECT_EQ(ReadBytes(ListFile()), first);

    // Loading and then saving under another name must give the same bytes, so reading and writing
    // lose nothing.
    auto loaded = Loaded(ListFile());
    ASSERT_EQ(loaded->Count(), list->Count());
    EXPECT_EQ(loaded->NextID, list->NextID);
    for (int i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameItem(*loaded->Item(i), *list->Item(i));
    }
    // Loaded() turned saving off and SaveToXMLFile follows this flag, so it is switched on just
    // for the save and off again before the list is freed.
    loaded->CanSaveFileListFlag = true;
    const QString again = AppDataDir + QStringLiteral("lists/again.xml");
    ASSERT_TRUE(loaded->SaveToXMLFile(again));
    EXPECT_EQ(ReadBytes(again), first);
    loaded->CanSaveFileListFlag = false;
}

// One item element's body and what loading makes of it.
struct TItemCase {
    const char* name;
    const char* body;
    bool kept;
    TDownloadStates state = dsPause;
    qint64 size = 0;
    qint64 downloadedSize = 0;
    double dateAdded = 0;
    int downloadTime = 0;
};

TEST_F(DownloadListFileTest, ReadsEachItemByTheReadingRules)
{
    // The three elements an item needs in order to be kept (see the next test), so each case
    // varies only what follows them.
    const QString id = QStringLiteral("<ID>20</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>");
    // State is kept as one byte: 260 wraps to 4, the error state. Letters in Size or
    // DownloadedSize drop the item, while letters in Date or DownloadTime only leave zero. A
    // finished item with no DownloadedSize takes its Size as done.
    const TItemCase cases[] = {
        { "plain", "", true },
        { "pausing becomes pause", "<State>1</State>", true, dsPause },
        { "erroring becomes error", "<State>5</State>", true, dsError },
        { "converting becomes pause", "<State>7</State>", true, dsPause },
        { "unknown state 8 becomes pause", "<State>8</State>", true, dsPause },
        { "unknown state 11 becomes pause", "<State>11</State>", true, dsPause },
        { "state is one byte", "<State>260</State>", true, dsError },
        { "state not a number", "<State>two</State>", true, dsPause },
        { "error stays", "<State>4</State>", true, dsError },
        { "finished takes its size as done", "<State>2</State><Size>100</Size>", true, dsDownloaded, 100, 100 },
        { "finished keeps its done", "<State>2</State><Size>100</Size><DownloadedSize>60</DownloadedSize>", true,
            dsDownloaded, 100, 60 },
        { "size with letters drops the item", "<Size>12ab</Size>", false },
        { "done with letters drops the item", "<Size>10</Size><DownloadedSize>x</DownloadedSize>", false },
        { "empty size reads as none", "<Size></Size>", true },
        { "64-bit size", "<Size>8589934592</Size>", true, dsPause, 8589934592 },
        { "date with letters", "<Date>yesterday</Date>", true },
        { "impossible date", "<Date>13/40/2022 10:00:00</Date>", true },
        { "date at midnight", "<Date>01/02/2022</Date>", true, dsPause, 0, 0, Days(2022, 1, 2, 0, 0, 0) },
        { "date and time", "<Date>3/5/2022 4:05:09</Date>", true, dsPause, 0, 0, Days(2022, 3, 5, 4, 5, 9) },
        { "download time", "<DownloadTime>77</DownloadTime>", true, dsPause, 0, 0, 0, 77 },
        { "download time with letters", "<DownloadTime>7x</DownloadTime>", true },
    };
    for (const TItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has no XML declaration, so these cases also load a headerless UTF-16 file.
        WriteBytes(ListFile(),
            Utf16(QStringLiteral("<DownloadList  Version=\"1\"\r\n   NextID=\"21\">\r\n <DownloadFile>") + id
                + QLatin1String(c.body) + QStringLiteral("</DownloadFile>\r\n</DownloadList>\r\n")));
        // A new list per case, so nothing from the previous case carries over.
        auto list = Loaded(ListFile());
        ASSERT_EQ(list->Count(), c.kept ? 1 : 0);
        if (!c.kept)
            continue;
        const TDownloadFileData* item = list->Item(0);
        EXPECT_EQ(item->State, c.state);
        EXPECT_EQ(item->Size, c.size);
        EXPECT_EQ(item->DownloadedSize, c.downloadedSize);
        EXPECT_DOUBLE_EQ(item->DateAdded, c.dateAdded);
        EXPECT_EQ(item->DownloadTime, c.downloadTime);
    }
}

TEST_F(DownloadListFileTest, DropsItemsWithoutIdentityAddressOrFormatChoice)
{
    struct Case {
        const char* name;
        const char* body;
        bool kept;
    };
    // A stored format choice in storedofgf stands in for videotids; without either, or without an
    // ID above zero and a non-empty address, the item is dropped.
    const Case cases[] = {
        { "complete", "<ID>20</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>", true },
        { "stored choice only",
            "<ID>20</ID><URL>http://127.0.0.1:9/v/x</URL><storedofgf>0|0|0|0|mp4|720p|25||||</storedofgf>", true },
        { "no format choice", "<ID>20</ID><URL>http://127.0.0.1:9/v/x</URL>", false },
        { "no address", "<ID>20</ID><videotids>18</videotids>", false },
        { "empty address", "<ID>20</ID><URL></URL><videotids>18</videotids>", false },
        { "ID 0", "<ID>0</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>", false },
        { "negative ID", "<ID>-4</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>", false },
        { "ID not a number", "<ID>x1</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>", false },
        { "no ID", "<URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids>", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(ListFile(),
            Utf16(QStringLiteral("<DownloadList  Version=\"1\" NextID=\"30\">\r\n <DownloadFile>")
                + QLatin1String(c.body) + QStringLiteral("</DownloadFile></DownloadList>")));
        EXPECT_EQ(Loaded(ListFile())->Count(), c.kept ? 1 : 0);
    }
}

TEST_F(DownloadListFileTest, NextIDComesFromTheFileButNeverRepeatsAnID)
{
    struct Case {
        const char* header;
        const char* items;
        int nextID;
    };
    const char* item20
        = "<DownloadFile><ID>20</ID><URL>http://127.0.0.1:9/v/x</URL><videotids>18</videotids></DownloadFile>";
    // A readable positive NextID is used as it stands; otherwise the list starts at 11. An item
    // with ID 20 raises it to 21 when the file's value is lower or unreadable, so that ID is never
    // handed out twice. 99999999999 does not fit in an int and counts as unreadable.
    const Case cases[] = {
        { "NextID=\"40\">", "", 40 },
        { "NextID=\"4x\">", "", 11 },
        { "NextID=\"\">", "", 11 },
        { "", "", 11 },
        { "NextID=\"-7\">", "", 11 },
        { "NextID=\"99999999999\">", "", 11 },
        { "NextID=\"40\">", item20, 40 },
        { "NextID=\"15\">", item20, 21 },
        { "NextID=\"junk\">", item20, 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        WriteBytes(ListFile(),
            Utf16(QStringLiteral("<DownloadList  Version=\"1\"\r\n   ") + QLatin1String(c.header)
                + QLatin1String(c.items) + QStringLiteral("</DownloadList>")));
        EXPECT_EQ(Loaded(ListFile())->NextID, c.nextID);
    }
}

TEST_F(DownloadListFileTest, ReadsEveryEncodingItMayMeet)
{
    const QString title = QStringLiteral("\u00DCber \u65E5\u672C \U0001F3AC");
    // The leading space before the root element and the title, which mixes a Latin letter, CJK and
    // a character outside the basic plane, make each decoder handle more than one byte width.
    const QString body = QStringLiteral(" <DownloadList NextID=\"30\">\r\n <DownloadFile><ID>20</ID>"
                                        "<URL>http://127.0.0.1:9/v/x</URL><Title>")
        + title + QStringLiteral("</Title><videotids>18</videotids></DownloadFile></DownloadList>\r\n");
    const QString utf8Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // WriteBom puts FE FF in front, so this case is big-endian with a mark.
    QStringEncoder toUtf16BE(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "UTF-16 LE with byte-order mark",
            Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + body) },
        { "UTF-16 BE with byte-order mark", toUtf16BE.encode(body) },
        { "UTF-8 named in the header", (utf8Header + body).toUtf8() },
        { "UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + (utf8Header + body).toUtf8() },
        { "no header, system code page", body.toUtf8() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(ListFile(), c.bytes);
        auto list = Loaded(ListFile());
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Item(0)->Title, title);
        EXPECT_EQ(list->NextID, 30);
    }
}

TEST_F(DownloadListFileTest, CutOffFilesLoadTheirCompleteItems)
{
    auto list = MakeList();
    FillVaried(*list);
    ASSERT_TRUE(list->SaveToXMLFile(ListFile()));
    list->CanSaveFileListFlag = false;
    const QByteArray whole = ReadBytes(ListFile());
    const QString cut = AppDataDir + QStringLiteral("lists/cut.xml");
    int lastCount = 0;
    // Steps of 5 bytes across 2-byte UTF-16 units, so cuts land both inside a character and
    // between characters. As the file grows the count never falls and never goes past the saved
    // count, and the IDs match the saved order from the top.
    for (qsizetype length = 0; length <= whole.size(); length += 5) {
        SCOPED_TRACE(length);
        WriteBytes(cut, whole.left(length));
        auto loaded = Loaded(cut);
        ASSERT_LE(loaded->Count(), list->Count());
        ASSERT_GE(loaded->Count(), lastCount);
        lastCount = loaded->Count();
        for (int i = 0; i < loaded->Count(); ++i)
            EXPECT_EQ(loaded->Item(i)->ID, list->Item(i)->ID);
    }
    // Only the whole file gives back every item.
    EXPECT_EQ(lastCount, list->Count());
    // An empty file, a bare byte-order mark, a mark and one odd byte, a stray closing tag and an
    // unclosed item must all load as an empty list.
    for (const QByteArray& junk : { QByteArray(), QByteArray("\xFF\xFE", 2), QByteArray("\xFF\xFE<", 3),
             QByteArray("</DownloadFile><DownloadFile>"), QByteArray("<DownloadFile><DownloadFile></DownloadFile>") }) {
        WriteBytes(cut, junk);
        EXPECT_EQ(Loaded(cut)->Count(), 0);
    }
}

TEST_F(DownloadListFileTest, SavedDownloadsAndWaitingItemsStartAgainWithinTheLimit)
{
    auto list = MakeList();
    TDownloadFileData* c = Add(*list, QStringLiteral("c"));
    TDownloadFileData* b = Add(*list, QStringLiteral("b"));
    TDownloadFileData* a = Add(*list, QStringLiteral("a"));
    // Items sit top-down as a, b, c; one is waiting and two were downloading when saved.
    a->State = dsQueue;
    b->State = dsDownloading;
    c->State = dsDownloading;
    ASSERT_TRUE(list->SaveToXMLFile(ListFile()));
    list->CanSaveFileListFlag = false;
    // Saving was switched off first, so freeing the list does not rewrite the file.
    list.reset();

    auto loaded = Loaded(ListFile());
    ASSERT_EQ(loaded->Count(), 3);
    // All three load as downloading, but with the limit of 2 only two are in the running list, and
    // the bottom item has no worker thread.
    EXPECT_EQ(loaded->DownloadingList().size(), 2);
    EXPECT_EQ(loaded->Item(0)->State, dsDownloading);
    EXPECT_EQ(loaded->Item(1)->State, dsDownloading);
    EXPECT_EQ(loaded->Item(2)->State, dsDownloading);
    EXPECT_EQ(loaded->Item(2)->YTDLThread, nullptr);
    // The count remembered for the reserve copy starts at the number of items loaded.
    EXPECT_EQ(loaded->PrevDFDListItemsCnt, 3);
}

TEST_F(DownloadListFileTest, SavingFollowsItsFlags)
{
    auto list = MakeList();
    list->SetNewXMLListFileName(ListFile());
    Add(*list, QStringLiteral("a"));

    // Nothing is written until a save has been requested.
    EXPECT_FALSE(list->CheckForSaveToXMLFile());
    EXPECT_FALSE(QFileInfo::exists(ListFile()));
    list->EnableSaveToXMLFileFlag();
    // Once a save is requested the check writes the file and clears the pending flag.
    EXPECT_TRUE(list->CheckForSaveToXMLFile());
    EXPECT_FALSE(list->NeedSaveFileListFlag);
    EXPECT_TRUE(QFileInfo::exists(ListFile()));

    list->CanSaveFileListFlag = false;
    list->EnableSaveToXMLFileFlag();
    Add(*list, QStringLiteral("b"));
    // With saving off, the request stays pending and nothing is written, and freeing the list
    // writes nothing either, so the file still holds one item.
    EXPECT_FALSE(list->CheckForSaveToXMLFile());
    EXPECT_TRUE(list->NeedSaveFileListFlag);
    list.reset();
    EXPECT_EQ(Loaded(ListFile())->Count(), 1);
}

TEST_F(DownloadListFileTest, ClosingSavesTheStatesBeforeStoppingAndNothingAfter)
{
    auto list = MakeList();
    list->SetNewXMLListFileName(ListFile());
    Add(*list, QStringLiteral("b"));
    Add(*list, QStringLiteral("a"));
    Add(*list, QStringLiteral("w"));
    Options.MaxNumberSimultaneouslyDownloads = 2;
    // IDs are 11 for b, 12 for a and 13 for w, given as a space-separated string; with a limit of
    // 2, a and w run and b waits.
    list->StartDownloads(QStringLiteral("11 12 13 "));
    ASSERT_TRUE(PollUntil(*list, [&] { return Marked(QStringLiteral("run-a")) && Marked(QStringLiteral("run-w")); }));

    // The stop with its second argument true turns saving off and pauses b in memory, yet the file
    // must keep the states from before the stop.
    EXPECT_TRUE(list->StopDownloads(list->GetStateIDsString(dsDownloading, dsQueue, false), true));
    EXPECT_FALSE(list->CanSaveFileListFlag);
    EXPECT_EQ(list->GetDownloadByID(11)->State, dsPause);
    // Waits until every fake tool has ended before the list is freed.
    ASSERT_TRUE(test::WaitUntil([&] { return list->GetNumberInStates(dsDownloading, dsConverting) == 0; }));
    list.reset();

    auto loaded = MakeList();
    loaded->CanSaveFileListFlag = false;
    // Loads straight from bytes without giving the list a file name, so this list has no file of
    // its own.
    loaded->LoadFromXMLBytes(ReadBytes(ListFile()));
    EXPECT_EQ(loaded->GetDownloadByID(13)->State, dsDownloading);
    EXPECT_EQ(loaded->GetDownloadByID(12)->State, dsDownloading);
    EXPECT_EQ(loaded->GetDownloadByID(11)->State, dsQueue);
}

TEST_F(DownloadListFileTest, AFailedWriteCreatesTheMissingFolderAndTheNextSaveWorks)
{
    auto list = MakeList();
    Add(*list, QStringLiteral("a"));
    const QString fileName = Dir.path() + QStringLiteral("/new/deeper/default.xml");
    list->EnableSaveToXMLFileFlag();
    // The file's folder does not exist yet, so the first write fails.
    list->SetNewXMLListFileName(fileName);
    Add(*list, QStringLiteral("b"));
    list->EnableSaveToXMLFileFlag();
    // The failed check leaves the save pending and creates the missing folders, so the next check
    // writes the file.
    EXPECT_FALSE(list->CheckForSaveToXMLFile());
    EXPECT_TRUE(list->NeedSaveFileListFlag);
    EXPECT_TRUE(QFileInfo::exists(Dir.path() + QStringLiteral("/new/deeper")));
    EXPECT_TRUE(list->CheckForSaveToXMLFile());
    EXPECT_EQ(Loaded(fileName)->Count(), 1);
}

TEST_F(DownloadListFileTest, AnItemThatCouldNotBeReadBackIsLeftOutAndTheRestIsSaved)
{
    auto list = MakeList();
    Add(*list, QStringLiteral("a"));
    TDownloadFileData* broken = Add(*list, QStringLiteral("b"));
    // State 11 makes this item fail to read back; the save leaves it out and still writes the
    // rest.
    broken->State = TDownloadStates(11);
    ASSERT_TRUE(list->SaveToXMLFile(ListFile()));
    list->CanSaveFileListFlag = false;
    auto loaded = Loaded(ListFile());
    ASSERT_EQ(loaded->Count(), 1);
    EXPECT_EQ(loaded->Item(0)->ID, 11);
    // NextID stays 13, so the left-out item's ID 12 is not handed out again.
    EXPECT_EQ(loaded->NextID, 13);
}

TEST(ListFileNames, ReserveCopySitsBesideTheListFile)
{
    struct Case {
        const char* list;
        const char* reserve;
    };
    // Only the file's own ".xml" becomes ".~ml", a folder named with ".xml" is left alone, and a
    // name without an extension gets ".~ml" added.
    const Case cases[] = {
        { "/home/u/.local/share/Clipwell/lists/default.xml", "/home/u/.local/share/Clipwell/lists/default.~ml" },
        { "/data/a.xml/lists/default.xml", "/data/a.xml/lists/default.~ml" },
        { "/data/lists/list", "/data/lists/list.~ml" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReserveFileNameFor(QLatin1String(c.list)), QLatin1String(c.reserve));
}

TEST(ListFileDates, AreWrittenInTheFixedFormAndReadBack)
{
    struct Case {
        double days;
        const char* text;
    };
    // Dates are month/day/year; a time of exactly midnight is left out, and every other time is
    // written as HH:MM:SS.
    const Case cases[] = {
        { Days(2022, 3, 15, 14, 5, 9), "03/15/2022 14:05:09" },
        { Days(2022, 3, 15, 0, 0, 0), "03/15/2022" },
        { Days(1999, 12, 31, 23, 59, 59), "12/31/1999 23:59:59" },
        { Days(2024, 2, 29, 0, 0, 1), "02/29/2024 00:00:01" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatListFileDate(c.days, QLatin1Char(':')), QLatin1String(c.text));
        EXPECT_DOUBLE_EQ(ParseListFileDate(QLatin1String(c.text)), c.days);
    }
    // Only exactly midnight leaves the time out; a moment after it is still written.
    const double justAfterMidnight = Days(2022, 3, 15, 0, 0, 0) + 0.4 / 86400.0;
    EXPECT_EQ(FormatListFileDate(justAfterMidnight, QLatin1Char(':')), QStringLiteral("03/15/2022 00:00:00"));
    // The separator is a parameter, and parsing accepts '.' between the time fields as well.
    EXPECT_EQ(FormatListFileDate(Days(2022, 3, 15, 14, 5, 9), QLatin1Char('.')), QStringLiteral("03/15/2022 14.05.09"));
    EXPECT_DOUBLE_EQ(ParseListFileDate(QStringLiteral("03/15/2022 14.05.09")), Days(2022, 3, 15, 14, 5, 9));
    // Anything unreadable parses as 0: an impossible day, another date order, hours past 23, an
    // extra time field, a five-digit year, letters in a field or a missing year.
    for (const char* bad : { "", "x", "02/30/2022", "2022-03-15", "03/15/2022 25:00:00", "03/15/2022 10:00:00:00",
             "03/15/20222", "03/15/2022 10:0x:00", "3/15" })
        EXPECT_EQ(ParseListFileDate(QLatin1String(bad)), 0) << bad;
    // Zero, and a day count too large to be a date, both format as empty text.
    EXPECT_EQ(FormatListFileDate(0, QLatin1Char(':')), QString());
    EXPECT_EQ(FormatListFileDate(1e12, QLatin1Char(':')), QString());
}

class DownloadListReserveTest : public DownloadListFileTest {
protected:
    void SetUp() override
    {
        DownloadListFileTest::SetUp();
        // Declined reserves go to the trash: keep that inside the test's folder.
        QDir().mkpath(Dir.path() + QStringLiteral("/xdg-data"));
        // Points the trash location at the test folder, so a declined reserve is moved there.
        qputenv("XDG_DATA_HOME", (Dir.path() + QStringLiteral("/xdg-data")).toUtf8());
        // A settings store kept in an ini file inside the test folder, installed in the options so
        // the list reads "del_all_by_user" from it.
        Store = std::make_unique<TWorkRegistry>(
            QStringLiteral("Clipwell"), Dir.path() + QStringLiteral("/settings.ini"), true);
        Options.MyReg = Store.get();
    }
    void TearDown() override
    {
        // Detached before the store is freed and the base options are removed.
        Options.MyReg = nullptr;
        qunsetenv("XDG_DATA_HOME");
        DownloadListFileTest::TearDown();
    }
    QString Reserve() const { return AppDataDir + QStringLiteral("lists/default.~ml"); }

    // A list file of the given number of items, saved under fileName.
    void WriteList(const QString& fileName, int items)
    {
        // Items are named item0, item1 and so on, so every address differs.
        auto list = MakeList();
        for (int i = 0; i < items; ++i)
            Add(*list, QStringLiteral("item%1").arg(i));
        ASSERT_TRUE(list->SaveToXMLFile(fileName));
        // Saving is off before the list is freed, so the file keeps exactly what was just saved.
        list->CanSaveFileListFlag = false;
    }

    std::unique_ptr<TWorkRegistry> Store;
};

TEST_F(DownloadListReserveTest, ASmallListBesideABigReserveOffersTheRestore)
{
    struct Case {
        const char* name;
        int listItems, reserveItems;
        const char* delAllByUser;
        bool sizesQualify;
        bool asked;
    };
    // About 800 bytes per item: 2 items stay under 2 000 bytes, 30 items exceed 20 000.
    const Case cases[] = {
        { "small list, big reserve", 1, 30, "", true, true },
        { "the user emptied the list", 1, 30, "3", true, false },
        { "list not small", 4, 30, "", false, false },
        { "reserve not big", 1, 20, "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList(ListFile(), c.listItems);
        WriteList(Reserve(), c.reserveItems);
        Store->WriteStringPar(QStringLiteral("del_all_by_user"), QLatin1String(c.delAllByUser));
        const qint64 listSize = QFileInfo(ListFile()).size();
        const qint64 reserveSize = QFileInfo(Reserve()).size();
        // First confirms the item counts really give the sizes each case assumes, so a change in
        // the item layout fails here and not below.
        ASSERT_EQ(listSize < 2000 && reserveSize > 20000, c.sizesQualify) << listSize << " " << reserveSize;
        View.Calls.clear();
        // The fake view declines, so an asked case must keep the small list and remove the
        // reserve.
        View.RestoreAnswer = false;
        auto list = Loaded(ListFile());
        EXPECT_EQ(View.Count(TFakeListView::ckRestoreQuestion), c.asked ? 1 : 0);
        EXPECT_EQ(list->Count(), c.listItems);
        // Declined: the reserve goes, so that it is offered no more.
        EXPECT_EQ(QFileInfo::exists(Reserve()), !c.asked);
        // Clears any reserve left over so the next case starts with none.
        QFile::remove(Reserve());
    }
}

TEST_F(DownloadListReserveTest, TheRestoreSizeLimitsAreStrict)
{
    struct Case {
        qint64 listBytes, reserveBytes;
        bool asked;
    };
    // The list must be under 2000 bytes and the reserve over 20000; exactly 2000 or exactly 20000
    // gets no question.
    const Case cases[] = {
        { 1999, 20001, true },
        { 2000, 20001, false },
        { 1999, 20000, false },
    };
    // Bytes after the end of the list are not read, so padding sets the size and nothing else.
    auto writePadded = [this](const QString& fileName, int items, qint64 bytes) {
        WriteList(fileName, items);
        QByteArray content = ReadBytes(fileName);
        // The padding length below must not be negative.
        ASSERT_LE(content.size(), bytes);
        WriteBytes(fileName, content + QByteArray(bytes - content.size(), ' '));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listBytes << " beside " << c.reserveBytes);
        // Both files hold one item, so only their byte sizes differ between cases.
        writePadded(ListFile(), 1, c.listBytes);
        writePadded(Reserve(), 1, c.reserveBytes);
        View.Calls.clear();
        auto list = Loaded(ListFile());
        EXPECT_EQ(View.Count(TFakeListView::ckRestoreQuestion), c.asked ? 1 : 0);
        EXPECT_EQ(list->Count(), 1);
        QFile::remove(Reserve());
    }
}

TEST_F(DownloadListReserveTest, AcceptingTheRestoreLoadsTheReserveAndTheNextSaveReplacesTheList)
{
    WriteList(ListFile(), 1);
    WriteList(Reserve(), 30);
    // Accepting makes the list load the reserve's 30 items in place of the file's one.
    View.RestoreAnswer = true;
    auto list = MakeList();
    list->SetNewXMLListFileName(ListFile());
    EXPECT_EQ(list->Count(), 30);
    // Accepting keeps the reserve file.
    EXPECT_TRUE(QFileInfo::exists(Reserve()));
    // Saving with an empty name writes to the list file, which now holds the 30 restored items.
    ASSERT_TRUE(list->SaveToXMLFile(QString()));
    list->CanSaveFileListFlag = false;
    View.RestoreAnswer = false;
    EXPECT_EQ(Loaded(ListFile())->Count(), 30);
}

TEST_F(DownloadListFileTest, AListFileThatCannotBeReadIsNeverReplacedByAnEmptyList)
{
    // A folder stands in for a file that exists but cannot be read.
    QDir().mkpath(ListFile());
    auto list = MakeList();
    list->SetNewXMLListFileName(ListFile());
    EXPECT_EQ(list->Count(), 0);
    // A failed load turns saving off, so the save below returns false and the folder stays as it
    // was.
    EXPECT_FALSE(list->CanSaveFileListFlag);
    EXPECT_FALSE(list->SaveToXMLFile(QString()));
    EXPECT_TRUE(QFileInfo(ListFile()).isDir());
}

TEST_F(DownloadListReserveTest, TheReserveIsCopiedOnceAndOnlyWhenTheListGrewBeyondASmallOne)
{
    WriteList(ListFile(), 3);
    auto list = Loaded(ListFile());
    // With true the copy is made at once and matches the list file byte for byte.
    list->TryCopyDownloadListToReserve(true);
    ASSERT_TRUE(QFileInfo::exists(Reserve()));
    EXPECT_EQ(ReadBytes(Reserve()), ReadBytes(ListFile()));

    QFile::remove(Reserve());
    list->TryCopyDownloadListToReserve(false); // same count as at the last copy
    EXPECT_FALSE(QFileInfo::exists(Reserve()));
    Add(*list, QStringLiteral("new"));
    list->TryCopyDownloadListToReserve(false); // 4 items, the user did not empty it
    EXPECT_FALSE(QFileInfo::exists(Reserve()));
    // With "del_all_by_user" set to "4" the same call now copies and records 4 as the count.
    Store->WriteStringPar(QStringLiteral("del_all_by_user"), QStringLiteral("4"));
    list->TryCopyDownloadListToReserve(false);
    EXPECT_TRUE(QFileInfo::exists(Reserve()));
    EXPECT_EQ(list->PrevDFDListItemsCnt, 4);

    // An existing reserve is never overwritten.
    WriteBytes(Reserve(), "old");
    Add(*list, QStringLiteral("more"));
    list->TryCopyDownloadListToReserve(false);
    EXPECT_EQ(ReadBytes(Reserve()), QByteArray("old"));
}

// Big enough that writing one save takes several milliseconds.
constexpr int ChildListItems = 20000;

// Run by the test below as a separate process: saves two different lists in turn for ever, until
// it is killed.
TEST(ListFileSaveChild, SavesUntilKilled)
{
    // The parent sets this variable; in a normal run the test is skipped.
    const QString fileName = qEnvironmentVariable("CLIPWELL_LIST_SAVE_CHILD");
    if (fileName.isEmpty())
        GTEST_SKIP() << "runs only as the child of KillDuringSaveLeavesAWholeList";
    // A plain TEST has no fixture, so the child installs options of its own.
    TMyProgramOptions options(nullptr);
    InstallProgramOptions(&options);
    TDownloadFileList list(QFileInfo(fileName).path() + QStringLiteral("/"));
    list.CanSaveFileListFlag = false;
    // 20000 items with IDs from 11 are built as text and loaded from bytes with saving off, then
    // saving is switched on.
    QString text = QStringLiteral("<DownloadList NextID=\"1\">");
    for (int i = 0; i < ChildListItems; ++i)
        text += QStringLiteral("<DownloadFile><ID>%1</ID><URL>http://127.0.0.1:9/v/%1</URL><Title>title</Title>"
                               "<videotids>18</videotids></DownloadFile>")
                    .arg(i + 11);
    list.LoadFromXMLBytes(Utf16(text + QStringLiteral("</DownloadList>")));
    ASSERT_EQ(list.Count(), ChildListItems);
    list.CanSaveFileListFlag = true;
    for (int round = 0;; ++round) {
        // All titles switch between "even" and "odd" each round, so a file mixing two saves would
        // show different titles at its first and last items.
        const QString title = round % 2 ? QStringLiteral("odd") : QStringLiteral("even");
        for (int i = 0; i < list.Count(); ++i)
            list.Item(i)->Title = title;
        list.SaveToXMLFile(fileName);
    }
}

TEST_F(DownloadListFileTest, KillDuringSaveLeavesAWholeList)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Removed first so that any modification time seen below comes from the child's saves.
        QFile::remove(ListFile());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CLIPWELL_LIST_SAVE_CHILD"), ListFile());
        child.setProcessEnvironment(environment);
        // Runs this same test binary, filtered down to the child test.
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=ListFileSaveChild.SavesUntilKilled") });
        ASSERT_TRUE(child.waitForStarted());
        // Kill after a varying number of completed saves, so that the kill falls at varying points
        // of the next one.
        const int saves = 1 + QRandomGenerator::global()->bounded(3);
        QDateTime lastChange;
        int seen = 0;
        ASSERT_TRUE(test::WaitUntil([&] {
            const QDateTime modified = QFileInfo(ListFile()).lastModified();
            // Each new modification time is counted as one finished save.
            if (modified.isValid() && modified != lastChange) {
                lastChange = modified;
                ++seen;
            }
            return seen >= saves;
        }));
        child.kill();
        child.waitForFinished();

        auto list = Loaded(ListFile());
        // After the kill the file must load whole, all items from one save: the same title at the
        // first and the last item.
        ASSERT_EQ(list->Count(), ChildListItems);
        const QString title = list->Item(0)->Title;
        EXPECT_TRUE(title == QLatin1String("odd") || title == QLatin1String("even"));
        EXPECT_EQ(list->Item(ChildListItems - 1)->Title, title);
    }
}

}
