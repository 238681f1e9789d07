/*
 * Tests the parsers for where updates come from. ParseUpdateManifest keeps only whole entries from
 * a JSON manifest, and UpdateManifestPath names the manifest for this system and processor.
 * ParseYtdlpRelease reads the release host's JSON for the tag and two asset addresses, and
 * FindChecksum picks one file's hash out of a checksum listing. YtdlpReleaseOffer joins the
 * release and the listing into an offer, and YtdlpReleasesUrl chooses between an environment
 * variable, a stored address and a default.
 */
#include "update/UpdateManifest.h"
#include "update/YtdlpRelease.h"

#include <gtest/gtest.h>

namespace {

// 64 lowercase hex digits, the form every checksum here must have.
const QString Sha = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

QByteArray Entry(const QString& version, const QString& url, const QString& sha256)
{
    // The three fields a manifest entry needs, all given as strings.
    return QStringLiteral(R"({"version": "%1", "url": "%2", "sha256": "%3"})").arg(version, url, sha256).toUtf8();
}

TEST(ParseUpdateManifest, ReadsEachWholeEntry)
{
    const QByteArray json = "{\"clipwell\": " + Entry("1.6", "https://clipwell.app/install/clipwell_1.6_amd64.deb", Sha)
        + ", \"yt-dlp\": " + Entry("2024.12.13", "https://example.test/yt-dlp", Sha.toUpper())
        + ", \"ffmpeg\": " + Entry("7.1", "https://example.test/ffmpeg", Sha) + ", \"later\": {}}";
    const TUpdateManifest manifest = ParseUpdateManifest(json);
    EXPECT_EQ(
        manifest.Application, (TUpdateOffer { "1.6", "https://clipwell.app/install/clipwell_1.6_amd64.deb", Sha }));
    // The checksum was given in upper case and comes back in lower case.
    EXPECT_EQ(manifest.Ytdl, (TUpdateOffer { "2024.12.13", "https://example.test/yt-dlp", Sha }));
    EXPECT_EQ(manifest.FFMPEG, (TUpdateOffer { "7.1", "https://example.test/ffmpeg", Sha }));
}

TEST(ParseUpdateManifest, LeavesOutEntriesThatAreNotWhole)
{
    // Each case breaks one rule: the version and an https address with a host are required, the
    // checksum must be 64 hex digits, the version must be a string and the entry an object.
    const struct {
        const char* name;
        QByteArray entry;
    } cases[] = {
        { "no version", Entry("", "https://example.test/f", Sha) },
        { "no address", Entry("1.6", "", Sha) },
        { "plain http", Entry("1.6", "http://example.test/f", Sha) },
        { "a file address", Entry("1.6", "file:///tmp/f", Sha) },
        { "no host", Entry("1.6", "https:///f", Sha) },
        { "short checksum", Entry("1.6", "https://example.test/f", Sha.left(63)) },
        { "checksum not hex", Entry("1.6", "https://example.test/f", Sha.left(63) + "g") },
        { "version a number",
            R"({"version": 1.6, "url": "https://example.test/f", "sha256": ")" + Sha.toUtf8() + "\"}" },
        { "entry a text", "\"1.6\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TUpdateManifest manifest = ParseUpdateManifest("{\"clipwell\": " + c.entry + "}");
        // Only the application entry is written, so only it is checked.
        EXPECT_FALSE(manifest.Application.has_value());
    }
    for (const QByteArray& notAManifest :
        { QByteArray(), QByteArray("<html>Not found</html>"), QByteArray("[1, 2]"), QByteArray("{\"clipwell\": ") }) {
        const TUpdateManifest manifest = ParseUpdateManifest(notAManifest);
        EXPECT_FALSE(manifest.Application || manifest.Ytdl || manifest.FFMPEG) << notAManifest.constData();
    }
}

TEST(UpdateManifestPath, NamesTheSystemAndTheProcessor)
{
    EXPECT_TRUE(UpdateManifestPath().startsWith(QStringLiteral("/install/manifest/")));
    EXPECT_TRUE(UpdateManifestPath().endsWith(QStringLiteral(".json")));
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    EXPECT_EQ(UpdateManifestPath(), QStringLiteral("/install/manifest/linux-x86_64.json"));
#endif
}

// Trimmed from what the release host answers for the latest yt-dlp release.
const QByteArray ReleaseJson = R"({
  "tag_name": "2024.12.13",
  "name": "yt-dlp 2024.12.13",
  "assets": [
    {"name": "SHA2-256SUMS", "browser_download_url": "https://example.test/download/2024.12.13/SHA2-256SUMS"},
    {"name": "yt-dlp.exe", "browser_download_url": "https://example.test/download/2024.12.13/yt-dlp.exe"},
    {"name": "yt-dlp", "browser_download_url": "https://example.test/download/2024.12.13/yt-dlp"},
    {"name": "yt-dlp_linux", "browser_download_url": "https://example.test/download/2024.12.13/yt-dlp_linux"}
  ]
})";

TEST(ParseYtdlpRelease, TakesTheTagTheStandaloneToolAndTheChecksums)
{
    // Of the four assets, only the one named exactly yt-dlp becomes the tool; yt-dlp.exe and
    // yt-dlp_linux are passed over.
    const std::optional<TYtdlpRelease> release = ParseYtdlpRelease(ReleaseJson);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->Version, "2024.12.13");
    EXPECT_EQ(release->ToolUrl, "https://example.test/download/2024.12.13/yt-dlp");
    EXPECT_EQ(release->ChecksumsUrl, "https://example.test/download/2024.12.13/SHA2-256SUMS");

    for (const char* missing :
        { "\"tag_name\": \"2024.12.13\"", "\"name\": \"yt-dlp\",", "\"name\": \"SHA2-256SUMS\"," }) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(ParseYtdlpRelease(QByteArray(ReleaseJson).replace(missing, "")));
    }
    // An error reply from the host has none of the fields and gives no release.
    EXPECT_FALSE(ParseYtdlpRelease("{\"message\": \"API rate limit exceeded\"}"));
}

TEST(FindChecksum, FindsTheLineOfExactlyThatFile)
{
    const QString other = QString(64, u'b');
    // The wanted line uses upper-case hex, one space and a star before the name, and ends in CRLF;
    // the other lines name files that merely begin with yt-dlp.
    const QByteArray listing = other.toUtf8() + "  yt-dlp.exe\n" + other.toUtf8() + "  yt-dlp_linux\n"
        + Sha.toUpper().toUtf8() + " *yt-dlp\r\n" + other.toUtf8() + "  yt-dlp.tar.gz\n";
    // Found despite the star and CRLF, and returned in lower case.
    EXPECT_EQ(FindChecksum(listing, "yt-dlp"), Sha);
    EXPECT_EQ(FindChecksum(listing, "yt-dlp_macos"), "");
    EXPECT_EQ(FindChecksum("", "yt-dlp"), "");
    // A line with a name but no hash, and a blank line, give nothing.
    EXPECT_EQ(FindChecksum("yt-dlp\n  \n", "yt-dlp"), "");

    TYtdlpRelease release { "2024.12.13", "https://example.test/yt-dlp", "https://example.test/SHA2-256SUMS" };
    EXPECT_EQ(YtdlpReleaseOffer(release, listing), (TUpdateOffer { release.Version, release.ToolUrl, Sha }));
    // A listing without the tool's line gives no offer.
    EXPECT_FALSE(YtdlpReleaseOffer(release, "<html>rate limited</html>"));
}

TEST(YtdlpReleasesUrl, TheEnvironmentThenTheStoredChoiceThenTheReleaseHost)
{
    // The current value is saved and put back at the end, so later tests see the environment
    // unchanged.
    const QByteArray old = qgetenv("CLIPWELL_YTDLP_RELEASES");
    qunsetenv("CLIPWELL_YTDLP_RELEASES");
    // With no variable and no stored choice, the default address is used.
    EXPECT_EQ(YtdlpReleasesUrl({}), QString::fromLatin1(DefaultYtdlpReleasesUrl));
    EXPECT_EQ(YtdlpReleasesUrl("https://mirror.test/latest"), "https://mirror.test/latest");
    qputenv("CLIPWELL_YTDLP_RELEASES", "https://127.0.0.1:8443/latest");
    // The environment variable takes precedence over a stored choice.
    EXPECT_EQ(YtdlpReleasesUrl("https://mirror.test/latest"), "https://127.0.0.1:8443/latest");
    if (old.isEmpty())
        qunsetenv("CLIPWELL_YTDLP_RELEASES");
    else
        qputenv("CLIPWELL_YTDLP_RELEASES", old);
}

}
