#pragma once

#include <functional>
#include <system_error>
#include <thread>

// Runs the body on a thread of its own that nobody joins (workers free themselves at its end).
// False when no thread can be had.
inline bool StartDetachedThread(std::function<void()> body)
{
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
