#pragma once
// The placed items, global `item_array`, numbered from 1. It owns its items; a deleted item's
// number is taken by the next new item (the latest freed first).
#include "item/Item.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class File;

class ItemArray {
public:
    std::vector<Item*> items; // item n at n - 1; null for a freed slot

    ItemArray() = default;
    ~ItemArray();
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;

    // When a game's data is set up: nothing to do.
    void init() {}
    // Deletes every item from the highest number down.
    void free_all();
    // A new item of the kind the record's class and type call for, not yet initialised.
    static Item* create_item(int32_t item_id);
    // A live item made from a filled-in template (record, facing, cell, owners); its number.
    int32_t add_item(const Item& templ);
    void del_item(int32_t n);

    int32_t size() const { return int32_t(items.size()); }
    // Item n, or null when there is none.
    Item* get(int32_t n) const { return n >= 1 && n <= size() ? items[size_t(n - 1)] : nullptr; }

    // The saved section: per slot the empty flag, then the item's record number in `item_res`
    // and its record; then the freed numbers. Reading goes into an empty array and refuses a
    // record number outside the table or an item naming another slot, leaving it empty.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    std::vector<int32_t> freed; // freed slots, the latest last
};

extern ItemArray item_array;
