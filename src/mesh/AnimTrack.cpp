#include "mesh/AnimTrack.h"

#include <algorithm>

namespace {

template <class Key> KeyFind with_fraction(const Key* keys, int32_t k0, int32_t k1, float t) {
    KeyFind r;
    r.k0 = k0;
    r.k1 = k1;
    r.hint = k0;
    if (k1 >= 0) {
        const float span = keys[k1].time - keys[k0].time;
        r.f = span > 0 ? (t - keys[k0].time) / span : 0;
    }
    return r;
}

} // namespace

template <class Key> KeyFind find_keys(const Key* keys, int32_t n, float t, int32_t h) {
    if (n <= 0) return {};
    if (n == 1 || t != t) return {0, -1, 0, 0};
    auto time = [keys](int32_t i) { return keys[i].time; };
    int32_t lo = 0, hi = n - 1;
    if (h >= 0 && h < n) {
        // The usual case: time moved on by a frame, so the keys lie within four of the hint.
        int32_t first, last;
        bool usable;
        if (time(h) > t) {
            hi = h;
            first = std::max(h - 4, 0);
            last = h;
            usable = t >= time(first);
        } else {
            lo = h;
            first = h;
            last = std::min(h + 4, n - 1);
            usable = t <= time(last);
        }
        if (usable) {
            int32_t i = first;
            while (i < last && t > time(i + 1))
                ++i;
            return with_fraction(keys, i, i < last ? i + 1 : -1, t);
        }
    }
    if (t <= time(lo)) return with_fraction(keys, lo, -1, t);
    if (t >= time(hi)) return with_fraction(keys, hi, -1, t);
    // Interpolation search keeping time(lo) < t < time(hi): two probes where the times
    // point, then the middle, over and over.
    for (int probe = 0; hi - lo > 1; probe = (probe + 1) % 3) {
        int32_t u;
        if (probe < 2) {
            // Damaged key times (infinite, not a number) must not make an out-of-range index.
            double x = double(t - time(lo)) / double(time(hi) - time(lo)) * double(hi - lo);
            if (!(x >= 0)) x = 0;
            u = lo + int32_t(std::min(x, double(hi - lo)));
        } else {
            u = (lo + hi) / 2;
        }
        u = std::clamp(u, lo, hi - 1);
        if (time(u) <= t && t <= time(u + 1)) return with_fraction(keys, u, u + 1, t);
        if (time(u) > t)
            hi = u;
        else
            lo = u + 1;
        if (time(lo) == t) return with_fraction(keys, lo, lo + 1 < n ? lo + 1 : -1, t);
    }
    return with_fraction(keys, lo, hi, t);
}

template KeyFind find_keys(const AnimKey*, int32_t, float, int32_t);
template KeyFind find_keys(const ColourKey*, int32_t, float, int32_t);
template KeyFind find_keys(const AlphaKey*, int32_t, float, int32_t);
