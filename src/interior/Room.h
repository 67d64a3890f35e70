#pragma once
// A room of a floor: a rectangle of cells whose border lines are walls, of a room kind of
// `room_res`. It owns the items and placed item sets inside it (as numbers of the global item
// and item-set arrays). Rooms live in `room_array`, numbered by their slot.
#include "core/DynArray.h"

#include <cstdint>
#include <vector>

class File;
class Firm;
class Item;
class ItemInfo;
class Sector;
struct ItemRef;

class Room {
public:
    static constexpr int32_t HEADER_SIZE = 22; // the saved header, field by field

    int16_t recno = 0;
    int16_t floor_recno = 0;
    int16_t kind = 0;                       // `room_res`
    int16_t floor_texture = 0;              // `floor_texture_res`
    int16_t wall_texture = 0;               // `wall_texture_res`; stays 0 for room kind 4
    int32_t view_word = 0;                  // the views' own; cleared whenever a room is loaded
    Sector* light_set = nullptr;            // the sector whose lights light it, null none
    int16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0; // the rectangle, wall lines included
    DynArray items{4, 20, 0};               // item numbers, in the order they were added
    DynArray item_sets{4, 20, 0};           // placed item-set numbers

    Room() = default;
    ~Room() { clear(); }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    void set_kind(int32_t room_kind, const Firm* firm);
    // Removes every item set, then every remaining item, and empties both lists.
    void clear();

    int32_t get_width() const { return x2 - x1 + 1; }
    int32_t get_height() const { return y2 - y1 + 1; }
    int32_t get_area() const { return get_width() * get_height(); }
    int32_t item_count() const { return items.count; }
    int32_t get_item_recno(int32_t n) const;
    // Item n of the list (from 1); null when n or the stored number is out of range.
    Item* get_item(int32_t n) const;

    // Fills `ref` for item n of the list (cleared when there is none); false when none.
    bool get_item_ref(int32_t n, ItemRef& ref) const;
    // Fills `ref` for an item number; always true.
    bool get_item_placement(int32_t item_recno, ItemRef& ref) const;
    // The first item from the end whose layout covers the cell, by the modes of
    // `find_overlapping_item`; 0 none.
    int32_t get_item_at(int32_t x, int32_t y, int32_t mode) const;
    // The last door on the item list, 0 none.
    int32_t get_door() const;
    // Clears the list and appends every door from the last; the count.
    int32_t list_doors(std::vector<Item*>& list) const;
    // The first item from the end whose layout shares a cell with the candidate's (record,
    // facing, top-left cell); mode 1 only objects, 2 no objects and no item type 25, 3 objects
    // but the pieces of place settings.
    int32_t find_overlapping_item(ItemInfo& info, int32_t dir, int32_t x, int32_t y, int32_t mode) const;
    // The rectangle is open floor and meets no use spot of the room's items.
    bool is_rect_clear(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const;
    // Whether a unit may stand on the block: the same test as a clear rectangle.
    bool is_block_passable(int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) const {
        return is_rect_clear(bx1, by1, bx2, by2);
    }
    // 0 not a wall item or a cell outside every room; 1 this room not involved; 2 this room
    // and another; 3 this room only.
    int32_t classify_wall_item(const Item& item) const;

    // The placement checks of items, wall items and item sets of `item_res` record (or set)
    // n facing dir with the top-left cell x, y, and the removal checks: true when allowed;
    // each refusal leaves its one text on the city view's edit line, a placement its
    // confirmation. A check never changes the floor.
    bool check_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    bool check_wall_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const;
    bool check_item_set_placement(int32_t set, int32_t dir, int32_t x, int32_t y) const;
    bool check_item_removal(Item& item) const;
    // Every member of the placed set, from the last.
    bool check_item_set_removal(int32_t placed_set) const;

    // Adds an item on the room's floor; its number, 0 when the item array refuses it.
    int32_t add_item(int32_t item_id, int32_t dir, int32_t x, int32_t y);
    // Removes item n of the list, and first the objects standing on it.
    void remove_item(int32_t n);
    // Places `item_set_res` set n: a new placed set held by this room, whose members are added
    // in set order, each carrying the set's number; the set joins the room's set list. The
    // placed-set number, 0 when there is no such set.
    int32_t add_item_set(int32_t set, int32_t dir, int32_t x, int32_t y);
    // Removes every item of the set at position n of the set list, the position and the
    // placed set itself.
    void remove_item_set(int32_t n);
    int32_t get_item_set_recno(int32_t n) const;

    // The saved record: the header, then both lists. A damaged record is refused with a
    // message naming the file.
    bool write(File* file) const;
    bool read(File* file);
};
