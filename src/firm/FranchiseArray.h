#pragma once
// The restaurant chains, global `franchise_array`, numbered from 1. A deleted chain's slot is
// emptied and taken by the next chain created, so a chain keeps its number while it exists.
#include "firm/Franchise.h"

#include <cstdint>
#include <vector>

class File;

class FranchiseArray {
public:
    FranchiseArray() = default;
    FranchiseArray(const FranchiseArray&) = delete;
    FranchiseArray& operator=(const FranchiseArray&) = delete;
    std::vector<Franchise*> franchises; // chain n at n - 1; null for an empty slot

    ~FranchiseArray() { clear(); }
    void init() {}
    void deinit() { clear(); }
    int32_t size() const { return int32_t(franchises.size()); }
    // Chain n, null outside the array or for an empty slot.
    Franchise* get(int32_t n) const { return n >= 1 && n <= size() ? franchises[size_t(n - 1)] : nullptr; }
    // The freed slots awaiting reuse: the live chains are the size less these.
    int32_t freed_count() const {
        int32_t n = 0;
        for (const Franchise* f : franchises)
            n += f ? 0 : 1;
        return n;
    }
    // A new empty chain in the first free slot (else a new one); its recno.
    int32_t add();
    // A chain of the group founded on the restaurant of that occupier, which joins it; its
    // recno, 0 when the occupier is no restaurant of the group.
    int32_t add(int32_t occupier_id, int32_t group);
    void del(int32_t n);
    // Deletes every chain, last to first, and empties the array.
    void clear();

    // One day of play covering that many calendar days, and the month and year changes.
    void new_day(int32_t days);
    void new_month();
    void new_year();
    void set_name(int32_t franchise, const char* name);

    // The saved section: an int32 slot count, per slot its empty flag and the chain's record,
    // then the empty slots as the freed-slot queue. 1, or 0 when a write failed.
    int32_t write_save(File* file) const;
    // 0, with a message naming the saved game and the chains left as they were, when the
    // section is damaged (a record numbered for another slot, a queue naming a live chain).
    int32_t read_save(File* file);
    // After the restaurants are loaded: every member is a restaurant. False, with a message
    // naming the saved game, otherwise.
    bool check_members(const char* file_name) const;
};

extern FranchiseArray franchise_array;
