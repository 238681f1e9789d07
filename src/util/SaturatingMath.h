#pragma once

#include <cstdint>
#include <limits>

// Byte counts come from the tool's output, which may say anything: sums and differences of them stop
// at the ends of the range instead of wrapping.

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > highest - b)
        return highest;
    if (b < 0 && a < lowest - b)
        return lowest;
    return a + b;
}

inline std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (b < 0 && a > highest + b)
        return highest;
    if (b > 0 && a < lowest + b)
        return lowest;
    return a - b;
}
