#pragma once
// What the room and floor placement rules read of items and their records: the type and its
// letter, the cell rectangle, the use spots as 2 x 2 blocks, a door's approach areas and the
// cell where an item-set member lands. Shared by the rooms' and the floors' checks.
#include "item/Item.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"

#include <cstdint>
#include <vector>

class Floor;
struct ItemSetItem;

namespace placement {

constexpr int16_t SEAT_CLASS = 3;
constexpr int16_t DOOR_CLASS = 6;
constexpr int16_t FOOD_LIFT_CLASS = 9;
constexpr int16_t ENTRANCE_CLASS = 11;
constexpr int16_t UNDER_TYPE = 25; // lies on the floor under other items
constexpr int16_t LIFT_BOTTOM_TYPE = 66;
constexpr int16_t LIFT_UPPER_TYPE = 67;
constexpr int16_t FLOOR_EDGE_TYPE = 71; // may stand on a room's boundary like a door
// The table ornaments (a candle, a small lamp, flowers) stand on a table's ornament spots, which
// the chairs' place settings share, as they do on a table in a room.
inline bool is_table_ornament_type(int32_t type) {
    return type == 43 || type == 68 || type == 70;
}
constexpr int32_t KITCHEN = 1;
constexpr int32_t NO_WALLS = 4;

inline const ItemType* type_of_info(const ItemInfo& info) {
    return info.item_type >= 1 && info.item_type <= item_res.type_count
               ? item_res.get_item_type(info.item_type)
               : nullptr;
}
inline const ItemType* type_of(const Item& item) {
    return item.item_type >= 1 && item.item_type <= item_res.type_count
               ? item_res.get_item_type(item.item_type)
               : nullptr;
}
inline uint8_t letter_of(const Item& item) {
    const ItemType* t = type_of(item);
    return t ? t->type_letter : 0;
}
inline uint8_t flags_of(const Item& item) {
    const ItemType* t = type_of(item);
    return t ? t->flags : 0;
}
inline ItemInfo* info_of(const Item& item) {
    return item.item_id >= 1 && item.item_id <= item_res.item_count ? item_res.get_item(item.item_id)
                                                                    : nullptr;
}
inline ItemRect rect_of(const Item& item) {
    return {item.x1, item.y1, item.x2, item.y2};
}

// Closed ranges on both axes.
inline bool rects_meet(const ItemRect& a, const ItemRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// A candidate of record `n`, facing `dir`, with its top-left cell at x, y.
struct Candidate {
    int32_t n = 0;
    ItemInfo* info = nullptr;
    const ItemType* type = nullptr;
    int32_t dir = 0;
    ItemRect rect{};

    Candidate(int32_t record, int32_t direction, int32_t x, int32_t y);
    bool valid() const { return info && type; }
    uint8_t letter() const { return type ? type->type_letter : 0; }
    uint8_t flags() const { return type ? type->flags : 0; }
    ItemRef ref() const;
};

// A use spot is defined when either of its coordinates is non-zero.
inline bool spot_defined(const ItemInfo& info, int32_t spot) {
    return info.use_spot_x[spot] != 0 || info.use_spot_y[spot] != 0;
}

// Calls `fn(spot, x, y)` with the top-left cell of the 2 x 2 block of each defined use spot
// of the item, at position 1 only or at every position the item allows, until it answers true;
// whether one did.
template <class Fn> bool any_spot_block(const ItemRef& ref, bool every_position, Fn&& fn) {
    const ItemInfo* info = item_res.find_record(ref.item_id);
    if (!info) return false;
    for (int32_t spot = 0; spot < ItemInfo::SPOTS; ++spot) {
        if (!spot_defined(*info, spot)) continue;
        for (int32_t variant = 1; variant <= (every_position ? 4 : 1); ++variant) {
            int32_t sx = 0, sy = 0, sdir = 0;
            if (!ref.get_use_location_default(variant, 2, 2, sx, sy, sdir, spot)) continue;
            if (fn(spot, sx, sy)) return true;
        }
    }
    return false;
}

// The edit line's answers: a refusal (kind -1, false) and a confirmation (kind 1, true).
bool refuse(const char* text);
bool confirm(const char* text);
// The name of a `room_res` kind, empty outside the table.
const char* room_kind_name(int32_t kind);
bool in_grid(const Floor& f, int32_t x, int32_t y);
// WALL_CAN_SHARE or WALL_NOT_SHARE.
bool is_wall_cell(uint8_t type);
// The item number at position k (from 1) of the floor's placed items, 0 none.
int32_t placed_item_at(const Floor& f, int32_t k);
// The STAIR cells of the floor's stairs with the three cells before them; false when there
// are none. `valid` is false for stairs facing none of the four directions.
bool stairs_front(const Floor& f, ItemRect& box, bool& valid);
// A wall item of the floor's items, or a door of the room (its `room_array` number).
bool is_wall_item_or_door_of(const Item& item, int32_t room_recno);

// The cells beside a door's leaf, one on either side of its wall.
void door_side_cells(int32_t dir, const ItemRect& door, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by);
// What those cells (inside the grid) say of the door: 0 it joins a room to what lies outside
// it (or a kind-4 room to the kitchen), 1 both sides lie in one room or outside every room, 2
// the sides lie in two rooms.
int32_t door_sides_fault(const Floor& f, int32_t ax, int32_t ay, int32_t bx, int32_t by);

// The two areas three cells deep before and behind a door; false for a direction that is
// none of 0, 2, 4, 6.
bool door_approaches(int32_t dir, const ItemRect& door, ItemRect out[2]);

// Where member `m` of an item set placed facing `dir` with its top-left cell at x, y stands,
// and which way it faces.
void set_member_place(const ItemSetItem& m, int32_t dir, int32_t x, int32_t y, int32_t& mx, int32_t& my,
                      int32_t& mdir);

// Where a member of a moved group lands when the base item, `base_dir` before, is put facing
// `dir` at x, y: the member faced `member_dir` at offset dx, dy from the base.
struct GroupMember {
    int32_t item_id = 0;
    int32_t dx = 0, dy = 0;
    int32_t dir = 0;
};
void group_member_place(const ItemInfo& base, int32_t base_dir, int32_t dir, int32_t x, int32_t y,
                        const GroupMember& m, int32_t& mx, int32_t& my, int32_t& mdir);

} // namespace placement

// The group the city view is moving with the dragged item: the base's direction when the move
// began and the other members; empty while no group moves.
struct PlacementGroup {
    int32_t base_dir = 0;
    std::vector<placement::GroupMember> members;
};
extern PlacementGroup placement_group;
