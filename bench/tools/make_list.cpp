// Writes a download list for screenshots and measurements of the program: either a few items in
// each state a row can show, or many items with plausible names, sizes and dates. Every item gets a
// thumbnail drawn here, and every finished item a file of its size (sparse, so it costs no disk).
//
// It writes into the working and download folders the program itself uses under the current HOME
// and XDG folders, so run it with those pointing at a scratch folder. It never replaces a list.

#include "SampleThumbnail.h"

#include "model/DownloadFileList.h"
#include "model/ListFileFormat.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "util/WorkingFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

// What one item of the list is to show.
struct TItemPlan {
    QString Title;
    QString Host;
    QString URL;
    QString VideoID;
    bool Audio = false;
    QString Quality; // "1080p" or "160k", as the tool's file name template writes it
    TDownloadStates State = dsPause;
    std::int64_t Size = 0;
    std::int64_t DownloadedSize = 0;
    int PlayedCnt = 0;
    int DownloadTime = 0;
    double DaysAgo = 0;
};

// Addresses on the domains reserved for examples: nothing here names a real site's video.
const std::array<QLatin1String, 3> Hosts
    = { QLatin1String("video.example.com"), QLatin1String("media.example.org"), QLatin1String("clips.example.net") };

QString AddressOf(const QString& host, const QString& videoID)
{
    if (host == Hosts[0])
        return QStringLiteral("https://") + host + QStringLiteral("/watch?v=") + videoID;
    if (host == Hosts[1])
        return QStringLiteral("https://") + host + QStringLiteral("/v/") + videoID;
    return QStringLiteral("https://") + host + QStringLiteral("/clip/") + videoID;
}

// Eleven characters of the kind video sites use, different for every number.
QString VideoIDOf(std::uint64_t number)
{
    // splitmix64: a bijection, so distinct numbers give distinct ids
    std::uint64_t z = number + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString id;
    for (int i = 0; i < 11; ++i, z >>= 6)
        id += QLatin1Char(alphabet[z & 63]);
    return id;
}

TItemPlan Plan(const QString& title, int hostIndex, int number, bool audio, const QString& quality,
    TDownloadStates state, std::int64_t size, std::int64_t downloaded)
{
    TItemPlan plan;
    plan.Title = title;
    plan.Host = Hosts[std::size_t(hostIndex) % Hosts.size()];
    plan.VideoID = VideoIDOf(std::uint64_t(number));
    plan.URL = AddressOf(plan.Host, plan.VideoID);
    plan.Audio = audio;
    plan.Quality = quality;
    plan.State = state;
    plan.Size = size;
    plan.DownloadedSize = downloaded;
    return plan;
}

// The rows of the screenshot, top first: one or more of every state a user meets, as many as the
// window shows at its first size.
std::vector<TItemPlan> SampleItems()
{
    std::vector<TItemPlan> items {
        Plan(QStringLiteral("Thunderstorm over the plains – four hour time-lapse"), 0, 1, false,
            QStringLiteral("1080p"), dsDownloading, 412 * MiB, 157 * MiB),
        Plan(QStringLiteral("How a mechanical watch works"), 1, 2, false, QStringLiteral("1080p"), dsDownloading,
            236 * MiB, 168 * MiB),
        Plan(QStringLiteral("Sourdough bread from scratch – the whole process"), 0, 3, false, QStringLiteral("720p"),
            dsQueue, 0, 0),
        Plan(QStringLiteral("Restoring a rusty 1970s road bike"), 2, 4, false, QStringLiteral("1080p"), dsPause,
            684 * MiB, 164 * MiB),
        Plan(QStringLiteral("Lo-fi beats for studying – two hour mix"), 1, 5, true, QStringLiteral("160k"),
            dsDownloaded, 141 * MiB, 141 * MiB),
        Plan(QStringLiteral("Beginner watercolour: misty mountains"), 0, 6, false, QStringLiteral("1080p"), dsError,
            95 * MiB, 11 * MiB),
    };
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].DaysAgo = 0.01 + 0.4 * double(i);
    items[4].DownloadTime = 74;
    return items;
}

// A long list as years of use leave it: mostly finished downloads, some paused part-way, a few failed;
// nothing running, so that the program is idle with it.
std::vector<TItemPlan> ManyItems(int count)
{
    static const char* const subjects[] = { "Sourdough bread", "A mechanical watch", "Northern lights",
        "A 1970s road bike", "Watercolour mountains", "Thunderstorm", "Homemade ramen", "A wooden canoe",
        "The desert night sky", "Street food in the old town", "A vintage synthesizer", "The coral reef",
        "A mountain hut", "Origami cranes", "A rainy city walk", "A small vegetable garden", "The lighthouse at dusk",
        "Electric guitar tone", "A glacier hike", "Cast iron pans" };
    static const char* const angles[]
        = { "from scratch", "explained", "in 4K", "a beginner's guide", "the whole process", "a quiet walk", "ten tips",
              "restoration", "time-lapse", "one year later", "live session", "step by step" };
    constexpr int subjectCount = int(std::size(subjects));
    constexpr int angleCount = int(std::size(angles));

    QRandomGenerator random(20240611);
    std::vector<TItemPlan> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QString title = QString::fromUtf8(subjects[i % subjectCount]) + QStringLiteral(" – ")
            + QString::fromUtf8(angles[(i / subjectCount) % angleCount]);
        if (const int part = i / (subjectCount * angleCount); part > 0)
            title += QStringLiteral(", part ") + QString::number(part + 1);
        const bool audio = i % 5 == 4;
        const std::int64_t size = (audio ? 3 : 20) * MiB + std::int64_t(random.bounded(audio ? 150 : 2000)) * MiB;
        static const char* const heights[] = { "360p", "720p", "1080p", "1440p", "2160p" };
        const QString quality = audio ? QStringLiteral("160k") : QString::fromUtf8(heights[random.bounded(5)]);
        TItemPlan plan;
        switch (i % 10) {
        case 7:
        case 8:
            plan = Plan(title, i, 1000 + i, audio, quality, dsPause, size, size * random.bounded(1, 100) / 100);
            break;
        case 9:
            plan = Plan(title, i, 1000 + i, audio, quality, dsError, size, size * random.bounded(0, 30) / 100);
            break;
        default:
            plan = Plan(title, i, 1000 + i, audio, quality, dsDownloaded, size, size);
            plan.PlayedCnt = random.bounded(3);
            plan.DownloadTime = 10 + random.bounded(900);
            break;
        }
        plan.DaysAgo = 0.3 * double(i) + random.generateDouble() * 0.3;
        items.push_back(plan);
    }
    return items;
}

// The name the tool's default templates give the file ("Title.[1080p].mp4") in the site's folder.
QString FileNameOf(const TItemPlan& plan, const QString& downloadsDir)
{
    return downloadsDir + plan.Host + QLatin1Char('/') + plan.Title + QStringLiteral(".[") + plan.Quality
        + QStringLiteral("].") + (plan.Audio ? QStringLiteral("mp3") : QStringLiteral("mp4"));
}

bool WriteSparseFile(const QString& fileName, std::int64_t size)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Adds the items so that the first ends up at the top, with their thumbnails and finished files.
bool FillList(TDownloadFileList& list, const std::vector<TItemPlan>& plans, const QString& appDataDir,
    const QString& downloadsDir, QTextStream& errors)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
        TDownloadFileData* item = nullptr;
        const int videoItag = plan->Audio ? 0 : 137;
        if (list.AddDownloadFile(
                plan->URL, item, videoItag, 140, QString(), QString(), plan->Audio, plan->Title, QString())
                < 0
            || !item) {
            errors << "could not add " << plan->URL << '\n';
            return false;
        }
        item->State = plan->State;
        item->Size = plan->Size;
        item->DownloadedSize = plan->DownloadedSize;
        item->PlayedCnt = plan->PlayedCnt;
        item->DownloadTime = plan->DownloadTime;
        item->DateAdded = DateTimeToDays(now) - plan->DaysAgo;
        item->VideoID = plan->VideoID;
        item->ImgVideoID = plan->VideoID + QStringLiteral(".jpg");
        // a queued item has not been started yet: the tool has not named its file
        if (plan->State != dsQueue) {
            const QString fileName = FileNameOf(*plan, downloadsDir);
            item->SetFileName(fileName);
            item->SetShortFileName(QFileInfo(fileName).fileName());
            if (plan->State == dsDownloaded && !WriteSparseFile(fileName, plan->Size)) {
                errors << "could not write " << fileName << '\n';
                return false;
            }
        }
        const QString thumbnail = appDataDir + QStringLiteral("img/") + item->ImgVideoID;
        if (!DrawSampleThumbnail(qHash(plan->VideoID)).save(thumbnail, "JPG", 85)) {
            errors << "could not write " << thumbnail << '\n';
            return false;
        }
    }
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream errors(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a download list into the program's working folder under the current HOME and XDG folders."));
    parser.addHelpOption();
    const QCommandLineOption sampleOption(
        QStringLiteral("sample"), QStringLiteral("A few items, one or more in each state a row can show."));
    const QCommandLineOption itemsOption(
        QStringLiteral("items"), QStringLiteral("N finished, paused and failed items."), QStringLiteral("N"));
    const QCommandLineOption limitOption(QStringLiteral("max-downloads"),
        QStringLiteral("Also sets the option of how many downloads run at once."), QStringLiteral("N"));
    parser.addOptions({ sampleOption, itemsOption, limitOption });
    parser.process(app);

    bool countOk = false;
    const int count = parser.value(itemsOption).toInt(&countOk);
    if (parser.isSet(sampleOption) == parser.isSet(itemsOption) || (parser.isSet(itemsOption) && count <= 0)) {
        errors << "Give either --sample or --items N (N above 0).\n";
        return 2;
    }
    bool limitOk = true;
    const int limit = parser.isSet(limitOption) ? parser.value(limitOption).toInt(&limitOk) : 0;
    if (!limitOk || (parser.isSet(limitOption) && limit <= 0)) {
        errors << "--max-downloads needs a number above 0.\n";
        return 2;
    }

    const QString downloadsDir = GetDefaultDownloadsFolder();
    const QString appDataDir = SetUpWorkingFolders(downloadsDir).AppDataDir;
    const QString listFile = appDataDir + QStringLiteral("lists/default.xml");
    if (QFileInfo::exists(listFile)) {
        errors << "A list is already there, left alone: " << listFile << '\n';
        return 1;
    }

    TWorkRegistry registry(QStringLiteral("Clipwell"));
    TMyProgramOptions options(&registry);
    InstallProgramOptions(&options);
    if (parser.isSet(limitOption)) {
        options.MaxNumberSimultaneouslyDownloads = limit;
        // stored options without a downloads folder are not read at all
        options.DownloadsDir = downloadsDir;
        options.SaveOptions();
    }

    const std::vector<TItemPlan> plans = parser.isSet(sampleOption) ? SampleItems() : ManyItems(count);
    bool written = false;
    {
        TDownloadFileList list(appDataDir);
        written = FillList(list, plans, appDataDir, downloadsDir, errors) && list.SaveToXMLFile(listFile);
        // the list saves itself once more when it goes; once is enough
        list.CanSaveFileListFlag = false;
    }
    InstallProgramOptions(nullptr);
    if (!written) {
        errors << "Could not write " << listFile << '\n';
        return 1;
    }
    QTextStream(stdout) << "Wrote " << plans.size() << " items to " << listFile << '\n';
    return 0;
}
