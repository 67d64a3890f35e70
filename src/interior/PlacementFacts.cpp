/*
 * Answers the geometric questions behind placing items, such as the cells a candidate covers, the
 * areas before stairs and doors, and where the members of a set or a moved group land. The
 * functions keep no state of their own: they read the floor and the item tables, and `refuse()`
 * and `confirm()` pass a message to the city view. Rectangles include both corners, and directions
 * run from 0 to 7 with a quarter turn being 2. Areas before doors and stairs are not clipped, so
 * they may reach outside the grid.
 */
#include "interior/PlacementFacts.h"

#include "interior/Floor.h"
#include "item/ItemArray.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "view/CityView.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace placement {

bool refuse(const char* text) {
    city_view.set_edit_message(text, -1);
    return false;
}
bool confirm(const char* text) {
    city_view.set_edit_message(text, 1);
    return true;
}
const char* room_kind_name(int32_t kind) {
    return kind >= 1 && kind <= room_res.rec_count ? room_res[kind]->name : "";
}
bool in_grid(const Floor& f, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < f.width && y < f.height;
}
bool is_wall_cell(uint8_t type) {
    return type == WALL_CAN_SHARE || type == WALL_NOT_SHARE;
}
int32_t placed_item_at(const Floor& f, int32_t k) {
    int32_t v = 0;
    // The list hands out raw bytes, so the number is copied out; a position without an entry gives
    // 0.
    if (const void* p = f.placed_items.get(k)) std::memcpy(&v, p, 4);
    return v;
}
bool is_wall_item_or_door_of(const Item& item, int32_t room_recno) {
    return letter_of(item) == 'W' || (item.item_class == DOOR_CLASS && item.room_id == room_recno);
}

bool stairs_front(const Floor& f, ItemRect& box, bool& valid) {
    valid = true;
    const Item* stairs = item_array.get(f.stairs_item);
    if (!stairs) return false;
    // Starts inside out, so the first STAIR cell sets all four sides and a box left with x1 > x2
    // means none was found.
    box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = stairs->y1; y <= stairs->y2; ++y)
        for (int32_t x = stairs->x1; x <= stairs->x2; ++x)
            if (in_grid(f, x, y) && f.cell(x, y).type == STAIR) {
                box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
            }
    if (box.x1 > box.x2) return false;
    switch (stairs->direction) {
    // Direction 0 looks towards smaller y: stair cells from y 5 to 8 give a box from y 2 to 8.
    case 0:
        box.y1 -= 3;
        break;
    case 2:
        box.x2 += 3;
        break;
    case 4:
        box.y2 += 3;
        break;
    case 6:
        box.x1 -= 3;
        break;
    default:
        // The result is still true here and the box holds the stair cells alone, so callers have
        // to test `valid` as well.
        valid = false;
    }
    return true;
}

// A record number outside the table leaves `info` and `type` null and the rectangle one cell in
// size, so `valid()` has to be asked before either is used.
Candidate::Candidate(int32_t record, int32_t direction, int32_t x, int32_t y) : n(record), dir(direction) {
    info = record >= 1 && record <= item_res.item_count ? item_res.get_item(record) : nullptr;
    type = info ? type_of_info(*info) : nullptr;
    const int32_t w = info ? info->get_width(dir) : 1, h = info ? info->get_height(dir) : 1;
    // Both corners are included: a 2 x 3 item at 5, 5 covers 5, 5 to 6, 7.
    rect = {x, y, x + w - 1, y + h - 1};
}

ItemRef Candidate::ref() const {
    ItemRef r;
    if (!info) return r;
    r.item_class = info->item_class;
    r.item_type = info->item_type;
    r.item_id = int16_t(n);
    r.direction = uint8_t(dir);
    r.x1 = rect.x1, r.y1 = rect.y1, r.x2 = rect.x2, r.y2 = rect.y2;
    return r;
}

// Takes one cell in from each end across the wall, at opposite corners. A door over 10, 20 to 13,
// 23 gives 10, 21 and 13, 22 for direction 0, but 11, 20 and 12, 23 for direction 2.
void door_side_cells(int32_t dir, const ItemRect& door, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
    const bool across_y = dir == 0 || dir == 4;
    ax = across_y ? door.x1 : door.x1 + 1, ay = across_y ? door.y1 + 1 : door.y1;
    bx = across_y ? door.x2 : door.x2 - 1, by = across_y ? door.y2 - 1 : door.y2;
}

int32_t door_sides_fault(const Floor& f, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int32_t ra = f.get_room_at(ax, ay), rb = f.get_room_at(bx, by);
    const int32_t ka = f.cell(ax, ay).room_kind, kb = f.cell(bx, by).room_kind;
    // A kitchen next to a kind-4 room is the one pair of rooms a door may join, so it skips the
    // two-room test and ends as 0.
    const bool lobby_pair = (ka == NO_WALLS && kb == KITCHEN) || (ka == KITCHEN && kb == NO_WALLS);
    if (ra && rb && !lobby_pair) return ra == rb ? 1 : 2;
    return !ra && !rb ? 1 : 0;
}

// For direction 0, a door over 10, 20 to 11, 21 gives 10, 17 to 11, 19 and 10, 22 to 11, 24. `out`
// is left untouched when the answer is false.
bool door_approaches(int32_t dir, const ItemRect& d, ItemRect out[2]) {
    if (dir == 0 || dir == 4) {
        out[0] = {d.x1, d.y1 - 3, d.x2, d.y1 - 1};
        out[1] = {d.x1, d.y2 + 1, d.x2, d.y2 + 3};
        return true;
    }
    if (dir == 2 || dir == 6) {
        out[0] = {d.x1 - 3, d.y1, d.x1 - 1, d.y2};
        out[1] = {d.x2 + 1, d.y1, d.x2 + 3, d.y2};
        return true;
    }
    return false;
}

// Turns the member's offset around the set's top-left cell. The size is taken in the member's new
// direction and subtracted where the turn mirrors an axis, because `mx`, `my` must again be a
// top-left cell. With offset 3, 1, a turned width of 2 and the set at 10, 10 facing 2, the member
// lands at 8, 13.
void set_member_place(const ItemSetItem& m, int32_t dir, int32_t x, int32_t y, int32_t& mx, int32_t& my,
                      int32_t& mdir) {
    mdir = (dir + m.direction) % 8;
    const ItemInfo* info = item_res.find_record(m.item);
    const int32_t w = info ? info->get_width(mdir) : 1, h = info ? info->get_height(mdir) : 1;
    switch (dir) {
    case 2:
        mx = x - m.y - w + 1, my = y + m.x;
        break;
    case 4:
        mx = x - m.x - w + 1, my = y - m.y - h + 1;
        break;
    case 6:
        mx = x + m.y, my = y - m.x - h + 1;
        break;
    default:
        mx = x + m.x, my = y + m.y;
    }
}

// Unlike a set, the group turns within the base's rectangle, whose top-left cell stays at x, y, so
// the base's turned size enters the sums. A 4 x 2 base turned by 2 becomes 2 x 4, and a member one
// cell wide at offset 0, 2, just below it, lands at x - 1, y, just left of it.
void group_member_place(const ItemInfo& base, int32_t base_dir, int32_t dir, int32_t x, int32_t y,
                        const GroupMember& m, int32_t& mx, int32_t& my, int32_t& mdir) {
    // Only the turn since the move began counts. Adding 8 keeps the remainder from going negative:
    // from 6 to 0 gives 2.
    const int32_t turn = (dir - base_dir + 8) % 8;
    mdir = (m.dir + dir - base_dir + 8) % 8;
    const ItemInfo* info = item_res.find_record(m.item_id);
    const int32_t w = info ? info->get_width(mdir) : 1, h = info ? info->get_height(mdir) : 1;
    const int32_t W = base.get_width(dir), H = base.get_height(dir);
    switch (turn) {
    case 2:
        mx = x + W - w - m.dy, my = y + m.dx;
        break;
    case 4:
        mx = x + W - w - m.dx, my = y + H - h - m.dy;
        break;
    case 6:
        mx = x + m.dy, my = y + H - h - m.dx;
        break;
    default:
        mx = x + m.dx, my = y + m.dy;
    }
}

} // namespace placement
