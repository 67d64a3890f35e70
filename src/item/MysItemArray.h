#pragma once
// The mysterious items the player's company holds, global `mysterious_item_array`: one entry
// per kind of item with its count, kept in the order of the items' codes. The staff screen
// uses an item on one staff member or on the whole staff of a restaurant.
#include "core/DynArray.h"

#include <cstdint>

class File;
class Firm;
class UnitStaff;
struct MysteriousItem;

struct MysItemStock {
    int32_t item_recno; // `mysterious_item_res` record
    int32_t count;
};
static_assert(sizeof(MysItemStock) == 8, "a held item is saved as 8 bytes");

class MysItemArray {
public:
    // Results of `use`.
    static constexpr int32_t NO_ITEM = 0, NOT_OF_FIRM = 1, NOT_STAFF = 2, WRONG_KIND = 3, NOBODY = 4, USED = 6;

    // Pointers to `MysItemStock` entries taken through `mem`.
    DynArray entries{sizeof(MysItemStock*), 2, 0};

    MysItemArray() = default;
    ~MysItemArray() { clear(); }
    MysItemArray(const MysItemArray&) = delete;
    MysItemArray& operator=(const MysItemArray&) = delete;

    // A new game starts, and a game ends, with nothing held.
    void init() { clear(); }
    void deinit() { clear(); }

    int32_t count() const { return entries.count; }
    // Entry i (1-based), null outside.
    MysItemStock* get(int32_t i) const {
        void* p = entries.get(i);
        return p ? *static_cast<MysItemStock**>(p) : nullptr;
    }
    // The item record of entry i, 0 outside.
    int32_t get_item_id(int32_t i) const {
        const MysItemStock* e = get(i);
        return e ? e->item_recno : 0;
    }

    // n more of the item: its entry's count grows, or a new entry goes in at its place in code
    // order. The entry's position.
    int32_t add(int32_t item_recno, int32_t n);
    // By `mysterious_item_res` code; 0, changing nothing, for a code the table lacks.
    int32_t add_by_code(const char* code, int32_t n);
    // n of every item of the table, in table order (a developer key).
    void add_every_item(int32_t n);
    void del(int32_t i);
    void clear();

    // Uses one of entry i on the staff member `unit_recno` of `firm`, or on all of its staff for
    // an item that acts on everyone; the stock drops only on USED.
    int32_t use(int32_t i, Firm* firm, int32_t unit_recno);
    // The item's effect on one staff member: morale, skill progress, a chef's cuisine skills in
    // class order, then the morale's pull on skill.
    static void apply_effect(const MysteriousItem& item, UnitStaff& staff);

    // The saved section: an int16 count, then each entry's 8 bytes. A damaged section is
    // refused with a message naming the file and leaves the stock empty.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

private:
    static bool fits(const MysteriousItem& item, UnitStaff& staff);
};

extern MysItemArray mysterious_item_array;
