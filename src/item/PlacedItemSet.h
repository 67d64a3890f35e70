#pragma once
// Item sets bought and placed as one piece (a table with its chairs, a counter with its
// stools), global `placed_item_set_array`, numbered from 1. Each record says which set it is,
// where it stands, which way it faces, the room that holds it and the placed items it is made
// of. A deleted record's number is taken by the next new set (the latest freed first).
#include <cstdint>
#include <vector>

class File;

#pragma pack(push, 1)
struct PlacedItemSet {
    static constexpr int32_t MAX_ITEMS = 8;

    int32_t recno;
    int16_t room; // the floor's room that holds it, 0 none
    int16_t set_class, set_type;
    int16_t set_id; // `item_set_res`
    uint8_t direction;
    int16_t x1, y1, x2, y2;   // the cells it covers, x1 <= x2 and y1 <= y2
    int32_t items[MAX_ITEMS]; // `item_array` numbers, in set order
    int16_t item_count;

    // The set, its facing and rectangle for a set placed with its corner at (x, y).
    void init(int32_t set_id, int32_t direction, int32_t x, int32_t y);
    // The saved record, the 55 bytes as they stand. A short record, or one facing a direction
    // other than 0, 2, 4, 6 or listing more than eight items, is refused with a message naming
    // the file and the record is left as it was.
    bool write(File* file) const;
    bool read(File* file);
};
#pragma pack(pop)
static_assert(sizeof(PlacedItemSet) == 55);

class PlacedItemSetArray {
public:
    std::vector<PlacedItemSet*> sets; // set n at n - 1; null for a freed slot

    PlacedItemSetArray() = default;
    ~PlacedItemSetArray() { clear(); }
    PlacedItemSetArray(const PlacedItemSetArray&) = delete;
    PlacedItemSetArray& operator=(const PlacedItemSetArray&) = delete;

    // A new record set up for the set placed at (x, y); its number.
    int32_t add(int32_t set_id, int32_t direction, int32_t x, int32_t y);
    // A new zeroed record for the saved-game reader to fill; its number.
    int32_t add_empty();
    void del(int32_t n);
    // Deletes every record from the last slot, then forgets the slots.
    void clear();

    int32_t size() const { return int32_t(sets.size()); }
    // Set n, null for a freed or out-of-range slot.
    PlacedItemSet* get(int32_t n) const { return n >= 1 && n <= size() ? sets[size_t(n - 1)] : nullptr; }

    // The saved section: per slot the record, then the freed slots. A damaged section leaves
    // the array empty. 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    std::vector<int32_t> freed; // freed slots, the latest last
};

extern PlacedItemSetArray placed_item_set_array;
