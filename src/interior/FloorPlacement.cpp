// The item placement rules of a floor: whether the company can pay, and every check the city
// view asks before an item, wall item, door or item set is put down or taken away.
#include "interior/Floor.h"

#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Tutorial.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"
#include "tables/TablewareRes.h"
#include "view/CityView.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// Answers whether something may be put down, bought or taken away; nothing is placed here, and
// money moves only in `buy_room` and `sell_back_room`. The item, wall item and door checks build a
// Candidate from a record number, a direction and a cell, then stop at the first broken rule.
// Positions inside a room are handed to that Room for items, wall items and sets, so the rules
// that follow the hand-over govern open floor only. Set checks are built on the item checks.
// Shared state is the city view's edit mode and message, the tutorial number, `placement_group`
// and the flag that stops the food-lift check from recursing.
bool Floor::check_affordable(int32_t n, bool is_set) const {
    // Only the two buying modes cost money, and a tutorial never refuses for want of cash.
    const int32_t mode = city_view.get_edit_mode();
    if ((mode != 2 && mode != 5) || tutorial_state.tutorial_number != 0) return true;
    float price = 0;
    // A set number out of range leaves the price at 0, so that it passes here and the caller's own
    // range check refuses it.
    if (is_set) {
        if (n >= 1 && n <= item_set_res.rec_count) price = item_set_res[n]->get_price();
    } else {
        price = item_res.get_price(n);
    }
    return can_pay(price);
}

// Only a player's group can be refused. A missing firm, a missing group or a group that is not a
// player's passes whatever the price. Cash equal to the price is enough: 500 in hand buys an item
// of 500.
bool Floor::can_pay(float price) const {
    const Firm* firm = get_firm();
    const Group* group = firm ? group_array.get(firm->group_recno) : nullptr;
    const GroupPlayer* player = group ? group->as_player_group() : nullptr;
    if (!player || player->get_cash() >= price) return true;
    city_view.set_edit_message(t_inter.common_1(), -1);
    return false;
}

namespace {
// An unknown kind is priced at 0, so it never fails the cash check and neither buying nor selling
// it back moves money.
float room_price(int32_t kind) {
    return kind >= 1 && kind <= room_res.rec_count ? float(room_res[kind]->price) : 0.0f;
}
} // namespace

// Unlike `check_affordable`, this does not look at the edit mode, so the cash check applies in
// whichever mode it is called.
bool Floor::check_room_affordable(int32_t kind) const {
    return tutorial_state.tutorial_number != 0 || can_pay(room_price(kind));
}

// Moves the price from cash to fixed assets without asking `can_pay`; a caller that wants the
// purchase refused for lack of cash must call `check_room_affordable` first.
void Floor::buy_room(int32_t kind) const {
    Firm* firm = get_firm();
    if (const float price = room_price(kind); firm && price > 0) firm->transfer_asset(ASSET_FIXED, ASSET_CASH, price);
}

// The refund is the full table price, the same figure `buy_room` charges.
void Floor::sell_back_room(int32_t kind) const {
    if (const float price = room_price(kind); price > 0) book_refund(price);
}

// ---- the placement rules, tried in their order; each refusal leaves one text

namespace {
using namespace placement;

// The first placed item (from the last) whose layout overlaps the candidate's: filter 1 only
// items of letter 'O', 2 neither 'O' nor item type 25, 3 items of letter 'O' but the pieces of
// place settings.
Item* placed_overlapping(const Floor& f, const Candidate& c, int32_t filter) {
    for (int32_t k = f.placed_items.count; k >= 1; --k) {
        Item* it = item_array.get(placed_item_at(f, k));
        ItemInfo* info = it ? info_of(*it) : nullptr;
        if (!info) continue;
        const bool object = letter_of(*it) == 'O';
        if (filter == 1 && !object) continue;
        if (filter == 3 && (!object || it->as_tableware())) continue;
        if (filter == 2 && (object || it->item_type == UNDER_TYPE)) continue;
        if (c.info->overlaps(c.dir, c.rect, *info, it->direction, rect_of(*it))) return it;
    }
    return nullptr;
}
// The candidate's height range: its model's bounds raised by its mount height, or for an
// object by the surface of the item under it.
void height_range(const Floor& f, Candidate& c, int32_t ux, int32_t uy, float& low, float& high) {
    c.info->calc_model_bounds(low, high);
    float raise = 0;
    const uint8_t l = c.letter();
    // Letters other than these and 'O' get no raise, so their range is the model's own bounds.
    if (l == 'C' || l == 'G' || l == 'W') {
        raise = c.info->mount_height;
    } else if (l == 'O') {
        // The list is walked from its end and the first item whose rectangle holds the cell (ux,
        // uy) gives the surface; other objects and items of UNDER_TYPE are passed over. With model
        // bounds 0 to 0.3 and a surface at 0.8, the range becomes 0.8 to 1.1. If nothing lies
        // under the cell, the object is measured from 0.
        for (size_t n = f.items.size(); n >= 1; --n) {
            const ItemRef& r = f.items[n - 1];
            if (ux < r.x1 || ux > r.x2 || uy < r.y1 || uy > r.y2) continue;
            const Item* under = item_array.get(r.recno);
            const ItemInfo* info = under ? info_of(*under) : nullptr;
            if (!info || letter_of(*under) == 'O' || under->item_type == UNDER_TYPE) continue;
            raise = info->surface_height;
            break;
        }
    }
    low += raise;
    high += raise;
}

// Set while one storey's food-lift check asks the others, so that theirs skip the fan-out.
bool food_lift_check_running = false;
// `saved` is initialised before the constructor's body sets the flag, and the destructor puts the
// old value back on every way out, including the early refusals inside the storey loop. A flag
// left set would make later food-lift checks look at one storey only.
struct FoodLiftGuard {
    bool saved = food_lift_check_running;
    FoodLiftGuard() { food_lift_check_running = true; }
    ~FoodLiftGuard() { food_lift_check_running = saved; }
};

// The highest `item_res` record of that item type, 0 none.
int32_t last_item_of_type(int32_t type) {
    for (int32_t n = item_res.item_count; n >= 1; --n)
        if (item_res.get_item(n)->item_type == type) return n;
    return 0;
}

bool has_kitchen(const Floor& f) {
    for (int32_t r = 1; r <= f.room_count(); ++r)
        if (const Room* room = f.get_room(r); room && room->kind == KITCHEN) return true;
    return false;
}
} // namespace

// The order matters: the price comes before any geometry, a food lift fans out over the storeys,
// the cells are proved to be in the grid and in one room, and then either the room judges or the
// open-floor rules below run. Success only leaves a text; the caller does the placing.
bool Floor::check_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    Candidate c(n, dir, x, y);
    if (!c.valid()) return refuse(t_inter.item_4());
    const int32_t room = get_room_at(x, y);
    if (!check_affordable(n, false)) return false;

    Firm* firm = get_firm();
    // The part is checked on each existing storey of the firm through this same method. In those
    // nested calls the flag is set, so they skip this block and run the ordinary rules for their
    // own floor.
    if (c.info->item_class == FOOD_LIFT_CLASS && firm && !food_lift_check_running) {
        const int32_t storeys = firm->get_floor_count();
        if (storeys < 2) return refuse(t_inter.item_23());
        FoodLiftGuard guard;
        for (int32_t p = storeys; p >= 1; --p) {
            Floor* storey_floor = firm->get_floor(p);
            if (!storey_floor) continue;
            // Storey 1 takes the bottom part and those above take the upper part. Where the chosen
            // part has the wanted type it is used itself; otherwise the last record of the wanted
            // type stands in for it.
            const int32_t wanted = p == 1 ? LIFT_BOTTOM_TYPE : LIFT_UPPER_TYPE;
            const int32_t part = c.info->item_type == wanted ? n : last_item_of_type(wanted);
            // The two part types have different anchor cells, and `o` gives the sign of the shift
            // between them. For direction 0, a bottom part at (10, 20) puts the upper ones at (7,
            // 19), and starting from an upper part at (7, 19) leads back to (10, 20). Storeys that
            // take the chosen part's own type keep x and y, as does direction 4.
            int32_t o = 0;
            if (c.info->item_type == LIFT_BOTTOM_TYPE && wanted == LIFT_UPPER_TYPE) o = -1;
            if (c.info->item_type == LIFT_UPPER_TYPE && wanted == LIFT_BOTTOM_TYPE) o = 1;
            int32_t px = x, py = y;
            if (dir == 0)
                px = x + 3 * o, py = y + o;
            else if (dir == 2)
                py = y + 3 * o;
            else if (dir == 6)
                px = x + o;
            if (!storey_floor->check_item_placement(part, dir, px, py)) {
                // When the refusal comes from a storey the player is not looking at, its text is
                // wrapped in another one. It is copied first because `set_edit_message` replaces
                // the message being quoted.
                if (storey_floor != city_view.get_open_floor()) {
                    const std::string own = city_view.edit_message;
                    city_view.set_edit_message(t_inter.item_1(own.c_str()), -1);
                }
                return false;
            }
        }
        return true;
    }
    // Reached by the nested per-storey calls, or directly when there is no firm. The rule binds
    // only a floor that has a kitchen; on a floor without one, the part may stand wherever the
    // later rules allow.
    if (c.info->item_class == FOOD_LIFT_CLASS && has_kitchen(*this)) {
        const Room* r = get_room(room);
        if (!r || r->kind != KITCHEN) return refuse(t_inter.item_2());
    }
    if (!(c.flags() & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_4());

    // Every layout cell inside the grid, on floor the type allows, in the one room.
    for (int32_t cy = c.rect.y1; cy <= c.rect.y2; ++cy)
        for (int32_t cx = c.rect.x1; cx <= c.rect.x2; ++cx) {
            // Cells of the rectangle that the layout leaves empty are skipped, so an item with a
            // gap in its outline may have a wall or another room in that gap. The grid test must
            // stay ahead of the `cell` reads.
            if (!c.info->get_layout_cell(dir, cx - x, cy - y)) continue;
            if (!in_grid(*this, cx, cy) || cell(cx, cy).type == AIR) return refuse(t_inter.item_3());
            const int32_t k = cell(cx, cy).room_kind;
            if (k == 0 && !c.type->allows_room(ItemType::ROOM_FLOOR)) return refuse(t_inter.item_5());
            if (k != 0 && !c.type->allows_room(k)) return refuse(t_inter.item_20(room_kind_name(k)));
            if (get_room_at(cx, cy) != room) return refuse(t_inter.item_26());
        }
    // From here on the item stands on open floor outside any room, which is why the use-spot tests
    // below treat a cell inside a room as unusable.
    if (room) {
        const Room* r = get_room(room);
        return r && r->check_item_placement(n, dir, x, y);
    }
    if (!c.type->allows_room(ItemType::ROOM_FLOOR)) return refuse(t_inter.item_5());

    // An object needs a host, found with filter 2 so that another object or an item of UNDER_TYPE
    // cannot serve as one.
    if (c.letter() == 'O') {
        Item* host = placed_overlapping(*this, c, 2);
        ItemInfo* host_info = host ? info_of(*host) : nullptr;
        if (!host_info) return refuse(t_inter.item_25());
        // A stage never carries objects. A dining table carries table ornaments at any spot, but
        // refuses other objects where `check_tableware_spot` finds a place setting's piece.
        if (host->is_stage() || (host->as_dining_table() && !is_table_ornament_type(c.info->item_type) &&
                                 !check_tableware_spot(host->recno, x, y)))
            return refuse(t_inter.item_7());
        const int32_t contact =
            c.info->check_overlap(dir, c.rect, *host_info, host->direction, rect_of(*host));
        if (!(flags_of(*host) & ItemType::TAKES_TOP_ITEMS) || contact == 0) return refuse(t_inter.item_25());
        if (contact == 2) return refuse(t_inter.item_27());
        // A table ornament shares its spot with a place setting's piece, not with another object.
        if (placed_overlapping(*this, c, is_table_ornament_type(c.info->item_type) ? 3 : 1))
            return refuse(t_inter.item_11());
    }
    // These items need wall cells along the whole strip behind them. With direction 0 and a
    // rectangle from (4, 6) to (5, 7), the cells (4, 8) and (5, 8) are tested. Strip cells outside
    // the grid are not held against the item.
    if (c.type->placement_flag == 1) {
        ItemRect back;
        if (dir == 0)
            back = {c.rect.x1, c.rect.y2 + 1, c.rect.x2, c.rect.y2 + 1};
        else if (dir == 2)
            back = {x - 1, c.rect.y1, x - 1, c.rect.y2};
        else if (dir == 4)
            back = {c.rect.x1, y - 1, c.rect.x2, y - 1};
        else
            back = {c.rect.x2 + 1, c.rect.y1, c.rect.x2 + 1, c.rect.y2};
        for (int32_t by = back.y1; by <= back.y2; ++by)
            for (int32_t bx = back.x1; bx <= back.x2; ++bx)
                if (in_grid(*this, bx, by) && !is_wall_cell(cell(bx, by).type))
                    return refuse(t_inter.item_10());
    }
    const bool under = c.info->item_type == UNDER_TYPE;
    // Items of UNDER_TYPE skip `can_fit_layout` and are compared only with walls and with others
    // of their type, so ordinary furniture does not block them. Objects skip the fit test too,
    // having passed the host rules above.
    if (under && c.letter() != 'W' && c.letter() != 'O') {
        // This is a range test on the cell types, so it depends on the numeric order of the values
        // from WALL_CAN_SHARE to UNIT_ON_FRAME.
        for (int32_t cy = c.rect.y1; cy <= c.rect.y2; ++cy)
            for (int32_t cx = c.rect.x1; cx <= c.rect.x2; ++cx)
                if (in_grid(*this, cx, cy) && cell(cx, cy).type >= WALL_CAN_SHARE &&
                    cell(cx, cy).type <= UNIT_ON_FRAME)
                    return refuse(t_inter.item_8());
        for (const ItemRef& r : items) {
            ItemInfo* other = r.item_type == UNDER_TYPE ? item_res.get_item(r.item_id) : nullptr;
            if (other && r.item_id >= 1 && r.item_id <= item_res.item_count &&
                c.info->overlaps(dir, c.rect, *other, r.direction, {r.x1, r.y1, r.x2, r.y2}))
                return refuse(t_inter.item_11());
        }
    } else if (!under && c.letter() != 'O' &&
               !can_fit_layout(*c.info, dir, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2)) {
        return refuse(t_inter.item_24());
    }
    if (!under && (!check_door_approaches(false, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, 0, 0, 0) ||
                   !check_entrance_approach(false, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2)))
        return false;

    // A use spot is a block of two by two cells named by its lowest corner: spot (4, 7) covers x 4
    // to 5 and y 7 to 8.
    const auto block_open = [this](int32_t sx, int32_t sy) {
        return is_rect_open(sx, sy, sx + 1, sy + 1, true);
    };
    // One cell of the block in a room is enough, so a spot that straddles a room's edge counts as
    // lost.
    const auto block_in_room = [this](int32_t sx, int32_t sy) {
        return get_room_at(sx, sy) || get_room_at(sx + 1, sy) || get_room_at(sx, sy + 1) ||
               get_room_at(sx + 1, sy + 1);
    };
    if (c.flags() & ItemType::HAS_USE_SPOTS) {
        if (c.info->item_class == SEAT_CLASS) {
            bool marked[ItemInfo::SPOTS] = {};
            // The callback records the state of each spot it is given in `marked` and returns
            // false; the verdict is drawn from the marks afterwards, because a seat can do without
            // some of its spots. Losing spot 2 alone passes, losing 2 and 3 together does not.
            any_spot_block(c.ref(), false, [&](int32_t spot, int32_t sx, int32_t sy) {
                marked[spot] = !block_open(sx, sy) || block_in_room(sx, sy);
                return false;
            });
            if (marked[1] || (marked[2] && marked[3])) return refuse(t_inter.item_12());
        } else if (any_spot_block(c.ref(), true, [&](int32_t, int32_t sx, int32_t sy) {
                       return !block_open(sx, sy) || block_in_room(sx, sy);
                   })) {
            return refuse(t_inter.item_13());
        }
    }
    if (!under) {
        // The use spots of the neighbours stay reachable.
        for (int32_t k = placed_items.count; k >= 1; --k) {
            Item* it = item_array.get(placed_item_at(*this, k));
            // Doors, the entrance and stairs are left out because they have tests of their own:
            // the approach checks above and the stairs' front box below.
            if (!it || it->item_class == ENTRANCE_CLASS || it->item_class == DOOR_CLASS || it->as_stair() ||
                !(flags_of(*it) & ItemType::HAS_USE_SPOTS))
                continue;
            ItemRef ref;
            it->get_ref(ref);
            const auto covers = [&c](int32_t sx, int32_t sy) {
                return c.info->hit_test(c.dir, c.rect, {sx, sy, sx + 1, sy + 1});
            };
            // A seat's spot counts as lost if the candidate covers it or if it was shut already.
            // With spot 2 shut, covering spot 3 is refused, while with spot 2 open it is not
            // refused for that pair. For other neighbours only what the candidate itself covers
            // counts.
            if (it->item_class == SEAT_CLASS) {
                bool marked[ItemInfo::SPOTS] = {};
                any_spot_block(ref, false, [&](int32_t spot, int32_t sx, int32_t sy) {
                    marked[spot] = covers(sx, sy) || !block_open(sx, sy);
                    return false;
                });
                if ((marked[0] && marked[1]) || (marked[2] && marked[3])) return refuse(t_inter.item_14());
            } else if (any_spot_block(ref, true,
                                      [&](int32_t, int32_t sx, int32_t sy) { return covers(sx, sy); })) {
                return refuse(t_inter.item_15());
            }
        }
        ItemRect box;
        bool valid = true;
        if (stairs_front(*this, box, valid)) {
            if (!valid) return false;
            if (c.info->hit_test(dir, c.rect, box)) return refuse(t_inter.iwall_6());
        }
    }
    float low = 0, high = 0;
    height_range(*this, c, x, y, low, high);
    // Mode 1 compares with wall items only, so a low item may stand beneath something hung above
    // its height range.
    if (find_height_conflict(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, low, high, 1))
        return refuse(t_inter.item_8());

    // For the group's members only the use spots are tested here, at the place each takes once the
    // group is turned from `base_dir` to `dir`.
    for (const GroupMember& m : placement_group.members) {
        int32_t mx = 0, my = 0, mdir = 0;
        group_member_place(*c.info, placement_group.base_dir, dir, x, y, m, mx, my, mdir);
        const Candidate member(m.item_id, mdir, mx, my);
        if (member.valid() && any_spot_block(member.ref(), true, [&](int32_t, int32_t sx, int32_t sy) {
                return !block_open(sx, sy);
            }))
            return refuse(t_inter.item_13());
    }
    return confirm(t_inter.item_6());
}

bool Floor::check_wall_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    Candidate c(n, dir, x, y);
    if (!c.valid() || !(c.flags() & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_4());
    if (!check_affordable(n, false)) return false;
    // The item itself occupies wall cells; `front` is the same rectangle moved one cell out of the
    // wall. With direction 2, x from 4 to 4 becomes 5 to 5. The front cells must be free of walls,
    // windows, doors and stairs, and the item's own cells must all be wall.
    ItemRect front = c.rect;
    const int32_t sx = dir == 2 ? 1 : dir == 6 ? -1 : 0, sy = dir == 0 ? -1 : dir == 4 ? 1 : 0;
    front.x1 += sx, front.x2 += sx, front.y1 += sy, front.y2 += sy;
    // Both rectangles lie in the grid before a cell of either is read.
    if (!in_grid(*this, front.x1, front.y1) || !in_grid(*this, front.x2, front.y2) ||
        !in_grid(*this, c.rect.x1, c.rect.y1) || !in_grid(*this, c.rect.x2, c.rect.y2))
        return refuse(t_inter.iwall_1());
    for (int32_t fy = front.y1; fy <= front.y2; ++fy)
        for (int32_t fx = front.x1; fx <= front.x2; ++fx) {
            const uint8_t t = cell(fx, fy).type;
            if (t == AIR) return refuse(t_inter.iwall_3());
            if (is_wall_cell(t)) return refuse(t_inter.iwall_4());
            if (t == WINDOW_ARCH || t == WINDOW_RECT) return refuse(t_inter.iwall_5());
            if (t == LOBBY_DOOR || t == DOOR || t == DOOR_FRAME) return refuse(t_inter.iwall_10());
            if (t == STAIR) return refuse(t_inter.iwall_6());
        }
    for (int32_t cy = c.rect.y1; cy <= c.rect.y2; ++cy)
        for (int32_t cx = c.rect.x1; cx <= c.rect.x2; ++cx)
            if (!is_wall_cell(cell(cx, cy).type)) return refuse(t_inter.iwall_4());
    // The room is looked up from the front cell, since the item's own cells are in the wall.
    if (const int32_t room = get_room_at(front.x1, front.y1)) {
        const Room* r = get_room(room);
        return r && r->check_wall_item_placement(n, dir, x, y);
    }
    if (!c.type->allows_room(ItemType::ROOM_FLOOR)) return refuse(t_inter.item_5());
    for (int32_t k = placed_items.count; k >= 1; --k) {
        const Item* it = item_array.get(placed_item_at(*this, k));
        // Only wall items facing the same way compete for the cells; one with another direction is
        // not compared.
        if (it && letter_of(*it) == 'W' && it->direction == dir && rects_meet(rect_of(*it), c.rect))
            return refuse(t_inter.iwall_2());
    }
    float low = 0, high = 0;
    height_range(*this, c, front.x1, front.y1, low, high);
    // Mode 2 looks at everything but wall items, so tall furniture standing in front refuses the
    // item while low furniture leaves it room.
    if (find_height_conflict(front.x1, front.y1, front.x2, front.y2, low, high, 2))
        return refuse(t_inter.iwall_9());
    return confirm(t_inter.iwall_7());
}

// Returns the number of the room the door will belong to, or 0 when refused, so callers can use
// the result both as a yes or no and as the owner.
int32_t Floor::check_door_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    Candidate c(n, dir, x, y);
    if (!c.valid() || !(c.flags() & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_4());
    if (!check_affordable(n, false)) return 0;
    const bool across_y = dir == 0 || dir == 4;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    door_side_cells(dir, c.rect, ax, ay, bx, by);
    if (!in_grid(*this, ax, ay) || !in_grid(*this, bx, by)) return refuse(t_inter.item_3());
    if (const int32_t fault = door_sides_fault(*this, ax, ay, bx, by))
        return refuse(fault == 2 ? t_inter.idoor_2() : t_inter.idoor_1());
    const int32_t ra = get_room_at(ax, ay), rb = get_room_at(bx, by);

    const int32_t fx = dir == 2 ? -1 : dir == 6 ? 1 : 0, fy = dir == 0 ? 1 : dir == 4 ? -1 : 0;
    const int32_t fa = get_room_at(c.rect.x1 + fx, c.rect.y1 + fy),
                  fb = get_room_at(c.rect.x2 + fx, c.rect.y2 + fy);
    // Both ends of the door must face the same room, or both must face none. Ends in rooms 3 and 4
    // give one text, an end in room 3 beside an end on open floor gives the other.
    if (fa != fb) return refuse(fa && fb ? t_inter.idoor_3() : t_inter.idoor_1());

    const Room* room_a = get_room(ra);
    const Room* room_b = get_room(rb);
    // When the rooms on both sides allow this door, the one at (ax, ay) becomes the owner.
    int32_t room = 0;
    if (room_a && c.type->allows_room(room_a->kind))
        room = ra;
    else if (room_b && c.type->allows_room(room_b->kind))
        room = rb;
    if (!room)
        return refuse(t_inter.idoor_4(room_kind_name(room_a ? room_a->kind : room_b ? room_b->kind : 0)));
    const Room* owner = get_room(room);
    // Rooms of kinds 2 and 3 may have a single door. `owner` needs no null test, because `room`
    // was set only from a room found above.
    if ((owner->kind == 2 || owner->kind == 3) && owner->get_door()) return refuse(t_inter.idoor_5());

    const int32_t w = c.info->get_width(dir), h = c.info->get_height(dir);
    // The wall must continue one cell past the door at either end, all of it WALL_CAN_SHARE. A
    // door of width 2 at x 10 with direction 0 needs x 9 to 12.
    const ItemRect wall =
        across_y ? ItemRect{x - 1, y, x + w, y + h - 1} : ItemRect{x, y - 1, x + w - 1, y + h};
    for (int32_t wy = wall.y1; wy <= wall.y2; ++wy)
        for (int32_t wx = wall.x1; wx <= wall.x2; ++wx)
            if (!in_grid(*this, wx, wy) || cell(wx, wy).type != WALL_CAN_SHARE)
                return refuse(t_inter.idoor_1());
    ItemRect zone[2];
    if (!door_approaches(dir, c.rect, zone)) return 0;
    // The approach zones must be clear, though parts of them outside the grid are ignored.
    for (const ItemRect& z : zone)
        for (int32_t zy = z.y1; zy <= z.y2; ++zy)
            for (int32_t zx = z.x1; zx <= z.x2; ++zx)
                if (in_grid(*this, zx, zy) && cell(zx, zy).type != OPEN && cell(zx, zy).type != BLOCKED_UNIT)
                    return refuse(t_inter.idoor_8());
    for (int32_t k = placed_items.count; k >= 1; --k) {
        const Item* it = item_array.get(placed_item_at(*this, k));
        // Unlike the wall item check, the direction is not compared, so an item hung on either
        // face of the wall stops the door.
        if (it && letter_of(*it) == 'W' && rects_meet(rect_of(*it), c.rect)) return refuse(t_inter.idoor_6());
    }
    // A door's use spots need only be open; lying inside a room is no fault here, as it is for
    // items on open floor.
    if ((c.flags() & ItemType::HAS_USE_SPOTS) &&
        any_spot_block(c.ref(), true, [this](int32_t, int32_t sx, int32_t sy) {
            return !is_rect_open(sx, sy, sx + 1, sy + 1, true);
        }))
        return refuse(t_inter.item_13());
    // The result of `confirm` is dropped because the caller needs the room's number.
    confirm(t_inter.idoor_7());
    return room;
}

// A set is judged by the place of its anchor cell: if that is in a room, the room decides for the
// whole set.
bool Floor::check_item_set_placement(int32_t set, int32_t dir, int32_t x, int32_t y) const {
    if (!check_affordable(set, true)) return false;
    if (set < 1 || set > item_set_res.rec_count) return refuse(t_inter.item_5());
    if (const int32_t room = get_room_at(x, y)) {
        const Room* r = get_room(room);
        return r && r->check_item_set_placement(set, dir, x, y);
    }
    const ItemSet& s = *item_set_res[set];
    const ItemSetType* type = s.set_type >= 1 && s.set_type <= item_set_res.type_count
                                  ? item_set_res.get_type(s.set_type)
                                  : nullptr;
    if (!type || !type->is_room_allowed(ItemType::ROOM_FLOOR)) return refuse(t_inter.item_5());
    // The count comes from the table record, so it is capped at the size of the `items` array. One
    // refused member refuses the set, and the member's text stays as the reason.
    for (int32_t i = 0; i < s.item_count && i < ItemSet::MAX_ITEMS; ++i) {
        int32_t mx = 0, my = 0, mdir = 0;
        set_member_place(s.items[i], dir, x, y, mx, my, mdir);
        if (!check_item_placement(s.items[i].item, mdir, mx, my)) return false;
    }
    // Seats in sets of these classes are held to a stricter rule than in `check_item_placement`: a
    // single shut spot, or one touching a room, refuses the set, where a lone seat may lose spot 2
    // or spot 3.
    if (s.set_class == 2 || s.set_class == 3)
        for (int32_t i = 0; i < s.item_count && i < ItemSet::MAX_ITEMS; ++i) {
            int32_t mx = 0, my = 0, mdir = 0;
            set_member_place(s.items[i], dir, x, y, mx, my, mdir);
            const Candidate seat(s.items[i].item, mdir, mx, my);
            if (!seat.valid() || seat.info->item_class != SEAT_CLASS) continue;
            if (any_spot_block(seat.ref(), false, [this](int32_t, int32_t sx, int32_t sy) {
                    return !is_rect_open(sx, sy, sx + 1, sy + 1, true) || get_room_at(sx, sy) ||
                           get_room_at(sx + 1, sy) || get_room_at(sx, sy + 1) || get_room_at(sx + 1, sy + 1);
                }))
                return refuse(t_inter.item_12());
        }
    return confirm(t_inter.item_17());
}

// Passes only while the floor's item list holds nothing but parts of LIFT_UPPER_TYPE; an empty
// list passes. Its own refusals leave no text.
bool Floor::check_c_item_placement(int32_t n, int32_t dir, int32_t x, int32_t y) const {
    const Candidate c(n, dir, x, y);
    if (!c.valid() || !check_affordable(n, false)) return false;
    const auto inside = [&c](int32_t px, int32_t py) {
        return px >= c.rect.x1 && px <= c.rect.x2 && py >= c.rect.y1 && py <= c.rect.y2;
    };
    for (const ItemRef& r : items) {
        if (r.item_type != LIFT_UPPER_TYPE) return false;
        if (inside(r.x1, r.y1) || inside(r.x2, r.y1) || inside(r.x1, r.y2) || inside(r.x2, r.y2))
            return false;
        const bool spans_x = r.x1 <= c.rect.x1 && r.x2 >= c.rect.x2 && r.y1 >= c.rect.y1 && r.y1 <= c.rect.y2;
        const bool spans_y = r.y1 <= c.rect.y1 && r.y2 >= c.rect.y2 && r.x1 >= c.rect.x1 && r.x1 <= c.rect.x2;
        if (spans_x || spans_y) return false;
    }
    return true;
}

// Returns the record number of a placed item that meets both the rectangle and the height range,
// or 0. Mode 1 looks at wall items only, any other mode at everything else.
int32_t Floor::find_height_conflict(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float low, float high,
                                    int32_t mode) const {
    for (int32_t k = placed_items.count; k >= 1; --k) {
        const Item* it = item_array.get(placed_item_at(*this, k));
        if (!it) continue;
        const bool wall_item = letter_of(*it) == 'W';
        if ((mode == 1) != wall_item) continue;
        ItemRect r = rect_of(*it);
        // A wall item's rectangle lies in the wall, so it is moved one cell out to compare it with
        // what stands in front.
        if (wall_item) {
            const int32_t sx = it->direction == 2 ? 1 : it->direction == 6 ? -1 : 0;
            const int32_t sy = it->direction == 0 ? -1 : it->direction == 4 ? 1 : 0;
            r.x1 += sx, r.x2 += sx, r.y1 += sy, r.y2 += sy;
        }
        if (!rects_meet(r, {x1, y1, x2, y2})) continue;
        float lo = 0, hi = 0;
        it->get_height_range(lo, hi);
        // Both ranges include their ends, so touching counts as a conflict: 0 to 1 against 1 to 2
        // is refused.
        if ((low <= lo && lo <= high) || (lo <= low && low <= hi)) return it->recno;
    }
    return 0;
}

// True means the cell is free of place settings. An item that is not a dining table passes, and so
// does a table whose firm has no tableware group, but a missing item or a table outside any item
// set fails.
bool Floor::check_tableware_spot(int32_t item_recno, int32_t x, int32_t y) const {
    Item* item = item_array.get(item_recno);
    if (!item) return false;
    ItemDiningTable* table = item->as_dining_table();
    if (!table) return true;
    if (!table->item_set) return false;
    const Firm* firm = get_firm();
    const TablewareGroup* group = firm ? tableware_res.find_group(firm->cuisine_class) : nullptr;
    if (!group) return true;
    for (int32_t n = 1; n <= ItemDiningTable::MAX_CHAIRS; ++n) {
        const ItemDiningChair* chair = table->get_chair(n);
        if (!chair) continue;
        // Each chair is asked where it would put each kind of ware, whether or not the piece is
        // there now, so the spots stay reserved. Only an exact match of the cell counts.
        for (const TablewareItem* ware : group->items) {
            int32_t tx = 0, ty = 0, tdir = 0;
            chair->get_tableware_place(ware->item_type, tx, ty, tdir);
            if (tx == x && ty == y) return false;
        }
    }
    return true;
}

bool Floor::check_item_removal(Item& item) const {
    if (!(flags_of(item) & ItemType::PLAYER_OWNED)) return refuse(t_inter.item_22());
    const Room* room = room_array.get(item.room_id);
    if (letter_of(item) == 'O') {
        Item* host = nullptr;
        if (ItemInfo* info = info_of(item)) {
            // The host is searched for among the room's items or among the floor's, depending on
            // where the object stands, with filter 2 in both cases.
            if (room) {
                host =
                    item_array.get(room->find_overlapping_item(*info, item.direction, item.x1, item.y1, 2));
            } else {
                Candidate c(item.item_id, item.direction, item.x1, item.y1);
                host = placed_overlapping(*this, c, 2);
            }
        }
        // A piece that a chair of the table holds as its tableware cannot be taken away by itself.
        // The comparison is by identity, so another object of the same type on that table is not
        // refused here.
        if (ItemDiningTable* table = host ? host->as_dining_table() : nullptr)
            for (int32_t n = 1; n <= ItemDiningTable::MAX_CHAIRS; ++n)
                if (const ItemDiningChair* chair = table->get_chair(n);
                    chair && chair->get_tableware(item.item_type) == &item)
                    return refuse(t_inter.item_22());
    }
    if (item.is_occupied(-1)) return refuse(t_inter.item_16());
    return room ? room->check_item_removal(item) : true;
}

bool Floor::check_item_set_removal(int32_t set) const {
    // A set in a room is the room's to judge.
    const PlacedItemSet* placed = placed_item_set_array.get(set);
    // An unknown set has nothing to protect, so its removal is allowed.
    if (!placed) return true;
    if (const Room* room = placed->room ? room_array.get(placed->room) : nullptr)
        return room->check_item_set_removal(set);
    // The stored count is capped at MAX_ITEMS before it is used as an index, and members that no
    // longer exist are skipped. One member that may not be removed keeps the whole set in place.
    for (int32_t k = std::min<int32_t>(placed->item_count, PlacedItemSet::MAX_ITEMS); k >= 1; --k)
        if (Item* it = item_array.get(placed->items[k - 1]); it && !check_item_removal(*it)) return false;
    return true;
}
