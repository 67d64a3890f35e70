#pragma once
// One section of the tuning resource: its name and its keys. While the resource loads the
// keys are appended in reading order (a name read twice is kept twice); after each member
// they are sorted by name, byte for byte with case, keeping that order among equal names.
#include "tables/GamePlayKey.h"

#include <cstdint>

class GamePlaySection {
public:
    static constexpr int32_t NAME_LENGTH = 8;

    char name[NAME_LENGTH + 1];
    GamePlayKey** key_array;
    uint16_t key_count;
    uint16_t key_capacity;

    // The key of that name (compared with case), the one read first when there are two;
    // null when the section has none. Only names up to 8 characters exist.
    GamePlayKey* get_key(const char* key_name) const;
    // The i-th key in name order, 1-based and unchecked.
    GamePlayKey* get_key_at(int32_t i) const { return key_array[i - 1]; }

    // Appends a copy of a key record.
    void add_key(const GamePlayKey& key);
    void sort_keys();
    // Releases every key and the key array.
    void free_keys();
};
