#include "platform/ProcessIdentity.h"
#include "platform/ProcessGroup.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

qint64 Start(const QString& commandFile, const QByteArray& line)
{
    QFile file(commandFile);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(line + '\n');
    file.close();
    return StartCommandFile(commandFile);
}

TEST(ProcessIdentity, StartTimeIsFoundPastACommandNameWithBlanksAndParentheses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The kernel shows the program's file name in parentheses: a name with ") " in it must not
    // shift the fields.
    const QString program = dir.filePath(") 1 2 (3 4) 5");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    quint64 ownStart = 0;
    ASSERT_TRUE(ReadProcessStartTime(QCoreApplication::applicationPid(), ownStart));
    const qint64 pid = Start(dir.filePath("odd.cmd"), "exec '" + QFile::encodeName(program) + "' 300");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QStringLiteral("5")); }));
    const qint64 later = Start(dir.filePath("later.cmd"), "exec sleep 300");
    ASSERT_GT(later, 0);
    quint64 start = 0;
    quint64 laterStart = 0;
    EXPECT_TRUE(ReadProcessStartTime(pid, start));
    ASSERT_TRUE(ReadProcessStartTime(later, laterStart));
    // Between this program's start and that of a process started after it: another field would
    // be far off (zero, or a size in bytes).
    EXPECT_GE(start, ownStart);
    EXPECT_LE(start, laterStart);
    KillProcessGroup(later);

    EXPECT_FALSE(IsGroupIdReused(pid, start));
    EXPECT_TRUE(IsGroupIdReused(pid, start + 1));
    KillProcessGroup(pid);
    // With nobody left holding the id, it cannot be told to be reused.
    EXPECT_FALSE(ReadProcessStartTime(pid, start));
    EXPECT_FALSE(IsGroupIdReused(pid, start + 1));
}

TEST(ProcessIdentity, NoProcessNoStartTime)
{
    quint64 start = 7;
    EXPECT_FALSE(ReadProcessStartTime(0, start));
    EXPECT_FALSE(ReadProcessStartTime(-1, start));
    EXPECT_EQ(start, 7u);
}

TEST(ProcessIdentity, BootIDIsReadAndStable)
{
    const QByteArray boot = CurrentBootID();
    EXPECT_FALSE(boot.isEmpty());
    EXPECT_EQ(CurrentBootID(), boot);
}

}
