// The units standing on a floor: adding and removing them, listing them on the floor and in
// its restaurant, and the searches for a free place to stand.
#include "interior/Floor.h"

#include "core/Misc.h"
#include "item/ItemRes.h"
#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "people/UnitCustomer.h"
#include "interior/FloorArray.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "tables/StaffRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
// This limits only the quick random phase; the ordered scan after it makes sure that a free place
// is not missed.
constexpr int32_t RANDOM_TRIES = 100;
constexpr int32_t START_TRIES = 99;
// The kitchen roles among the unit types start in the kitchen.
constexpr int32_t KITCHEN_CHEF = 2, KITCHEN_ASSISTANT = 3, KITCHEN_PORTER = 9;

// A restaurant creates units on its own floors only while open (0) or closing (3).
bool takes_units_inside(const Firm* firm) {
    return firm->opening_state == 0 || firm->opening_state == 3;
}
} // namespace

int32_t Floor::add_unit(int32_t unit_type, int32_t x, int32_t y, const UnitAppearance& look, int32_t staff_id,
                        int32_t role_2, int32_t role_3) {
    // The test against this ends the recursion: the outdoor floor creates the unit itself. The
    // caller gets the record number either way, so it cannot tell from the result on which floor
    // the unit stands.
    if (Firm* f = get_firm(); f && !takes_units_inside(f))
        if (Floor* outdoor = f->get_outdoor_floor(); outdoor && outdoor != this)
            return outdoor->add_unit(unit_type, x, y, look, staff_id, role_2, role_3);
    const int32_t unit_recno = unit_array.add_unit(unit_type);
    Unit* unit = unit_array.get_unit(unit_recno);
    if (!unit) return 0;
    unit->init(unit_type, recno, x, y, look, staff_id, role_2, role_3);
    attach_unit(unit_recno, true);
    // The link runs both ways, from the unit to its staff record and back, and remove_unit has to
    // undo the record's side.
    if (staff_id) {
        unit->staff_id = staff_id;
        // The staff record knows the unit working with it.
        if (StaffInfo* record = staff_res.get_staff(staff_id)) record->hired_unit = int16_t(unit_recno);
    }
    return unit_recno;
}

// With count_in_firm false only the floor's list changes, and the restaurant's list and rating
// stay as they are. A later detach_unit needs the matching flag, or the two lists drift apart.
void Floor::attach_unit(int32_t unit_recno, bool count_in_firm) {
    units.push_back(int16_t(unit_recno));
    if (Firm* f = get_firm(); f && count_in_firm) {
        f->add_unit_to_list(unit_recno);
        f->calc_service_rating();
    }
}

void Floor::detach_unit(int32_t n, bool count_in_firm) {
    if (n < 1 || n > int32_t(units.size())) return;
    // The record number is copied first because the erase below destroys the entry, while the firm
    // still needs the number afterwards.
    const int32_t unit_recno = units[size_t(n - 1)];
    if (Unit* unit = unit_array.get_unit(unit_recno)) {
        // Its actors leave the city view: the body, what its hands hold, the accessory.
        city_view.delete_actor(unit->actor_recno);
        // Each hand has four slots in one array: the second item of the right hand is at 1 * 4 + 1
        // = 5.
        const int32_t held[2] = {unit->count_left_hand_items(), unit->count_right_hand_items()};
        for (int32_t hand = 0; hand < 2; ++hand)
            for (int32_t i = held[hand] - 1; i >= 0; --i)
                if (Item* item = item_array.get(unit->hand_items[hand * 4 + i]))
                    city_view.delete_actor(item->actor_id);
        city_view.delete_actor(unit->actor_aux);
    }
    units.erase(units.begin() + (n - 1));
    if (Firm* f = get_firm(); f && count_in_firm) {
        f->remove_unit_from_list(unit_recno);
        f->calc_service_rating();
    }
}

// Everything that reads the unit happens before del_unit at the end: its task is cancelled, links
// to it are cut, and detach_unit takes its actors out of the view.
void Floor::remove_unit(int32_t n) {
    Unit* unit = get_unit(n);
    if (!unit) return;
    const int32_t unit_recno = units[size_t(n - 1)];
    unit->cancel_task(1);
    if (unit->as_customer()) {
        // The visitor's link, like the staff record's further down, is cleared only if it still
        // names this unit; otherwise a link to another unit would be lost.
        if (Visitor* visitor = visitor_array.get(unit->visitor_id);
            visitor && visitor->customer_unit_id == unit_recno)
            visitor->customer_unit_id = 0;
        // Its opinions stay with the restaurant until the new day.
        opinion_array.unlink_customer(*unit->as_customer());
    } else if (unit->as_staff()) {
        // The wage is paid while the unit is still in the restaurant's list, which detach_unit
        // takes it out of.
        if (Firm* f = get_firm(); f && unit->staff_id) f->pay_wage(unit_recno);
    }
    if (StaffInfo* record = unit->staff_id ? staff_res.get_staff(unit->staff_id) : nullptr;
        record && record->hired_unit == unit_recno)
        record->hired_unit = 0;
    detach_unit(n, true);
    unit_array.del_unit(unit_recno);
}

Unit* Floor::get_unit(int32_t n) const {
    return n >= 1 && n <= int32_t(units.size()) ? unit_array.get_unit(units[size_t(n - 1)]) : nullptr;
}

// Looks for an open block of two by two cells. A negative `room` allows the whole floor, 0 only
// cells outside all rooms, and a positive number that room alone. The outputs are written only on
// success.
bool Floor::find_random_free_location(int32_t& out_x, int32_t& out_y, int32_t room) const {
    if (width < 2 || height < 2) return false;
    auto fits = [&](int32_t x, int32_t y) {
        // Two opposite corners are enough, because the inside of a room is a rectangle.
        if (room >= 0 && (get_room_at(x, y) != room || get_room_at(x + 1, y + 1) != room)) return false;
        return is_rect_open(x, y, x + 1, y + 1, false);
    };
    for (int32_t i = 0; i < RANDOM_TRIES; ++i) {
        const int32_t x = misc.random(width - 1);
        const int32_t y = misc.random(height - 1);
        if (fits(x, y)) {
            out_x = x, out_y = y;
            return true;
        }
    }
    // The random picks can miss the last free place on a crowded floor, so every position is tried
    // in order before the search gives up.
    for (int32_t x = 0; x <= width - 2; ++x)
        for (int32_t y = 0; y <= height - 2; ++y)
            if (fits(x, y)) {
                out_x = x, out_y = y;
                return true;
            }
    return false;
}

bool Floor::is_block_passable(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // The block's first corner alone decides who answers: inside a room it is that room, while on
    // a wall line or outside all rooms the floor's own test below goes on.
    if (const int32_t n = get_room_at(x1, y1))
        if (const Room* room = get_room(n)) return room->is_block_passable(x1, y1, x2, y2);
    if (!is_rect_open(x1, y1, x2, y2, false)) return false;
    // Nobody stands where an item is used from; doors and stairs are walked through.
    for (int32_t k = placed_items.count; k >= 1; --k) {
        Item* item = item_array.get(placement::placed_item_at(*this, k));
        if (!item || item->item_class == placement::ENTRANCE_CLASS ||
            item->item_class == placement::DOOR_CLASS || item->as_stair() ||
            !(placement::flags_of(*item) & ItemType::HAS_USE_SPOTS))
            continue;
        ItemRef ref;
        item->get_ref(ref);
        if (placement::any_spot_block(ref, true, [&](int32_t, int32_t sx, int32_t sy) {
                return placement::rects_meet({sx, sy, sx + 1, sy + 1}, {x1, y1, x2, y2});
            }))
            return false;
    }
    return true;
}

// Searches outward from x, y in square rings, so a near block is found before a far one, and
// returns the low corner of a two by two block.
bool Floor::get_best_passable_floor_location(int32_t x, int32_t y, int32_t& out_x, int32_t& out_y,
                                             int32_t room, int32_t radius, int32_t full_scan) const {
    auto in_room = [&](int32_t cx, int32_t cy) {
        return room < 0 || (get_room_at(cx, cy) == room && get_room_at(cx + 1, cy + 1) == room);
    };
    auto answer = [&](int32_t cx, int32_t cy) {
        out_x = cx, out_y = cy;
        return true;
    };
    // The walkable test first; only when nothing walkable is near, a block that is merely open.
    for (int32_t pass = 0; pass < 2; ++pass) {
        auto fits = [&](int32_t cx, int32_t cy) {
            return pass == 0 ? is_block_passable(cx, cy, cx + 1, cy + 1)
                             : is_rect_open(cx, cy, cx + 1, cy + 1, false);
        };
        if (fits(x, y)) return answer(x, y);
        for (int32_t r = 1; r <= radius; ++r) {
            int32_t cx = x - r, cy = y - r;
            // Ring r has 8 * r positions, 2 * r to a side, walked right, down, left and up from
            // its low corner. For r = 1, j 0 and 1 step right, 2 and 3 down, 4 and 5 left, and the
            // rest up.
            for (int32_t j = 0; j < 8 * r; ++j) {
                // The bounds are tested first because cx and cy go negative when the ring reaches
                // past the edge of the floor.
                if (cx >= 0 && cy >= 0 && cx + 1 < width - 1 && cy + 1 < height - 1 && in_room(cx, cy) &&
                    fits(cx, cy))
                    return answer(cx, cy);
                switch (j / (2 * r)) {
                case 0:
                    ++cx;
                    break;
                case 1:
                    ++cy;
                    break;
                case 2:
                    --cx;
                    break;
                default:
                    --cy;
                    break;
                }
            }
        }
        // The scan belongs to each pass, so with full_scan set a walkable block anywhere on the
        // floor wins over a merely open one close by.
        if (full_scan)
            for (int32_t cx = 0; cx <= width - 2; ++cx)
                for (int32_t cy = 0; cy <= height - 2; ++cy)
                    if (in_room(cx, cy) && fits(cx, cy)) return answer(cx, cy);
    }
    return false;
}

bool Floor::get_unit_start_location(int32_t unit_type, int32_t& out_x, int32_t& out_y,
                                    int32_t& out_room) const {
    // Type 9 also falls in the range 4 to 11 below, so this test has to come first to send it to
    // the kitchen. With no kitchen, or no place in it, the search at the end takes over.
    if (unit_type == KITCHEN_CHEF || unit_type == KITCHEN_ASSISTANT || unit_type == KITCHEN_PORTER) {
        if (const int32_t n = find_room_of_kind(placement::KITCHEN)) {
            const Room* kitchen = get_room(n);
            out_room = n;
            if (get_best_passable_floor_location((kitchen->x1 + kitchen->x2) >> 1,
                                                 (kitchen->y1 + kitchen->y2) >> 1, out_x, out_y, n,
                                                 std::max(kitchen->get_width(), kitchen->get_height()), 1))
                return true;
        }
    } else if (unit_type >= 4 && unit_type <= 11) {
        out_room = 0;
        const Firm* firm = get_firm();
        const Item* door = firm ? item_array.get(firm->entrance_door_recno) : nullptr;
        // Each axis runs from its start bound towards its end bound, by the door's facing.
        int32_t xs = 0, xe = 0, ys = 0, ye = 0;
        bool known = door != nullptr;
        if (door) switch (door->direction) {
            case 0:
                xs = door->x1, xe = door->x2, ys = door->y2 + 1, ye = door->y2 + 4;
                break;
            case 2:
                xs = door->x1 - 1, xe = door->x1 - 4, ys = door->y1, ye = door->y2;
                break;
            case 4:
                xs = door->x1, xe = door->x2, ys = door->y1 - 1, ye = door->y1 - 4;
                break;
            case 6:
                xs = door->x2 + 1, xe = door->x2 + 4, ys = door->y1, ye = door->y2;
                break;
            default:
                known = false;
                break;
            }
        if (known) {
            for (int32_t i = 0; i < START_TRIES; ++i) {
                // The - 1 leaves space for the block's second cell: a door facing 0 from x 10 to
                // 13 gives the bounds 10 and 12, and a block at 12 ends at 13.
                out_x = misc.random_range(xs, xe - 1);
                out_y = misc.random_range(ys, ye - 1);
                // The outputs serve as working values here, so after a failed search they can hold
                // a rejected pick; a caller must read them only when the result is true.
                if (is_rect_open(out_x, out_y, out_x + 1, out_y + 1, false)) return true;
            }
            // An ordered scan of the same area; for doors facing 2 and 4 the moving axis runs
            // backwards, so it covers nothing there.
            if (door->direction == 0 || door->direction == 6)
                for (int32_t cx = xs; cx < xe; ++cx)
                    for (int32_t cy = ys; cy < ye; ++cy)
                        if (is_rect_open(cx, cy, cx + 1, cy + 1, false)) {
                            out_x = cx, out_y = cy;
                            return true;
                        }
        }
    }
    // The kitchen branch may have left its own number here, so it is reset to match the search
    // below, which accepts only cells outside all rooms.
    out_room = 0;
    return find_random_free_location(out_x, out_y, 0);
}
