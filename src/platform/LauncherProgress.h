#pragma once

#include <QDBusConnection>
#include <QVariantMap>

#include <functional>
#include <optional>

// The download progress on the program's launcher (dock or task bar button): the Unity launcher
// entry signal on the session bus, which KDE Plasma and the common docks show. Only changes are
// sent, so the caller may repeat the same value on every timer tick.
class TLauncherProgress {
public:
    // Gets the properties of one update: "progress" (0..1) and "progress-visible".
    using TSendUpdate = std::function<void(const QVariantMap& properties)>;

    // Sends on the session bus; without one nothing is sent.
    TLauncherProgress();
    explicit TLauncherProgress(TSendUpdate _SendUpdate);

    // Shows percent (clamped to 0..100) on the launcher.
    void SetProgress(int percent);
    // Takes the progress off the launcher.
    void Clear();

    // Sends the launcher entry's "Update" signal on bus for the program's desktop entry; nothing
    // when bus is not connected.
    static TSendUpdate BusSender(const QDBusConnection& bus);

private:
    void Show(int percent);

    TSendUpdate SendUpdate;
    // What the launcher shows: a percent, or hidden. Empty at first, so that the first update goes
    // out even when it hides: a launcher may still show what an earlier run left there.
    std::optional<int> shown;
};
