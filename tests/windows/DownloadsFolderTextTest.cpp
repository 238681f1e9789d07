/*
 * Checks how DownloadsFolderFromText turns typed text into a stored folder: it trims the text,
 * ensures exactly one final slash, and expands "~" and relative paths against the home folder.
 * "~other" is treated as a relative name, and blank text falls back to the given default.
 */
#include "windows/DownloadsFolderText.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(DownloadsFolderFromText, StoresAnAbsoluteFolderWithAFinalSlash)
{
    const QString home = QDir::homePath();
    const QString fallback = QStringLiteral("/default/Clipwell/");
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        { "/srv/video", "/srv/video/" },
        { "/srv/video/", "/srv/video/" },
        { "  /srv/my video  ", "/srv/my video/" },
        { "/", "/" },
        { "~", home + "/" },
        { "~/Videos", home + "/Videos/" },
        { "Videos/new", home + "/Videos/new/" },
        { "~other/x", home + "/~other/x/" },
        { "", fallback },
        { "   ", fallback },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadsFolderFromText(c.text, fallback), c.expected) << c.text.toStdString();
}

}
