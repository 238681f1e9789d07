#pragma once

#include <QImage>

#include <cstdint>

// A thumbnail of the list's size drawn from a number: a gradient sky with a sun and hills, a few
// overlapping discs, or diagonal bands, in colours of its own. The same number draws the same picture.
QImage DrawSampleThumbnail(std::uint32_t seed);
