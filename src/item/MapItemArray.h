#pragma once
// Every placed map item, global `map_item_array`, numbered from 1; a freed slot is reused.
#include <cstddef>
#include <cstdint>
#include <vector>

class MapItem;

class MapItemArray {
public:
    std::vector<MapItem*> items; // item n at n - 1; null for a freed slot

    MapItemArray() = default;
    MapItemArray(const MapItemArray&) = delete;
    MapItemArray& operator=(const MapItemArray&) = delete;
    ~MapItemArray() { clear(); }

    int32_t size() const { return int32_t(items.size()); }
    // A new item of that catalogue record (its kind from the record); its recno.
    int32_t add(int32_t map_item_id);
    MapItem* get(int32_t recno) const {
        return recno >= 1 && recno <= size() ? items[size_t(recno - 1)] : nullptr;
    }
    bool is_empty(int32_t recno) const { return !get(recno); }
    // Takes the item out of its map's list and frees it and its slot.
    void del(int32_t recno);
    // Every item, the last first; then the array is empty.
    void clear();
};

extern MapItemArray map_item_array;
