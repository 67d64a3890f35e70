#include "tables/GamePlaySection.h"

#include "core/Mem.h"

#include <algorithm>
#include <cstring>

namespace {
bool key_before(const GamePlayKey* a, const GamePlayKey* b) {
    return std::strcmp(a->name, b->name) < 0;
}
} // namespace

GamePlayKey* GamePlaySection::get_key(const char* key_name) const {
    char wanted[GamePlayKey::NAME_LENGTH + 1] = {};
    std::strncpy(wanted, key_name, GamePlayKey::NAME_LENGTH);
    GamePlayKey** end = key_array + key_count;
    GamePlayKey** it = std::lower_bound(key_array, end, wanted, [](const GamePlayKey* k, const char* name) {
        return std::strcmp(k->name, name) < 0;
    });
    return it != end && !std::strcmp((*it)->name, wanted) ? *it : nullptr;
}

void GamePlaySection::add_key(const GamePlayKey& key) {
    if (key_count == key_capacity) {
        // A section of more keys than a 16-bit count holds keeps the ones read first.
        if (key_capacity == UINT16_MAX) return;
        int32_t grown = key_capacity ? std::min(key_capacity * 2, int32_t(UINT16_MAX)) : 16;
        key_array = static_cast<GamePlayKey**>(mem_resize(key_array, grown * sizeof(GamePlayKey*)));
        key_capacity = uint16_t(grown);
    }
    auto* copy = static_cast<GamePlayKey*>(mem_alloc(sizeof(GamePlayKey)));
    std::memcpy(copy, &key, sizeof key);
    key_array[key_count++] = copy;
}

// Stable: of two keys with one name, the one read first stays in front and is the one found.
void GamePlaySection::sort_keys() {
    std::stable_sort(key_array, key_array + key_count, key_before);
}

void GamePlaySection::free_keys() {
    for (int32_t i = 0; i < key_count; ++i)
        mem_del(key_array[i]);
    mem_del(key_array);
    key_count = 0;
    key_capacity = 0;
}
