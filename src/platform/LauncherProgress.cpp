/*
 * Keeps the launcher's progress in step with the program. SetProgress and Clear both go through
 * Show, which remembers the last value and passes only changes to SendUpdate.
 */
#include "platform/LauncherProgress.h"

#include <QDBusMessage>

#include <algorithm>

namespace {

// Lies outside 0..100, so hidden never equals a clamped percent.
constexpr int Hidden = -1;

const char* const LauncherEntryPath = "/com/canonical/unity/launcherentry/clipwell";
const char* const LauncherEntryInterface = "com.canonical.Unity.LauncherEntry";
// The launcher finds the program's button by its desktop entry.
const char* const ApplicationUri = "application://clipwell.desktop";

}

TLauncherProgress::TLauncherProgress()
    : TLauncherProgress(BusSender(QDBusConnection::sessionBus()))
{
}

TLauncherProgress::TLauncherProgress(TSendUpdate _SendUpdate)
    : SendUpdate(std::move(_SendUpdate))
{
}

void TLauncherProgress::SetProgress(int percent) { Show(std::clamp(percent, 0, 100)); }

void TLauncherProgress::Clear() { Show(Hidden); }

void TLauncherProgress::Show(int percent)
{
    // Repeated values send nothing; shown starts empty, so the first call always sends.
    if (shown == percent)
        return;
    shown = percent;
    // SetProgress(42) sends progress 0.42 with visible true, and Clear sends 0.0 with visible
    // false.
    const bool visible = percent != Hidden;
    SendUpdate({
        { QStringLiteral("progress"), visible ? percent / 100.0 : 0.0 },
        { QStringLiteral("progress-visible"), visible },
    });
}

TLauncherProgress::TSendUpdate TLauncherProgress::BusSender(const QDBusConnection& bus)
{
    // The bus is copied into the sender and checked on each update.
    return [bus](const QVariantMap& properties) {
        if (!bus.isConnected())
            return;
        QDBusMessage update = QDBusMessage::createSignal(
            QLatin1String(LauncherEntryPath), QLatin1String(LauncherEntryInterface), QStringLiteral("Update"));
        update << QLatin1String(ApplicationUri) << properties;
        bus.send(update);
    };
}
