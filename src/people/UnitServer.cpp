// The server's carry list, its saved block, the serving helpers that set food down at a
// chair, the search for chairs to clear or to pour water at, and the carrying pose.
#include "people/UnitServer.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrderArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Occupier.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"
#include "item/ItemStair.h"
#include "mesh/AnimDef.h"
#include "people/StaffCarry.h"
#include "people/StaffFloorChange.h"
#include "tables/AnimationRes.h"
#include "tables/BeverageRes.h"
#include "tables/StaffConstants.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// Item flag bit 1: the chair is out of use.
constexpr uint8_t CHAIR_DISABLED = 0x02;
// The right hand's first held slot.
constexpr int32_t RIGHT_FIRST = Unit::HELD_LIST_SIZE;

ItemDiningChair* chair_of(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    return item ? item->as_dining_chair() : nullptr;
}

Firm* firm_of_floor(int32_t floor) {
    const Floor* f = floor_array.get_floor(floor);
    return f ? f->get_firm() : nullptr;
}

// Adds used tableware to the firm's count; without a firm the pieces are not counted.
void add_dirty(Firm* firm, int32_t n) {
    if (firm && n) firm->tableware_count = int16_t(firm->tableware_count + n);
}

bool in_food_lift(const FoodOrder& o) {
    return o.food_lift && food_lift_array.get(o.food_lift);
}

int32_t chair_floor(const FoodOrder& o) {
    const Item* chair = item_array.get(o.chair);
    return chair ? chair->floor : 0;
}

int32_t room_floor(int32_t room) {
    const Room* r = room_array.get(room);
    return r ? r->floor_recno : 0;
}
} // namespace

// ---- the carry entry ----

FoodOrder* CarryEntry::get_order() {
    // The number alone does not prove it is the same order, so the time stamp must match too. On a
    // mismatch the entry forgets its number, and callers must expect null.
    FoodOrder* o = food_order_array.get(order_id);
    if (o && o->ordered_at == order_stamp) return o;
    order_id = 0;
    return nullptr;
}

// ---- life ----

UnitServer::~UnitServer() {
    // The entries are dropped while the list still has its capacity; only then is that set to 0.
    purge_carried_orders(false);
    set_carry_capacity(0);
}

void UnitServer::role_hook_a() {
    const UnitTaskHandlers* h = TASK_TABLE.row(task.task_id);
    if (h && h->hook_a) h->hook_a(*this);
}

void UnitServer::role_hook_b() {
    // A server without a task gets a fresh record for serving, so no step or state is left over
    // from the task before.
    if (task.task_id == 0) {
        task = UnitTaskRecord{};
        task.task_id = TASK_SERVE;
    }
}

void UnitServer::role_hook_c() {
    const UnitTaskHandlers* h = TASK_TABLE.row(task.task_id);
    if (h && h->hook_b) h->hook_b(*this);
}

// ---- the saved block ----

int32_t UnitServer::write_role(File* file) {
    if (!UnitStaff::write_role(file)) return 0;
    // This header comes before the entries, and read_role must read the parts in the same order:
    // staff block, header, entries.
    const ServerSaved b{carry_list ? 1 : 0, carry_count, carry_capacity, assigned_storey};
    if (!file->file_write(&b, sizeof b)) return 0;
    return carried().write_entries(file) ? 1 : 0;
}

int32_t UnitServer::read_role(File* file) {
    if (!UnitStaff::read_role(file)) return 0;
    ServerSaved b{};
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) {
        error_report.show("%s: a server's record is damaged (cut short).", file->file_name);
        return 0;
    }
    if (!carried().read_entries(file, b.list_present, b.carry_count, b.carry_capacity, "server")) return 0;
    // A negative storey is read as 0, which the searches below treat as no fixed storey.
    assigned_storey = b.assigned_storey < 0 ? 0 : b.assigned_storey;
    return 1;
}

// ---- the carry list ----

staff_carry::List UnitServer::carried() {
    // Wraps the server's own list fields for the helpers shared with other staff, so changes made
    // through it land in this server. The member pointer tells them which field of an order names
    // its carrier.
    return {carry_list, carry_count, carry_capacity, &FoodOrder::server, recno};
}

void UnitServer::set_carry_capacity(int32_t n) {
    carried().set_capacity(n);
}

int32_t UnitServer::capacity_for_skill(float skill) {
    return staff_carry::capacity_for_skill(staff_constants.server_delivery, skill);
}

void UnitServer::add_carried_order(int32_t order_id, float stamp) {
    carried().add(order_id, stamp);
}

void UnitServer::remove_carried_order(int32_t position) {
    carried().remove(position);
}

CarryEntry* UnitServer::get_carried_order(int32_t position, bool check) {
    return carried().get(position, check);
}

CarryEntry* UnitServer::find_carried_order(int32_t state, bool check) {
    return carried().find(state, check);
}

void UnitServer::purge_carried_orders(bool only_invalid) {
    carried().purge(only_invalid);
}

int32_t UnitServer::storey_of_floor(int32_t floor) const {
    return staff_floor_change::storey_of(get_firm(), floor);
}

// Gathers up to carry_capacity orders that fit one trip. The first accepted order sets the pattern
// for the rest, so the firm's order sequence decides which trip is built.
void UnitServer::collect_servable_orders(std::vector<FoodOrder*>& list) {
    list.clear();
    Firm* firm = get_firm();
    if (!firm) return;
    bool porter_on_staff = false;
    // A porter matters here only if the firm has food lifts; without one, servers also carry
    // between floors themselves.
    if (firm->food_lifts.count > 0)
        for (int32_t n = 1; n <= firm->get_unit_count() && !porter_on_staff; ++n)
            if (const Unit* u = firm->get_unit(n); u && u->unit_type == TYPE_PORTER) porter_on_staff = true;

    for (int32_t n = 1; n <= firm->food_orders.count; ++n) {
        if (int32_t(list.size()) >= carry_capacity) break;
        FoodOrder* o = firm->get_food_order(n);
        // Orders held by a porter or another server are left out, while those already held by this
        // server still count.
        if (!o || o->served || (o->state != FoodOrder::STATE_READY && o->state != FoodOrder::STATE_CARRIED) ||
            o->course > 1 || o->porter || (o->server && o->server != recno) ||
            o->check() != FoodOrder::CHECK_OK)
            continue;
        const bool lifted = in_food_lift(*o);
        const int32_t seat_floor = chair_floor(*o);
        // With a porter at work, food not yet in a lift is left alone when its kitchen is gone or
        // on a different floor from the guest's chair.
        if (porter_on_staff && !lifted &&
            (!room_array.get(o->kitchen_room) || room_floor(o->kitchen_room) != seat_floor))
            continue;
        if (!list.empty()) {
            const FoodOrder& first = *list.front();
            // All food of one trip comes either from lifts or from one kitchen room. If the first
            // order is from kitchen 3, one from kitchen 4 or from a lift is skipped.
            if (in_food_lift(first) ? !lifted : (lifted || o->kitchen_room != first.kitchen_room)) continue;
            if (seat_floor != chair_floor(first)) continue;
        }
        if (assigned_storey) {
            // An assigned storey must hold the guest's chair and, unless the food is in a lift,
            // the kitchen as well.
            if (!lifted && storey_of_floor(room_floor(o->kitchen_room)) != assigned_storey) continue;
            if (storey_of_floor(seat_floor) != assigned_storey) continue;
        }
        list.push_back(o);
    }
}

// Puts the order whose dish is in the right hand first and groups the others by table and chair.
// One entry or none needs no sorting.
void UnitServer::sort_carried_orders() {
    if (carry_count <= 1) return;
    int32_t held = 0;
    count_right_hand_items();
    // `held` is a position counted from 1, with 0 for no match. The search runs from the back, so
    // of several orders with the same tableware the last one is chosen.
    for (int32_t n = carry_count; n >= 1 && !held; --n) {
        const FoodOrder* o = carry_list[n - 1].get_order();
        const int32_t t = o ? get_order_tableware_type(*o) : 0;
        if (!t) continue;
        for (int32_t i = RIGHT_FIRST; i < RIGHT_FIRST + HELD_LIST_SIZE && !held; ++i)
            if (const Item* it = item_array.get(hand_items[i]); it && it->item_id == t) held = n;
    }
    if (held > 1) std::swap(carry_list[0], carry_list[held - 1]);
    if (carry_count > 2) {
        const auto key = [](const CarryEntry& entry) {
            // get_order can clear the entry's number, so the key works on a copy and the sort
            // never changes what it compares.
            CarryEntry e = entry;
            const FoodOrder* o = e.get_order();
            ItemDiningChair* chair = o ? chair_of(o->chair) : nullptr;
            return std::pair<int32_t, int32_t>(chair ? chair->get_table_recno() : 0,
                                               chair ? chair->recno : 0);
        };
        // Sorting starts at the second entry to keep the held dish in front. Table and chair pairs
        // (4, 9), (4, 7), (2, 12) become (2, 12), (4, 7), (4, 9); entries without an order or
        // chair have (0, 0) and come before them.
        std::stable_sort(carry_list + 1, carry_list + carry_count,
                         [&](const CarryEntry& a, const CarryEntry& b) { return key(a) < key(b); });
    }
}

// ---- serving ----

int32_t UnitServer::get_order_tableware_type(const FoodOrder& o) {
    if (o.is_beverage()) {
        // Beverage numbers count from 1 up to and including rec_count; anything else gives 0,
        // meaning no tableware.
        if (o.beverage_id < 1 || o.beverage_id > beverage_res.rec_count) return 0;
        return beverage_res[o.beverage_id]->get_item(0);
    }
    const Recipe* r = recipe_array.get(o.recipe);
    if (!r) return 0;
    const int32_t dish = item_res.get_dish_item(r->recipe, 1);
    const int32_t row = item_res.get_layout_row(dish);
    const int32_t staged = row ? item_res.get_layout_value(row, 1) : 0;
    // The layout row's value 1 replaces the plain dish item when it is not zero.
    return staged ? staged : dish;
}

void UnitServer::hold_dish(const FoodOrder* order) {
    staff_carry::hold_dish(*this, order);
}

void UnitServer::serve_dish(FoodOrder& order) {
    hold_dish(nullptr);
    put_dish_on_chair(order);
}

void UnitServer::serve_beverage(FoodOrder& order) {
    hold_dish(nullptr);
    put_beverage_on_chair(order);
}

void UnitServer::clear_place_setting(int32_t chair_item) {
    ItemDiningChair* chair = chair_of(chair_item);
    if (!chair) return;
    add_dirty(get_firm(), chair->clear_place_setting(0));
}

// Takes the old plate and dish off before the new dish goes down, and counts them as used for the
// firm that owns the chair's floor. A dish still pending on the chair counts as one more piece. If
// the order has no tableware type, the place is cleared but stays empty.
void UnitServer::put_dish_on_chair(FoodOrder& order) {
    ItemDiningChair* chair = chair_of(order.chair);
    if (!chair) return;
    Firm* firm = firm_of_floor(chair->floor);
    add_dirty(firm, chair->remove_tableware(SET_PLATE, 0) + chair->remove_tableware(SET_DISH, 0));
    if (chair->pending_dish) {
        chair->pending_dish = 0;
        add_dirty(firm, 1);
    }
    if (const int32_t t = get_order_tableware_type(order)) chair->put_tableware(t, 0, 0);
}

void UnitServer::put_beverage_on_chair(FoodOrder& order) {
    ItemDiningChair* chair = chair_of(order.chair);
    if (!chair) return;
    // Set before the number is checked: any value but 0 keeps find_chair from choosing this chair
    // for water.
    chair->beverage = order.beverage_id;
    add_dirty(firm_of_floor(chair->floor),
              chair->remove_tableware(SET_DRINK, 0) + chair->remove_tableware(SET_SIDE, 0));
    if (order.beverage_id < 1 || order.beverage_id > beverage_res.rec_count) return;
    const BeverageInfo& b = *beverage_res[order.beverage_id];
    switch (b.serve_kind) {
    case BeverageInfo::BOTTLE:
        // A bottle puts down two pieces, item 2 here and item 0 through the fall-through; the
        // normal and cup kinds put down only item 0.
        if (const int32_t glass = b.get_item(2)) chair->put_tableware(glass, 0, 0);
        [[fallthrough]];
    case BeverageInfo::NORMAL:
    case BeverageInfo::CUP:
        if (const int32_t plain = b.get_item(0)) chair->put_tableware(plain, 0, 0);
        break;
    default:
        break;
    }
}

// ---- chairs that want work ----

bool UnitServer::has_tableware_to_clear(ItemDiningChair& chair) {
    // The plate is not in this list, so a chair with nothing but a plate gives no clearing work.
    for (int32_t kind : {SET_WATER, SET_DISH, SET_DRINK, SET_SIDE})
        if (chair.get_tableware(kind)) return true;
    return false;
}

bool UnitServer::wants_water(ItemDiningChair& chair) {
    // A drink on the table counts like water: either one means there is nothing to pour.
    return !chair.get_tableware(SET_WATER) && !chair.get_tableware(SET_DRINK);
}

// Scores chairs by distance, with 256 taken off per storey: one 40 cells away here scores -40, one
// 5 cells from the stairs a storey away -261. On a tie the first chair met wins, and the walk
// starts at the top storey and at the last placed item. Null without a firm or a fitting chair.
ItemDiningChair* UnitServer::find_chair(bool to_clear) {
    Firm* firm = get_firm();
    if (!firm) return nullptr;
    const int32_t own = storey_of_floor(floor_recno);
    ItemDiningChair* best = nullptr;
    int32_t best_score = INT_MIN;
    for (int32_t storey = firm->floors.count; storey >= 1; --storey) {
        if (assigned_storey && storey != assigned_storey) continue;
        const Floor* floor = firm->get_floor(storey);
        if (!floor) continue;
        const int32_t s = std::abs(storey - own);
        const ItemStair* stairs = s ? firm->get_floor_stairs(storey) : nullptr;
        for (int32_t n = floor->placed_items.count; n >= 1; --n) {
            ItemDiningChair* chair = chair_of(*static_cast<const int32_t*>(floor->placed_items.get(n)));
            if (!chair || (chair->state_flags & CHAIR_DISABLED) ||
                unit_array.get_unit(chair->reserving_server()))
                continue;
            Unit* sitter = unit_array.get_unit(chair->seated_unit());
            if (to_clear) {
                // Clearing waits until the chair is empty; pouring needs a guest who is already
                // seated and has no beverage recorded.
                if (sitter || !has_tableware_to_clear(*chair)) continue;
            } else if (chair->beverage != 0 || !sitter || !sitter->is_seated() || !wants_water(*chair)) {
                continue;
            }
            const int32_t d = stairs ? std::abs(chair->x1 - stairs->x1) + std::abs(chair->y1 - stairs->y1)
                                     : std::abs(chair->x1 - cell_x()) + std::abs(chair->y1 - cell_y());
            const int32_t score = -d - 256 * s;
            if (score > best_score) best = chair, best_score = score;
        }
    }
    return best;
}

ItemDiningChair* UnitServer::find_chair_to_clear() {
    return find_chair(true);
}

ItemDiningChair* UnitServer::find_chair_to_pour() {
    return find_chair(false);
}

// ---- the carrying pose ----

void UnitServer::update_pose() {
    // The ordinary staff pose is used only when the carrying pose reports that it did not apply.
    if (!staff_carry::carrying_pose(*this)) UnitStaff::update_pose();
}
