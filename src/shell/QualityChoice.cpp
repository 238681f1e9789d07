/*
 * Makes the URL panel's quality and subtitle decisions from text lines alone. QualityLines splits
 * a FormatsList into display text and id. ChooseDefaultQuality first looks for the user's last
 * line by itag or format id. Failing that, it matches preference criteria through
 * MatchQualityLine, which drops criteria from the end, and walks down the resolution ladder with
 * NextLowerQuality while nothing fits. FillSubtitleBox sorts the subtitle names and puts the
 * preferred languages on top. ReadChosenQuality reads resolution, container, frame rate, HDR and
 * codec back from the chosen line's text and pairs video-only lines with an audio line. A choice
 * that differs from the automatic one is stored in the options, which are then saved.
 */
#include "shell/QualityChoice.h"

#include "settings/ProgramOptions.h"
#include "sites/SiteRules.h"

#include <algorithm>

namespace {

// Both ladders run best first, and NextLowerQuality steps to the next entry.
const QStringList VideoLadder { "4320p", "2160p", "1440p", "1080p", "720p", "480p", "360p", "240p", "144p" };
const QStringList AudioLadder { "256k", "160k", "128k", "70k", "50k", "48k" };
// The ladder has fewer rungs than this: the walk ends at its foot first.
constexpr int MaxLadderSteps = 9;

const QString NotNeed = QStringLiteral("not need");
const QString AutoMark = QStringLiteral(" (auto)");

int NumberOr(const QString& text, int fallback)
{
    bool ok = false;
    // The text is trimmed before conversion, so " 22 " gives 22, while "1080p" fails and gives the
    // fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// A frame rate, with the rates taken as the same after "/": each is looked for with "fps" after
// it, so that 24 is not found in "240p" or "2.24 MB".
bool IsFrameRateCriterion(const QString& criterion)
{
    // Any letter rules a text out, so "1080p" is a plain criterion. An empty text also passes, but
    // MeetsCriterion returns before asking.
    return std::all_of(criterion.begin(), criterion.end(), [](QChar c) { return c.isDigit() || c == u'/'; });
}

bool MeetsCriterion(const QString& text, const QString& criterion)
{
    // Empty criteria come from blank preferences in the middle of the criteria text, and every
    // line meets them.
    if (criterion.isEmpty())
        return true;
    if (!IsFrameRateCriterion(criterion))
        return text.contains(criterion);
    const QStringList rates = criterion.split(u'/', Qt::SkipEmptyParts);
    // For example, "25/24/30" is met by a line containing "24fps".
    return std::any_of(rates.begin(), rates.end(),
        [&text](const QString& rate) { return text.contains(rate + QStringLiteral("fps")); });
}

int MatchAll(const QList<TQualityLine>& lines, const QStringList& criteria, bool allowHdr)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i].Text;
        // An HDR line is skipped even when it meets every criterion.
        if (!allowHdr && text.contains(QLatin1String("hdr")))
            continue;
        if (std::all_of(
                criteria.begin(), criteria.end(), [&text](const QString& c) { return MeetsCriterion(text, c); }))
            return i;
    }
    return -1;
}

template <typename Predicate> int FirstLine(const QList<TQualityLine>& lines, Predicate predicate)
{
    const auto at = std::find_if(lines.begin(), lines.end(), predicate);
    return at == lines.end() ? -1 : int(at - lines.begin());
}

struct TQualityPreferences {
    QString Res;
    QString Ext;
    std::uint32_t Fps = 0;
    QString HDR;
    QString Codec;

    QString Criteria(const QString& res) const
    {
        // The order is resolution, container, frame rate, codec, HDR, which is the order
        // MatchQualityLine keeps from the front. Trimming drops trailing empty fields, so only Res
        // "720p" and Ext "mp4" give "720p\nmp4". Empty fields in the middle stay as empty
        // criteria.
        return (res + u'\n' + Ext + u'\n' + FpsCriterion(Fps) + u'\n' + Codec + u'\n' + HDR).trimmed();
    }
};

// A 1-based position: 0 when absent.
qsizetype Position(const QString& text, const QString& what) { return text.indexOf(what) + 1; }

// The container column: the word after the label's padding.
QString ContainerOf(const QString& text)
{
    // For example, "1080p  mp4  x" has its padding at 5, and the column reads "mp4". Without a
    // double space the column starts at the text's beginning.
    const qsizetype padding = text.indexOf(QLatin1String("  "));
    QString column = text.mid(std::max<qsizetype>(padding, 0), 30).trimmed();
    const qsizetype end = column.indexOf(QLatin1String("  "));
    if (end >= 0)
        column = column.left(end).trimmed();
    return column;
}

// The text before the first ch; empty when there is none.
QString BeforeFirst(const QString& text, QChar ch)
{
    const qsizetype at = text.indexOf(ch);
    return at < 0 ? QString() : text.left(at);
}

// An audio line in the container of a video of container ext (audioExt: its audio container).
bool IsAudioLineFor(const TQualityLine& line, const QString& ext, const QString& audioExt)
{
    const QString& text = line.Text;
    // The container must stand between spaces, so it is not found inside a longer word. audioExt
    // also lets an mp4 video pair with m4a audio.
    return text.contains(QLatin1String("audio"))
        && (text.contains(QLatin1Char(' ') + ext + QLatin1Char(' '))
            || (!audioExt.isEmpty() && text.contains(QLatin1Char(' ') + audioExt + QLatin1Char(' '))));
}

} // namespace

QList<TQualityLine> QualityLines(const QString& formatsList, const QString& host)
{
    // Ids become itags only for YouTube hosts, and every other line keeps Tag 0.
    const bool itags = IsYouTubeHost(host);
    QList<TQualityLine> lines;
    for (const QString& row : formatsList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        TQualityLine line;
        const qsizetype bar = row.indexOf(u'|');
        // A row without "|" keeps all of its text and an empty FormatID, since left(-1) returns
        // the whole string.
        line.Text = row.left(bar).trimmed();
        if (bar >= 0)
            line.FormatID = row.mid(bar + 1);
        if (itags)
            line.Tag = std::max(0, NumberOr(line.FormatID, 0));
        lines.append(line);
    }
    return lines;
}

QString NextLowerQuality(const QString& rung)
{
    // Any text containing "k" is looked up in the audio ladder.
    const QStringList& ladder = rung.contains(u'k') ? AudioLadder : VideoLadder;
    // Whole rungs only: "56k" is no rung, and a search inside "256k" would climb to 160k.
    const qsizetype at = ladder.indexOf(rung);
    // value past the end is empty, so "144p" and "48k" give an empty string.
    return at >= 0 ? ladder.value(at + 1) : QString();
}

QString FpsCriterion(std::uint32_t fps)
{
    // 25 and 30 accept each other and 24, and 50 and 60 accept each other. Any other rate accepts
    // only itself, so 24 gives "24".
    switch (fps) {
    case 0:
        return QString();
    case 25:
        return QStringLiteral("25/24/30");
    case 30:
        return QStringLiteral("30/24/25");
    case 50:
        return QStringLiteral("50/60");
    case 60:
        return QStringLiteral("60/50");
    default:
        return QString::number(fps);
    }
}

int MatchQualityLine(const QList<TQualityLine>& lines, const QString& criteria, bool allowHdr)
{
    // For example, "720p\nmp4\n30/24/25" is tried whole, then as "720p\nmp4", then as "720p". The
    // result is -1 only when no allowed line contains "720p".
    QStringList remaining = criteria.split(u'\n');
    for (;;) {
        const int index = MatchAll(lines, remaining, allowHdr);
        // Relaxed from the end: HDR, codec, frame rate, container; the resolution stays.
        if (index >= 0 || remaining.size() <= 1)
            return index;
        remaining.removeLast();
    }
}

int ChooseDefaultQuality(const QList<TQualityLine>& lines, const TMyProgramOptions& options)
{
    TQualityPreferences preferences;
    if (options.UseLastUserFormat) {
        // The itag is tried before the format id and counts only from 1 up.
        if (options.LastUserITag >= 1) {
            const int index
                = FirstLine(lines, [&](const TQualityLine& line) { return line.Tag == options.LastUserITag; });
            if (index >= 0)
                return index;
        }
        if (!options.LastUserFormatID.isEmpty()) {
            const int index
                = FirstLine(lines, [&](const TQualityLine& line) { return line.FormatID == options.LastUserFormatID; });
            if (index >= 0)
                return index;
        }
        // The braces follow the field order Res, Ext, Fps, HDR, Codec.
        preferences = { options.LastUserRes, options.LastUserExt, options.LastUserFps, options.LastUserHDR,
            options.LastUserCodec };
    } else {
        preferences = { options.DesiredResolution, options.DesiredExt, options.DesiredFps, options.DesiredHDR,
            options.DesiredCodec };
    }
    // Without a resolution there is nothing to match, so nothing is preselected.
    if (preferences.Res.isEmpty())
        return -1;

    // The vp9.2 codec allows HDR lines even without an HDR preference.
    const bool allowHdr = preferences.HDR.contains(QLatin1String("hdr")) || preferences.Codec == QLatin1String("vp9.2");
    QString res = preferences.Res;
    int index = MatchQualityLine(lines, preferences.Criteria(res), allowHdr);
    // For example, Res "1440p" with no matching line tries 1080p, then 720p, and so on until a
    // rung matches. A Res that is not on a ladder, such as "1080p60", gets no next rung and stops
    // after its first try.
    for (int step = 0; index < 0 && step < MaxLadderSteps; ++step) {
        res = NextLowerQuality(res);
        if (res.isEmpty())
            break;
        index = MatchQualityLine(lines, preferences.Criteria(res), allowHdr);
    }
    return index;
}

TSubtitleChoices FillSubtitleBox(
    const QString& subtitleList, const TMyProgramOptions& options, const QString& noSubtitlesText)
{
    QStringList items;
    // Blank names are dropped and the rest are kept trimmed.
    for (const QString& name : subtitleList.split(u'\n', Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            items.append(name.trimmed());
    }
    // The sort ignores case and is stable, so names that compare equal keep their listed order.
    std::stable_sort(items.begin(), items.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    // Each prepended in turn, so the interface language ends up first, then the last and the
    // desired language.
    const QString& desired = options.DesiredSubtitle;
    const QString& last = options.LastUserSubtitle;
    const QString& language = options.Language;
    if (!desired.isEmpty() && !items.contains(desired))
        items.prepend(desired + AutoMark);
    // The last subtitle is skipped when it is "not need" or equal to the desired one, which was
    // handled just above.
    if (!last.isEmpty() && last != NotNeed && last != desired && !items.contains(last))
        items.prepend(last + AutoMark);
    // The check against the auto-marked name catches a language that was already added as the
    // desired or last one. For example, listed [English, German], desired German, last Spanish and
    // language French give [none, French (auto), Spanish (auto), English, German].
    if (!language.isEmpty() && !items.contains(language) && !items.contains(language + AutoMark))
        items.prepend(language + AutoMark);
    items.prepend(noSubtitlesText);

    TSubtitleChoices choices;
    choices.Items = items;
    // The preference follows the same switch that ChooseDefaultQuality uses.
    const QString& preferred = options.UseLastUserFormat ? last : desired;
    if (!preferred.isEmpty()) {
        // The plain name is looked for first, then its auto-marked form.
        qsizetype index = items.indexOf(preferred);
        if (index < 0)
            index = items.indexOf(preferred + AutoMark);
        // The no-subtitles entry is never chosen this way.
        if (index > 0)
            choices.Selected = int(index);
    }
    return choices;
}

TChosenQuality ReadChosenQuality(const QList<TQualityLine>& lines, int selected, int autoITag,
    const QString& autoFormatID, int subtitleIndex, int subtitleTag, const QStringList& subtitleItems,
    TMyProgramOptions& options)
{
    TChosenQuality chosen;
    // An index out of range gives an empty choice and leaves the options untouched.
    if (selected < 0 || selected >= lines.size())
        return chosen;

    const TQualityLine& line = lines[selected];
    const QString& text = line.Text;
    chosen.itagV = line.Tag;
    chosen.FormatID = line.FormatID;
    // Any line containing "audio" counts as an audio line.
    chosen.isExactAudio = text.contains(QLatin1String("audio"));
    // For example, "128k ..." gives 128 and "1080p  mp4" gives 1080. The fallbacks 128 and 1080
    // apply when the text before the letter is not a number.
    const int number
        = chosen.isExactAudio ? NumberOr(BeforeFirst(text, u'k'), 128) : NumberOr(BeforeFirst(text, u'p'), 1080);
    const QString ext = ContainerOf(text);

    std::uint32_t fps = 0;
    QString hdr;
    // Positions are 1-based, and 0 means not found, so > 10 means found after the first ten
    // characters.
    const qsizetype fpsAt = Position(text, QStringLiteral("fps"));
    // A line with a frame rate, or marked video only, is merged with an audio line.
    if (fpsAt > 10 || Position(text, QStringLiteral(" video")) > 10) {
        if (fpsAt > 10) {
            const qsizetype index = fpsAt - 1;
            // The three characters before "fps" give the rate, so " 60fps" reads as 60, with 30 as
            // the fallback. The five characters after "fps", trimmed, give the HDR mark.
            fps = std::uint32_t(std::max(0, NumberOr(text.mid(index - 3, 3), 30)));
            hdr = text.mid(index + 3, 5).trimmed();
        }
        const QString audioExt = ext == QLatin1String("mp4") ? QStringLiteral("m4a") : QString();
        // Only audio lines with an itag or a format id count, and the first one that fits the
        // container wins.
        const int paired = FirstLine(lines, [&](const TQualityLine& audio) {
            return (audio.Tag > 0 || !audio.FormatID.isEmpty()) && IsAudioLineFor(audio, ext, audioExt);
        });
        if (paired >= 0) {
            // An itag is preferred, and the format id is used only when the line has none.
            if (lines[paired].Tag > 0)
                chosen.itagA = lines[paired].Tag;
            else
                chosen.FormatIDA = lines[paired].FormatID;
            // Small videos take the next, lower audio bitrate.
            const TQualityLine* next = paired + 1 < lines.size() ? &lines[paired + 1] : nullptr;
            // The next line replaces the pair only when it is an itag audio line for the same
            // container.
            if (number < 720 && next && next->Tag > 0 && IsAudioLineFor(*next, ext, audioExt))
                chosen.itagA = next->Tag;
        }
    }

    QString codec;
    const qsizetype open = Position(text, QStringLiteral("("));
    const qsizetype close = Position(text, QStringLiteral(")"));
    // Because open is 1-based, mid starts just after "(" and stops before ")". For example, "(" at
    // 20 and ")" at 30 give mid(20, 9).
    if (open > 10 && close > 12 && close > open)
        codec = text.mid(open, close - open - 1).trimmed();

    bool save = false;
    // Options change only when the line differs from the automatic choice.
    if (chosen.itagV != autoITag || chosen.FormatID != autoFormatID) {
        if (chosen.itagV > 0)
            options.LastUserITag = chosen.itagV;
        if (chosen.itagA > 0)
            options.LastUserITagA = std::uint32_t(chosen.itagA);
        if (chosen.FormatID != autoFormatID)
            options.LastUserFormatID = chosen.FormatID;
        options.LastUserExt = ext;
        // The resolution is rebuilt as the number plus "k" or "p", for example "1080p", which is
        // the form ChooseDefaultQuality matches against.
        options.LastUserRes = QString::number(number) + (chosen.isExactAudio ? u'k' : u'p');
        options.LastUserFps = fps;
        options.LastUserHDR = hdr;
        options.LastUserCodec = codec;
        save = true;
    }

    if (options.GetSubtitle) {
        // Index 0 is the no-subtitles entry, and an index out of range also counts as none.
        const bool none = subtitleIndex <= 0 || subtitleIndex >= subtitleItems.size();
        const QString shown = none ? NotNeed : subtitleItems[subtitleIndex];
        // subtitleTag is the index the box preselected, so a subtitle is recorded only when the
        // user changed it in last-user mode.
        if (options.UseLastUserFormat && subtitleIndex != subtitleTag) {
            // The auto mark is cut off, so "French (auto)" is stored as "French".
            options.LastUserSubtitle = none ? NotNeed : shown.section(AutoMark, 0, 0);
            save = true;
        }
        // The chosen text keeps the auto mark as the box shows it.
        chosen.SubTitle = shown;
    }
    // The options are saved once, however many of them changed.
    if (save)
        options.SaveOptions();
    return chosen;
}
