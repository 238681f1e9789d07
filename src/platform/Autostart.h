#pragma once

#include <QString>

// Starting the program when the user logs in: an XDG autostart entry, clipwell.desktop in the
// autostart folder of the user's config folder ($XDG_CONFIG_HOME, or ~/.config), that runs the
// program with " -autorun". Best effort: a failure gives false and is shown to no one.

// Empty when the user has no config folder.
QString AutostartEntryFileName();

// Writes the entry, or replaces one that is there, so that it starts programPath.
bool WriteAutostartEntry(const QString& programPath);

// Deletes the entry and nothing else. True when no entry is left, also when there was none.
bool RemoveAutostartEntry();
