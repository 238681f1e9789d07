#pragma once

#include <functional>

// Runs the function on the application's (UI) thread and returns when it has run. Workers
// report their end through this, so that every handler runs where the model lives.
// Called on the UI thread itself, it runs the function at once.
void RunOnUiThread(const std::function<void()>& function);
