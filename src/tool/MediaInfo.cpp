#include "tool/MediaInfo.h"

#include "model/DownloadFileData.h"
#include "platform/ProcessGroup.h"
#include "settings/ProgramOptions.h"
#include "sites/URL.h"
#include "tool/CommandFile.h"
#include "tool/ToolRun.h"
#include "util/SystemHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdint>
#include <limits>

namespace {

// The least output that can be an answer, and the least text worth parsing.
constexpr qint64 MinAnswerBytes = 50;
constexpr int MinAnswerChars = 200;

// ToolProgramPath gives a path, or a bare name for the shell to find on PATH.
bool ToolIsAvailable(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (!program.contains(u'/'))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

QString InfoCommandFileName(const TDownloadFileData& item)
{
    return ItemTempFileName(item.AppDataDir, item.ID, QStringLiteral("f.cmd"));
}

// Reads a stored number field; fallback when it is no 32-bit number. Some of the options behind the
// fields are unsigned and were always written so; such a value comes back as the same 32 bits, as
// the download takes the option itself.
int StoredInt(const QString& field, int fallback)
{
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max())
        return fallback;
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

} // namespace

void TDownloadFileData::InitiateGetFormats(const TOnGetFormatsSuccess& _OnGetFormatsSuccess)
{
    HaveError = 0;
    LocalTimerTag = 0;
    OnGetFormatsSuccess = _OnGetFormatsSuccess;

    // The handler may free this item, so it runs from a copy and nothing touches the item after it.
    const auto report = [this] {
        const TOnGetFormatsSuccess handler = OnGetFormatsSuccess;
        if (handler)
            handler(this);
    };

    if (FormatsList.size() > 20) {
        report();
        return;
    }
    if (YTDLConsoleHandle != 0)
        return;
    const QString program = YtdlProgram();
    if (!ToolIsAvailable(program)) {
        HaveError = GetFormatsToolMissingError;
        report();
        return;
    }

    ytDlOutFN = ItemTempFileName(AppDataDir, ID, QStringLiteral(".ytd"));
    const QString commandFileName = InfoCommandFileName(*this);
    QFile::remove(ytDlOutFN);
    QFile::remove(commandFileName);

    QStringList switches = ProgramOptions().GetProxySwitchesForYtdl();
    switches << QStringLiteral("--skip-download") << QStringLiteral("--dump-json") << QStringLiteral("--encoding")
             << QStringLiteral("utf-8") << QStringLiteral("--all-subs");
    const QString commandLine = BuildCommandLine(program, switches, URL, ytDlOutFN);
    qint64 pid = 0;
    if (WriteCommandFile(commandFileName, commandLine))
        pid = StartToolRun(commandFileName);
    if (pid <= 0) {
        HaveError = GetFormatsStartFailedError;
        report();
        return;
    }
    YTDLConsoleHandle = int(pid);
}

bool TDownloadFileData::CheckShellExecuteByTimer()
{
    LocalTimerTag += 1;
    if (YTDLConsoleHandle <= 0)
        return false;

    const TOnGetFormatsSuccess handler = OnGetFormatsSuccess;
    // The tool holds the file open while it writes, so the answer is whole only once it has ended;
    // the end is seen before the size is read, so that no late write is missed.
    const bool toolEnded = !IsProcessRunning(YTDLConsoleHandle);
    if (toolEnded && GetFileSize64(ytDlOutFN) > MinAnswerBytes) {
        EndToolRun(InfoCommandFileName(*this), YTDLConsoleHandle);
        YTDLConsoleHandle = 0;
        HaveError = 0;
        bool parsed = false;
        QByteArray bytes;
        ReadFileText(ytDlOutFN, bytes);
        const QString text = QString::fromUtf8(bytes);
        AnswerListsVideos = HoldsSeveralJSONDocuments(bytes);
        if (text.size() > MinAnswerChars) {
            QString newFormatsList;
            GetFormatsFromJSON(
                URLStruct ? URLStruct->Host : QString(), text, SubtitleList, Title, ThumbnailURL, newFormatsList);
            FormatsList = newFormatsList;
            QFile::remove(ytDlOutFN);
            QFile::remove(InfoCommandFileName(*this));
            parsed = true;
        }
        if (handler)
            handler(this);
        return parsed;
    }

    // A tool that refused the address ends at once with nothing to say: waiting out the polls would
    // only keep the user looking at dots.
    if (toolEnded) {
        EndToolRun(InfoCommandFileName(*this), YTDLConsoleHandle);
        YTDLConsoleHandle = 0;
        HaveError = GetFormatsNoAnswerError;
        LocalTimerTag = 0;
        if (handler)
            handler(this);
        return false;
    }

    if (LocalTimerTag >= GetFormatsMaxPolls) {
        // Nobody reads a late answer, so the tool is not left running for it.
        KillGetFormatsRun();
        HaveError = GetFormatsTimeOutError;
        LocalTimerTag = 0;
        if (handler)
            handler(this);
    }
    return false;
}

void TDownloadFileData::KillGetFormatsRun()
{
    if (YTDLConsoleHandle <= 0)
        return;
    KillProcessGroup(YTDLConsoleHandle);
    EndToolRun(InfoCommandFileName(*this), YTDLConsoleHandle);
    YTDLConsoleHandle = 0;
}

void TDownloadFileData::StoreCurrentOptionsForGetFormatStr()
{
    const TMyProgramOptions& options = ProgramOptions();
    QStringList fields;
    if (options.UseLastUserFormat) {
        fields << QStringLiteral("1") << QString::number(options.LastUserITag) << QString::number(options.LastUserITagA)
               << options.LastUserFormatID << options.LastUserExt << options.LastUserRes
               << QString::number(options.LastUserFps) << options.LastUserHDR << options.LastUserSubtitle
               << options.LastUserCodec;
    } else {
        fields << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0")
               << options.DesiredExt << options.DesiredResolution << QString::number(options.DesiredFps)
               << options.DesiredHDR << options.DesiredSubtitle << options.DesiredCodec;
    }
    StoredOptionsForGetFormat = fields.join(u'|') + u'|';
}

bool TDownloadFileData::GetStoredOptionsForGetFormat(int& _LastUserITag, int& _LastUserITagA, QString& _UserFormatID,
    QString& _UserExt, QString& _UserRes, int& _UserFps, QString& _UserHDR, QString& _UserSubtitle,
    QString& _UserCodec) const
{
    _UserFps = -1;
    if (!StoredOptionsForGetFormat.contains(u'|'))
        return false;

    // Each field ends at its "|"; reading stops, with false, at the first field that has none.
    const QStringList fields = StoredOptionsForGetFormat.split(u'|');
    const qsizetype closedFields = fields.size() - 1;
    bool ok = false;
    const int lastChoice = fields[0].toInt(&ok);
    if (!ok)
        return false;
    for (int index = 1; index <= 8; ++index) {
        if (index >= closedFields)
            return false;
        const QString& value = fields[index];
        switch (index) {
        case 1:
            _LastUserITag = StoredInt(value, 0);
            break;
        case 2:
            _LastUserITagA = StoredInt(value, 0);
            break;
        case 3:
            _UserFormatID = value;
            break;
        case 4:
            _UserExt = value;
            break;
        case 5:
            _UserRes = value;
            break;
        case 6:
            _UserFps = StoredInt(value, 25);
            break;
        case 7:
            _UserHDR = value;
            break;
        case 8:
            _UserSubtitle = value;
            break;
        }
    }
    _UserCodec = closedFields > 9 ? fields[9] : QString();
    return lastChoice != 0;
}
