// Rooms on a floor: adding, removing, resizing and moving them, and the checks the city view
// asks before each change. The walls on the grid always follow from the set of rooms: every
// change unmarks, completes the walls and marks every room again.
#include "interior/Floor.h"

#include "core/CallLog.h"
#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "interior/FloorArray.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace placement;

namespace {
constexpr int32_t VIEW_REFRESH_ALL = 15;

// Whether a cell of the rectangle inside the grid holds a wall.
bool any_wall_in(const Floor& f, const ItemRect& r) {
    // The in_grid test comes before the cell is read, so the rectangle may hang over the edge of
    // the floor; the part outside counts as having no wall.
    for (int32_t y = r.y1; y <= r.y2; ++y)
        for (int32_t x = r.x1; x <= r.x2; ++x)
            if (in_grid(f, x, y) && is_wall_cell(f.cell(x, y).type)) return true;
    return false;
}
// The three lines beyond an item on its facing side (0 faces -y, 2 +x, 4 +y, 6 -x); `into`
// reaches one line further back, into the item itself.
ItemRect front_lines(int32_t dir, const ItemRect& r, bool into) {
    // An item at x 10 to 11 on line y 20 that faces 0 gets the lines y 17 to 19; with `into` set
    // the last line becomes 20, the item's own.
    const int32_t back = into ? 1 : 0;
    switch (dir) {
    case 0:
        return {r.x1, r.y1 - 3, r.x2, r.y1 - 1 + back};
    case 2:
        return {r.x2 + 1 - back, r.y1, r.x2 + 3, r.y2};
    case 4:
        return {r.x1, r.y2 + 1 - back, r.x2, r.y2 + 3};
    default:
        return {r.x1 - 3, r.y1, r.x1 - 1 + back, r.y2};
    }
}
// The comparison is exact, so a matrix that is off by a rounding error already counts as a move.
bool is_identity(const D3DMATRIX& m) {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}
// The rectangle carried along by the move: its corners shifted, then transformed.
ItemRect carry(const ItemRect& r, int32_t dx, int32_t dy, const D3DMATRIX& m) {
    // Points are taken as row vectors, with the shift in the fourth row. Rounding to the nearest
    // cell matters because a turn can give 11.9999 for 12, which plain truncation would make 11.
    const auto tx = [&m](float x, float y) { return int32_t(std::lround(x * m._11 + y * m._21 + m._41)); };
    const auto ty = [&m](float x, float y) { return int32_t(std::lround(x * m._12 + y * m._22 + m._42)); };
    const float ax = float(r.x1 + dx), ay = float(r.y1 + dy), bx = float(r.x2 + dx), by = float(r.y2 + dy);
    const int32_t x1 = tx(ax, ay), y1 = ty(ax, ay), x2 = tx(bx, by), y2 = ty(bx, by);
    // A turn can swap the corners, so they are sorted again. With _12 = 1, _21 = -1, _41 = 30 and
    // the other terms 0, the corners 10, 5 and 12, 6 become 25, 10 and 24, 12, and the result is
    // 24, 10, 25, 12.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
// The comparison is with the room's record number, not its position in the floor's list. It looks
// at what the unit uses and not at where it stands, so a unit outside the room is found too.
bool unit_uses_room_item(const Unit& u, int32_t room_recno) {
    for (int32_t link : {u.use_item, u.use_item_2, u.use_item_3, u.use_item_4, u.use_item_5})
        if (const Item* it = item_array.get(link); it && it->room_id == room_recno) return true;
    return false;
}
bool room_item_in_use(const Room& room) {
    for (int32_t k = 1; k <= room.item_count(); ++k)
        if (Item* it = room.get_item(k); it && it->is_occupied(-1)) return true;
    return false;
}
} // namespace

// ---- the list of rooms

Room* Floor::get_room(int32_t n) const {
    // Takes a position in this floor's list, counted from 1, and not a record number. Positions
    // above a removed room drop by one, so they must not be kept across remove_room. Out of range
    // gives null.
    return n >= 1 && n <= room_count() ? room_array.get(rooms[size_t(n - 1)]) : nullptr;
}

// Both limits are strict, so wall lines belong to no room: one from x 10 to 20 owns x 11 to 19.
// The result is a list position, or 0 outside all rooms, and the room added last wins if two
// overlap.
int32_t Floor::get_room_at(int32_t x, int32_t y) const {
    for (int32_t n = room_count(); n >= 1; --n) {
        const Room* r = get_room(n);
        if (r && r->x1 < x && x < r->x2 && r->y1 < y && y < r->y2) return n;
    }
    return 0;
}

// Gives the position of the earliest match in the list, or 0 when the floor has none.
int32_t Floor::find_room_of_kind(int32_t kind) const {
    for (int32_t n = 1; n <= room_count(); ++n)
        if (const Room* r = get_room(n); r && r->kind == kind) return n;
    return 0;
}

namespace {
// The room stores 16-bit coordinates, so the rectangle must already have passed a check against
// the grid.
void set_room_rect(Room& r, const ItemRect& rect) {
    r.x1 = int16_t(rect.x1), r.y1 = int16_t(rect.y1), r.x2 = int16_t(rect.x2), r.y2 = int16_t(rect.y2);
}
// Gives an item its new facing and rectangle, on the item and on the floor's list. Its actor
// goes, so that the view makes it again at the new place.
void place_item(Floor& f, Item& it, int32_t dir, const ItemRect& r) {
    // The id is cleared together with the actor, so that a second move of the same item does not
    // delete an actor that is already gone.
    if (it.actor_id) {
        city_view.delete_actor(it.actor_id);
        it.actor_id = 0;
    }
    it.direction = uint8_t(dir);
    it.x1 = int16_t(r.x1), it.y1 = int16_t(r.y1), it.x2 = int16_t(r.x2), it.y2 = int16_t(r.y2);
    // The floor's list holds its own copy of the facing and rectangle. Both copies have to change
    // together, or code that reads the list would still find the item at its old place.
    for (ItemRef& ref : f.items)
        if (ref.recno == it.recno) {
            ref.direction = uint8_t(dir);
            ref.x1 = r.x1, ref.y1 = r.y1, ref.x2 = r.x2, ref.y2 = r.y2;
        }
}
// Moves an item by dx, dy with its cells unmarked and marked again when its type marks them.
void shift_item(Floor& f, Item& it, int32_t dx, int32_t dy) {
    ItemInfo* info = info_of(it);
    // An item without info leaves this false, which also keeps the two dereferences of info below
    // from running.
    const bool marks = info && (flags_of(it) & ItemType::MARKS_FLOOR);
    // Unmarking goes by the rectangle the item still has, so it has to come before place_item; the
    // marking after it then reads the new one.
    if (marks) f.unmark_item_cells(*info, it.direction, it.x1, it.y1, it.x2, it.y2);
    place_item(f, it, it.direction, {it.x1 + dx, it.y1 + dy, it.x2 + dx, it.y2 + dy});
    if (marks) f.mark_item_cells(*info, it.direction, it.x1, it.y1, it.x2, it.y2);
}
} // namespace

int32_t Floor::add_room(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Firm* firm = get_firm();
    const int32_t recno = room_array.add_room(kind, x1, y1, x2, y2, firm);
    Room* room = room_array.get(recno);
    // The local recno is the room's number and hides the floor's, hence the explicit this.
    room->floor_recno = this->recno;
    rooms.push_back(int16_t(recno));
    mark_room(*room);
    if (firm) {
        firm->add_room(recno);
        firm->calc_environment_rating();
    }
    // The new room was appended, so the count is also its position, which is the number get_room
    // and the checks expect.
    return room_count();
}

// Works from the inside out: first the items, then the room's entries in the floor's and the
// firm's lists, then the grid, and last the record. The record has to outlive unmark_room, which
// still reads it.
void Floor::remove_room(int32_t n) {
    Room* room = get_room(n);
    if (!room) return;
    const int32_t recno = room->recno;
    // Counting down keeps the positions still to be visited valid while entries disappear behind
    // them.
    for (int32_t k = room->item_count(); k >= 1; --k) {
        if (k > room->item_count()) continue; // an earlier removal took more than one
        const int32_t item = room->get_item_recno(k);
        remove_item_by_id(item, true, true);
        // If the same number still stands at this position, the removal did not take it off the
        // room's list, and it is dropped here.
        if (room->get_item_recno(k) == item) room->remove_item(k);
    }
    // The room leaves the list before the walls are completed and the rooms marked again, so that
    // the grid is rebuilt from the remaining rooms only.
    rooms.erase(rooms.begin() + (n - 1));
    Firm* firm = get_firm();
    if (firm)
        for (int32_t k = firm->rooms.count; k >= 1; --k)
            if (firm->get_room(k) == recno) firm->del_room(k);
    unmark_room(*room);
    complete_walls();
    mark_all_rooms();
    city_view.refresh(VIEW_REFRESH_ALL);
    // From here on the room pointer must not be used; the steps that follow need only the firm and
    // the floor.
    room_array.del_room(recno);
    remove_misfit_items(false, false);
    if (firm) firm->calc_environment_rating();
}

// ---- checks

bool Floor::check_room_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    // The message names the kind shown in the city view, not the kind a caller is checking,
    // because this method is not told the kind.
    const char* name = room_kind_name(city_view.room_kind_shown);
    if (!in_grid(*this, x1, y1) || !in_grid(*this, x2, y2) || !in_grid(*this, x1, y2) ||
        !in_grid(*this, x2, y1))
        return refuse(t_inter.room_15(name));
    // The corners must lie at least 8 apart: x 10 to 17 is refused and 10 to 18 accepted, which
    // leaves 7 cells between the two wall lines. Swapped corners give a negative difference and
    // are refused as well.
    if (x2 - x1 <= 7 || y2 - y1 <= 7) return refuse(t_inter.room_16(name));
    return true;
}

// Runs its tests in a fixed order and stops at the first failure, so the order decides which
// message appears. Mode 0 adds the tests for a new room; modes 1 and 2 look up `room`, a list
// position, so that the room does not stand in its own way.
bool Floor::check_room_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind, int32_t mode,
                            int32_t room) const {
    const char* name = room_kind_name(kind);
    if (mode == 0) {
        // One kitchen and one wall-less room per restaurant, and both on one storey.
        if (const Firm* firm = get_firm(); firm && (kind == KITCHEN || kind == NO_WALLS)) {
            // Each of the two kinds looks for the other: a kitchen planned on storey 2 is refused
            // when the wall-less room lies on storey 1.
            const int32_t partner = kind == KITCHEN ? NO_WALLS : KITCHEN;
            for (int32_t k = 1; k <= firm->rooms.count; ++k) {
                const Room* other = room_array.get(firm->get_room(k));
                if (!other) continue;
                if (other->kind == kind) return refuse(t_inter.room_1(name));
                const Floor* at = floor_array.get_floor(other->floor_recno);
                if (other->kind == partner && at && at->storey != storey) return refuse(t_inter.room_24());
            }
        }
        // The probe sits one cell in from the corner, because get_room_at does not count wall
        // lines and the corner itself may lie on a wall shared with a neighbour.
        if (get_room_at(x1 + 1, y1 + 1)) return refuse(t_inter.room_22(name));
    }
    // This has to pass before the loop below, which reads cells without asking in_grid.
    if (!check_room_size(x1, y1, x2, y2)) return false;

    // In other modes this stays null and no cell is passed over as the room's own.
    const Room* self = mode == 1 || mode == 2 ? get_room(room) : nullptr;
    for (int32_t x = x1; x <= x2; ++x)
        for (int32_t y = y1; y <= y2; ++y) {
            if (self) {
                const bool in_rect = x >= self->x1 && x <= self->x2 && y >= self->y1 && y <= self->y2;
                const bool in_inside = x > self->x1 && x < self->x2 && y > self->y1 && y < self->y2;
                // Cells the room already holds are skipped, since its own walls and items would
                // otherwise refuse it. A wall-less room holds only the cells inside its outline,
                // so for an outline from x 10 to 20 the column 10 is not skipped here.
                if (kind == NO_WALLS ? in_inside : in_rect) continue;
            }
            const bool boundary = x == x1 || x == x2 || y == y1 || y == y2;
            if (boundary && kind == NO_WALLS) continue;
            const uint8_t t = cell(x, y).type;
            // The outline may run along a wall that can be shared, which lets two rooms use one
            // wall line; inside, nothing but open floor will do.
            const bool ok = boundary ? t == OPEN || t == WALL_CAN_SHARE : t == OPEN;
            // The cell type alone is not enough: the floor inside another room can be open too,
            // and only this lookup shows that it is taken.
            const int32_t at = get_room_at(x, y);
            if (!ok || (at && at != room)) return refuse(t_inter.room_2(name));
        }

    // The outer ring of a wall-less room puts up no wall, so it may touch the areas tested below.
    const ItemRect test =
        kind == NO_WALLS ? ItemRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1} : ItemRect{x1, y1, x2, y2};

    ItemRect stairs;
    bool facing = true;
    if (stairs_front(*this, stairs, facing) && facing && rects_meet(stairs, test))
        return refuse(t_inter.room_3(name));

    if (!check_door_approaches(true, test.x1, test.y1, test.x2, test.y2, kind, mode, room)) return false;

    for (int32_t k = placed_items.count; k >= 1; --k) {
        Item* it = item_array.get(placed_item_at(*this, k));
        if (!it) continue;
        const ItemRect r = rect_of(*it);
        if (letter_of(*it) == 'W') {
            // Items rated 3 are the ones move_room carries along with the room, so their present
            // place does not count against the new rectangle.
            if (room && self && self->classify_wall_item(*it) == 3) continue;
            ItemRect front = r;
            if (it->direction == 0)
                front.y1 = front.y2 = r.y1 - 3;
            else if (it->direction == 2)
                front.x2 = r.x1 + 3;
            else if (it->direction == 4)
                front.y2 = r.y1 + 3;
            else
                front.x1 = front.x2 = r.x1 - 3;
            if (rects_meet(front, test)) return refuse(t_inter.room_4(name));
        } else if (it->item_type == UNDER_TYPE) {
            if (rects_meet(r, test)) return refuse(t_inter.room_5(name));
        } else if (flags_of(*it) & ItemType::HAS_USE_SPOTS) {
            // Each use spot is a block of two by two cells given by its low corner. A spot at 8, 8
            // covers 8 to 9 both ways, so it already meets a rectangle that begins at 9, 9.
            ItemRef ref;
            it->get_ref(ref);
            if (any_spot_block(ref, true, [&test](int32_t, int32_t sx, int32_t sy) {
                    return rects_meet({sx, sy, sx + 1, sy + 1}, test);
                })) {
                // Named by its description; the name of a placed set's record comes with the
                // placed-set array.
                const ItemInfo* info = info_of(*it);
                const char* what = info ? info->description : "";
                return refuse(t_inter.room_6(name, what));
            }
        }
    }
    // The entrance is tested against the full rectangle, outline included, even for a wall-less
    // room.
    return check_entrance_approach(true, x1, y1, x2, y2);
}

// Serves both rooms and items: for_room chooses the message and turns on the two exceptions below,
// so an item is tested against the doors of every room on the floor.
bool Floor::check_door_approaches(bool for_room, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t kind,
                                  int32_t mode, int32_t room) const {
    const ItemRect test =
        kind == NO_WALLS ? ItemRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1} : ItemRect{x1, y1, x2, y2};
    std::vector<Item*> doors;
    for (int32_t r = room_count(); r >= 1; --r) {
        // When a room is resized or moved, its own doors go with it, so their present approaches
        // do not count.
        if (for_room && (mode == 1 || mode == 2) && r == room) continue;
        const Room* owner = get_room(r);
        if (!owner) continue;
        // A wall-less room may cover the approach to a kitchen door; for an item the same door
        // still counts.
        if (for_room && kind == NO_WALLS && owner->kind == KITCHEN) continue;
        owner->list_doors(doors);
        for (const Item* door : doors) {
            // The zones are read only when door_approaches returns true, and meeting either of the
            // two is enough to refuse.
            ItemRect zone[2];
            if (!door_approaches(door->direction, rect_of(*door), zone)) continue;
            if (rects_meet(zone[0], test) || rects_meet(zone[1], test))
                return refuse(for_room ? t_inter.room_13(room_kind_name(owner->kind)) : t_inter.item_18());
        }
    }
    return true;
}

bool Floor::check_entrance_approach(bool for_room, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const Firm* firm = get_firm();
    // Only the firm's first floor is concerned; on other floors, or without an entrance door,
    // there is nothing to keep clear.
    const Item* door = firm && firm->get_floor(1) == this ? firm->get_entrance_door() : nullptr;
    if (!door) return true;
    // Adding 1 rounds the middle up. A door from x 10 to 13 gives mx = 12, and mx - 3 to mx + 2 is
    // 9 to 14: the door's width and one cell more on each side.
    const int32_t mx = (door->x1 + door->x2 + 1) / 2, my = (door->y1 + door->y2 + 1) / 2;
    ItemRect area;
    switch (door->direction) {
    case 0:
        // The area lies behind the door as its facing goes: 0 faces -y, yet the four lines kept
        // clear are those on the +y side. The other facings follow the same rule.
        area = {mx - 3, door->y2 + 1, mx + 2, door->y2 + 4};
        break;
    case 4:
        area = {mx - 3, door->y1 - 4, mx + 2, door->y1 - 1};
        break;
    case 2:
        area = {door->x1 - 4, my - 3, door->x1 - 1, my + 2};
        break;
    case 6:
        // The mirror of direction 2: four cells out from the door's far side.
        area = {door->x2 + 1, my - 3, door->x2 + 4, my + 2};
        break;
    default:
        return false;
    }
    if (!rects_meet(area, {x1, y1, x2, y2})) return true;
    return refuse(for_room ? t_inter.room_14(room_kind_name(city_view.room_kind_shown)) : t_inter.item_19());
}

bool Floor::check_room_removal(int32_t n) const {
    const Room* room = get_room(n);
    if (!room) return false;
    const char* name = room_kind_name(room->kind);
    // The walk includes the wall lines, which get_room_at leaves out, so a unit marked on the
    // outline is found as well.
    for (int32_t y = room->y1; y <= room->y2; ++y)
        for (int32_t x = room->x1; x <= room->x2; ++x)
            if (in_grid(*this, x, y) && (cell(x, y).type == BLOCKED_UNIT || cell(x, y).type == UNIT_ON_FRAME))
                return refuse(t_inter.room_7(name));
    // A second look goes by the units themselves, because one standing elsewhere on the floor can
    // still be using an item of this room.
    for (int32_t u = 1; u <= int32_t(units.size()); ++u) {
        const Unit* unit = get_unit(u);
        if (unit &&
            (get_room_at(unit->cell_x(), unit->cell_y()) == n || unit_uses_room_item(*unit, room->recno)))
            return refuse(t_inter.room_7(name));
    }
    if (room_item_in_use(*room)) return refuse(t_inter.room_7(name));
    // The same rating of 2 also refuses a move, and a resize when the wall in question shifts.
    for (int32_t k = placed_items.count; k >= 1; --k) {
        if (const Item* it = item_array.get(placed_item_at(*this, k));
            it && room->classify_wall_item(*it) == 2)
            return refuse(t_inter.room_8(name));
    }
    // A restaurant has one kitchen, so every order still valid is cooked in this one.
    if (const Firm* firm = get_firm(); firm && room->kind == KITCHEN)
        for (int32_t k = 1; k <= firm->food_orders.count; ++k)
            if (const FoodOrder* order = firm->get_food_order(k); order && order->check() == 0)
                return refuse(t_inter.room_7(name));
    return true;
}

bool Floor::check_room_resize(float nx1, float ny1, float nx2, float ny2, int32_t ox1, int32_t oy1,
                              int32_t ox2, int32_t oy2, int32_t n) const {
    const Room* room = get_room(n);
    if (!room) return false;
    // The new corners arrive as floats and lose their fraction here, so 12.9 counts as cell 12;
    // from then on only whole cells are compared.
    const ItemRect N{int32_t(nx1), int32_t(ny1), int32_t(nx2), int32_t(ny2)}, O{ox1, oy1, ox2, oy2};
    // An unchanged rectangle is accepted before all other tests, even while the room is in use.
    if (N.x1 == O.x1 && N.y1 == O.y1 && N.x2 == O.x2 && N.y2 == O.y2) return true;
    if (!check_room_size(N.x1, N.y1, N.x2, N.y2)) return false;
    const char* name = room_kind_name(room->kind);

    // No use spot may end up on a wall line of the new rectangle.
    const ItemRect lines[4] = {{N.x1, N.y1, N.x1, N.y2},
                               {N.x2, N.y1, N.x2, N.y2},
                               {N.x1, N.y1, N.x2, N.y1},
                               {N.x1, N.y2, N.x2, N.y2}};
    for (int32_t k = 1; k <= room->item_count(); ++k) {
        Item* it = room->get_item(k);
        // Doors are left out because they belong on the wall lines; they are measured against the
        // full rectangle further down.
        if (!it || it->item_class == DOOR_CLASS || !(flags_of(*it) & ItemType::HAS_USE_SPOTS)) continue;
        ItemRef ref;
        it->get_ref(ref);
        if (any_spot_block(ref, true, [&lines](int32_t, int32_t sx, int32_t sy) {
                for (const ItemRect& l : lines)
                    if (rects_meet({sx, sy, sx + 1, sy + 1}, l)) return true;
                return false;
            }))
            return refuse(t_inter.room_21(name));
    }
    for (int32_t u = 1; u <= int32_t(units.size()); ++u) {
        const Unit* unit = get_unit(u);
        if (!unit || get_room_at(unit->cell_x(), unit->cell_y()) != n) continue;
        // A cell is 16 units wide and a unit covers two cells each way. At x 200 it stands on
        // cells 12 and 13, so a new x2 of 12 is refused.
        const int32_t cx = int32_t(unit->x) / 16, cy = int32_t(unit->y) / 16;
        if (cx < N.x1 || cy < N.y1 || cx + 1 > N.x2 || cy + 1 > N.y2) return refuse(t_inter.room_2(name));
    }
    const ItemRect interior{N.x1 + 1, N.y1 + 1, N.x2 - 1, N.y2 - 1};
    for (int32_t k = 1; k <= room->item_count(); ++k) {
        Item* it = room->get_item(k);
        ItemInfo* info = it ? info_of(*it) : nullptr;
        if (!info) continue;
        // Doors and floor-edge items may reach into the wall lines, so they are held to the whole
        // new rectangle, while everything else must fit within the walls.
        const bool edge = it->item_class == DOOR_CLASS || it->item_type == FLOOR_EDGE_TYPE;
        if (!info->is_inside(it->direction, rect_of(*it), edge ? N : interior))
            return refuse(t_inter.room_9(name));
    }
    for (const ItemRef& ref : items) {
        const Item* it = item_array.get(ref.recno);
        if (!it || !is_wall_item_or_door_of(*it, room->recno)) continue;
        const bool wall_item = letter_of(*it) == 'W';
        const int32_t dir = it->direction;
        if (wall_item) {
            const int32_t rating = room->classify_wall_item(*it);
            // A wall item belongs to the wall on the side it faces, so only a change of that one
            // line matters to it.
            const bool line_moves = (dir == 0 && N.y1 != O.y1) || (dir == 2 && N.x2 != O.x2) ||
                                    (dir == 4 && N.y2 != O.y2) || (dir == 6 && N.x1 != O.x1);
            if (rating == 2 && line_moves) return refuse(t_inter.room_10(name));
            if (rating != 3) continue;
        }
        // The shift is that of the wall the item faces: for facing 2, x2 going from 20 to 24 gives
        // dx 4 and dy 0. A wall that stays where it is needs no further test.
        const int32_t dx = dir == 2 ? N.x2 - O.x2 : dir == 6 ? N.x1 - O.x1 : 0;
        const int32_t dy = dir == 0 ? N.y1 - O.y1 : dir == 4 ? N.y2 - O.y2 : 0;
        if (!dx && !dy) continue;
        const ItemRect moved{it->x1 + dx, it->y1 + dy, it->x2 + dx, it->y2 + dy};
        // The item's own line is left out here, because it lies on the wall being moved and would
        // be found as an obstacle.
        if (any_wall_in(*this, front_lines(dir, moved, false)))
            return refuse(wall_item ? t_inter.room_11(name) : t_inter.room_12(name));
    }
    for (int32_t u = 1; u <= int32_t(units.size()); ++u)
        if (const Unit* unit = get_unit(u); unit && unit_uses_room_item(*unit, room->recno))
            return refuse(t_inter.room_7(name));
    if (room_item_in_use(*room)) return refuse(t_inter.room_7(name));
    // Mode 1 with this room's position keeps its present cells and doors from refusing the new
    // rectangle.
    return check_room_rect(N.x1, N.y1, N.x2, N.y2, room->kind, 1, n);
}

void Floor::resize_room(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Room* room = get_room(n);
    if (!room) return;
    // The old rectangle is kept because each shift below is the difference between the old and the
    // new line, and set_room_rect overwrites the one in the record.
    const ItemRect O{room->x1, room->y1, room->x2, room->y2};
    // Must come before set_room_rect, since the marks to be cleared lie at the old rectangle.
    unmark_room(*room);
    set_room_rect(*room, {x1, y1, x2, y2});
    complete_walls();
    mark_all_rooms();

    // Wall items on the outer face of a wall that moved outward follow it.
    for (int32_t k = placed_items.count; k >= 1; --k) {
        Item* it = item_array.get(placed_item_at(*this, k));
        if (!it || letter_of(*it) != 'W') continue;
        const int32_t cx = (it->x1 + it->x2) / 2, cy = (it->y1 + it->y2) / 2;
        // The probe cell is one step behind the item, against its facing. The room already has its
        // new rectangle, so once the wall has moved outward the cell behind an item on the old
        // line lies inside the room.
        int32_t bx = cx, by = it->y1 + 1, dx = 0, dy = 0;
        bool corner = false;
        switch (it->direction) {
        case 0:
            // An item two cells wide that starts at O.x1 = 10 has its middle at (10 + 11) / 2 =
            // 10. While that side wall stays put, this is a wall line, which get_room_at does not
            // count, so the corner test picks the item up instead.
            corner = it->y1 == O.y1 && (it->x1 == O.x1 || it->x1 == O.x2);
            // Only an outward move gives a shift: y1 going from 10 to 6 gives -4, while going from
            // 6 to 10 leaves 0 and the item stays.
            if (y1 < O.y1) dy = y1 - O.y1;
            break;
        case 2:
            bx = it->x1 - 1, by = cy;
            corner = it->x1 == O.x2 && (it->y1 == O.y1 || it->y1 == O.y2);
            if (x2 > O.x2) dx = x2 - O.x2;
            break;
        case 4:
            by = it->y1 - 1;
            corner = it->y1 == O.y2 && (it->x1 == O.x1 || it->x1 == O.x2);
            if (y2 > O.y2) dy = y2 - O.y2;
            break;
        case 6:
            bx = it->x1 + 1, by = cy;
            corner = it->x1 == O.x1 && (it->y1 == O.y1 || it->y1 == O.y2);
            if (x1 < O.x1) dx = x1 - O.x1;
            break;
        default:
            continue;
        }
        if ((dx || dy) && (get_room_at(bx, by) == n || corner)) shift_item(*this, *it, dx, dy);
    }
    // Doors follow the line in front of them, wall-backed items the line behind them.
    for (int32_t k = 1; k <= room->item_count(); ++k) {
        Item* it = room->get_item(k);
        const ItemType* type = it ? type_of(*it) : nullptr;
        if (!it || !type) continue;
        int32_t dx = 0, dy = 0;
        const int32_t dir = it->direction;
        if (it->item_class == DOOR_CLASS) {
            if (dir == 0 && y1 < O.y1) dy = y1 - O.y1;
            if (dir == 2 && x2 > O.x2) dx = x2 - O.x2;
            if (dir == 4 && y2 > O.y2) dy = y2 - O.y2;
            if (dir == 6 && x1 < O.x1) dx = x1 - O.x1;
        } else if (type->placement_flag == 1) {
            // An item facing 0 has its back towards y2, so when y2 goes from 20 to 23 it shifts by
            // 3 and stays against its wall.
            if (dir == 0 && y2 > O.y2) dy = y2 - O.y2;
            if (dir == 2 && x1 < O.x1) dx = x1 - O.x1;
            if (dir == 4 && y1 < O.y1) dy = y1 - O.y1;
            if (dir == 6 && x2 > O.x2) dx = x2 - O.x2;
        }
        if (dx || dy) shift_item(*this, *it, dx, dy);
    }
    // Runs after both loops, so that items are judged at their shifted places and not where the
    // moved walls left them.
    remove_misfit_items(true, true);
    city_view.refresh(VIEW_REFRESH_ALL);
    if (Firm* firm = get_firm()) firm->calc_environment_rating();
}

// Tests what the room carries with it: wall items, doors and furniture. The cells under the new
// rectangle are not looked at here; check_room_rect does that.
bool Floor::check_room_move(int32_t n, int32_t dx, int32_t dy, const D3DMATRIX& transform,
                            int32_t turn) const {
    const Room* room = get_room(n);
    if (!room) return false;
    const char* name = room_kind_name(room->kind);
    const bool moved = dx || dy || !is_identity(transform);
    const auto carried = [&](const Item& it) {
        return moved ? carry(rect_of(it), dx, dy, transform) : rect_of(it);
    };
    for (const ItemRef& ref : items) {
        const Item* it = item_array.get(ref.recno);
        if (!it || !is_wall_item_or_door_of(*it, room->recno)) continue;
        const bool wall_item = letter_of(*it) == 'W';
        if (wall_item) {
            const int32_t rating = room->classify_wall_item(*it);
            if (rating == 2) return refuse(t_inter.room_10(name));
            if (rating != 3) continue;
        }
        // Facings wrap at 8, so 6 turned by 4 gives 2. The turn must not be negative, because %
        // keeps the minus sign.
        const int32_t dir = moved ? (it->direction + turn) % 8 : it->direction;
        // For a door the test reaches one line back into the door itself; for a wall item it
        // starts just beyond it.
        const ItemRect area = front_lines(dir, carried(*it), !wall_item);
        for (int32_t y = area.y1; y <= area.y2; ++y)
            for (int32_t x = area.x1; x <= area.x2; ++x) {
                if (!in_grid(*this, x, y)) continue;
                // Walls within the room's present rectangle are its own and leave with it, so they
                // are no obstacle.
                if (x >= room->x1 && x <= room->x2 && y >= room->y1 && y <= room->y2) continue;
                if (is_wall_cell(cell(x, y).type))
                    return refuse(wall_item ? t_inter.room_11(name) : t_inter.room_12(name));
            }
    }
    std::vector<Item*> doors;
    for (int32_t r = room_count(); r >= 1; --r) {
        const Room* other = get_room(r);
        // Only the doors of other rooms matter, since this room's doors and items keep their
        // places relative to each other.
        if (r == n || !other) continue;
        other->list_doors(doors);
        for (const Item* door : doors) {
            ItemRect zone[2];
            if (!door_approaches(door->direction, rect_of(*door), zone)) continue;
            for (int32_t k = 1; k <= room->item_count(); ++k) {
                const Item* it = room->get_item(k);
                if (!it) continue;
                const ItemRect r2 = carried(*it);
                if (rects_meet(r2, zone[0]) || rects_meet(r2, zone[1]))
                    return refuse(t_inter.room_13(room_kind_name(other->kind)));
            }
        }
    }
    return true;
}

// The order matters: the old cells are cleared, items are carried along, and only then does the
// room take its new rectangle and the grid get rebuilt. The new corners are taken as given and
// must agree with dx, dy and the transform that place the items.
void Floor::move_room(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx, int32_t dy,
                      const D3DMATRIX& transform, int32_t turn) {
    Room* room = get_room(n);
    if (!room) return;
    // The old place is cleared while the record still holds the old rectangle.
    set_room_kind(room->x1 + 1, room->y1 + 1, room->x2 - 1, room->y2 - 1, 0);
    if (room->kind == NO_WALLS)
        set_cell_type(room->x1 + 1, room->y1 + 1, room->x2 - 1, room->y2 - 1, OPEN);
    else
        set_cell_type(room->x1, room->y1, room->x2, room->y2, OPEN);

    const bool moved = dx || dy || !is_identity(transform);
    if (moved) {
        // Food lifts span every storey: they go rather than move.
        for (bool again = true; again;) {
            // One removal can take further entries off the list, so the scan starts again from the
            // end after each lift and stops once a whole pass finds none.
            again = false;
            for (int32_t k = room->item_count(); k >= 1 && !again; --k)
                if (Item* it = room->get_item(k); it && it->as_food_lift()) {
                    const int32_t item = it->recno;
                    remove_item_by_id(item, true, true);
                    // Dropping an entry that is still there also keeps the outer loop from finding
                    // the same lift over and over.
                    if (room->get_item_recno(k) == item) room->remove_item(k);
                    again = true;
                }
        }
        for (int32_t k = 1; k <= room->item_count(); ++k)
            if (Item* it = room->get_item(k))
                place_item(*this, *it, (it->direction + turn) % 8, carry(rect_of(*it), dx, dy, transform));
    }
    // This has to stay ahead of set_room_rect, so that the rating is taken while the room's
    // rectangle is still the old one that these items hang on.
    for (int32_t k = placed_items.count; k >= 1; --k) {
        Item* it = item_array.get(placed_item_at(*this, k));
        if (moved && it && room->classify_wall_item(*it) == 3)
            place_item(*this, *it, (it->direction + turn) % 8, carry(rect_of(*it), dx, dy, transform));
    }
    set_room_rect(*room, {x1, y1, x2, y2});
    complete_walls();
    mark_all_rooms();
    // place_item changes no cells, and the clearing at the start wiped the old marks in bulk, so
    // the items' cells are marked here, on top of the freshly marked rooms.
    for (int32_t k = 1; k <= room->item_count(); ++k) {
        Item* it = room->get_item(k);
        ItemInfo* info = it ? info_of(*it) : nullptr;
        if (info && it->item_class != DOOR_CLASS && (flags_of(*it) & ItemType::MARKS_FLOOR))
            mark_item_cells(*info, it->direction, it->x1, it->y1, it->x2, it->y2);
    }
    remove_misfit_items(true, true);
    city_view.refresh(VIEW_REFRESH_ALL);
    if (Firm* firm = get_firm()) firm->calc_environment_rating();
}
