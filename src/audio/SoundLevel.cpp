#include "audio/SoundLevel.h"

#include "audio/DsLevel.h"

#include <algorithm>
#include <cstdlib>

SoundLevel SoundLevel::from_ds(const DsLevel& level) {
    return SoundLevel((level.volume + 10000) / 100, level.pan);
}

namespace {
// The pan of an offset whose components differ by c.
int32_t offset_pan(int32_t c) {
    if (c >= 100) return 10000;
    if (c <= -100) return -10000;
    return c * 100;
}
int32_t offset_distance(int32_t x, int32_t y) {
    return std::max(std::abs(x - y), std::abs(x + y));
}
} // namespace

SoundLevel SoundLevel::from_offset(int32_t x, int32_t y) {
    const int32_t d = offset_distance(x, y);
    return SoundLevel(d > 40 ? 0 : 100 - d, offset_pan(x - y));
}

SoundLevel SoundLevel::from_offset_ranged(int32_t x, int32_t y, int32_t range, int32_t cutoff) {
    const int32_t d = offset_distance(x, y);
    // A zero range would divide by zero: everything within the cutoff then sounds at full volume.
    const int32_t volume = d > cutoff ? 0 : (range > 0 ? 100 - d * 100 / range : 100);
    return SoundLevel(volume, offset_pan(x - y));
}
