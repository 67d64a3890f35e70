#pragma once
// The key tracks of an animation set: one bone track per bone, and per material a colour
// and an alpha track. Keys lie in ascending time; the search finds the two keys around a
// sample time, starting from the key found last time when a hint is given.
#include "mesh/AnimKey.h"

#include <cstdint>

struct ColourKey {
    float time, red, green, blue; // components 0.0 to 1.0
};
struct AlphaKey {
    float time, alpha;
};

// The result of a key search: k1 is -1 when only k0 applies, k0 is -1 when there is no key.
struct KeyFind {
    int32_t k0 = -1;
    int32_t k1 = -1;
    float f = 0;
    int32_t hint = -1;
};

// The search over any key record whose first field is its time.
template <class Key> KeyFind find_keys(const Key* keys, int32_t n, float t, int32_t h);

template <class Key> struct KeyTrack {
    int32_t key_count = 0;
    Key* keys = nullptr; // taken through the memory manager

    KeyFind find_keys(float t, int32_t hint = -1) const { return ::find_keys(keys, key_count, t, hint); }
};

using AnimTrack = KeyTrack<AnimKey>;
using ColourTrack = KeyTrack<ColourKey>;
using AlphaTrack = KeyTrack<AlphaKey>;

extern template KeyFind find_keys(const AnimKey*, int32_t, float, int32_t);
extern template KeyFind find_keys(const ColourKey*, int32_t, float, int32_t);
extern template KeyFind find_keys(const AlphaKey*, int32_t, float, int32_t);
