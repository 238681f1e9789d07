/*
 * Tests the pure decision functions. CompareVersions orders two version strings or finds no order.
 * ChooseUpdates turns a manifest, an optional release-channel offer and the installed versions
 * into the updates to start. IsRecentlyDeclined holds back an application installer the user
 * declined not long ago. No files, network or processes are involved; Offer and Tool build the
 * inputs with a fixed address prefix and a 64-character checksum.
 */
#include "update/UpdateDecision.h"
#include "update/UpdateVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, OrdersDatedToolVersionsAndReleaseNumbers)
{
    const struct {
        const char* a;
        const char* b;
        // nullopt means the pair cannot be ordered, unlike 0 for equal versions.
        std::optional<int> order;
    } cases[] = {
        { "2024.12.13", "2023.03.04", 1 }, { "2023.03.04", "2023.03.04", 0 }, { "2023.03.04", "2023.3.4", 0 },
        { "2023.11.16", "2023.03.04", 1 }, { "2023.03.04", "2023.10.07", -1 }, // read as numbers, not as text
        { "2024.10.22.232957", "2024.10.22", 1 }, // a nightly build comes after its day's release
        { "1.6", "1.5", 1 }, { "1.10", "1.9", 1 }, { "7.1", "7.1.0", 0 },
        { "5.1.4-0+deb12u1", "5.1.4", 0 }, // Debian's packaging suffix is no part of the version
        { "n7.1", "6.1", 1 }, // ffmpeg's release tags
        { " 2023.03.04\n", "2023.03.04", 0 },
        { "N-113000-g1a2b3c", "6.1", std::nullopt }, // a git build has no comparable version
        { "", "1.0", std::nullopt }, { "1.0", "unknown", std::nullopt },
        { "1234567890123456789.0", "1.0", std::nullopt }, // too long to be a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // Latin-1 keeps each byte of the case as one character.
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order);
    }
}

TUpdateOffer Offer(const char* version, const char* name)
{
    // The address joins a fixed prefix with the name; the checksum is 64 a characters, the length
    // a checksum has.
    return TUpdateOffer { QString::fromLatin1(version), QStringLiteral("https://example.test/") + name,
        QString(64, u'a') };
}

// The version defaults to empty, as used for states that carry none, such as Missing, Broken and
// Chosen.
TInstalledTool Tool(TInstalledTool::TState state, const char* version = "")
{
    return TInstalledTool { state, QString::fromLatin1(version) };
}

TEST(ChooseUpdates, StartsWhatIsNewerOrMissingAndNothingElse)
{
    using T = TInstalledTool;
    struct TCase {
        const char* name;
        TUpdateManifest manifest;
        std::optional<TUpdateOffer> release;
        TInstalledVersions installed;
        QList<TUpdateType> expected;
    };
    // Installed: application 1.5, yt-dlp 2023.03.04, and ffmpeg 5.1.4 with a packaging suffix.
    const TInstalledVersions current { "1.5", Tool(T::Answered, "2023.03.04"), Tool(T::Answered, "5.1.4-0+deb12u1") };
    // Every offer here is newer: 1.6 over 1.5, 2024.12.13 over 2023.03.04, and 7.1 over 5.1.4.
    const TUpdateManifest all { Offer("1.6", "clipwell.deb"), Offer("2024.12.13", "yt-dlp"), Offer("7.1", "ffmpeg") };
    // Expected types come in the order application, yt-dlp, ffmpeg. A tool is offered when its
    // offer is newer, or when it is missing or broken and the offer's version is readable. An
    // unreadable installed version or a chosen tool gets nothing. The release channel counts only
    // when the manifest names no yt-dlp.
    const TCase cases[] = {
        { "everything newer", all, std::nullopt, current, { utApplication, utYtdl, utFFMPEG } },
        { "everything equal", { Offer("1.5", "c"), Offer("2023.03.04", "y"), Offer("5.1.4", "f") }, std::nullopt,
            current, {} },
        { "everything older", { Offer("1.4", "c"), Offer("2022.01.01", "y"), Offer("4.4", "f") }, std::nullopt, current,
            {} },
        { "empty manifest", {}, std::nullopt, current, {} },
        { "offered version unreadable", { Offer("latest", "c"), Offer("nightly", "y"), Offer("git", "f") },
            std::nullopt, current, {} },
        { "installed tool versions unreadable", all, std::nullopt,
            { "1.5", Tool(T::Answered, "unknown"), Tool(T::Answered, "N-113000-g1a2b3c") }, { utApplication } },
        { "missing tools are fetched", all, std::nullopt, { "1.6", Tool(T::Missing), Tool(T::Missing) },
            { utYtdl, utFFMPEG } },
        { "tools that do not answer are fetched again", all, std::nullopt, { "1.6", Tool(T::Broken), Tool(T::Broken) },
            { utYtdl, utFFMPEG } },
        { "a missing tool is not replaced by an offer without a version", { {}, Offer("nightly", "y"), {} },
            std::nullopt, { "1.6", Tool(T::Missing), Tool(T::Missing) }, {} },
        { "tools the user chose are left alone", all, std::nullopt, { "1.6", Tool(T::Chosen), Tool(T::Chosen) }, {} },
        { "yt-dlp from its release channel when the manifest names none", { {}, {}, {} }, Offer("2024.12.13", "r"),
            current, { utYtdl } },
        { "the manifest's yt-dlp before the release channel's", { {}, Offer("2023.03.04", "y"), {} },
            Offer("2024.12.13", "r"), current, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TUpdateType> types;
        // Only the types are compared here; the next test checks the rest of a signal.
        for (const TUpdateSignal& update : ChooseUpdates(c.manifest, c.release, c.installed))
            types << update.Type;
        EXPECT_EQ(types, c.expected);
    }
}

TEST(ChooseUpdates, PassesTheOffersAddressVersionAndChecksumOn)
{
    const TUpdateOffer release = Offer("2024.12.13", "releases/yt-dlp");
    const QList<TUpdateSignal> updates
        = ChooseUpdates({}, release, { "1.5", Tool(TInstalledTool::Missing), Tool(TInstalledTool::Chosen) });
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0], (TUpdateSignal { utYtdl, release.Url, release.Version, release.Sha256 }));
}

TEST(IsRecentlyDeclined, HoldsTheDeclinedInstallerBackForADay)
{
    // A fixed time in seconds keeps the cases independent of the real clock.
    constexpr qint64 now = 1'800'000'000;
    const TUpdateSignal installer { utApplication, "https://example.test/c.deb", "1.6", QString(64, u'a') };
    TUpdateSignal tool = installer;
    // The same offer as a tool update, to show that the hold covers the installer only.
    tool.Type = utYtdl;
    // The hold lasts under 86400 seconds: declined an hour ago holds, exactly a day ago no longer
    // does, and a decline time ahead of now, from a clock set back, does not hold.
    const struct {
        const char* name;
        TUpdateSignal update;
        TDeclinedUpdate declined;
        bool held;
    } cases[] = {
        { "declined an hour ago", installer, { "1.6", now - 3600 }, true },
        { "declined a day ago", installer, { "1.6", now - 86400 }, false },
        { "another version declined", installer, { "1.5", now - 60 }, false },
        { "nothing declined", installer, {}, false },
        { "the clock set back since", installer, { "1.6", now + 3600 }, false },
        { "a tool is never held", tool, { "1.6", now - 60 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRecentlyDeclined(c.update, c.declined, now), c.held);
    }
}

}
