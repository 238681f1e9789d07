#pragma once

#include <QString>
#include <QStringList>

namespace test {

// tests/tool/fixtures/fake_tool.sh stands in for yt-dlp: each run records the arguments it was
// given in "<its path>.args".

// Copies the stand-in to path, runnable by its owner; false when that failed.
bool InstallFakeTool(const QString& path);

// The arguments of the stand-in's last run at path; empty when it has not run.
QStringList FakeToolArguments(const QString& path);

}
