#pragma once
// The hired performance groups, global `perform_group_array`, numbered from 1; a deleted
// group's slot is emptied and reused.
#include "item/PerformGroup.h"

#include <cstdint>
#include <vector>

class File;

class PerformGroupArray {
public:
    std::vector<PerformGroup*> groups; // group n at n - 1; null for an empty slot

    ~PerformGroupArray() { clear(); }
    void init() {}
    void deinit() { clear(); }
    int32_t size() const { return int32_t(groups.size()); }
    PerformGroup* get(int32_t n) const { return n >= 1 && n <= size() ? groups[size_t(n - 1)] : nullptr; }
    // A group of that type for the restaurant (occupier); its recno, 0 when the occupier is
    // not a building.
    int32_t add(int32_t type, int32_t occupier_recno);
    void del(int32_t n);
    void clear();

    // The saved section: an int16 slot count, per slot its empty flag and the group's record,
    // then the freed-slot queue (empty: the first empty slot is the next taken). A damaged
    // section is refused with a message naming the saved game and the array is left as it
    // was; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
};

extern PerformGroupArray perform_group_array;
