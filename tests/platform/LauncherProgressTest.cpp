/*
 * Tests TLauncherProgress, which turns percentages and clears into launcher property updates and
 * hands them to a sender callback. UpdateOf checks that each update carries exactly a double
 * progress and a bool progress-visible, then packs them into a TUpdate. The first test drives
 * SetProgress and Clear through a table and checks that only changes are sent. The second uses
 * BusSender on a private bus and reads the Update signal that a listener receives.
 */
#include "platform/LauncherProgress.h"

#include "platform/PrivateSessionBus.h"
#include "support/Wait.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QObject>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct TUpdate {
    double progress;
    bool visible;
    // Defaulted equality lets vectors of updates be compared with EXPECT_EQ.
    bool operator==(const TUpdate&) const = default;
};

TUpdate UpdateOf(const QVariantMap& properties)
{
    EXPECT_EQ(properties.size(), 2);
    EXPECT_EQ(properties.value("progress").typeId(), QMetaType::Double);
    EXPECT_EQ(properties.value("progress-visible").typeId(), QMetaType::Bool);
    return { properties.value("progress").toDouble(), properties.value("progress-visible").toBool() };
}

// The window repeats the same value every 500 ms; the launcher hears only the changes.
TEST(LauncherProgress, SendsOnlyWhatChangesTheLauncher)
{
    std::vector<TUpdate> sent;
    TLauncherProgress progress([&sent](const QVariantMap& properties) { sent.push_back(UpdateOf(properties)); });
    // A percent value that tells the loop to call Clear instead of SetProgress.
    constexpr int Clear = -1000;
    const struct {
        int percent;
        std::optional<TUpdate> expected;
    } steps[] = {
        { Clear, TUpdate { 0.0, false } }, // the first update goes out even when it hides
        { Clear, std::nullopt },
        { 0, TUpdate { 0.0, true } },
        { 0, std::nullopt },
        { 25, TUpdate { 0.25, true } },
        { 25, std::nullopt },
        { 26, TUpdate { 0.26, true } },
        { 150, TUpdate { 1.0, true } },
        { 100, std::nullopt },
        { -5, TUpdate { 0.0, true } },
        { Clear, TUpdate { 0.0, false } },
        { 0, TUpdate { 0.0, true } },
    };
    // A percent becomes a fraction, so 26 gives 0.26, clamped to 0..1: 150 sends 1.0, the
    // following 100 sends nothing as it gives the same 1.0, and -5 sends 0.0. A 0 after a clear is
    // sent again because visibility changed.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // Emptied before each step, so the comparison sees only what that step sent.
        sent.clear();
        if (steps[i].percent == Clear)
            progress.Clear();
        else
            progress.SetProgress(steps[i].percent);
        const std::vector<TUpdate> expected
            = steps[i].expected ? std::vector { *steps[i].expected } : std::vector<TUpdate> {};
        EXPECT_EQ(sent, expected);
    }
}

class TSignalListener : public QObject {
    Q_OBJECT
public:
    std::vector<QDBusMessage> Received;

public slots:
    void OnUpdate(const QDBusMessage& message) { Received.push_back(message); }
};

TEST(LauncherProgress, UpdateSignalReachesListenersOnTheBus)
{
    test::TPrivateSessionBus bus;
    if (!bus.IsValid())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection listenerBus = bus.Connect("listener");
    ASSERT_TRUE(listenerBus.isConnected());
    TSignalListener listener;
    ASSERT_TRUE(listenerBus.connect(
        QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &listener, SLOT(OnUpdate(QDBusMessage))));

    TLauncherProgress progress(TLauncherProgress::BusSender(bus.Connect("sender")));
    progress.SetProgress(40);
    ASSERT_TRUE(test::WaitUntil([&] { return listener.Received.size() == 1; }));
    const QDBusMessage update = listener.Received.front();
    // Only the path's prefix is fixed; the rest is not checked.
    EXPECT_TRUE(update.path().startsWith("/com/canonical/unity/launcherentry/")) << update.path().toStdString();
    ASSERT_EQ(update.arguments().size(), 2);
    // The first argument names the desktop entry as an application URI; the second, the property
    // map, is read back through qdbus_cast.
    EXPECT_EQ(update.arguments().at(0).toString(), "application://clipwell.desktop");
    EXPECT_EQ(update.signature(), "sa{sv}");
    const auto properties = qdbus_cast<QVariantMap>(update.arguments().at(1).value<QDBusArgument>());
    EXPECT_EQ(UpdateOf(properties), (TUpdate { 0.4, true }));

    // A clear sends progress 0 with visible set to false.
    progress.Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return listener.Received.size() == 2; }));
    const QDBusMessage cleared = listener.Received.back();
    EXPECT_EQ(
        UpdateOf(qdbus_cast<QVariantMap>(cleared.arguments().at(1).value<QDBusArgument>())), (TUpdate { 0.0, false }));
}

}

#include "LauncherProgressTest.moc"
