#pragma once
// The stock people hold (ingredients bought for the kitchen, goods a unit keeps), global
// `inventory_array`: entries numbered from 1, a freed number going to the next entry added.
#include "item/InventoryEntry.h"

#include <cstdint>
#include <vector>

class File;

class InventoryArray {
public:
    InventoryArray() = default;
    InventoryArray(const InventoryArray&) = delete;
    InventoryArray& operator=(const InventoryArray&) = delete;
    ~InventoryArray() { free_all(); }

    void init() {}
    void deinit() { free_all(); }
    // Frees every entry from the highest number down and empties the array.
    void free_all();

    // A new entry: kind 0 keeps the id as its goods, kind 1 as its ingredient, any other kind
    // neither. Its number.
    int16_t add_entry(int16_t kind, int16_t id, float quantity, int16_t grade, float value, int16_t owner);
    // An entry a saved game brings back: under its own number when that is free (or already
    // holds this very entry), else a new one. Its number.
    int16_t restore_entry(const InventoryEntry& saved);
    void del_entry(int32_t recno);
    // Takes the amount off the entry; what is left may be nothing or less, the callers check.
    InventoryEntry* consume(int32_t recno, float amount);
    InventoryEntry* get(int32_t recno) const {
        return recno >= 1 && recno <= size() ? entries[size_t(recno - 1)] : nullptr;
    }
    int32_t size() const { return int32_t(entries.size()); }
    // Live entries.
    int32_t count() const;

    // The saved form: the slot count, each slot's empty flag and entry, the freed numbers.
    int32_t write_file(File* file) const;
    // Into the array, replacing what it held. A damaged or short record is refused with a
    // message naming the file; the array is then left empty.
    int32_t read_file(File* file);

    std::vector<InventoryEntry*> entries; // null where an entry was freed
    std::vector<int32_t> freed;           // freed numbers, the latest last
};

extern InventoryArray inventory_array;
