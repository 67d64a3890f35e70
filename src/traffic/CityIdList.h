#pragma once
// The id lists a city keeps of its lights (int32 ids, the newest last), and the light arrays
// that give a freed id to the next light.
#include "core/DynArray.h"
#include "core/IdTable.h"

#include <cstdint>
#include <cstring>

// Takes the last entry equal to `id` out of the list; a list without it stays as it is.
inline void remove_city_id(DynArray& ids, int32_t id) {
    for (int32_t i = ids.count; i >= 1; --i) {
        int32_t v = 0;
        std::memcpy(&v, ids.get(i), sizeof v);
        if (v == id) {
            ids.remove_at(i);
            return;
        }
    }
}

// Puts an entry into the first empty slot of the table, or a new one at the end; its id.
template <class T> int32_t put_reusing_slot(IdTable<T>& table, T* entry) {
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (!table.entries[i]) {
            table.entries[i] = entry;
            return int32_t(i + 1);
        }
    table.entries.push_back(entry);
    return table.size();
}
